#pragma once

#include "firna/circle/FNCircleOneModel.h"

#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// The post tile of every waterfall grid: the cover (with a play mark on video posts), the title,
// the author's avatar and name, and the like button with the like count. The cancel-favourite
// button `collectionButton` and the delete button `deleteButton` stay hidden unless the screen
// shows them.
class FNPersonHomeCollectionCell : public ui::CollectionViewCell {
public:
    static constexpr const char* reuseIdentifier = "FNPersonHomeCollectionCell";

    FNPersonHomeCollectionCell();

    // Fills the tile from the post.
    void setFModel(const FNCircleOneModel& model);
    void setModel(const FNCircleOneModel& model) { setFModel(model); }
    const FNCircleOneModel& fModel() const { return m_fModel; }

    // How the grid uses the tile; 1: the buttons refer to the post given by setFModel.
    int64_t type = 0;

    // The cancel-favourite button was tapped: the post.
    std::function<void(const FNCircleOneModel& model)> cancelCollectionClick;
    // The like button was tapped: the post's id.
    std::function<void(const std::string& itemId)> loveButtonClick;
    // The delete button (hidden unless the grid shows it) was tapped: the post.
    std::function<void(const FNCircleOneModel& model)> deleteButtonClick;

    std::shared_ptr<ui::ImageView> coverImageView;
    std::shared_ptr<ui::ImageView> playImageView;
    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::ImageView> avatarImageView;
    std::shared_ptr<ui::Label> nameLabel;
    std::shared_ptr<ui::Button> loveButton;
    std::shared_ptr<ui::Button> collectionButton;
    std::shared_ptr<ui::Button> deleteButton;

    void prepareForReuse() override;
    void layoutSubviews() override;

private:
    void collectionButtonClick(ui::Button& sender);
    void loveButtonAction(ui::Button& sender);
    void deleteButtonAction(ui::Button& sender);

    FNCircleOneModel m_fModel;
};

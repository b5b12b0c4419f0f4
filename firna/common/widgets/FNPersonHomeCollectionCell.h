#pragma once

#include "firna/common/FNCircleListDataModel.h"
#include "firna/common/FNCircleOneModel.h"

#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The post tile of every waterfall grid: the cover (with a play mark on video posts), the title,
// the author's avatar and name, and the like button with the like count. A listed post fills it
// through setModel (feeds, search, home pages), a full post through setFModel (favourites, with
// `type` 1). The cancel-favourite button `collectionButton` and the delete button `deleteButton`
// stay hidden unless the screen shows them.
class FNPersonHomeCollectionCell : public ui::CollectionViewCell {
public:
    static constexpr const char* reuseIdentifier = "FNPersonHomeCollectionCell";

    FNPersonHomeCollectionCell();

    // Fills the tile from a listed post / a full post. Every area is set again, so a reused tile
    // shows nothing of its last post (a like state other than 1 or 2 shows the button unselected).
    void setModel(const FNCircleListDataModel& model);
    void setFModel(const FNCircleOneModel& model);
    const FNCircleListDataModel& model() const { return m_model; }
    const FNCircleOneModel& fModel() const { return m_fModel; }

    // 1: favourites mode (the like button reports the full post's id); anything else: listed mode.
    int64_t type = 0;

    // The like button was tapped: the post's id.
    std::function<void(const std::string& itemId)> loveButtonClick;
    // The delete button (hidden unless the grid shows it) was tapped: the listed post.
    std::function<void(const FNCircleListDataModel& model)> deleteButtonClick;
    // The cancel-favourite button was tapped: the full post.
    std::function<void(const FNCircleOneModel& model)> cancelCollectionClick;

    // The grids show, hide and tag these for their mode.
    std::shared_ptr<ui::Button> loveBtn;
    std::shared_ptr<ui::Button> deleteButton;
    std::shared_ptr<ui::Button> collectionButton;

    void prepareForReuse() override;
    void layoutSubviews() override;

private:
    void loveButtonClickEvent(ui::Button& sender);
    void deleteButtonClickEvent(ui::Button& sender);
    void collectionButtonClickEvent(ui::Button& sender);
    // Name, title, like state and count, the same in both modes.
    void showCommon(const std::string& type, const std::string& name, const std::string& title, int64_t love, int64_t thumbs);

    std::shared_ptr<ui::ImageView> coveImage;
    std::shared_ptr<ui::ImageView> PlayImage;
    std::shared_ptr<ui::Button> userHead;
    std::shared_ptr<ui::Label> userName;
    std::shared_ptr<ui::Label> contentLabel;
    FNCircleListDataModel m_model;
    FNCircleOneModel m_fModel;
};

// The height of a post's tile in the post grids: 330 for an image post ("2"), 365 for any other.
double FNPostTileHeight(const std::string& type);
inline double FNPostTileHeight(const FNCircleOneModel& post) { return FNPostTileHeight(post.type); }
inline double FNPostTileHeight(const FNCircleListDataModel& post) { return FNPostTileHeight(post.type); }

// A post grid's row: the post at `indexPath` of `posts`, or null outside them.
template <class Post>
const Post* FNPostAt(const std::vector<Post>& posts, const ui::IndexPath& indexPath)
{
    if (indexPath.row < 0 || indexPath.row >= static_cast<long>(posts.size()))
        return nullptr;
    return &posts[static_cast<size_t>(indexPath.row)];
}
// The height of the tile at `indexPath` (0 outside the posts).
template <class Post>
double FNPostTileHeightAt(const std::vector<Post>& posts, const ui::IndexPath& indexPath)
{
    const Post* post = FNPostAt(posts, indexPath);
    return post ? FNPostTileHeight(*post) : 0;
}
// The grid's reused tile for `indexPath` (null when the grid has none of this class).
std::shared_ptr<FNPersonHomeCollectionCell> FNDequeuePostTile(ui::CollectionView& grid, const ui::IndexPath& indexPath);

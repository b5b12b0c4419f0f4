#pragma once

#include "firna/circle/FNCommentArray.h"

#include "platform/ui/AttributedString.h"
#include "platform/ui/Button.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include "platform/core/Json.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// One top-level comment with all its replies flattened into one column under it (each reply
// before the replies to it), three more each time the more row is tapped (the count lives in the
// record's `moreType`). Every action goes back to the comment thread that shows it (FNCommentThread) through a block; by itself the
// cell only opens a user's home page when an avatar is tapped. The rows size themselves.
class FNCommentListCell : public ui::TableViewCell {
public:
    static constexpr const char* reuseIdentifier = "FNCommentListCell";
    static constexpr double ExpandRowHeight = 30;

    FNCommentListCell();

    ui::IndexPath indexPath; // the row, set by the list
    std::function<void(const FNCommentModel&)> likeButtonClick;
    std::function<void(const FNCommentModel&)> repeatButtonClick;
    std::function<void(const ui::IndexPath&)> refreshCellHeight;
    std::function<void(const std::string& userUid)> userHeaderIconClick;
    std::function<void(const FNCommentModel&)> commendCellLongPressClick;

    void setModel(const FNCommentModel& record);

    // The replies of `children` in showing order: each reply, then the replies to it.
    static std::vector<FNCommentModel> flatten(const core::Json& children);
    // How many replies show after `moreType` taps on the more row.
    static size_t shownReplies(size_t replies, int64_t moreType);
    // "回复 %@：%@": "回复 " and the rest in "#1D253D", the top-level author's name in "#787C8B".
    static ui::AttributedString replyText(const std::string& topAuthor, const std::string& content);
    // The "MM-dd" part of a creation time ("" when there is none).
    static std::string dateText(const std::string& cerateTime);

    const std::vector<std::shared_ptr<ui::View>>& replyRows() const { return m_rows; }

    double fittingHeight(double width) override;
    void layoutSubviews() override;

    // For tests: the record shown and its replies, all and shown now.
    struct TestView {
        const FNCommentModel& model;
        const std::vector<FNCommentModel>& childDataArray;
        const std::vector<FNCommentModel>& childCurrentArray;
        double expandViewH;
    };
    TestView testView() const { return { model, childDataArray, childCurrentArray, expandViewH }; }

private:
    // The interface actions.
    void loveButtonClickEvent();
    void repeatButtonClickEvent();
    void expandButtonClickEvent();
    // An avatar was tapped: the block, then the user's home page.
    void userIconTapped(const std::string& userUid);
    // A long press began on the top comment or on a reply row (by the reply's id).
    void longPressTop();
    void longPressReply(int64_t replyId);
    void replyButtonTapped(int64_t replyId);

    std::shared_ptr<ui::View> createSubCommentView(const FNCommentModel& reply);
    double layoutRow(ui::View& row, double width);
    const FNCommentModel* findReply(int64_t replyId) const;
    double placeAll(double width);

    FNCommentModel model;
    std::vector<FNCommentModel> childDataArray; // every reply, flattened
    std::vector<FNCommentModel> childCurrentArray; // the replies shown now
    std::shared_ptr<ui::Button> userHead;
    std::shared_ptr<ui::Label> userName;
    std::shared_ptr<ui::Label> commentLabel;
    std::shared_ptr<ui::Label> timeLabel;
    std::shared_ptr<ui::Button> likeBtn;
    std::shared_ptr<ui::Button> repeatButton; // the top comment's reply control
    std::shared_ptr<ui::View> subCommentView;
    std::shared_ptr<ui::View> expandView;
    std::shared_ptr<ui::Button> expandButton;
    double expandViewH = 0;
    std::vector<std::shared_ptr<ui::View>> m_rows;
};

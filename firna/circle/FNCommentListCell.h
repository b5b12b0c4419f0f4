#pragma once

#include "firna/circle/FNCommentArray.h"

#include "platform/ui/AttributedString.h"
#include "platform/ui/Button.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include "platform/core/Json.h"
#include "platform/core/WhileAlive.h"

namespace ui {
class TableView;
}

#include <functional>
#include <memory>
#include <string>
#include <vector>

// One top-level comment with all its replies flattened into one column under it (each reply
// before the replies to it), three more each time the more row is tapped (the count lives in the
// record's `moreType`). Every action goes back to the owning screen through a block; by itself the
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

// Where a tap on a user leads: the signed-in user's own home page for their own id, another
// user's circle home otherwise. A page on the stack showing that user is popped back to; if there
// is none, a new one is pushed (animated, bottom bar hidden).
void FNOpenUserHome(const std::string& userUid);

namespace ui {
class TextField;
class ViewController;
}

// The comment fields' pen: a 36 × 36 left view with "tianxiepingjia" at (8, 8, 16, 16), always shown.
void FNAddCommentPen(ui::TextField& field);

// What a comment list answers to its cells (the comment cell's five blocks), held weakly.
template <class Owner>
void FNWireCommentCell(FNCommentListCell& cell, std::weak_ptr<Owner> owner, void (Owner::*like)(const FNCommentModel&),
    void (Owner::*reply)(const FNCommentModel&), void (Owner::*expand)(const ui::IndexPath&), void (Owner::*menu)(const FNCommentModel&),
    std::function<void(const std::string&)> avatar)
{
    cell.likeButtonClick = core::whileAlive(owner, like);
    cell.repeatButtonClick = core::whileAlive(owner, reply);
    cell.refreshCellHeight = core::whileAlive(owner, expand);
    cell.commendCellLongPressClick = core::whileAlive(owner, menu);
    cell.userHeaderIconClick = std::move(avatar);
}

// The long-press menu of a comment on `on`: "回复", "删除" (at once) and "取消".
void FNPresentCommentMenu(ui::ViewController& on, std::function<void()> reply, std::function<void()> remove);
// The menu as a comment list offers it: only to the signed-in author of the post
// (`postAuthorUid`) or of the comment; nothing for anyone else.
void FNOfferCommentMenu(ui::ViewController& on, const std::string& postAuthorUid, const FNCommentModel& comment, std::function<void()> reply,
    std::function<void()> remove);
// "展开更多回复" of a row: three more replies of its comment, the row drawn again.
void FNShowMoreReplies(FNCommentArray& comments, ui::TableView& table, const ui::IndexPath& path);
// Deletes a comment ("circle/commentsDelete" with its id; none for a comment without one).
// `refused` answers the reply (true: a failure shown, or nothing to go on with); after a success
// `deleted` runs on the next turn of the main loop.
void FNDeleteComment(const FNCommentModel& comment, std::function<bool(bool success, const core::Json& reply)> refused,
    std::function<void()> deleted);

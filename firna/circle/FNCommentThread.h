#pragma once

#include "firna/circle/FNCommentArray.h"
#include "platform/core/Json.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace ui {
class ViewController;
}

// A post's threaded comments as its screens show them (the picture post's table under its header,
// the video post's comment sheet): the comments loaded ("circle/commentsFind") and shown one
// thread a row (FNCommentListCell), three more replies a tap, the comment field whose return key
// sends a comment or a reply to the target last chosen, comment likes under the busy flag, and the
// long-press menu ("回复", "删除") for the signed-in author of the post or of the comment. A send
// that fails keeps the typed text; one that succeeds empties the field and answers the post again.
//
// The thread is the data source and delegate of its table and the delegate of its field; what its
// screen does around it (how a problem shows, what follows a send or a delete) comes as Links.
class FNCommentThread : public std::enable_shared_from_this<FNCommentThread>,
                        public ui::TableViewDataSource,
                        public ui::TableViewDelegate,
                        public ui::TextFieldDelegate {
public:
    struct Links {
        // Shows a failed reply's problem on the screen; true when the reply failed.
        std::function<bool(bool success, const core::Json& reply)> refused;
        // Shows a short text on the screen (why nothing was sent).
        std::function<void(const std::string&)> toast;
        // The screen the long-press menu shows on (null: no menu).
        std::function<ui::ViewController*()> menuScreen;
        // The comments arrived and the table shows them.
        std::function<void()> listed;
        // A comment was sent, or one was deleted; the comments are asked for again first.
        std::function<void()> sent;
        std::function<void()> deleted;
        // A row's avatar was tapped; the user's home opens after it.
        std::function<void(const std::string& userUid)> avatarTapped;
        // What every reply holds until it is answered (unset: nothing, and a reply that comes
        // after the thread is gone is dropped).
        std::function<std::shared_ptr<void>()> hold;
    };

    // Makes the thread the data source and delegate of `table` and the delegate of `field`.
    void attach(std::shared_ptr<ui::TableView> table, std::shared_ptr<ui::TextField> field, Links links);
    // Binds the post (its id and its author's): the next comment answers the post itself, and the
    // post's comments are loaded.
    void setPost(const std::string& itemId, const std::string& authorUid);
    // Loads the post's comments; any answer clears the busy flag.
    void reload();
    size_t count() const { return m_comments.size(); }
    // The comment field takes the keyboard.
    void edit();

    // The busy flag: a comment like is sent only while it is clear. A screen may send requests of
    // its own under it.
    bool busy() const { return m_busy; }
    void setBusy(bool busy) { m_busy = busy; }

    // Whether the signed-in user may delete the comment: its author or the post's.
    static bool mayManage(const std::string& signedInUid, const std::string& postAuthorUid, const std::string& commentAuthorUid);

    // For tests: the comments held, the reply target and the busy flag, which no view shows.
    struct TestView {
        const FNCommentArray& commentArray;
        const int64_t& circleId;
        const int64_t& superiorId;
        const bool& isRequesting;
    };
    TestView testView() const { return { m_comments, m_circleId, m_superiorId, m_busy }; }

private:
    void send();
    void like(const FNCommentModel& comment);
    void chooseTarget(const FNCommentModel& comment);
    void showMoreReplies(const ui::IndexPath& path);
    void offerMenu(const FNCommentModel& comment);
    void remove(const FNCommentModel& comment);
    void resetTarget();
    // A reply's handler: runs `answer` with the thread while it exists (held by `hold`).
    template <typename Answer>
    auto whenAnswered(Answer answer);

    long numberOfRowsInSection(ui::TableView&, long) override { return static_cast<long>(m_comments.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    bool textFieldShouldReturn(ui::TextField& field) override;

    Links m_links;
    std::shared_ptr<ui::TableView> m_table;
    std::shared_ptr<ui::TextField> m_field;
    std::string m_postId;
    std::string m_postAuthor;
    FNCommentArray m_comments;
    // The reply target: the post and the comment the next comment answers (0: none).
    int64_t m_circleId = 0;
    int64_t m_superiorId = 0;
    int64_t m_likeId = 0;
    bool m_busy = false;
};

// The comment fields' pen: a 36 × 36 left view with "tianxiepingjia" at (8, 8, 16, 16), always shown.
void FNAddCommentPen(ui::TextField& field);
// Deletes a comment ("circle/commentsDelete" with its id; none, and no answer, for a comment
// without one); `answered` hears the reply.
void FNDeleteComment(const FNCommentModel& comment, std::function<void(bool success, const core::Json& reply)> answered);

/*
 * Keeps the comments of one post in a table and sends, likes and deletes them through the circle
 * API. attach() must come before setPost(), since the load that setPost() starts ends in the table
 * and the links. Each reply passes through whenAnswered and then the `refused` link, which decides
 * whether the handler goes on. After a successful change the whole list is loaded again instead of
 * being edited in place. The reply target is shared state: chooseTarget and resetTarget set it,
 * and send reads it.
 */
#include "firna/circle/FNCommentThread.h"

#include "firna/circle/FNCommentListCell.h"
#include "firna/circle/FNPostScreens.h"
#include "firna/common/FNUserInfoModel.h"
#include "firna/common/ZKTools.h"
#include "firna/net/ApiClients.h"
#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/core/WhileAlive.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ViewController.h"

namespace {

// Tells only whether the request went through: a reply with an error status is still logged as
// "answered".
void logAnswer(const char* path, bool success) { core::logLine(std::string(path) + ": " + (success ? "answered" : "failed")); }

// The long-press menu of a comment on `on`: "回复", "删除" (at once) and "取消".
void presentCommentMenu(ui::ViewController& on, std::function<void()> reply, std::function<void()> remove)
{
    auto sheet = ui::AlertController::create("", "", ui::AlertControllerStyle::ActionSheet);
    sheet->addAction(ui::AlertAction::create("回复", ui::AlertActionStyle::Default, [reply](ui::AlertAction&) { reply(); }));
    sheet->addAction(ui::AlertAction::create("删除", ui::AlertActionStyle::Default, [remove](ui::AlertAction&) { remove(); }));
    sheet->addAction(ui::AlertAction::create("取消", ui::AlertActionStyle::Cancel));
    on.presentViewController(sheet, true);
}

}

// Wraps a handler in two guards. `held` is taken now, when the request is made, and keeps the
// screen alive as long as the handler exists; the thread itself is held weakly, so the work is
// skipped once it is gone. Without a `hold` link only the weak guard applies. The arguments are
// forwarded as they come, so the same wrapper serves network replies and posted work that takes
// none.
template <typename Answer>
auto FNCommentThread::whenAnswered(Answer answer)
{
    std::shared_ptr<void> held = m_links.hold ? m_links.hold() : nullptr;
    return [held, work = core::whileAlive(weak_from_this(), std::move(answer))](auto&&... arguments) {
        work(std::forward<decltype(arguments)>(arguments)...);
    };
}

void FNCommentThread::attach(std::shared_ptr<ui::TableView> table, std::shared_ptr<ui::TextField> field, Links links)
{
    m_links = std::move(links);
    m_table = std::move(table);
    m_field = std::move(field);
    // The cell class is registered before the table gets its data source, so that a request for a
    // row can find it.
    m_table->registerCellClass<FNCommentListCell>(FNCommentListCell::reuseIdentifier);
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    m_field->setDelegate(this);
}

// Aims the next send at the post itself, with superior 0 for a top-level comment. The post id is
// kept as text and turned into a number here.
void FNCommentThread::resetTarget()
{
    m_circleId = core::integerOf(core::Json(m_postId), 0);
    m_superiorId = 0;
}

void FNCommentThread::setPost(const std::string& itemId, const std::string& authorUid)
{
    // Stored first, because both resetTarget and reload read it.
    m_postId = itemId;
    m_postAuthor = authorUid;
    resetTarget();
    reload();
}

void FNCommentThread::edit() { m_field->becomeFirstResponder(); }

void FNCommentThread::reload()
{
    apiClients().circle.requestcirclecommentsFindWithParam(core::Json { { "id", m_postId } },
        whenAnswered([](FNCommentThread& self, bool success, const core::Json& reply) {
            logAnswer(api_paths::circleCommentsFind.path, success);
            self.m_busy = false;
            // A refused reload leaves the rows shown so far as they are.
            if (self.m_links.refused(success, reply))
                return;
            // The reply is kept as it came: rows are made from it as they show.
            self.m_comments = FNCommentArray(FNCommentsOfReply(reply));
            // Runs once the new array is in place, as does `listed`, so both see the new comments.
            // The taps counted in the old array's records are gone with it.
            self.m_table->reloadData();
            if (self.m_links.listed)
                self.m_links.listed();
        }));
}

bool FNCommentThread::textFieldShouldReturn(ui::TextField& field)
{
    // The keyboard goes away in every case, even when nothing is sent. Empty text is dropped
    // before the post is checked, so it brings up no toast.
    field.resignFirstResponder();
    if (field.text().empty())
        return true;
    if (m_postId.empty()) {
        m_links.toast(kNoPostYet); // the typed text stays for when the post is there
        return true;
    }
    send();
    return true;
}

void FNCommentThread::send()
{
    const std::string text = m_field->text();
    // After choosing comment 57 of post 9 this carries circleId 9 and superiorId 57; after
    // resetTarget the superiorId is 0. A refused send leaves the target alone, so a retry answers
    // the same comment.
    core::Json body { { "circleId", m_circleId }, { "superiorId", m_superiorId }, { "content", text } };
    apiClients().circle.requestcirclecommentsInsertWithParam(body, whenAnswered([text](FNCommentThread& self, bool success, const core::Json& reply) {
        logAnswer(api_paths::circleCommentsInsert.path, success);
        self.m_busy = false;
        if (self.m_links.refused(success, reply))
            return; // the typed text stays in the field
        // Sent: the field empties only now, so a failed send loses nothing.
        if (self.m_field->text() == text)
            self.m_field->setText("");
        self.resetTarget();
        self.reload();
        if (self.m_links.sent)
            self.m_links.sent();
    }));
}

void FNCommentThread::chooseTarget(const FNCommentModel& comment)
{
    m_field->becomeFirstResponder();
    // The target is the user's last choice; choosing blocks nothing else.
    m_circleId = comment.circleId;
    // The next comment is filed under this one. Nothing is sent until the return key is pressed.
    m_superiorId = comment.itemId;
}

void FNCommentThread::like(const FNCommentModel& comment)
{
    m_likeId = comment.itemId;
    // A tap while another like is waiting for its reply is dropped, not queued.
    if (m_busy)
        return;
    m_busy = true;
    apiClients().circle.requestcirclecommentsLoveWithParam(core::Json { { "id", m_likeId } },
        whenAnswered([](FNCommentThread& self, bool success, const core::Json& reply) {
            logAnswer(api_paths::circleCommentsLove.path, success);
            // Cleared before the refusal check, so a failed like doesn't block the next one.
            self.m_busy = false;
            if (self.m_links.refused(success, reply))
                return;
            // The list is loaded on a later turn of the main loop. Wrapping the posted work again
            // takes a fresh hold on the screen until it has run.
            core::RunLoop::main().post(self.whenAnswered([](FNCommentThread& thread) { thread.reload(); }));
        }));
}

// "展开更多回复" of a row: three more replies of its comment, the row drawn again.
void FNCommentThread::showMoreReplies(const ui::IndexPath& path)
{
    if (path.row < 0 || path.row >= static_cast<long>(m_comments.size()))
        return;
    // The count is raised in the stored record, not in the cell, so the redrawn row picks it up
    // through setModel and it outlasts cell reuse.
    m_comments[static_cast<size_t>(path.row)].moreType += 1;
    m_table->reloadRowsAtIndexPaths({ path });
}

bool FNCommentThread::mayManage(const std::string& signedInUid, const std::string& postAuthorUid, const std::string& commentAuthorUid)
{
    // Without this check an empty user id would match an empty author id and pass the comparison
    // below.
    if (signedInUid.empty())
        return false;
    return signedInUid == postAuthorUid || signedInUid == commentAuthorUid;
}

// The menu goes only to the signed-in author of the post or of the comment; nobody else gets one.
void FNCommentThread::offerMenu(const FNCommentModel& comment)
{
    ui::ViewController* on = m_links.menuScreen();
    auto user = ZKTools::shareInstance().UserInfo();
    if (!on || !user || !mayManage(user->userUid, m_postAuthor, comment.userUid))
        return;
    // Both actions keep their own copy of the comment, because they run after this call and its
    // reference are over.
    presentCommentMenu(
        *on, core::whileAlive(this, [comment](FNCommentThread& self) { self.chooseTarget(comment); }),
        core::whileAlive(this, [comment](FNCommentThread& self) { self.remove(comment); }));
}

void FNCommentThread::remove(const FNCommentModel& comment)
{
    // Likes and deletes don't wait for each other: the busy flag isn't touched here.
    FNDeleteComment(comment, whenAnswered([](FNCommentThread& self, bool success, const core::Json& reply) {
        if (self.m_links.refused(success, reply))
            return;
        // Deleted: the list, and what the screen does after, on the next turn.
        core::RunLoop::main().post(self.whenAnswered([](FNCommentThread& thread) {
            thread.reload();
            if (thread.m_links.deleted)
                thread.m_links.deleted();
        }));
    }));
}

std::shared_ptr<ui::TableViewCell> FNCommentThread::cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path)
{
    auto cell = std::dynamic_pointer_cast<FNCommentListCell>(table.dequeueReusableCell(FNCommentListCell::reuseIdentifier, path));
    // The row is tested for a negative value before the cast to size_t, which would turn -1 into a
    // huge index. A row out of range gets the cell back without a record.
    if (!cell || path.row < 0 || path.row >= static_cast<long>(m_comments.size()))
        return cell;
    cell->selectionStyle = ui::TableViewCellSelectionStyle::None;
    cell->indexPath = path;
    cell->setModel(m_comments[static_cast<size_t>(path.row)]);
    // Set on each pass because cells are reused. The blocks hold the thread weakly, so a cell that
    // outlives it does nothing when tapped.
    cell->likeButtonClick = core::whileAlive(this, &FNCommentThread::like);
    cell->repeatButtonClick = core::whileAlive(this, &FNCommentThread::chooseTarget);
    cell->refreshCellHeight = core::whileAlive(this, &FNCommentThread::showMoreReplies);
    cell->commendCellLongPressClick = core::whileAlive(this, &FNCommentThread::offerMenu);
    cell->userHeaderIconClick = core::whileAlive(this, [](FNCommentThread& self, const std::string& userUid) {
        if (self.m_links.avatarTapped)
            self.m_links.avatarTapped(userUid);
    });
    return cell;
}

// Clears the highlight; selecting a row has no other effect.
void FNCommentThread::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) { table.deselectRowAtIndexPath(path, true); }

void FNAddCommentPen(ui::TextField& field)
{
    auto holder = ui::View::create(ui::Rect(0, 0, 36, 36));
    // The pen sits 8 from the holder's left edge, which leaves 36 - 8 - 16 = 12 between it and the
    // text.
    auto pen = ui::ImageView::create(ui::Rect(8, 8, 16, 16));
    pen->setImage(ui::Image::named("tianxiepingjia"));
    holder->addSubview(pen);
    field.leftView = holder;
    field.leftViewMode = ui::TextFieldViewMode::Always;
}

void FNDeleteComment(const FNCommentModel& comment, std::function<void(bool success, const core::Json& reply)> answered)
{
    // An id of 0 is the record's default. Nothing is sent then and `answered` is never called, so
    // a caller can't count on an answer.
    if (comment.itemId == 0)
        return;
    apiClients().circle.commentsDelete(core::Json { { "id", std::to_string(comment.itemId) } }, std::move(answered));
}

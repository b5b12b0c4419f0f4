#include "firna/circle/FNCommentListView.h"

#include "firna/circle/FNCommentListCell.h"
#include "firna/circle/FNImageCircleDetailsVC.h"
#include "firna/circle/FNPostScreens.h"
#include "firna/common/ColorCategory.h"
#include "firna/common/DeviceUtils.h"
#include "firna/common/FNUserInfoModel.h"
#include "firna/common/ScreenScaling.h"
#include "firna/common/ViewToast.h"
#include "firna/common/ZKTools.h"
#include "firna/net/FNRequestErrorModel.h"
#include "firna/net/NetApiManager.h"
#include "firna/net/NetRequestEnty.h"
#include "firna/net/NetResponseEnvelope.h"
#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/core/WhileAlive.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Animation.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/VisibleViewController.h"

#include <cmath>

namespace {

double sheetDp(double x) { return FNScaledLength(x); }

}

std::shared_ptr<FNCommentListView> FNCommentListView::initTitle(const core::Json&, Block click)
{
    auto sheet = makeSheet<FNCommentListView>([&](FNCommentListView& view) { view.block = std::move(click); });
    sheet->observeKeyboard();
    return sheet;
}

FNCommentListView::~FNCommentListView() = default;

std::shared_ptr<FNCommentListView> FNCommentListView::self() { return std::static_pointer_cast<FNCommentListView>(shared_from_this()); }

void FNCommentListView::setBgView()
{
    FNBasePopupView::setBgView();
    bgView->setBackgroundColor(colorWithHexString("#000000").withAlpha(0.1));
    for (auto& recognizer : std::vector(bgView->gestureRecognizers()))
        bgView->removeGestureRecognizer(*recognizer);
    bgView->addGestureRecognizer(ui::TapGestureRecognizer::create([this](ui::GestureRecognizer&) { close(); }));
}

void FNCommentListView::setAlertView()
{
    const auto screen = ui::Screen::bounds();
    const double height = std::floor(0.65 * screen.height());
    addAlertView(ui::Rect(0, screen.height(), screen.width(), height), 0);
    alertView->layer().cornerRadius = 0;
    auto mask = ui::Layer::create();
    mask->pathRect = ui::Rect(0, 0, screen.width(), height);
    mask->pathCornerRadius = sheetDp(25);
    mask->pathCorners = 0x1 | 0x2; // top left and top right
    alertView->layer().mask = mask;

    const double font = FNScaledFontSize(17);
    closeButton = ui::Button::create(ui::ButtonType::Custom);
    closeButton->setIdentifier("closeButton");
    closeButton->setImage(ui::Image::named("shanchu"));
    closeButton->setTitleColor(colorWithHexString("#1D253D"));
    closeButton->titleLabel().setFont(ui::Font::system(font));
    closeButton->sizeToFit();
    const double closeWidth = std::max(closeButton->frame().width(), 24.0);
    closeButton->setFrame(ui::Rect(screen.width() - sheetDp(15) - closeWidth, 0, closeWidth, sheetDp(60)));
    closeButton->addTarget(ui::ControlEvent::TouchUpInside, [this](ui::Control&) { close(); });
    alertView->addSubview(closeButton);
    titleLabel = ui::Label::create();
    titleLabel->setIdentifier("commentTitle");
    titleLabel->setText("共0条评论");
    titleLabel->setTextColor(colorWithHexString("#1D253D"));
    titleLabel->setFont(ui::Font::system(font));
    titleLabel->setTextAlignment(ui::TextAlignment::Center);
    titleLabel->setFrame(ui::Rect(0, closeButton->frame().midY() - font * 0.6 - 2, screen.width(), font * 1.2 + 4));
    alertView->addSubview(titleLabel);

    tableview = ui::TableView::create(ui::Rect(0, sheetDp(50), screen.width(), height - sheetDp(50) - sheetDp(58)));
    tableview->setIdentifier("commentTable");
    tableview->setBackgroundColor(ui::Color::clear());
    tableview->separatorStyle = ui::TableViewCellSeparatorStyle::None;
    tableview->setTableFooterView(ui::View::create());
    tableview->rowHeight = ui::AutomaticDimension;
    tableview->estimatedRowHeight = sheetDp(100);
    tableview->keyboardDismissMode = ui::ScrollViewKeyboardDismissMode::OnDrag;
    tableview->registerCellClass<FNCommentListCell>(FNCommentListCell::reuseIdentifier);
    tableview->setDataSource(this);
    tableview->setDelegate(this);
    alertView->addSubview(tableview);

    inputBar = ui::View::create();
    inputBar->setIdentifier("inputBar");
    inputBar->setBackgroundColor(ui::Color::whiteColor());
    alertView->addSubview(inputBar);
    commentTF = ui::TextField::create(ui::Rect(sheetDp(15), (sheetDp(58) - sheetDp(36)) / 2, screen.width() - 2 * sheetDp(15), sheetDp(36)));
    commentTF->setIdentifier("sheetCommentTF");
    commentTF->setBackgroundColor(colorWithHexString("#F2F5F8"));
    commentTF->layer().cornerRadius = sheetDp(18);
    commentTF->setClipsToBounds(true);
    commentTF->setPlaceholder("留下你的想法吧");
    commentTF->setFont(ui::Font::system(FNScaledFontSize(16)));
    commentTF->returnKeyType = ui::ReturnKeyType::Send;
    FNAddCommentPen(*commentTF);
    commentTF->setDelegate(this);
    inputBar->addSubview(commentTF);
    placeInputBar(0);
}

void FNCommentListView::placeInputBar(double keyboardHeight)
{
    const ui::Rect card = alertView->bounds();
    const double barHeight = sheetDp(58);
    inputBar->setFrame(ui::Rect(0, card.height() - DeviceUtils::vg_safeDistanceBottom() - keyboardHeight - barHeight, card.width(), barHeight));
}

void FNCommentListView::showAlert()
{
    bgView->setAlpha(0);
    const double top = ui::Screen::bounds().height() - alertView->frame().height();
    ui::Animation::animate(0.3, 0, ui::AnimationOption::CurveLinear, [this, top] {
        bgView->setAlpha(1);
        ui::Rect frame = alertView->frame();
        frame.origin.y = top;
        alertView->setFrame(frame);
    });
}

void FNCommentListView::keyboardWillShow(const core::Notification& notification)
{
    const auto* end = notification.info<ui::Rect>(ui::Keyboard::FrameEndKey);
    const double height = end ? end->height() : 0;
    ui::Animation::animate(0.2, [this, height] { placeInputBar(height); });
}

void FNCommentListView::keyboardWillHide(const core::Notification&)
{
    ui::Animation::animate(0.2, [this] { placeInputBar(0); });
}

void FNCommentListView::close()
{
    auto keep = self();
    if (block)
        block("");
    dismiss();
}

bool FNCommentListView::refused(bool success, const core::Json& reply)
{
    if (success && NetResponseEnvelope::statusOf(reply) == 200)
        return false;
    const std::string text = success ? NetResponseEnvelope::msgOf(reply) : FNRequestErrorModel::failureText(reply);
    if (!text.empty())
        showLoadingMeg(*this, text, 1);
    return true;
}

void FNCommentListView::setModel(const FNCircleOneModel& post)
{
    model = post;
    circleId = core::integerOf(core::Json(post.itemId), 0);
    superiorId = 0;
    titleLabel->setText("共" + std::to_string(post.comments) + "条评论");
    requestcirclecommentsFindWithParam();
}

// Every handler holds the sheet until it has run, so a late reply still reaches it.
void FNCommentListView::requestcirclecommentsFindWithParam()
{
    auto keep = self();
    NetApiManager::requestcirclecommentsFindWithParam(core::Json { { "id", model.itemId } }, [keep](bool success, const core::Json& reply) {
        core::logLine(std::string("circle/commentsFind: ") + (success ? "answered" : "failed"));
        keep->isRequesting = false;
        if (keep->refused(success, reply))
            return;
        // The reply is kept as it came: rows are made from it as they show.
        keep->commentArray = FNCommentArray(FNCommentsOfReply(reply));
        keep->tableview->reloadData();
        core::RunLoop::main().post([keep] { keep->titleLabel->setText("共" + std::to_string(keep->commentArray.size()) + "条评论"); });
    });
}

bool FNCommentListView::textFieldShouldReturn(ui::TextField& field)
{
    field.resignFirstResponder();
    if (field.text().empty())
        return true;
    if (model.itemId.empty()) {
        showLoadingMeg(*this, kNoPostYet, 1); // the typed text stays
        return true;
    }
    requestcirclecommentsInsertWithParam();
    return true;
}

void FNCommentListView::requestcirclecommentsInsertWithParam()
{
    const std::string text = commentTF->text();
    core::Json body { { "circleId", circleId }, { "superiorId", superiorId }, { "content", text } };
    auto keep = self();
    NetApiManager::requestcirclecommentsInsertWithParam(body, [keep, text](bool success, const core::Json& reply) {
        core::logLine(std::string("circle/commentsInsert: ") + (success ? "answered" : "failed"));
        keep->isRequesting = false;
        if (keep->refused(success, reply))
            return; // the typed text stays in the field
        if (keep->commentTF->text() == text)
            keep->commentTF->setText("");
        keep->circleId = core::integerOf(core::Json(keep->model.itemId), 0);
        keep->superiorId = 0;
        keep->requestcirclecommentsFindWithParam();
        if (keep->newCommentSendSuccess)
            keep->newCommentSendSuccess();
    });
}

void FNCommentListView::repeatButtonClickWithModel(const FNCommentModel& comment)
{
    commentTF->becomeFirstResponder();
    // The target is the user's last choice; choosing blocks nothing else.
    circleId = comment.circleId;
    superiorId = comment.itemId;
}

void FNCommentListView::likeButtonClickWithModel(const FNCommentModel& comment)
{
    likeButtonId = comment.itemId;
    if (isRequesting)
        return;
    isRequesting = true;
    auto keep = self();
    NetApiManager::requestcirclecommentsLoveWithParam(core::Json { { "id", likeButtonId } }, [keep](bool success, const core::Json& reply) {
        core::logLine(std::string("circle/commentsLove: ") + (success ? "answered" : "failed"));
        keep->isRequesting = false;
        if (keep->refused(success, reply))
            return;
        core::RunLoop::main().post([keep] { keep->requestcirclecommentsFindWithParam(); });
    });
}

void FNCommentListView::refreshCommentDataWithIndex(const ui::IndexPath& indexPath) { FNShowMoreReplies(commentArray, *tableview, indexPath); }

void FNCommentListView::popAlertView(const FNCommentModel& comment)
{
    ui::ViewController* top = ui::visibleViewController();
    if (!top)
        return;
    std::weak_ptr<FNCommentListView> weak = self();
    FNOfferCommentMenu(
        *top, model.userUid, comment,
        core::whileAlive(weak, [comment](FNCommentListView& view) { view.repeatButtonClickWithModel(comment); }),
        core::whileAlive(weak, [comment](FNCommentListView& view) { view.deleteCommentData(comment); }));
}

void FNCommentListView::deleteCommentData(const FNCommentModel& comment)
{
    auto keep = self();
    FNDeleteComment(
        comment, [keep](bool success, const core::Json& reply) { return keep->refused(success, reply); },
        [keep] {
            keep->requestcirclecommentsFindWithParam();
            if (keep->newCommentSendSuccess)
                keep->newCommentSendSuccess();
        });
}

std::shared_ptr<ui::TableViewCell> FNCommentListView::cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<FNCommentListCell>(table.dequeueReusableCell(FNCommentListCell::reuseIdentifier, indexPath));
    if (!cell || indexPath.row < 0 || indexPath.row >= static_cast<long>(commentArray.size()))
        return cell;
    cell->selectionStyle = ui::TableViewCellSelectionStyle::None;
    cell->indexPath = indexPath;
    cell->setModel(commentArray[static_cast<size_t>(indexPath.row)]);
    std::weak_ptr<FNCommentListView> weak = self();
    FNWireCommentCell<FNCommentListView>(*cell, weak, &FNCommentListView::likeButtonClickWithModel, &FNCommentListView::repeatButtonClickWithModel,
        &FNCommentListView::refreshCommentDataWithIndex, &FNCommentListView::popAlertView,
        core::whileAlive(weak, [](FNCommentListView& view, const std::string&) { view.close(); }));
    return cell;
}

void FNCommentListView::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) { table.deselectRowAtIndexPath(path, true); }

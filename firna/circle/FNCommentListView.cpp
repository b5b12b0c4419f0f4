/*
 * Lays out the comment sheet and wires it to a comment thread that does the loading, sending and
 * row building. setAlertView builds the views, parks the card below the screen and attaches the
 * thread last; showAlert then slides the card up. setModel hands over the post and so starts the
 * first load, which means it needs the views in place. Results come back through the thread's
 * links as a new title count, a toast or a call to changed().
 */
#include "firna/circle/FNCommentListView.h"

#include "firna/common/ColorCategory.h"
#include "firna/common/DeviceUtils.h"
#include "firna/common/ScreenScaling.h"
#include "firna/common/ViewToast.h"
#include "firna/net/FNRequestErrorModel.h"
#include "firna/net/NetResponseEnvelope.h"
#include "platform/core/RunLoop.h"
#include "platform/core/WhileAlive.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/VisibleViewController.h"

#include <cmath>

namespace {

double sheetDp(double x) { return FNScaledLength(x); }

}

// The first argument is ignored: the heading is built from the comment count. The click block is
// stored here and run by close().
std::shared_ptr<FNCommentListView> FNCommentListView::initTitle(const core::Json&, Block click)
{
    auto sheet = makeSheet<FNCommentListView>([&](FNCommentListView& view) { view.block = std::move(click); });
    sheet->observeKeyboard();
    return sheet;
}

FNCommentListView::~FNCommentListView() = default;

// Needs a shared_ptr that already owns the sheet, so a constructor can't call this.
std::shared_ptr<FNCommentListView> FNCommentListView::self() { return std::static_pointer_cast<FNCommentListView>(shared_from_this()); }

void FNCommentListView::setBgView()
{
    FNBasePopupView::setBgView();
    bgView->setBackgroundColor(colorWithHexString("#000000").withAlpha(0.1));
    // The loop walks a copy of the list, so removing recognizers can't upset the iteration. With
    // the old ones gone, a tap on the mask is handled by close() alone.
    for (auto& recognizer : std::vector(bgView->gestureRecognizers()))
        bgView->removeGestureRecognizer(*recognizer);
    bgView->addGestureRecognizer(ui::TapGestureRecognizer::create([this](ui::GestureRecognizer&) { close(); }));
}

void FNCommentListView::setAlertView()
{
    const auto screen = ui::Screen::bounds();
    const double height = std::floor(0.65 * screen.height());
    // The card starts with its top edge at the bottom of the screen, out of sight until showAlert
    // moves it. On a screen 812 high it is floor(527.8) = 527 high.
    addAlertView(ui::Rect(0, screen.height(), screen.width(), height), 0);
    // The mask below does the rounding, because this radius would round all four corners.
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
    // At least 24 wide, however narrow the image leaves the button.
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
    // Centres the label on the close button: at font size 17 it is 24.4 high and starts 12.2 above
    // the button's middle.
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
    alertView->addSubview(tableview);

    inputBar = ui::View::create();
    inputBar->setIdentifier("inputBar");
    inputBar->setBackgroundColor(ui::Color::whiteColor());
    alertView->addSubview(inputBar);
    commentTF = ui::TextField::create(ui::Rect(sheetDp(15), (sheetDp(58) - sheetDp(36)) / 2, screen.width() - 2 * sheetDp(15), sheetDp(36)));
    commentTF->setIdentifier("sheetCommentTF");
    commentTF->setBackgroundColor(colorWithHexString("#F2F5F8"));
    // Half the field's height of 36, which makes its ends round.
    commentTF->layer().cornerRadius = sheetDp(18);
    commentTF->setClipsToBounds(true);
    commentTF->setPlaceholder("留下你的想法吧");
    commentTF->setFont(ui::Font::system(FNScaledFontSize(16)));
    commentTF->returnKeyType = ui::ReturnKeyType::Send;
    FNAddCommentPen(*commentTF);
    inputBar->addSubview(commentTF);
    placeInputBar(0);
    // Comes last because the thread takes over the table and the field, which must exist by now.
    attachComments();
}

// Most links hold the sheet weakly and do nothing once it is gone. `refused` can use plain `this`
// because the thread calls it only from handlers made by whenAnswered, which keep what `hold`
// returned until they are finished with.
void FNCommentListView::attachComments()
{
    std::weak_ptr<FNCommentListView> weak = self();
    m_comments->attach(tableview, commentTF,
        FNCommentThread::Links {
            .refused = [this](bool success, const core::Json& reply) { return refused(success, reply); },
            .toast = core::whileAlive(weak, [](FNCommentListView& view, const std::string& text) { showLoadingMeg(view, text, 1); }),
            .menuScreen = [] { return ui::visibleViewController(); },
            .listed = core::whileAlive(weak, [](FNCommentListView& view) {
                // Runs on a later turn of the main loop and reads the count then; `keep` holds the
                // sheet until that is done.
                core::RunLoop::main().post([keep = view.self()] { keep->titleLabel->setText("共" + std::to_string(keep->m_comments->count()) + "条评论"); });
            }),
            .sent = core::whileAlive(weak, &FNCommentListView::changed),
            .deleted = core::whileAlive(weak, &FNCommentListView::changed),
            .avatarTapped = core::whileAlive(weak, [](FNCommentListView& view, const std::string&) { view.close(); }),
            // A late reply still reaches the sheet, also once it has closed.
            .hold = [this]() -> std::shared_ptr<void> { return self(); },
        });
}

// Shared by sending and deleting. The thread has already asked for a fresh list by now; the title
// follows through `listed` when that reply arrives.
void FNCommentListView::changed()
{
    if (newCommentSendSuccess)
        newCommentSendSuccess();
}

// Places the bar from the card's bottom edge each time, so repeated calls never add up. With a
// card 527 high, a bottom distance of 34 and a bar of 58, y is 435 without a keyboard and 135 with
// one 300 high.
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
    // Without an end frame in the notification the height counts as 0 and the bar sits at its
    // resting place.
    const double height = end ? end->height() : 0;
    ui::Animation::animate(0.2, [this, height] { placeInputBar(height); });
}

void FNCommentListView::keyboardWillHide(const core::Notification&)
{
    ui::Animation::animate(0.2, [this] { placeInputBar(0); });
}

void FNCommentListView::close()
{
    // The block may drop the last outside reference to the sheet, so this one keeps it alive until
    // dismiss() returns.
    auto keep = self();
    if (block)
        block("");
    dismiss();
}

// Returns true when the caller must stop. A request that went through still counts as refused
// unless its status is 200, and then the server's message is shown; an empty message shows no
// toast but still refuses.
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
    // The post's own count fills the title until the first list arrives and the thread's count
    // replaces it.
    titleLabel->setText("共" + std::to_string(post.comments) + "条评论");
    m_comments->setPost(post.itemId, post.userUid);
}

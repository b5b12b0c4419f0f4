/*
 * Lays a post's details over its playing video and turns the player's taps into delegate calls or
 * into pause and play. The constructor builds the views once; setModel fills them for a post,
 * rebuilds the co-creator chips and forces a layout, which stacks everything upward from the
 * slider at the bottom edge. Taps do not reach the avatar or follow button as touches:
 * handleSingleTapped compares the tap's location with the frames that layoutSubviews set. Dragging
 * fades the info group, while the slider, its sibling, stays visible. Pause and play need
 * setPlayer to have been called first.
 */
#include "firna/circle/GKDYVideoPortraitView.h"

#include "firna/circle/FNImageCircleDetailsVC.h"
#include "firna/common/ColorCategory.h"
#include "firna/common/FNUserInfoModel.h"
#include "firna/common/ImageAddressPolicy.h"
#include "firna/common/ScreenScaling.h"
#include "firna/common/ZKTools.h"
#include "platform/core/Clock.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextMetrics.h"

#include <algorithm>
#include <cmath>

std::shared_ptr<GKDYVideoPortraitView> GKDYVideoPortraitView::create(ui::Rect frame) { return std::make_shared<GKDYVideoPortraitView>(frame); }

GKDYVideoPortraitView::GKDYVideoPortraitView(ui::Rect frame)
    : ui::View(frame)
{
    setIdentifier("portraitView");
    // Added before bottomView and the slider, so it is drawn beneath both.
    bottomScrim = ui::View::create();
    bottomScrim->setIdentifier("bottomScrim");
    bottomScrim->setUserInteractionEnabled(false);
    auto shade = ui::Layer::create(ui::Layer::Kind::Gradient);
    shade->colors = { ui::Color::rgba(0, 0, 0, 0), ui::Color::rgba(0, 0, 0, 0.45) };
    bottomScrim->layer().addSublayer(shade);
    addSubview(bottomScrim);
    bottomView = ui::View::create();
    bottomView->setIdentifier("infoGroup");
    bottomView->setUserInteractionEnabled(false); // taps come through the player
    addSubview(bottomView);
    iconView = ui::ImageView::create(ui::Rect(0, 0, 38, 38));
    iconView->setIdentifier("iconView");
    iconView->layer().cornerRadius = 19;
    iconView->setClipsToBounds(true);
    iconView->layer().borderWidth = 1;
    iconView->layer().borderColor = ui::Color::whiteColor();
    iconView->setBackgroundColor(ui::Color::rgba(1, 0, 0, 1));
    iconView->setImage(ui::Image::named("DefaultAvatar"));
    bottomView->addSubview(iconView);
    nameLabel = ui::Label::create();
    nameLabel->setIdentifier("nameLabel");
    nameLabel->setFont(ui::Font::boldSystem(16));
    nameLabel->setTextColor(ui::Color::whiteColor());
    bottomView->addSubview(nameLabel);
    // It gets no touch handler, because bottomView has interaction off; handleSingleTapped tests
    // its frame instead. The title and colours set here last until setModel applies the follow
    // look.
    followBtn = ui::Button::create(ui::ButtonType::Custom, ui::Rect(0, 0, 74, 26));
    followBtn->setIdentifier("followBtn");
    followBtn->layer().cornerRadius = 13;
    followBtn->setClipsToBounds(true);
    followBtn->titleLabel().setFont(ui::Font::system(FNScaledFontSize(13)));
    followBtn->setTitle("关注");
    followBtn->setTitleColor(ui::Color::whiteColor());
    followBtn->setBackgroundColor(baseColor());
    bottomView->addSubview(followBtn);
    friendView = ui::View::create();
    friendView->setIdentifier("friendView");
    bottomView->addSubview(friendView);
    contentLabel = ui::Label::create();
    contentLabel->setIdentifier("contentLabel");
    contentLabel->setFont(ui::Font::system(14));
    contentLabel->setTextColor(ui::Color::whiteColor());
    contentLabel->setNumberOfLines(0);
    bottomView->addSubview(contentLabel);
    playBtn = ui::Button::create(ui::ButtonType::Custom, ui::Rect(0, 0, 60, 60));
    playBtn->setIdentifier("playBtn");
    playBtn->setImage(ui::Image::named("ss_icon_pause"));
    playBtn->setHidden(true);
    playBtn->setUserInteractionEnabled(false);
    bottomView->addSubview(playBtn);
    slider = GKDYVideoSlider::create();
    slider->setSlideBlock([this](bool dragging) { sliderDragging(dragging); }); // the overlay owns the slider
    addSubview(slider);
}

// Passing null builds the co-creation chip. On a 375-wide screen the label is capped at 375 - 30 -
// 26 = 319, so the widest chip is 26 + 319 = 345, exactly one row. The width is rounded up so that
// a fraction of a point doesn't cut off a name that fits.
std::shared_ptr<ui::View> GKDYVideoPortraitView::createFriendButton(const FNCreationUserModel* user)
{
    const ui::Font font = ui::Font::system(FNScaledFontSize(12));
    const std::string name = user ? user->name : "共创";
    // A long name takes a row of the chips' block at most and ends with an ellipsis.
    const double labelWidth = std::min(std::ceil(ui::TextMetrics::width(name, font)), std::max(0.0, ui::Screen::main().width - 30 - 26));
    auto chip = ui::View::create(ui::Rect(0, 0, 26 + labelWidth, 20));
    chip->setIdentifier(user ? "coCreatorChip" : "coCreationChip");
    // Both pictures fill the same 20 by 20 slot: the 16 by 12 icon is centred in it by its offsets
    // of 2 and 4, so the label can start at 26 either way.
    auto picture = ui::ImageView::create(user ? ui::Rect(0, 0, 20, 20) : ui::Rect(2, 4, 16, 12));
    if (user) {
        picture->layer().cornerRadius = 10;
        picture->setContentMode(ui::ContentMode::ScaleAspectFill);
        picture->setClipsToBounds(true);
        image_address::load(*picture, user->avator, ui::Image::named("DefaultAvatar"));
    } else {
        picture->setImage(ui::Image::named("MutualFriend"));
    }
    chip->addSubview(picture);
    auto label = ui::Label::create(ui::Rect(26, (20 - font.lineHeight()) / 2, labelWidth, font.lineHeight()));
    label->setText(name);
    label->setFont(font);
    label->setTextColor(user ? colorWithHexString("#808080") : ui::Color::whiteColor());
    chip->addSubview(label);
    return chip;
}

void GKDYVideoPortraitView::setModel(const FNCircleOneModel& post)
{
    model = post;
    nameLabel->setText(post.userName);
    contentLabel->setText(post.text);
    image_address::load(*iconView, post.userUrl, ui::Image::named("DefaultAvatar"));
    auto user = ZKTools::shareInstance().UserInfo();
    // Hidden only on the user's own post; with no user info the button stays visible.
    followBtn->setHidden(user && user->userUid == post.userUid);
    FNApplyFollowLook(*followBtn, post.concern);

    // The chips of the binding before go first: a rebinding never doubles them.
    for (auto& chip : m_chips)
        chip->removeFromSuperview();
    m_chips.clear();
    creationView.reset();
    // Without this reset, a post with no co-creators would keep the height of the previous post's
    // chips, leaving a gap above its text.
    m_friendsHeight = 0;
    if (!post.users.empty()) {
        // The co-creation chip goes in first even when it will be hidden, so its width is measured
        // too and frames[i] keeps matching m_chips[i].
        creationView = createFriendButton(nullptr);
        creationView->setHidden(post.creation != 2); // hidden, it keeps its place
        m_chips.push_back(creationView);
        for (const auto& cocreator : post.users)
            m_chips.push_back(createFriendButton(&cocreator));
        std::vector<double> widths;
        for (auto& chip : m_chips)
            widths.push_back(chip->frame().width());
        // The row width of screen width less 30 is also used by the label cap in
        // createFriendButton and by friendView's frame, so the three must change together.
        const auto frames = FNImageCircleDetailsVC::chipFrames(widths, ui::Screen::main().width - 30, m_friendsHeight);
        for (size_t i = 0; i < m_chips.size(); ++i) {
            m_chips[i]->setFrame(frames[i]);
            friendView->addSubview(m_chips[i]);
        }
    }
    // New texts and chips move every row though the bounds may be unchanged, so the layout is
    // requested and then run at once.
    setNeedsLayout();
    layoutIfNeeded();
}

// Each row is placed from the one below it, so the order of these steps matters. In a 375 by 700
// area with text 40 high and no chips, the slider is at y 680, the text at 630, friendView at 622
// with no height, the avatar at 574 and the shade at 534.
void GKDYVideoPortraitView::layoutSubviews()
{
    ui::View::layoutSubviews();
    const ui::Rect area = bounds();
    bottomView->setFrame(area);
    slider->setFrame(ui::Rect(15, area.height() - 20, area.width() - 30, 20));
    const double textWidth = std::max(0.0, area.width() - 15 - 80);
    // Empty text takes no height, though the gaps of 10 and 8 around it remain.
    const double textHeight = contentLabel->text().empty() ? 0 : contentLabel->sizeThatFits({ textWidth, 1e6 }).height;
    contentLabel->setFrame(ui::Rect(15, slider->frame().y() - 10 - textHeight, textWidth, textHeight));
    friendView->setFrame(ui::Rect(15, contentLabel->frame().y() - 8 - m_friendsHeight, ui::Screen::main().width - 30, m_friendsHeight));
    iconView->setFrame(ui::Rect(15, friendView->frame().y() - 10 - 38, 38, 38));
    // The cap keeps the follow button on screen after a long name. At width 375 the name gets at
    // most 213: it starts at 63 and ends at 276, and the button runs from 286 to 360, 15 short of
    // the edge.
    const double nameWidth = std::min(nameLabel->sizeThatFits({ area.width(), 22 }).width, std::max(0.0, area.width() - 15 - 38 - 10 - 10 - 74 - 15));
    nameLabel->setFrame(ui::Rect(iconView->frame().maxX() + 10, iconView->frame().midY() - 11, nameWidth, 22));
    followBtn->setFrame(ui::Rect(nameLabel->frame().maxX() + 10, iconView->frame().midY() - 13, 74, 26));
    // The shade starts 40 above the avatar and runs to the bottom edge.
    const double shadeTop = std::max(0.0, iconView->frame().y() - 40);
    bottomScrim->setFrame(ui::Rect(0, shadeTop, area.width(), area.height() - shadeTop));
    // The gradient is a bare layer, so its frame is set by hand whenever the scrim's changes.
    if (!bottomScrim->layer().sublayers().empty())
        bottomScrim->layer().sublayers().front()->frame = bottomScrim->bounds();
    ui::Rect play = playBtn->frame();
    play.origin = { (area.width() - play.width()) / 2, (area.height() - play.height()) / 2 };
    playBtn->setFrame(play);
}

// The play icon is a child of bottomView, so it fades with the group and returns with it, without
// its hidden flag changing.
void GKDYVideoPortraitView::willBeginDragging() { bottomView->setAlpha(0); }

void GKDYVideoPortraitView::didEndDragging() { bottomView->setAlpha(1); }

void GKDYVideoPortraitView::sliderDragging(bool dragging) { bottomView->setAlpha(dragging ? 0 : 1); }

void GKDYVideoPortraitView::gestureSingleTapped(const player::TapGesture& gesture)
{
    const double now = core::Clock::shared().now();
    // Each tap swallowed here restarts the window. After a double tap at 10.0, a tap at 10.5 is
    // swallowed and so is one at 11.0, though that is a full second after the double tap; one at
    // 11.7 is handled.
    if (lastDoubleTapTime && now - *lastDoubleTapTime < 0.6) {
        handleDoubleTapped();
        lastDoubleTapTime = now;
        return;
    }
    handleSingleTapped(gesture.location);
}

// Has no visible effect; it only stores the time that gestureSingleTapped compares against.
void GKDYVideoPortraitView::gestureDoubleTapped(const player::TapGesture&) { handleDoubleTapped(); }

void GKDYVideoPortraitView::handleDoubleTapped() { lastDoubleTapTime = core::Clock::shared().now(); }

// The frames tested are in bottomView's coordinates, which match the overlay's because
// layoutSubviews gives bottomView the full bounds. A tap on the avatar or the shown follow button
// ends here even without a delegate, so it doesn't pause the video.
void GKDYVideoPortraitView::handleSingleTapped(ui::Point location)
{
    auto* delegate = m_delegate.get();
    if (iconView->frame().contains(location)) {
        if (delegate)
            delegate->didClickIcon();
        return;
    }
    if (!followBtn->isHidden() && followBtn->frame().contains(location)) {
        if (delegate)
            delegate->didClickFollowButton();
        return;
    }
    if (!player)
        return;
    if (player->isPlaying()) {
        player->pause();
        slider->showLargeSlider();
        // The icon is made visible while fully transparent and three times its size, so the
        // animation has a start state to shrink and fade in from.
        playBtn->setHidden(false);
        playBtn->setAlpha(0);
        playBtn->setTransform(ui::Transform::scale(3, 3));
        ui::Animation::animate(0.15, [this] {
            playBtn->setAlpha(1);
            playBtn->setTransform(ui::Transform::identity());
        });
    } else {
        player->play();
        slider->showSmallSlider();
        // The fade-out holds the icon weakly, so its completion does nothing if the button is gone
        // by then. Hiding waits for the completion, since hiding at once would cut off the fade.
        std::weak_ptr<ui::Button> icon = playBtn;
        ui::Animation::animate(
            0.15, 0, ui::AnimationOption::CurveEaseInOut, [icon] {
                if (auto button = icon.lock())
                    button->setAlpha(0); },
            [icon](bool) {
                if (auto button = icon.lock())
                    button->setHidden(true);
            });
    }
}

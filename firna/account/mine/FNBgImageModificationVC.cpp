/*
 * Lays out the screen for choosing a single background picture: a caption, the photo view and a
 * save button. Positions come from a 375-point design scaled to the screen width and are moved
 * down by the navigation bar's height. The photo manager and the button are created on first use
 * through their accessors, and viewDidLoad calls both.
 */
#include "firna/account/mine/FNBgImageModificationVC.h"

#include "firna/common/ColorCategory.h"
#include "platform/core/Log.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

#include <cmath>

namespace {

// Scales a length of the 375-point design and rounds up to whole points: 18 on a width of 414 is
// 19.87, which becomes 20.
double scaledOn(double width, double designPoints)
{
    return std::ceil(width * designPoints / 375);
}

}

double FNBgImageModificationVC::navigationBarHeight(double screenWidth, double screenHeight)
{
    // Both limits must be met: 375 x 812 gives 88, while 414 x 736 is wide enough but too short
    // and gives 64.
    return screenWidth >= 375 && screenHeight >= 812 ? 88 : 64;
}

double FNBgImageModificationVC::captionFontSize(double screenWidth)
{
    // The widths are compared exactly, so everything except 320 and 375 gets 17, for example 390
    // as well as 360.
    if (screenWidth == 320)
        return 13;
    if (screenWidth == 375)
        return 15;
    return 17;
}

const std::shared_ptr<photopicker::PhotoManager>& FNBgImageModificationVC::manager()
{
    if (!m_manager) {
        m_manager = std::make_shared<photopicker::PhotoManager>(photopicker::SelectType::Photo);
        // One picture at most, and the select type above limits the choice to photos.
        m_manager->photoMaxNum = 1;
    }
    return m_manager;
}

const std::shared_ptr<ui::Button>& FNBgImageModificationVC::saveButton()
{
    if (!m_saveButton) {
        m_saveButton = ui::Button::create(ui::ButtonType::Custom);
        m_saveButton->setIdentifier("saveButton");
        m_saveButton->setBackgroundColor(baseColor());
        m_saveButton->setTitle("保存");
        m_saveButton->setTitleColor(ui::Color::whiteColor());
        m_saveButton->titleLabel().setFont(ui::Font::named("Arial-BoldMT", 17));
        m_saveButton->layer().cornerRadius = 15;
    }
    return m_saveButton;
}

FNBgImageModificationVC::TestView FNBgImageModificationVC::testView() const
{
    // Reads the member instead of calling manager(), so looking at the state does not create a
    // manager; the pointer is null until first use.
    return { m_manager.get() };
}

void FNBgImageModificationVC::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    if (layer_Bg)
        layer_Bg->hidden = true;
    setTitle("背景图修改");

    const ui::Rect screen = ui::Screen::bounds();
    const double width = screen.width();
    const double bar = navigationBarHeight(width, screen.height());

    auto caption = ui::Label::create();
    caption->setIdentifier("captionLabel");
    caption->setText("个人主页背景图");
    caption->setTextColor(colorWithHexString("#1D253D"));
    caption->setFont(ui::Font::boldSystem(captionFontSize(width)));
    // The label has to be sized first, because only the origin of its frame is replaced below. On
    // a 375 x 812 screen that origin is (18, 25 + 88 = 113).
    caption->sizeToFit();
    ui::Rect captionFrame = caption->frame();
    captionFrame.origin = { scaledOn(width, 18), scaledOn(width, 25) + bar };
    caption->setFrame(captionFrame);
    view()->addSubview(caption);

    // On a 375 x 812 screen the photo view gets x 18, y 58 + 88 = 146, width 375 - 36 = 339 and
    // height 90.
    photoView = photopicker::PhotoView::create(
        ui::Rect(scaledOn(width, 18), scaledOn(width, 58) + bar, width - scaledOn(width, 36), scaledOn(width, 90)), manager());
    photoView->setIdentifier("photoView");
    photoView->spacing = 12;
    photoView->setBackgroundColor(ui::Color::whiteColor());
    photoView->setDelegate(this);
    view()->addSubview(photoView);

    auto& save = saveButton();
    const double inset = scaledOn(width, 37);
    // Measured from the bottom of the view: the button is 55 high and ends 44 above the edge. A
    // width of 375 gives an inset of 37 and a button width of 301.
    save->setFrame(ui::Rect(inset, view()->bounds().height() - 44 - 55, width - 2 * inset, 55));
    view()->addSubview(save);
}

void FNBgImageModificationVC::photoViewUpdateFrame(photopicker::PhotoView&, const ui::Rect& frame)
{
    // A new photo view height is only logged; the save button is placed from the bottom and does
    // not depend on it.
    core::log(" %f ", frame.height());
}

/*
 * Builds the empty-list view from a picture and a label, places them around the centre, and keeps
 * one such view per list. The constructor makes both subviews, so the other methods use them
 * without null checks. A new picture or text only marks the layout as stale; layoutSubviews then
 * works out the frames from the picture's size and the current bounds.
 */
#include "firna/common/LPNoDataView.h"

#include "firna/common/ColorCategory.h"
#include "firna/common/ScreenScaling.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

#include <cmath>

std::shared_ptr<LPNoDataView> LPNoDataView::create(ui::Rect frame)
{
    return std::make_shared<LPNoDataView>(frame);
}

LPNoDataView::LPNoDataView(ui::Rect frame)
    : ui::View(frame)
{
    updateUI();
}

void LPNoDataView::updateUI()
{
    setBackgroundColor(ui::Color::whiteColor());
    imageView = ui::ImageView::create(ui::Image::named("NoDate_icon"));
    imageView->setIdentifier("imageView");
    addSubview(imageView);

    label = ui::Label::create();
    label->setIdentifier("label");
    label->setNumberOfLines(0);
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setTextColor(colorWithHexString("#A2A2A2"));
    label->setText("空空如也");
    double width = ui::Screen::main().width;
    // The same steps as FNScaledFontSize gives for 11.
    label->setFont(ui::Font::system(width == 320 ? 9 : (width == 375 ? 11 : 13)));
    addSubview(label);
    setNeedsLayout();
}

void LPNoDataView::layoutSubviews()
{
    ui::View::layoutSubviews();
    ui::Size size = bounds().size;
    // Without a picture the size is zero, and the label still gets its place.
    ui::Size picture = imageView->image() ? imageView->image()->size() : ui::Size {};
    imageView->setFrame({ { 0, 0 }, picture });
    // In a view 400 high, a picture 100 high is centred at 185 and spans 135 to 235; on a
    // 375-point screen the label then starts at 245.
    imageView->setCenter({ size.width / 2, size.height / 2 - 15 });
    double top = imageView->frame().origin.y + imageView->frame().size.height + FNScaledLength(10, ui::Screen::main().width);
    // Leaves 50 points free on each side; the maximum keeps the width from going negative in a
    // view narrower than 100.
    double labelWidth = std::max(0.0, size.width - 100);
    // The huge height lets the text wrap to as many lines as it needs.
    ui::Size text = label->sizeThatFits({ labelWidth, 1e6 });
    label->setFrame({ { 50, top }, { labelWidth, text.height } });
}

void LPNoDataView::image(ui::ImagePtr newImage, std::optional<std::string> text)
{
    if (newImage)
        imageView->setImage(std::move(newImage));
    if (text)
        label->setText(*text);
    setNeedsLayout();
}

LPNoDataView* LPNoDataView::setHiddenInList(ui::View& list, bool hidden)
{
    // Only direct subviews are searched, and a view found here keeps its frame.
    for (auto& subview : list.subviews()) {
        if (auto* found = dynamic_cast<LPNoDataView*>(subview.get())) {
            found->setHidden(hidden);
            return found;
        }
    }
    auto made = create({ { 0, 0 }, list.bounds().size });
    made->setIdentifier("LPNoDataView");
    made->setHidden(hidden);
    list.addSubview(made);
    return made.get();
}

/*
 * Builds a removable chip, lays chips out in wrapping rows and takes one out by tag. The tag set
 * in FNMakeResortChip ties these together: chip and badge carry the same one, so a tap handler can
 * hand the tapped button's tag to FNRemoveResortChip. Layout only moves frames and removal doesn't
 * lay out again, so the gap stays until FNLayoutResortChips runs on the shortened list.
 */
#include "firna/coach/FNResortChips.h"

#include "platform/core/RunLoop.h"

#include <algorithm>

#include "firna/common/ColorCategory.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMetrics.h"

#include <cmath>

std::shared_ptr<ui::View> FNMakeResortChip(int64_t resortId, const std::string& name, const FNResortChipLook& look,
    std::function<void(ui::Button&)> removeTapped)
{
    const ui::Font font = ui::Font::system(look.fontSize);
    const ui::Size text = ui::TextMetrics::measure(name, font, 0);
    // Measured sizes are rounded up so the label is not narrower than its text: 40.3 points with a
    // padX of 10 give 41 + 20 = 61.
    auto chip = ui::View::create({ 0, 0, std::ceil(text.width) + 2 * look.padX, std::ceil(text.height) + 2 * look.padY });
    chip->setTag(kFNResortChipTagBase + static_cast<int>(resortId));
    chip->setIdentifier("resortChip" + std::to_string(resortId));
    chip->setBackgroundColor(colorWithHexString("#F2F5F8"));
    chip->layer().cornerRadius = 6;
    auto label = ui::Label::create({ look.padX, look.padY, std::ceil(text.width), std::ceil(text.height) });
    label->setText(name);
    label->setFont(font);
    label->setTextColor(colorWithHexString("#1D253D"));
    chip->addSubview(label);
    // With a chip 61 wide, a badge of 16 and badgeOut 5, x is 50 and the right edge 66, 5 past the
    // chip.
    auto remove = ui::Button::create(ui::ButtonType::Custom,
        { chip->frame().width() - look.badge + look.badgeOut, -look.badgeOut, look.badge, look.badge });
    remove->setIdentifier("resortDelete" + std::to_string(resortId));
    remove->setImage(ui::Image::named("delete_icon"));
    remove->setTag(chip->tag());
    remove->addTarget(ui::ControlEvent::TouchUpInside, [removeTapped = std::move(removeTapped)](ui::Control& control) {
        if (removeTapped)
            removeTapped(static_cast<ui::Button&>(control));
    });
    chip->addSubview(remove);
    return chip;
}

double FNLayoutResortChips(const std::vector<std::shared_ptr<ui::View>>& chips, double rowWidth, double gap, double top)
{
    if (chips.empty())
        return 0;
    double x = 0, y = top;
    // Widths 80, 90 and 60 in a row of 200 with gap 10: the second ends at 180, the third would
    // end at 250 and wraps. The i > 0 test keeps an overwide first chip on the first row. The step
    // down uses the wrapping chip's height, so rows line up when chips are equally high.
    for (size_t i = 0; i < chips.size(); ++i) {
        auto frame = chips[i]->frame();
        if (i > 0 && x + frame.width() > rowWidth) {
            x = 0;
            y += frame.height() + gap;
        }
        frame.origin = { x, y };
        chips[i]->setFrame(frame);
        x += frame.width() + gap;
    }
    return y + chips.back()->frame().height() + gap;
}

double FNResortChipFontSize(double screenWidth)
{
    return screenWidth == 320 ? 13 : screenWidth == 375 ? 15
                                                        : 17;
}

void FNRemoveResortChip(std::vector<std::shared_ptr<ui::View>>& chips, int tag)
{
    auto chip = std::find_if(chips.begin(), chips.end(), [tag](const auto& c) { return c->tag() == tag; });
    if (chip == chips.end())
        return;
    // A copy of the pointer, since both the superview and the vector let go of the chip below.
    auto keep = *chip;
    keep->removeFromSuperview();
    chips.erase(chip);
    // The empty task exists for its capture, which keeps the chip alive until the main loop gets
    // to it.
    core::RunLoop::main().post([keep] {});
}

/*
 * Shows one post in a reusable list cell: author, title, service types, time, resorts, pictures
 * and text. awakeFromNib builds the fixed views once; setModel empties and refills them, then asks
 * for a layout. Resort chips are first added at full width and fitted in layoutSubviews, when the
 * row's width is known. subviews() of snowView and m_resortChips run in parallel by index, so they
 * must be filled and cleared together. wrappedChipFrames serves both the layout and
 * extraResortHeight, which keeps the two in agreement.
 */
#include "firna/assist/FNSkiAssistantCell.h"

#include "firna/coach/talent/FNPostTimeText.h"
#include "firna/coach/talent/FNSkiingPersonalDetailsVC.h"
#include "firna/coach/talent/FNTalentServiceType.h"
#include "firna/coach/talent/FNTheContentPostDetailsVC.h"
#include "firna/common/ColorCategory.h"
#include "firna/common/FNSexIcon.h"
#include "firna/common/FNTextFit.h"
#include "firna/common/widgets/FNPictureStrip.h"
#include "firna/common/widgets/PhotoListUpload.h"
#include "firna/net/NetPager.h"
#include "platform/core/Json.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/VisibleViewController.h"

#include <sstream>

namespace {

void removeChildren(ui::View& area)
{
    // Loops over a copy, because removing a child changes the list that subviews() returns.
    for (auto& child : std::vector(area.subviews()))
        child->removeFromSuperview();
}

// A comma-joined text in its pieces, empty ones kept ("3,,5" is three pieces).
std::vector<std::string> lobbyPieces(const std::string& joined)
{
    std::vector<std::string> pieces;
    // Returning early also keeps back() below from being called on an empty string, which is
    // undefined.
    if (joined.empty())
        return pieces;
    std::stringstream in(joined);
    std::string piece;
    while (std::getline(in, piece, ','))
        pieces.push_back(piece);
    // getline gives no piece after a final comma, so "3," would yield just "3"; this adds the
    // empty one.
    if (joined.back() == ',')
        pieces.emplace_back();
    return pieces;
}

}

void FNSkiAssistantCell::awakeFromNib()
{
    addCard();
    userIcon = ui::Button::create(ui::ButtonType::Custom);
    userIcon->setIdentifier("userIcon");
    userIcon->layer().cornerRadius = 22;
    userIcon->setClipsToBounds(true);
    userIcon->addTarget(this, &FNSkiAssistantCell::TouchPersonHeadImage, ui::ControlEvent::TouchUpInside);
    contentView().addSubview(userIcon);
    userName = addContentLabel("userName", 15, "#1D253D");
    userName->setFont(ui::Font::system(15, ui::FontWeight::Medium));
    genderImg = ui::ImageView::create();
    genderImg->setIdentifier("genderImg");
    contentView().addSubview(genderImg);
    titleLabel = addContentLabel("titleLabel", 17, "#1D253D");
    titleLabel->setFont(ui::Font::system(17, ui::FontWeight::Semibold));
    typeView = ui::View::create();
    typeView->setIdentifier("typeView");
    contentView().addSubview(typeView);
    timeLabel = addContentLabel("timeLabel", 14, "#787C8B");
    snowView = ui::View::create();
    snowView->setIdentifier("snowView");
    snowView->setClipsToBounds(true);
    contentView().addSubview(snowView);
    pictureView = ui::View::create();
    pictureView->setIdentifier("pictureView");
    contentView().addSubview(pictureView);
    contentLabel = addContentLabel("contentLabel", 14, "#1D253D");
    contentLabel->setNumberOfLines(2);
}

// Follows the order of the post's ids, not that of severVOList: ids "7,4" with entries 4 "A" and 7
// "B" give "B", "A". An id without an entry, or whose entry has an empty name, is left out; a
// repeated id gives its name again.
std::vector<std::string> FNSkiAssistantCell::resortNames(const FNCoachTalentInfoModel& post)
{
    std::vector<std::string> names;
    for (const auto& piece : lobbyPieces(post.snowResortsId)) {
        const int64_t id = core::integerOf(core::Json(piece));
        for (const auto& entry : post.severVOList)
            if (entry.itemId == id && !entry.name.empty())
                names.push_back(entry.name);
    }
    return names;
}

void FNSkiAssistantCell::setModel(const FNCoachTalentInfoModel& post)
{
    model = post;
    // Every area starts empty, so nothing of the post shown before stays.
    removeChildren(*typeView);
    removeChildren(*snowView);
    // Cleared along with snowView's children, since fitResortChips pairs chip i with entry i.
    m_resortChips.clear();
    removeChildren(*pictureView);
    timeLabel->setText("");
    genderImg->setImage(nullptr);

    userIcon->setImageWithURL(post.userUrl, ui::ControlState::Normal, ui::Image::named("DefaultAvatar"));
    userName->setText(post.userName);
    genderImg->setImage(FNSexIcon(post.sex));
    titleLabel->setText(post.title);
    const auto types = lobbyPieces(post.type);
    for (size_t i = 0; i < types.size(); ++i)
        addTypeViewWithIndex(static_cast<long>(i), types[i]);
    if (auto time = FNPostTimeText(core::integerOf(core::Json(post.typeTime)), post.startTime, post.endTime))
        timeLabel->setText(*time);
    // x is where the next chip starts: with widths 80 and 60 the chips go to 0 and 90. These
    // places are provisional until fitResortChips runs.
    double x = 0;
    for (const auto& name : resortNames(post))
        x = addSnowContentViewWithName(name, x) + 10;
    const auto pictures = photopicker::splitUrls(post.url);
    auto strip = ui::ScrollView::create(pictureView->bounds());
    strip->setIdentifier("pictureStrip");
    strip->showsHorizontalScrollIndicator = false;
    pictureView->addSubview(strip);
    if (!pictures.empty())
        FNFillPictureStrip(*strip, post.url);
    // Each picture takes 102 of width, so three make 306; without pictures the strip stays empty
    // and has nothing to scroll.
    strip->setContentSize({ static_cast<double>(pictures.size()) * 102, 90 });
    contentLabel->setText(post.content);
    setNeedsLayout();
}

void FNSkiAssistantCell::addTypeViewWithIndex(long index, const std::string& type)
{
    auto chip = FNServiceTypeTag(type);
    // A step of 53 leaves 7 between tags 46 wide; the third starts at 106.
    chip->setFrame({ 53 * static_cast<double>(index), 0, 46, 22 });
    typeView->addSubview(chip);
}

// The font must match the chip's title font, and the 24 of padding is what fitResortChips takes
// off again when it shortens a name.
double FNSkiAssistantCell::chipWidth(const std::string& name)
{
    return ui::TextMetrics::measure(name, ui::Font::system(15, ui::FontWeight::Medium), 0).width + 24;
}

// Fills rows from the left, 10 apart both ways. With a room of 300, widths 120, 150 and 100 go to
// x 0 and 130 in the first row and, as 290 + 100 is too much, to x 0 at y 47. A room of 0 or less
// means the width is unknown, and all chips stay in one row.
std::vector<ui::Rect> FNSkiAssistantCell::wrappedChipFrames(const std::vector<double>& widths, double room)
{
    std::vector<ui::Rect> frames;
    double x = 0, y = 0;
    for (const double width : widths) {
        // Testing x > 0 keeps a chip wider than the room from leaving an empty row above it; it is
        // narrowed to the room below.
        if (room > 0 && x > 0 && x + width > room) {
            x = 0;
            y += 47;
        }
        const double shown = room > 0 ? std::min(width, room) : width;
        frames.push_back({ x, y, shown, 37 });
        x += shown + 10;
    }
    return frames;
}

// The y of the last chip is the height added by further rows: 0 for one row, 47 for two. The 60
// must equal the side margins in layoutSubviews, or the chips would wrap differently there.
double FNSkiAssistantCell::extraResortHeight(const FNCoachTalentInfoModel& post, double cellWidth)
{
    std::vector<double> widths;
    for (const auto& name : resortNames(post))
        widths.push_back(chipWidth(name));
    const auto frames = wrappedChipFrames(widths, cellWidth - 60);
    return frames.empty() ? 0 : frames.back().y();
}

double FNSkiAssistantCell::addSnowContentViewWithName(const std::string& name, double x)
{
    const ui::Font font = ui::Font::system(15, ui::FontWeight::Medium);
    const double width = chipWidth(name);
    auto chip = ui::Button::create(ui::ButtonType::Custom, { x, 0, width, 37 });
    chip->setIdentifier("resortChip");
    chip->setTitle(name);
    chip->setTitleColor(colorWithHexString("#1D253D"));
    chip->titleLabel().setFont(font);
    chip->setBackgroundColor(colorWithHexString("#F2F5F8"));
    chip->layer().cornerRadius = 5;
    chip->setClipsToBounds(true);
    snowView->addSubview(chip);
    // Keeps the full name and width, so that each layout starts from them and not from a title cut
    // earlier.
    m_resortChips.emplace_back(name, width);
    return x + width;
}

double FNSkiAssistantCell::fitResortChips()
{
    if (wrapsResortChips) {
        const double room = snowView->bounds().width();
        const ui::Font font = ui::Font::system(15, ui::FontWeight::Medium);
        std::vector<double> widths;
        for (const auto& chip : m_resortChips)
            widths.push_back(chip.second);
        const auto frames = wrappedChipFrames(widths, room);
        const auto& chips = snowView->subviews();
        for (size_t i = 0; i < chips.size() && i < frames.size(); ++i) {
            auto* chip = dynamic_cast<ui::Button*>(chips[i].get());
            if (!chip)
                continue;
            const auto& name = m_resortChips[i].first;
            // The title is set in both cases, so a name cut in a narrower layout comes back whole
            // when there is room.
            chip->setTitle(frames[i].width() < m_resortChips[i].second ? FNTextFittingWidth(name, font, frames[i].width() - 24) : name);
            chip->setHidden(false);
            chip->setFrame(frames[i]);
        }
        return frames.empty() ? 37 : frames.back().maxY();
    }
    // Chips stand 10 apart; one that would cross the card's edge ends the row shortened to the
    // room left, its name cut with "…" (when at least 60 points are left; otherwise it is not
    // shown, nor any after it). No chip is ever cut by the edge.
    const double room = snowView->bounds().width();
    const ui::Font font = ui::Font::system(15, ui::FontWeight::Medium);
    const auto& chips = snowView->subviews();
    // With a room of 300 and widths 120, 100 and 90, the third chip would start at 240 and end at
    // 330; exactly 60 are left, so it is shown 60 wide with its name fitted to 36. Were the second
    // 110 wide, 50 would be left and the third hidden.
    double x = 0;
    bool ended = false;
    for (size_t i = 0; i < chips.size() && i < m_resortChips.size(); ++i) {
        auto* chip = dynamic_cast<ui::Button*>(chips[i].get());
        if (!chip)
            continue;
        const auto& [name, width] = m_resortChips[i];
        chip->setTitle(name);
        if (!ended && (room <= 0 || x + width <= room)) {
            chip->setHidden(false);
            chip->setFrame({ x, 0, width, 37 });
        } else if (!ended && room - x >= 60) {
            chip->setTitle(FNTextFittingWidth(name, font, room - x - 24));
            chip->setHidden(false);
            chip->setFrame({ x, 0, room - x, 37 });
            ended = true;
        } else {
            chip->setHidden(true);
            ended = true;
        }
        x += width + 10;
    }
    return 37;
}

void FNSkiAssistantCell::TouchPersonHeadImage(ui::Button&)
{
    auto profile = std::make_shared<FNSkiingPersonalDetailsVC>();
    profile->userUid = model.userUid;
    // The cell is a view without a navigation stack of its own, so it uses that of the controller
    // on show; with none, the tap does nothing.
    ui::ViewController* top = ui::visibleViewController();
    if (auto* navigation = top ? top->navigationController() : nullptr)
        navigation->pushViewController(profile, true);
}

void FNSkiAssistantCell::layoutSubviews()
{
    FNBaseViewCell::layoutSubviews();
    placeCard(6);
    const double width = contentView().bounds().width();
    const double left = 30, inner = width - 60;
    userIcon->setFrame({ left, 20, 44, 44 });
    // At a width of 375, inner is 315 and the name gets at most 235, so the sex icon ends at 341,
    // within the content's right edge at 345.
    const double nameWidth = std::min(userName->sizeThatFits({ inner, 22 }).width, inner - 80);
    userName->setFrame({ left + 54, 31, nameWidth, 22 });
    genderImg->setFrame({ userName->frame().maxX() + 6, 34, 16, 16 });
    titleLabel->setFrame({ left, 76, inner, 24 });
    typeView->setFrame({ left, 108, inner, 22 });
    timeLabel->setFrame({ left, 138, inner, 20 });
    snowView->setFrame({ left, 166, inner, 37 });
    // Needs the width given to snowView just above. The returned height then resizes snowView and
    // moves what is below: two wrapped rows give 84, so the pictures go from 213 to 260 and the
    // text from 309 to 356.
    const double chips = fitResortChips();
    snowView->setFrame({ left, 166, inner, chips });
    const double below = chips - 37;
    pictureView->setFrame({ left, 213 + below, inner, 90 });
    // The strip took pictureView's bounds when it was filled, which may have been before this
    // layout, so it is sized again.
    for (const auto& strip : pictureView->subviews())
        strip->setFrame(pictureView->bounds());
    contentLabel->setFrame({ left, 309 + below, inner, 30 });
}

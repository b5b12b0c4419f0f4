/*
 * Shows one maintenance request as a white card and works out how tall its row must be.
 * awakeFromNib builds the lasting views; setModel then fills them, hides the parts the request
 * lacks and sets resultViewTopMagin. fittingHeight and layoutSubviews both read that state, so a
 * cell has to be filled before it is measured. Measuring and placing repeat the same sums on the
 * same constants: a spacing changed in one must be changed in the other, or the content no longer
 * fits its card.
 */
#include "firna/account/lists/FNMaintenanceListCell.h"

#include "firna/common/ColorCategory.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TextMetrics.h"

#include <algorithm>

namespace {

// The card's edge is at 12, so the text stands 25 inside it. In a row 375 wide the text gets 301.
constexpr double textLeft = 37; // the text wraps at the row width less 74
constexpr double cardLeft = 12;
// Inside the card: the time 20 from its top, the text 12 under the time, 20 under the last
// thing shown. The card stands in the middle of its row, so the rows keep even gaps.
constexpr double cardPadding = 20;
constexpr double timeHeight = 20;
constexpr double timeToText = 12;
// The result area: its title 12 from the top, the answer from 40 and 12 clear of its foot.
constexpr double resultTitleTop = 12, resultTextTop = 40, resultBottomPadding = 12;
// The rows keep 25 points between cards.
constexpr double rowGap = 25;
// Also the side of each square picture. The fixed numbers in usualHeight and the 135 in setModel
// have it worked in and must change with it.
constexpr double stripHeight = 90;
constexpr double pictureStep = 102; // 90 points and 12 between pictures

}

ui::Font FNMaintenanceListCell::descFont()
{
    return ui::Font::system(15, ui::FontWeight::Medium);
}

// Cuts at each comma and keeps a piece only if it has characters: "a,,b" gives "a" and "b", and an
// empty string gives no pieces.
std::vector<std::string> FNMaintenanceListCell::pictureAddresses(const std::string& img)
{
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= img.size()) {
        size_t comma = img.find(',', start);
        // The last piece has no comma after it. Ending it at the string's size puts start one past
        // the size, which ends the loop.
        if (comma == std::string::npos)
            comma = img.size();
        if (comma > start)
            out.push_back(img.substr(start, comma - start));
        start = comma + 1;
    }
    return out;
}

void FNMaintenanceListCell::awakeFromNib()
{
    selectionStyle = ui::TableViewCellSelectionStyle::None;
    setBackgroundColor(ui::Color::clear());
    auto& content = contentView();

    m_card = ui::View::create();
    m_card->setBackgroundColor(ui::Color::whiteColor());
    m_card->layer().cornerRadius = 8;
    // Added before the other views, so the card lies behind them.
    content.addSubview(m_card);

    timeLabel = ui::Label::create();
    timeLabel->setIdentifier("timeLabel");
    timeLabel->setFont(ui::Font::system(13));
    timeLabel->setTextColor(colorWithHexString("#787C8B"));
    content.addSubview(timeLabel);

    statusLabel = ui::Label::create();
    statusLabel->setIdentifier("statusLabel");
    statusLabel->setFont(ui::Font::system(13, ui::FontWeight::Medium));
    statusLabel->setTextAlignment(ui::TextAlignment::Right);
    content.addSubview(statusLabel);

    descLabel = ui::Label::create();
    descLabel->setIdentifier("descLabel");
    descLabel->setFont(descFont());
    descLabel->setTextColor(colorWithHexString("#1D253D"));
    // No line limit: the text wraps as far as it needs, matching the full height measured for it.
    descLabel->setNumberOfLines(0);
    content.addSubview(descLabel);

    pictureView = ui::View::create();
    pictureView->setIdentifier("pictureView");
    content.addSubview(pictureView);

    resultView = ui::View::create();
    resultView->setIdentifier("resultView");
    resultView->setBackgroundColor(colorWithHexString("#F2F5F8"));
    resultView->layer().cornerRadius = 6;
    content.addSubview(resultView);

    m_resultTitle = ui::Label::create();
    m_resultTitle->setText("处理结果");
    m_resultTitle->setFont(ui::Font::system(14, ui::FontWeight::Medium));
    m_resultTitle->setTextColor(colorWithHexString("#1D253D"));
    resultView->addSubview(m_resultTitle);

    resultLabel = ui::Label::create();
    resultLabel->setIdentifier("resultLabel");
    resultLabel->setFont(ui::Font::system(14));
    resultLabel->setTextColor(colorWithHexString("#787C8B"));
    resultLabel->setNumberOfLines(0);
    resultView->addSubview(resultLabel);
}

// Needs the views from awakeFromNib. Whatever depends on the request is set or hidden again here,
// so a cell filled a second time shows nothing of the request before.
void FNMaintenanceListCell::setModel(const FNMaintenanceInfoModel& newModel)
{
    model = newModel;
    timeLabel->setText(model.createTime);

    if (model.status == MaintenanceStatusWaiting) {
        statusLabel->setText("等待工作人员处理");
        statusLabel->setTextColor(colorWithHexString("#FF6600"));
        resultView->setHidden(true);
    } else if (model.status == MaintenanceStatusProcessed) {
        statusLabel->setText("已处理");
        statusLabel->setTextColor(colorWithHexString("#20B116"));
        resultView->setHidden(false);
        // The other states leave the label's old text in place; cardHeight leaves a hidden result
        // area out, so that text adds no height.
        resultLabel->setText(model.result);
    } else {
        // A state outside the enum shows neither a label nor a result. usualHeight still gives it
        // the taller, non-waiting row.
        statusLabel->setText("");
        resultView->setHidden(true);
    }

    descLabel->setText(model.content);

    // The picture strip, made anew for every request.
    for (auto subviews = pictureView->subviews(); auto& subview : subviews)
        subview->removeFromSuperview();
    const auto addresses = pictureAddresses(model.img);
    if (!addresses.empty()) {
        auto strip = ui::ScrollView::create();
        strip->setIdentifier("pictureStrip");
        strip->showsHorizontalScrollIndicator = false;
        for (size_t i = 0; i < addresses.size(); ++i) {
            // Pictures stand side by side at 0, 102, 204 and so on. The strip's own frame is set
            // later, in layoutSubviews.
            auto picture = ui::ImageView::create({ static_cast<double>(i) * pictureStep, 0, stripHeight, stripHeight });
            picture->setIdentifier("pictureImage");
            picture->setContentMode(ui::ContentMode::ScaleAspectFill);
            picture->layer().cornerRadius = 8;
            // Aspect fill lets a picture that is not square spill over its frame; clipping cuts it
            // to the rounded tile.
            picture->setClipsToBounds(true);
            picture->setImageWithURL(addresses[i]);
            strip->addSubview(picture);
        }
        // Three pictures make 306 points, the 12 after the last one included. Content wider than
        // the strip's frame can be scrolled.
        strip->setContentSize({ static_cast<double>(addresses.size()) * pictureStep, stripHeight });
        pictureView->addSubview(strip);
        pictureView->setHidden(false);
        // From the foot of the text: 15 to the pictures, 90 for the strip and 30 below it.
        resultViewTopMagin = 135;
    } else {
        pictureView->setHidden(true);
        resultViewTopMagin = 15;
    }
    // The new texts and the new resultViewTopMagin take effect on the frames only in
    // layoutSubviews.
    setNeedsLayout();
}

// Adds up what is visible, from the time down to the last part shown, plus 20 above and below.
// With a text 20 high and nothing else this is 20 + 12 + 20 + 40 = 92; pictures add 15 + 90 and
// make it 197.
double FNMaintenanceListCell::cardHeight(double width) const
{
    const double textWidth = width - 2 * textLeft;
    const double textHeight = ui::TextMetrics::measure(descLabel->text(), descFont(), textWidth).height;
    double content = timeHeight + timeToText + textHeight;
    if (!pictureView->isHidden())
        content = std::max(content, timeHeight + timeToText + textHeight + 15 + stripHeight);
    if (!resultView->isHidden())
        content = std::max(content, timeHeight + timeToText + textHeight + resultViewTopMagin + resultHeight(textWidth));
    return content + 2 * cardPadding;
}

// For a waiting request the fixed numbers equal cardHeight plus the row gap: 97 is 32 + 40 + 25,
// and pictures add 15 + 90 = 105. For a processed one, 247 leaves room for an answer up to 83
// high, with or without pictures; beyond that cardHeight decides.
double FNMaintenanceListCell::usualHeight(double width) const
{
    const double textHeight = ui::TextMetrics::measure(descLabel->text(), descFont(), width - 2 * textLeft).height;
    const bool waiting = model.status == MaintenanceStatusWaiting;
    return textHeight + (waiting ? 97 : 247) + (model.img.empty() ? 0 : (waiting ? 105 : 120));
}

double FNMaintenanceListCell::resultHeight(double textWidth) const
{
    // The 24 are the label's insets of 12 on each side. layoutSubviews uses the same width, so the
    // answer wraps as measured.
    const double answer = ui::TextMetrics::measure(resultLabel->text(), resultLabel->font(), textWidth - 24).height;
    return resultTextTop + answer + resultBottomPadding;
}

double FNMaintenanceListCell::fittingHeight(double width) { return std::max(usualHeight(width), cardHeight(width) + rowGap); }

// Places everything from the top of the card down, by the sums of cardHeight. A waiting request
// with a text 20 high and no pictures has a row of 117: the card is 92 high at 12.5, the time
// stands at 32.5 and the text at 64.5.
void FNMaintenanceListCell::layoutSubviews()
{
    FNBaseViewCell::layoutSubviews();
    const double w = bounds().width();
    const double h = bounds().height();
    // Everything in the card starts where the text does, and ends as far from the right edge.
    const double textWidth = w - 2 * textLeft;
    const double textHeight = ui::TextMetrics::measure(descLabel->text(), descFont(), textWidth).height;
    // The card fills its row but for the gap, the result area down to 20 above its foot; a long
    // answer makes both taller than the row's usual height.
    const double card = std::max(cardHeight(w), h - rowGap);
    // Never above the row's top, even when the card is taller than the row.
    const double cardTop = std::max(0.0, (h - card) / 2);
    m_card->setFrame(ui::Rect(cardLeft, cardTop, w - 2 * cardLeft, card));

    const double timeTop = cardTop + cardPadding;
    timeLabel->setFrame(ui::Rect(textLeft, timeTop, textWidth / 2, timeHeight));
    statusLabel->setFrame(ui::Rect(w / 2, timeTop, w / 2 - textLeft, timeHeight));
    const double textTop = timeTop + timeHeight + timeToText;
    descLabel->setFrame(ui::Rect(textLeft, textTop, textWidth, textHeight));
    pictureView->setFrame(ui::Rect(textLeft, textTop + textHeight + 15, textWidth, stripHeight));
    // The strip is made in setModel without a frame and gets its size here.
    for (auto& strip : pictureView->subviews())
        strip->setFrame(ui::Rect({ 0, 0 }, pictureView->bounds().size));
    const double resultTop = textTop + textHeight + resultViewTopMagin;
    // The answer's own height, so that the label keeps to its text when the area around it is
    // stretched.
    const double answer = resultHeight(textWidth) - resultTextTop - resultBottomPadding;
    // With a text 20 high, an answer 17 high and no pictures, the row is 267 and the card 242. The
    // area starts at 99.5, needs 69 and is stretched to 135, ending 20 above the card's foot.
    const double result = std::max(resultHeight(textWidth), cardTop + card - cardPadding - resultTop);
    resultView->setFrame(ui::Rect(textLeft, resultTop, textWidth, result));
    m_resultTitle->setFrame(ui::Rect(12, resultTitleTop, textWidth - 24, 20));
    resultLabel->setFrame(ui::Rect(12, resultTextTop, textWidth - 24, answer));
}

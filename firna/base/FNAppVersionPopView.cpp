/*
 * Builds, fills and lays out the card that announces a new version. create makes the card and then
 * its subviews, setModel fills in the texts and derives the cancel button's width from the status,
 * and layoutSubviews places title and notes from the top and the button strip from the bottom. The
 * owner sets the height from contentHeight plus ChromeHeight, so that the two parts meet without
 * overlapping. Taps run the blocks the owner has set.
 */
#include "firna/base/FNAppVersionPopView.h"

#include "firna/common/ColorCategory.h"
#include "platform/ui/Font.h"
#include "platform/ui/TextMetrics.h"

#include <cmath>

std::shared_ptr<FNAppVersionPopView> FNAppVersionPopView::create()
{
    // The subviews are added only once a shared_ptr owns the card; a card made by the constructor
    // alone has none.
    auto view = std::make_shared<FNAppVersionPopView>();
    view->loadSubViews();
    return view;
}

FNAppVersionPopView::FNAppVersionPopView(ui::Rect frame)
    : ui::View(frame)
{
    setBackgroundColor(ui::Color::whiteColor());
    layer().cornerRadius = 10;
    setClipsToBounds(true);
}

double FNAppVersionPopView::contentHeight(const std::string& content)
{
    // The font and the 30 points of side margin must match contentLabel's, or the notes would be
    // cut off or leave a gap. Rounding up keeps a fraction of a point from clipping the last line.
    return std::ceil(ui::TextMetrics::measure(content, ui::Font::system(15), Width - 30).height);
}

void FNAppVersionPopView::loadSubViews()
{
    titleLabel = ui::Label::create();
    titleLabel->setIdentifier("titleLabel");
    titleLabel->setFont(ui::Font::named("Arial-BoldMT", 15));
    titleLabel->setTextColor(ui::Color::black());
    titleLabel->setTextAlignment(ui::TextAlignment::Center);
    addSubview(titleLabel);

    contentLabel = ui::Label::create();
    contentLabel->setIdentifier("contentLabel");
    contentLabel->setFont(ui::Font::system(15));
    contentLabel->setTextColor(ui::Color::black());
    contentLabel->setTextAlignment(ui::TextAlignment::Center);
    // 0 lifts the line limit, so the notes can fill the height that contentHeight measures.
    contentLabel->setNumberOfLines(0);
    addSubview(contentLabel);

    buttonView = ui::View::create();
    buttonView->setIdentifier("buttonView");
    buttonView->setBackgroundColor(ui::Color::whiteColor());
    addSubview(buttonView);

    lineView = ui::View::create();
    lineView->setIdentifier("lineView");
    lineView->setBackgroundColor(colorWithHexString("#F2F5F8"));
    addSubview(lineView);

    cancelButton = ui::Button::create(ui::ButtonType::Custom);
    cancelButton->setIdentifier("cancelButton");
    cancelButton->setTitle("取消");
    cancelButton->setTitleColor(colorWithHexString("#999999"));
    cancelButton->setBackgroundColor(colorWithHexString("#EFEFF4"));
    cancelButton->titleLabel().setFont(ui::Font::system(15));
    cancelButton->addTarget(this, &FNAppVersionPopView::cancleButtonClick, ui::ControlEvent::TouchUpInside);
    buttonView->addSubview(cancelButton);

    sureButton = ui::Button::create(ui::ButtonType::Custom);
    sureButton->setIdentifier("sureButton");
    sureButton->setTitle("更新");
    sureButton->setTitleColor(colorWithHexString("#1D253D"));
    sureButton->setBackgroundColor(ui::Color::whiteColor());
    sureButton->titleLabel().setFont(ui::Font::system(15));
    sureButton->addTarget(this, &FNAppVersionPopView::sureButtonClick, ui::ControlEvent::TouchUpInside);
    buttonView->addSubview(sureButton);

    setNeedsLayout();
}

void FNAppVersionPopView::layoutSubviews()
{
    ui::View::layoutSubviews();
    // A layout may run before loadSubViews has made the labels.
    if (!titleLabel)
        return;
    const double w = bounds().width(), h = bounds().height();
    double titleHeight = std::ceil(titleLabel->sizeThatFits({ w, 100 }).height);
    titleLabel->setFrame({ 0, 15, w, titleHeight });
    // With a title 18 high, the notes start at 48. For notes of height n the card is n + 110 high
    // and the line sits at n + 64, which leaves 16 points between notes and line.
    double top = 15 + titleHeight + 15;
    contentLabel->setFrame({ 15, top, w - 30, contentHeight(contentLabel->text()) });
    buttonView->setFrame({ 0, h - ButtonStripHeight, w, ButtonStripHeight });
    lineView->setFrame({ 0, h - ButtonStripHeight - 1, w, 1 });
    cancelButton->setFrame({ 0, 0, m_cancelWidth, ButtonStripHeight });
    cancelButton->setHidden(m_cancelWidth <= 0);
    // Takes what the cancel button leaves: 135 of 270 points beside it, or the full 270 for a
    // forced update.
    sureButton->setFrame({ m_cancelWidth, 0, w - m_cancelWidth, ButtonStripHeight });
}

void FNAppVersionPopView::setModel(const FNAppVersionModel& newModel)
{
    model = newModel;
    // A forced update offers no way out; every other record keeps the cancel button.
    m_cancelWidth = model.status == 1 ? 0 : CancelWidth;
    titleLabel->setText("新版本" + model.version);
    contentLabel->setText(model.content);
    // The new button widths must take effect even when the card's size has not changed, so the
    // layout is requested and then run at once.
    setNeedsLayout();
    layoutIfNeeded();
}

// The blocks close the popup that shows the card: keep the card alive until they return.
void FNAppVersionPopView::sureButtonClick()
{
    auto keep = shared_from_this();
    // Runs a copy, so a block that replaces or clears sureButtonBlock while it runs does not
    // destroy itself. Without a block the tap does nothing.
    auto block = sureButtonBlock;
    if (block)
        block();
}

void FNAppVersionPopView::cancleButtonClick()
{
    // Holds the card and copies the block for the same reasons as sureButtonClick.
    auto keep = shared_from_this();
    auto block = cancelButtonBlock;
    if (block)
        block();
}

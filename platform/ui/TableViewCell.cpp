/*
 * Builds the usual contents of a table row on demand and places them by plain frame arithmetic.
 * The labels and the image view sit inside the content view, while an accessory view is a direct
 * child of the cell, beside the content. Asking for one of those parts creates it and requests a
 * layout; layoutSubviews then positions whatever exists. fittingHeight reuses that same layout to
 * measure the cell at a given width.
 */
#include "platform/ui/TableViewCell.h"

#include "platform/ui/TextMetrics.h"

namespace ui {

TableViewCell::TableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : View(Rect(0, 0, 320, 44))
    , m_style(style)
    , m_reuseIdentifier(std::move(reuseIdentifier))
    , m_contentView(View::create(Rect(0, 0, 320, 44)))
{
    setBackgroundColor(Color::whiteColor());
    addSubview(m_contentView);
}

Label& TableViewCell::textLabel()
{
    if (!m_textLabel) {
        m_textLabel = Label::create();
        m_textLabel->setFont(Font::system(17));
        m_contentView->addSubview(m_textLabel);
        setNeedsLayout();
    }
    return *m_textLabel;
}

Label& TableViewCell::detailTextLabel()
{
    if (!m_detailLabel) {
        m_detailLabel = Label::create();
        // The size is fixed when the label is made: 12 under a Subtitle title, 17 beside the title
        // in the other styles.
        m_detailLabel->setFont(Font::system(m_style == TableViewCellStyle::Subtitle ? 12 : 17));
        m_detailLabel->setTextColor(Color::white(0.56));
        m_contentView->addSubview(m_detailLabel);
        setNeedsLayout();
    }
    return *m_detailLabel;
}

ImageView& TableViewCell::imageView()
{
    if (!m_imageView) {
        m_imageView = ImageView::create();
        m_contentView->addSubview(m_imageView);
        setNeedsLayout();
    }
    return *m_imageView;
}

void TableViewCell::setSelected(bool selected, bool) { m_selected = selected; }

void TableViewCell::setHighlighted(bool highlighted, bool) { m_highlighted = highlighted; }

void TableViewCell::layoutSubviews()
{
    Rect b = bounds();
    double accessory = (accessoryView || accessoryType != TableViewCellAccessoryType::None) ? 38 : 0;
    m_contentView->setFrame(Rect(0, 0, b.width() - accessory, b.height()));
    if (accessoryView) {
        Rect f = accessoryView->frame();
        // Layout runs many times, so the view is added only when it is not already a child.
        if (accessoryView->superview() != this)
            addSubview(accessoryView);
        accessoryView->setFrame(Rect(b.width() - 15 - f.width(), (b.height() - f.height()) / 2, f.width(), f.height()));
    }
    double x = 15;
    double w = m_contentView->bounds().width();
    // Merely asking for imageView() creates one, so the image itself is tested; an empty image
    // view does not push the text to the right.
    if (m_imageView && m_imageView->image()) {
        Size s = m_imageView->image()->size();
        m_imageView->setFrame(Rect(15, (b.height() - s.height) / 2, s.width, s.height));
        x = 15 + s.width + 15;
    }
    // In a cell 320 wide with an accessory and an image 30 wide, w is 282 and x is 60, leaving
    // 207. The clamp keeps a very narrow cell from giving negative widths.
    double avail = std::max(0.0, w - x - 15);
    if (m_style == TableViewCellStyle::Subtitle) {
        double th = m_textLabel ? m_textLabel->font().lineHeight() : 0;
        double dh = m_detailLabel ? m_detailLabel->font().lineHeight() : 0;
        // Both lines are centred as one block, and a missing label counts as zero height. With
        // heights 20 and 14 in a 44-point cell, the title starts at 5 and the detail at 25.
        double top = (b.height() - th - dh) / 2;
        if (m_textLabel)
            m_textLabel->setFrame(Rect(x, top, avail, th));
        if (m_detailLabel)
            m_detailLabel->setFrame(Rect(x, top + th, avail, dh));
        return;
    }
    if (m_textLabel) {
        double th = m_textLabel->font().lineHeight();
        m_textLabel->setFrame(Rect(x, (b.height() - th) / 2, avail, th));
    }
    if (m_detailLabel) {
        double dh = m_detailLabel->font().lineHeight();
        double dw = std::min(avail, TextMetrics::width(m_detailLabel->text(), m_detailLabel->font()));
        m_detailLabel->setFrame(Rect(w - 15 - dw, (b.height() - dh) / 2, dw, dh));
    }
}

void TableViewCell::describe(ViewDescription& d) const
{
    if (m_selected)
        d.flag("selected");
    if (accessoryType == TableViewCellAccessoryType::DisclosureIndicator)
        d.flag("disclosure");
    else if (accessoryType == TableViewCellAccessoryType::Checkmark)
        d.flag("checkmark");
    View::describe(d);
}

// The cell keeps its height and stays at the new width afterwards. With no visible content the
// answer is 0.
double TableViewCell::fittingHeight(double width)
{
    Rect frame = this->frame();
    frame.size.width = width;
    setFrame(frame);
    layoutIfNeeded();
    double bottom = 0;
    for (const auto& view : m_contentView->subviews())
        if (!view->isHidden())
            bottom = std::max(bottom, view->frame().maxY());
    return bottom;
}

}

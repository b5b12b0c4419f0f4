/*
 * Draws one place of the code input as a centred label above a thin line. The constructor builds
 * both subviews once, and setText and setIsBox then change their look through updateLine, which
 * derives the line's colour from the box flag and the stored text. Frames are set only in
 * layoutSubviews, so they follow the current bounds.
 */
#include "firna/common/widgets/KLCodeView.h"

#include "platform/core/Text.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

namespace {

double placeFontSize()
{
    double width = ui::Screen::main().width;
    // Only these exact widths get a smaller font; 360 or 414 both fall through to 27.
    if (width == 320)
        return 23;
    if (width == 375)
        return 25;
    return 27;
}

const ui::Color kLineGrey = ui::Color::white(0.5);

}

std::shared_ptr<KLCodeView> KLCodeView::create(bool IsBox, bool IsShow)
{
    auto view = std::make_shared<KLCodeView>();
    view->IsShow = IsShow;
    view->setIsBox(IsBox);
    return view;
}

KLCodeView::KLCodeView()
{
    setBackgroundColor(ui::Color::whiteColor());
    setUserInteractionEnabled(false);

    codeLabel = ui::Label::create();
    codeLabel->setIdentifier("codeLabel");
    codeLabel->setTextColor(ui::Color::black());
    codeLabel->setTextAlignment(ui::TextAlignment::Center);
    codeLabel->setFont(ui::Font::system(placeFontSize()));
    addSubview(codeLabel);

    lineView = ui::View::create();
    lineView->setIdentifier("lineView");
    addSubview(lineView);
    updateLine();
}

void KLCodeView::setIsBox(bool isBox)
{
    m_isBox = isBox;
    updateLine();
    setNeedsLayout();
}

void KLCodeView::setText(std::string text)
{
    m_text = std::move(text);
    // IsShow is read here, so changing it later leaves a shown character as it is until the next
    // setText.
    if (m_text.empty())
        codeLabel->setText("");
    else
        codeLabel->setText(IsShow ? "*" : core::text::utf16Substring(m_text, 0, 1));
    updateLine();
}

void KLCodeView::updateLine()
{
    if (m_isBox)
        lineView->setBackgroundColor(ui::Color::clear());
    else
        lineView->setBackgroundColor(m_text.empty() ? kLineGrey : ui::Color::black());
}

void KLCodeView::layoutSubviews()
{
    ui::Rect b = bounds();
    // At a height of 50 the label ends at 40 and the line covers 48 to 50, leaving a gap of 8.
    codeLabel->setFrame(m_isBox ? ui::Rect(0, 0, b.width(), b.height()) : ui::Rect(0, 0, b.width(), b.height() - 10));
    lineView->setFrame(ui::Rect(0, b.height() - 2, b.width(), 2));
}

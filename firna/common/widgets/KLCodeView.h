#pragma once

#include "platform/ui/View.h"

#include <memory>
#include <string>

namespace ui {
class Label;
}

// One place of the code input: its digit (or "*") over an underline, or in a framed box.
// Touches pass through it to the input's hidden field.
class KLCodeView : public ui::View {
public:
    static std::shared_ptr<KLCodeView> create(bool IsBox = false, bool IsShow = false);
    KLCodeView();

    std::shared_ptr<ui::Label> codeLabel;
    std::shared_ptr<ui::View> lineView;

    bool IsBox() const { return m_isBox; }
    // Box mode: the label fills the whole place and the underline stays clear.
    void setIsBox(bool isBox);
    bool IsShow = false; // a filled place shows "*"

    const std::string& text() const { return m_text; }
    // A non-empty text shows its first character (or "*") and turns the underline black; an
    // empty text clears the place and greys the underline.
    void setText(std::string text);

    void layoutSubviews() override;

private:
    void updateLine();

    bool m_isBox = false;
    std::string m_text;
};

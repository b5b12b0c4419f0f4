/*
 * Shows a code as a row of places while one transparent text field beneath them takes the typing.
 * Each proposed edit goes to m_model first; if it is allowed, the places are redrawn from the
 * model and a handler is told, and only then does the field take the text. Model and field stay in
 * step because both accept or refuse the same edit.
 */
#include "firna/common/widgets/KLCodeResignView.h"

#include "firna/common/ColorCategory.h"
#include "firna/common/ScreenScaling.h"
#include "firna/common/TextFieldForbiddenSelect.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

std::shared_ptr<KLCodeResignView> KLCodeResignView::initWithCodeBits(int codeBits)
{
    return initWithCodeBits(codeBits, false, false);
}

std::shared_ptr<KLCodeResignView> KLCodeResignView::initWithCodeBits(int codeBits, bool isBox, bool isShow)
{
    return std::make_shared<KLCodeResignView>(codeBits, isBox, isShow);
}

KLCodeResignView::KLCodeResignView(int bits, bool isBox, bool isShow)
    : codeBits(bits <= 0 ? 4 : bits)
    , IsBox(isBox)
    , IsShow(isShow)
    , m_model(codeBits)
{
    installForbiddenSelect();
    setBackgroundColor(ui::Color::whiteColor());

    contentF = ui::TextField::create();
    contentF->setIdentifier("contentF");
    // Background, text and tint are all clear, so the field's own digits and caret don't show; the
    // places display the code instead.
    contentF->setBackgroundColor(ui::Color::clear());
    contentF->textColor = ui::Color::clear();
    contentF->setTintColor(ui::Color::clear());
    contentF->keyboardType = ui::KeyboardType::NumberPad;
    contentF->returnKeyType = ui::ReturnKeyType::Done;
    contentF->setDelegate(this);
    addSubview(contentF);

    for (int i = 0; i < codeBits; ++i) {
        auto place = KLCodeView::create(IsBox, IsShow);
        if (IsBox) {
            place->layer().borderWidth = 1;
            place->layer().borderColor = baseColor();
            place->layer().cornerRadius = 4;
            place->codeLabel->setTextColor(baseColor());
        }
        addSubview(place);
        codeViewsArr.push_back(std::move(place));
    }
}

bool KLCodeResignView::shouldChangeCharactersInRange(ui::TextField& field, ui::TextRange, const std::string& replacement)
{
    auto change = m_model.shouldChange(field.text(), replacement);
    if (change.resignsKeyboard) {
        field.resignFirstResponder();
        return false;
    }
    if (!change.allowed)
        return false;
    // Every place is set again, which covers typing and deleting alike without working out which
    // one changed.
    for (int i = 0; i < codeBits; ++i)
        codeViewsArr[static_cast<size_t>(i)]->setText(m_model.place(i));

    using Report = KLCodeResignModel::Report;
    // The field still holds its old text at this point, so handlers get the new code from the
    // change. A completed code goes to the incomplete handler when no completed one is set.
    if (change.report == Report::Completed && codeResignCompleted)
        codeResignCompleted(change.code);
    else if (change.report != Report::None && codeResignUnCompleted)
        codeResignUnCompleted(change.code);
    return true;
}

// Sends Return through the same rules as a typed line break, which close the keyboard and give
// back false.
bool KLCodeResignView::textFieldShouldReturn(ui::TextField& field)
{
    return shouldChangeCharactersInRange(field, field.selectedRange(), "\n");
}

void KLCodeResignView::layoutSubviews()
{
    ui::Rect b = bounds();
    contentF->setFrame(b);
    double n = codeBits;
    if (IsBox) {
        double box = FNScaledLength(40, ui::Screen::main().width);
        // A single box is centred, since the gap below would divide by zero.
        if (codeBits == 1) {
            codeViewsArr[0]->setFrame(ui::Rect((b.width() - box) / 2, 0, box, b.height()));
            return;
        }
        // Spreads the leftover width between the boxes: four boxes of 40 in 280 leave 120, so
        // three gaps of 40.
        double gap = (b.width() - n * box) / (n - 1);
        for (int i = 0; i < codeBits; ++i)
            codeViewsArr[static_cast<size_t>(i)]->setFrame(ui::Rect(i * (box + gap), 0, box, b.height()));
    } else {
        // Places one unit wide with half-unit gaps take n + (n - 1) / 2 units. Four places in 275
        // give a unit of 50, starting at 0, 75, 150 and 225, and the last ends at 275.
        double unit = b.width() / (1.5 * n - 0.5);
        for (int i = 0; i < codeBits; ++i)
            codeViewsArr[static_cast<size_t>(i)]->setFrame(ui::Rect(1.5 * unit * i, 0, unit, b.height()));
    }
}

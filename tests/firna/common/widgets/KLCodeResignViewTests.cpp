/*
 * Puts the code input on a screen and drives its invisible text field, then compares the visible
 * places with the field's text and with what the two handlers heard. An accepted edit updates the
 * places and passes the whole code so far to one handler: the completed one when the last place is
 * filled, otherwise the other. A deletion on an empty input reaches neither. Typing arrives one
 * character at a time, a paste as a single edit, and that difference decides how many places fill.
 */
#include "PopupFixture.h"

#include "firna/common/ColorCategory.h"
#include "firna/common/widgets/KLCodeResignView.h"
#include "platform/ui/Label.h"

namespace {

class CodeInput : public PopupFixture {
protected:
    // Must run before anything is typed, as it adds the input to the root view and sets the
    // handlers that fill completed and uncompleted. It returns the same pointer, so creating and
    // placing fit in one expression.
    std::shared_ptr<KLCodeResignView> place(std::shared_ptr<KLCodeResignView> input, double width = 267)
    {
        input->setFrame(ui::Rect(54, 200, width, 60));
        root->view()->addSubview(input);
        input->setCodeResignCompleted([this](const std::string& code) { completed.push_back(code); });
        input->setCodeResignUnCompleted([this](const std::string& code) { uncompleted.push_back(code); });
        input->layoutIfNeeded();
        return input;
    }
    // Reads the labels and not the stored digits, so a masked input yields stars.
    std::vector<std::string> shown(const KLCodeResignView& input) const
    {
        std::vector<std::string> out;
        for (const auto& p : input.codeViewsArr)
            out.push_back(p->codeLabel->text());
        return out;
    }
    std::vector<std::string> lines(const KLCodeResignView& input) const
    {
        std::vector<std::string> out;
        for (const auto& p : input.codeViewsArr)
            out.push_back(p->lineView->backgroundColor()->hexText());
        return out;
    }

    // Both lists grow over the whole test; clear them first to look at later reports alone.
    std::vector<std::string> completed, uncompleted;
};

using Shown = std::vector<std::string>;

}

TEST_F(CodeInput, FillsOnePlacePerDigitAndCompletesOnce)
{
    auto input = place(KLCodeResignView::initWithCodeBits(4));
    ASSERT_TRUE(driver->type("#contentF", "73"));
    // Two digits typed in one call give two reports, each with the whole code so far.
    EXPECT_EQ(uncompleted, (Shown { "7", "73" }));
    EXPECT_EQ(shown(*input), (Shown { "7", "3", "", "" }));
    EXPECT_EQ(lines(*input), (Shown { "#000000", "#000000", "#808080", "#808080" }));

    ASSERT_TRUE(driver->type("#contentF", "09"));
    EXPECT_EQ(completed, (Shown { "7309" }));
    EXPECT_EQ(input->currIndex(), 4);
    EXPECT_EQ(input->contentF->text(), "7309");

    // More digits are refused and nobody hears of them.
    auto r = driver->type("#contentF", "5");
    EXPECT_EQ(r.message, "1 characters refused");
    EXPECT_EQ(input->contentF->text(), "7309");
    EXPECT_EQ(completed.size(), 1u);
    EXPECT_EQ(uncompleted, (Shown { "7", "73", "730" }));
}

TEST_F(CodeInput, DeletingFromFullAndFromEmpty)
{
    auto input = place(KLCodeResignView::initWithCodeBits(4));
    driver->type("#contentF", "1234");
    uncompleted.clear();
    ASSERT_TRUE(driver->deleteBackward("#contentF"));
    EXPECT_EQ(uncompleted, (Shown { "123" }));
    EXPECT_EQ(input->currIndex(), 3);
    EXPECT_EQ(shown(*input), (Shown { "1", "2", "3", "" }));
    EXPECT_EQ(lines(*input).back(), "#808080");
    EXPECT_EQ(input->contentF->text(), "123");

    driver->deleteBackward("#contentF", 3);
    // The deletion that empties the input is still reported, with an empty code; only the next
    // one, which removes nothing, is silent.
    EXPECT_EQ(uncompleted, (Shown { "123", "12", "1", "" }));
    EXPECT_EQ(input->currIndex(), 0);
    driver->deleteBackward("#contentF");
    EXPECT_EQ(input->currIndex(), 0);
    EXPECT_EQ(uncompleted.size(), 4u) << "a deletion on an empty input reports nothing";
    EXPECT_EQ(shown(*input), (Shown { "", "", "", "" }));

    // Typing again completes again.
    driver->type("#contentF", "5678");
    EXPECT_EQ(completed, (Shown { "1234", "5678" }));
}

TEST_F(CodeInput, MaskedPlacesShowStarsWhileTheHandlerGetsDigits)
{
    auto input = place(KLCodeResignView::initWithCodeBits(4, true, true), 300);
    driver->type("#contentF", "4096");
    EXPECT_EQ(shown(*input), (Shown { "*", "*", "*", "*" }));
    EXPECT_EQ(completed, (Shown { "4096" }));
    // Boxes: accent frame and digit colour, a clear underline whether filled or not.
    const auto& box = *input->codeViewsArr[0];
    EXPECT_EQ(box.layer().borderWidth, 1);
    EXPECT_EQ(box.layer().borderColor, baseColor());
    EXPECT_EQ(box.layer().cornerRadius, 4);
    EXPECT_EQ(box.codeLabel->textColor(), baseColor());
    EXPECT_EQ(lines(*input), (Shown { "#00000000", "#00000000", "#00000000", "#00000000" }));
    EXPECT_EQ(box.codeLabel->frame(), box.bounds());
}

TEST_F(CodeInput, SeveralDigitsAtOnceAreOneStep)
{
    auto input = place(KLCodeResignView::initWithCodeBits(4));
    ASSERT_TRUE(driver->paste("#contentF", "4821"));
    // The paste moves the index by one, and the single filled place shows just the first character
    // while the field and the report hold all four.
    EXPECT_EQ(shown(*input), (Shown { "4", "", "", "" }));
    EXPECT_EQ(input->currIndex(), 1);
    EXPECT_EQ(input->contentF->text(), "4821");
    EXPECT_TRUE(completed.empty());
    EXPECT_EQ(uncompleted, (Shown { "4821" }));
}

TEST_F(CodeInput, IncompleteHandlerHearsTheLastDigitWhenNoCompletedHandlerIsSet)
{
    auto input = place(KLCodeResignView::initWithCodeBits(2));
    // Takes back the handler set by place(). The full code 12 then goes to the incomplete handler
    // instead of being lost.
    input->setCodeResignCompleted({});
    driver->type("#contentF", "12");
    EXPECT_EQ(uncompleted, (Shown { "1", "12" }));
}

TEST_F(CodeInput, DoneKeyOnlyClosesTheKeyboard)
{
    auto input = place(KLCodeResignView::initWithCodeBits(4));
    driver->type("#contentF", "12");
    ASSERT_TRUE(input->contentF->isFirstResponder());
    ASSERT_TRUE(driver->pressReturn("#contentF"));
    EXPECT_FALSE(input->contentF->isFirstResponder());
    EXPECT_EQ(input->contentF->text(), "12");
    EXPECT_EQ(input->currIndex(), 2);
    EXPECT_EQ(uncompleted.size(), 2u);
}

TEST_F(CodeInput, LettersAndSignsAreRefused)
{
    auto input = place(KLCodeResignView::initWithCodeBits(4));
    driver->type("#contentF", "a-");
    // One letter spoils the whole paste: the digits 1 and 2 are not taken either.
    driver->paste("#contentF", "12a");
    EXPECT_EQ(input->contentF->text(), "");
    EXPECT_EQ(input->currIndex(), 0);
    EXPECT_TRUE(uncompleted.empty());
}

TEST_F(CodeInput, HiddenFieldAndPlaceLayout)
{
    auto underline = place(KLCodeResignView::initWithCodeBits(0));
    EXPECT_EQ(underline->codeBits, 4);
    const auto& f = *underline->contentF;
    EXPECT_EQ(f.frame(), underline->bounds());
    EXPECT_EQ(f.keyboardType, ui::KeyboardType::NumberPad);
    EXPECT_EQ(f.returnKeyType, ui::ReturnKeyType::Done);
    EXPECT_TRUE(f.textColor->isClear());
    EXPECT_TRUE(f.tintColor()->isClear());
    EXPECT_EQ(underline->subviews().front().get(), &f) << "the field lies under the places";
    // Underlines: units of 267 / 5.5 with half-unit gaps fill the width.
    double unit = 267 / 5.5;
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const auto& p = *underline->codeViewsArr[static_cast<size_t>(i)];
        // Four places and three half-unit gaps make the 5.5 units. A unit is about 48.55, so
        // places start about 72.82 apart, and the last one runs from 4.5 to 5.5 units, which is
        // the full 267.
        EXPECT_DOUBLE_EQ(p.frame().x(), 1.5 * unit * i);
        EXPECT_DOUBLE_EQ(p.frame().width(), unit);
        EXPECT_EQ(p.frame().height(), 60);
        EXPECT_FALSE(p.isUserInteractionEnabled());
        EXPECT_EQ(p.codeLabel->frame(), ui::Rect(0, 0, unit, 50));
        EXPECT_EQ(p.lineView->frame(), ui::Rect(0, 58, unit, 2));
        EXPECT_EQ(p.codeLabel->font().pointSize, 25);
    }
    EXPECT_DOUBLE_EQ(underline->codeViewsArr.back()->frame().maxX(), 267);
    // A tap anywhere on the input reaches the field.
    ASSERT_TRUE(driver->tapAt(underline->convertPointTo({ 20, 30 }, nullptr)));
    // The tapped point lies over the first place, which takes no touches, so the tap has to fall
    // through to the field beneath.
    EXPECT_TRUE(f.isFirstResponder());

    // Boxes 40 wide on a 375-point screen, first at the left edge and last at the right.
    auto boxes = place(KLCodeResignView::initWithCodeBits(6, true, false), 300);
    // Six boxes of 40 use 240 of the 300 points; the remaining 60 split into five gaps of 12,
    // hence the step of 52 and the last box ending at 300.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(boxes->codeViewsArr[static_cast<size_t>(i)]->frame(), ui::Rect(i * 52.0, 0, 40, 60)) << i;
}

TEST_F(CodeInput, PlaceFontFollowsTheScreenWidth)
{
    for (auto [model, size] : { std::pair { "iPhoneSE", 23.0 }, { "iPhone8", 25.0 }, { "iPhone11", 27.0 } }) {
        useModel(model);
        // Created after the model is chosen and read without any layout, so the font size must be
        // settled at creation.
        auto input = KLCodeResignView::initWithCodeBits(4);
        EXPECT_EQ(input->codeViewsArr[0]->codeLabel->font().pointSize, size) << model;
    }
}

TEST_F(CodeInput, NoTextFieldOffersTheEditMenu)
{
    auto input = place(KLCodeResignView::initWithCodeBits(4));
    driver->type("#contentF", "12");
    // A plain field outside the code input: the edit menu is refused for it as well. Both fields
    // hold text, so emptiness cannot be the reason.
    auto other = ui::TextField::create();
    other->setText("text");
    for (auto action : { ui::EditAction::Cut, ui::EditAction::Copy, ui::EditAction::Paste, ui::EditAction::Select,
             ui::EditAction::SelectAll, ui::EditAction::Delete }) {
        EXPECT_FALSE(input->contentF->canPerformAction(action));
        EXPECT_FALSE(other->canPerformAction(action));
    }
}

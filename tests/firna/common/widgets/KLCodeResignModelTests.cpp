/*
 * Checks the rules behind the code input without any view: which edits are accepted, which place
 * each one fills and what is reported. An edit is offered to shouldChange together with the text
 * as it stood before; the model moves its index and places in that same call, and the caller then
 * applies the edit only if it was allowed. Were text and model to get out of step, later answers
 * would rest on a wrong length.
 */
#include "firna/common/widgets/KLCodeResignModel.h"

#include <gtest/gtest.h>

using Report = KLCodeResignModel::Report;

namespace {

// The hidden field: takes an edit only when the model allows it, at the end as typing does.
struct Field {
    KLCodeResignModel model;
    std::string text;

    explicit Field(int bits)
        : model(bits)
    {
    }
    // An empty replacement means one deletion at the end; a longer one is offered whole, as a
    // paste would be.
    KLCodeResignModel::Change type(const std::string& replacement)
    {
        auto change = model.shouldChange(text, replacement);
        if (change.allowed) {
            if (replacement.empty()) {
                // The model allows a deletion on an empty text too, and pop_back on an empty
                // string is undefined.
                if (!text.empty())
                    text.pop_back();
            } else {
                text += replacement;
            }
        }
        return change;
    }
};

}

TEST(CodeInputModel, DigitByDigitUntilFullThenRefuses)
{
    Field f(4);
    const char* digits[] = { "7", "3", "0", "9" };
    for (int i = 0; i < 4; ++i) {
        auto change = f.type(digits[i]);
        EXPECT_TRUE(change.allowed);
        // currIndex counts the filled places and so names the next free one; after the fourth
        // digit it is 4, one past the last valid place.
        EXPECT_EQ(f.model.currIndex(), i + 1);
        EXPECT_EQ(f.model.place(i), digits[i]);
        EXPECT_EQ(change.report, i == 3 ? Report::Completed : Report::UnCompleted);
        EXPECT_EQ(change.code, f.text);
    }
    EXPECT_EQ(f.text, "7309");

    auto extra = f.type("5");
    EXPECT_FALSE(extra.allowed);
    EXPECT_EQ(extra.report, Report::None);
    EXPECT_EQ(f.model.currIndex(), 4);
    EXPECT_EQ(f.text, "7309");
}

TEST(CodeInputModel, DeletingFromFullReportsTheShorterCodeAndClearsTheLastPlace)
{
    Field f(6);
    for (const char* d : { "1", "2", "3", "4", "5", "6" })
        f.type(d);
    auto change = f.type("");
    EXPECT_TRUE(change.allowed);
    EXPECT_EQ(change.report, Report::UnCompleted);
    // The reported code is the text as it will be after the edit, although shouldChange was given
    // the older one.
    EXPECT_EQ(change.code, "12345");
    EXPECT_EQ(f.model.currIndex(), 5);
    EXPECT_EQ(f.model.place(5), "");
    EXPECT_EQ(f.model.place(4), "5");

    // Typing the digit again completes the code again.
    auto again = f.type("8");
    EXPECT_EQ(again.report, Report::Completed);
    EXPECT_EQ(again.code, "123458");
}

TEST(CodeInputModel, DeletingOnAnEmptyInputStaysAtTheFirstPlace)
{
    Field f(4);
    auto change = f.type("");
    EXPECT_TRUE(change.allowed);
    EXPECT_EQ(change.report, Report::None);
    EXPECT_EQ(f.model.currIndex(), 0);
    EXPECT_EQ(f.model.place(0), "");
}

TEST(CodeInputModel, SeveralDigitsAtOnceAreOneStep)
{
    Field f(4);
    auto change = f.type("4821");
    EXPECT_TRUE(change.allowed);
    EXPECT_EQ(f.model.currIndex(), 1);
    EXPECT_EQ(f.model.place(0), "4821");
    // The field is full, but only one place was filled: the code is reported as incomplete.
    EXPECT_EQ(change.report, Report::UnCompleted);
    EXPECT_EQ(change.code, "4821");
    EXPECT_EQ(f.text, "4821");
    // Nothing more fits.
    EXPECT_FALSE(f.type("1").allowed);

    Field g(4);
    g.type("1");
    // 1 and 2345 make five characters for four places, and no part of the run is taken.
    EXPECT_FALSE(g.type("2345").allowed) << "a suggestion that does not fit is refused whole";
    EXPECT_EQ(g.model.currIndex(), 1);
}

TEST(CodeInputModel, RefusesWhatIsNotANumberAndTheDoneKeyOnlyResigns)
{
    Field f(4);
    f.type("1");
    // A sign alone is refused, although judgePureInt accepts one in front of digits, and so is a
    // digit of another script.
    for (const char* bad : { "a", "+", "-", "1a", "٣", " 1", "1.5" }) {
        SCOPED_TRACE(bad);
        auto change = f.type(bad);
        EXPECT_FALSE(change.allowed);
        EXPECT_FALSE(change.resignsKeyboard);
        EXPECT_EQ(change.report, Report::None);
    }
    auto done = f.type("\n");
    EXPECT_FALSE(done.allowed);
    EXPECT_TRUE(done.resignsKeyboard);
    EXPECT_EQ(done.report, Report::None);
    EXPECT_EQ(f.model.currIndex(), 1);
    EXPECT_EQ(f.text, "1");
}

TEST(CodeInputModel, PlaceCountOfZeroOrLessBecomesFour)
{
    EXPECT_EQ(KLCodeResignModel(0).codeBits(), 4);
    EXPECT_EQ(KLCodeResignModel(-3).codeBits(), 4);
    EXPECT_EQ(KLCodeResignModel(6).codeBits(), 6);
    EXPECT_EQ(KLCodeResignModel(1).codeBits(), 1);
}

TEST(CodeInputModel, PureIntegerIsAnOptionalSignFollowedByDigits)
{
    // At least one digit is needed, and a sign counts only once and only at the front.
    struct {
        const char* text;
        bool pure;
    } rows[] = { { "0", true }, { "0123", true }, { "+7", true }, { "-42", true }, { "", false }, { "+", false },
        { "--1", false }, { "1-", false }, { "12 ", false }, { "x1", false }, { "1e3", false } };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(KLCodeResignModel::judgePureInt(r.text), r.pure);
    }
}

#pragma once

#include "firna/common/widgets/KLCodeResignModel.h"
#include "firna/common/widgets/KLCodeView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The verification-code input: a row of `codeBits` places (underlines or framed boxes) over one
// invisible number-pad field, `contentF`, which holds the whole code and takes the keyboard.
// Digits arrive one place at a time; the handlers hear of every edit:
//
//   auto codeView = KLCodeResignView::initWithCodeBits(4);
//   codeView->setCodeResignCompleted([weak](const std::string& code) { ... sign in ... });
//   codeView->contentF->becomeFirstResponder();
//
// The field's text (`contentF->text()`) is the code typed so far.
class KLCodeResignView : public ui::View, public ui::TextFieldDelegate {
public:
    using Block = std::function<void(const std::string& code)>;

    // Underlines, digits shown.
    static std::shared_ptr<KLCodeResignView> initWithCodeBits(int codeBits);
    // The general form; a place count of 0 or less becomes 4.
    static std::shared_ptr<KLCodeResignView> initWithCodeBits(int codeBits, bool isBox, bool isShow);

    explicit KLCodeResignView(int codeBits = 4, bool isBox = false, bool isShow = false);

    const int codeBits;
    const bool IsBox;
    const bool IsShow;
    std::shared_ptr<ui::TextField> contentF;
    std::vector<std::shared_ptr<KLCodeView>> codeViewsArr;

    // Places filled so far (the index of the next place).
    int currIndex() const { return m_model.currIndex(); }

    // A later call replaces the earlier handler.
    void setCodeResignCompleted(Block block) { codeResignCompleted = std::move(block); }
    void setCodeResignUnCompleted(Block block) { codeResignUnCompleted = std::move(block); }
    Block codeResignCompleted; // the last place was filled: the whole code
    Block codeResignUnCompleted; // an edit left the code incomplete: the code so far

    // The field's delegate: the Done key resigns, a deletion clears the last filled place, a
    // number that fits fills the next place; anything else is refused.
    bool shouldChangeCharactersInRange(ui::TextField& field, ui::TextRange range, const std::string& replacement) override;

    // The Done key: gives up the keyboard and leaves the code as it is.
    bool textFieldShouldReturn(ui::TextField& field) override;

    static bool judgePureInt(std::string_view text) { return KLCodeResignModel::judgePureInt(text); }

    void layoutSubviews() override;

private:
    KLCodeResignModel m_model;
};

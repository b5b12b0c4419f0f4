#pragma once

#include "firna/common/widgets/FNSheetGeometry.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <optional>

namespace ui {
class Button;
class Label;
}

// The bottom sheet of the app: a full-screen view on the key window with a half-transparent
// black mask (`bgView`) that closes the sheet on a tap, and a white card (`alertView`) that
// slides up from the bottom edge and rests above the safe area.
//
// A popup is made for one use by its type's factory (which stores the texts and the block, runs
// updateUI and sizes the popup to the screen), shown with show() and not kept by the caller:
// the key window holds it while it is shown and frees it when it removes itself after dismiss().
// Results come back only through the popup's own `block`. Every popup logs "GJAlert Delloc"
// when it is destroyed.
//
// A popup type overrides setAlertView(): it calls addAlertView() with its card height in design
// points and then builds the card's content.
class FNBasePopupView : public ui::View {
public:
    FNBasePopupView();
    ~FNBasePopupView() override;

    std::shared_ptr<ui::View> bgView; // the mask
    std::shared_ptr<ui::View> alertView; // the card

    // setBgView() then setAlertView().
    void updateUI();
    // Builds the mask and adds it.
    virtual void setBgView();
    // Builds the card at its starting frame, adds it, builds its content.
    virtual void setAlertView() = 0;
    // Store a view as the mask or the card (the property setters).
    void setBgView(std::shared_ptr<ui::View> view) { bgView = std::move(view); }
    void setAlertView(std::shared_ptr<ui::View> view) { alertView = std::move(view); }

    // Takes the look (light or dark) of the screen on top, goes on the key window as its topmost
    // view and slides the card in.
    void show();
    // The entrance: 0.3 s, linear, mask to full and card to its resting place.
    virtual void showAlert();
    void dismiss();
    // The exit: 0.2 s, the card slides out and shrinks while the mask fades; then the popup
    // removes itself from its window.
    virtual void hideAlert();

    // The card's top edge at rest for its current height.
    double restingTop() const;

protected:
    // Where the card stands on the main screen with the bottom safe-area inset.
    static FNSheetGeometry sheetGeometry();
    // A design length and a design font size on the main screen.
    static double scaled(double designPoints);
    static double fontSize(double designSize);
    // Makes the white card with corner radius 20 at its starting frame for a card of
    // `designHeight` design points and adds it above the mask.
    void addAlertView(double designHeight);
    // A card of its own measure: `frame`'s x, width and height, starting at the screen's bottom
    // edge; at rest its lower edge stands `bottomGap` above the screen's bottom edge.
    void addAlertView(const ui::Rect& frame, double bottomGap);

    // Sheets with an input: the card follows the keyboard from now until the popup goes away.
    void observeKeyboard();
    virtual void keyboardWillShow(const core::Notification& notification);
    virtual void keyboardWillHide(const core::Notification& notification);
    // Sheets with an input: `input` takes the keyboard 0.5 s from now (if the popup still lives).
    void focusAfterDelay(std::weak_ptr<ui::View> input);

    // The title line of every sheet: bold 18, "#1D253D", its top 36 below the card's top edge,
    // centred horizontally.
    std::shared_ptr<ui::Label> makeTitleLabel(const std::string& text);

    // The OK button of the message sheets: `title` in white, regular 17, on the accent colour,
    // corner radius 15, 25 in from the card's sides, 55 high, `top` below the card's top edge.
    std::shared_ptr<ui::Button> makeAccentButton(const std::string& title, double top);
    // The cancel button of the device sheets: like makeAccentButton, but a "#1D253D" title on
    // "#F2F5F8"; it closes the sheet. Added to the card.
    std::shared_ptr<ui::Button> addCancelButton(const std::string& title, double top);
    // The confirm button of the device sheets: makeAccentButton added to the card; when the
    // sheet's `block` (a member, read at the tap) is set it gets "" and the sheet closes; without
    // one the button does nothing.
    std::shared_ptr<ui::Button> addConfirmButton(const std::string& title, double top, const std::function<void(const std::string&)>& block);
    // A message line of the message sheets: regular 16, "#1D253D", at most 2 lines, top 80 and
    // 28 in from the card's sides, as high as its text.
    std::shared_ptr<ui::Label> makeMessageLabel(const std::string& text, ui::TextAlignment alignment);

    // Buttons of the sheets with an input: "取消" at the card's left edge and "确定" at its right,
    // 176 × 35 design points, 17 above the card's bottom edge, regular 17, no background.
    std::shared_ptr<ui::Button> makeCancelButton();
    std::shared_ptr<ui::Button> makeConfirmButton();
    // Places the two buttons for the card's current height.
    void placeSheetButtons(ui::Button& cancel, ui::Button& confirm);

    // The card builder of the sheets with an input. The grey input box: 26 in from the card's
    // sides, `top` below the card's top edge, `designHeight` high, "#F2F5F8", corner radius 15.
    void styleInputBox(ui::View& box, double top, double designHeight);
    // "取消" and "确定" placed for the card's height, both with corner radius 15; "确定" runs
    // `confirm`.
    void addSheetButtons(std::function<void(ui::Button&)> confirm);

    // The card of the message sheets: the title, the message (identifier `messageId`) and the
    // accent OK button "OkBtn" 25 below it, which runs `ok`. Returns the OK button.
    std::shared_ptr<ui::Button> addMessageCard(const std::string& title, const std::string& message, ui::TextAlignment alignment,
        const std::string& messageId, const std::string& okTitle, std::function<void(ui::Button&)> ok);
    // What every sheet's OK does: log "sendet.tag = %ld"; without a block (`answer` empty) stay
    // open; else answer and close.
    void answerAndDismiss(ui::Button& sender, const std::function<void()>& answer);

    // The factory of the plain sheets: a new sheet with what `prepare` stores (texts, block),
    // built and sized to the screen.
    template <typename Sheet>
    static std::shared_ptr<Sheet> makeSheet(const std::function<void(Sheet&)>& prepare)
    {
        auto sheet = std::make_shared<Sheet>();
        prepare(*sheet);
        FNBasePopupView& base = *sheet;
        base.updateUI();
        base.setFrame(ui::Screen::bounds());
        return sheet;
    }

    // The factory of every sheet with an input: a new sheet with its block (and what `prepare`
    // stores before the build), built, sized to the screen, following the keyboard, its `input`
    // focused 0.5 s later.
    template <typename Sheet, typename Input>
    static std::shared_ptr<Sheet> makeInputSheet(typename Sheet::Block block, std::shared_ptr<Input> Sheet::*input,
        const std::function<void(Sheet&)>& prepare = {})
    {
        auto sheet = std::make_shared<Sheet>();
        sheet->block = std::move(block);
        if (prepare)
            prepare(*sheet);
        FNBasePopupView& base = *sheet;
        base.updateUI();
        base.setFrame(ui::Screen::bounds());
        base.observeKeyboard();
        base.focusAfterDelay((*sheet).*input);
        return sheet;
    }

private:
    // The white card with corner radius 20 at `startFrame`, added above the mask.
    void addCard(const ui::Rect& startFrame);

    std::optional<double> m_bottomGap; // set by a card of its own measure
    core::ObserverToken m_keyboardShow;
    core::ObserverToken m_keyboardHide;
};

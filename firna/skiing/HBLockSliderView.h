#pragma once

#include "firna/skiing/HBLockSliderDelegate.h"
#include "platform/ui/DelegateRef.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <string>

// A slide-to-unlock bar: the thumb is dragged to the right end and slides back by itself when
// let go. `value` is exactly 1 once the thumb is within half a thumb width of the end.
// Its parts carry the identifiers "thumbView", "fillView" and "hintLabel".
class HBLockSliderView : public ui::View {
public:
    static std::shared_ptr<HBLockSliderView> create(ui::Rect frame = {});
    explicit HBLockSliderView(ui::Rect frame = {});

    double value() const { return m_value; }
    const std::string& text() const { return m_text; }
    void setText(std::string text);
    void setFont(const ui::Font& font);
    void setColorForBackgroud(const ui::Color& background, const ui::Color& foreground, const ui::Color& thumb, const ui::Color& border,
        const ui::Color& textColor);
    void setThumbImage(ui::ImagePtr image);
    void setThumbBeginImage(ui::ImagePtr begin, ui::ImagePtr finish);
    void setSliderValue(double value);
    void setSliderValue(double value, bool animation, std::function<void(bool)> completion);
    bool thumbHidden() const { return m_thumbHidden; }
    void setThumbHidden(bool hidden);
    void removeRoundCorners(bool corners, bool border);

    const ui::ImagePtr& thumbImage() const { return m_thumbImage; }
    const ui::ImagePtr& finishImage() const { return m_finishImage; }
    bool thumbBack = true;
    ui::DelegateRef<HBLockSliderDelegate> delegate;

    // Parts, for the screen that holds the slider.
    ui::ImageView& thumbView() { return *m_thumbView; }
    ui::View& fillView() { return *m_fillView; }
    ui::Label* hintLabel() { return m_label.get(); }

    void touchesBegan(const ui::Touch& touch) override;
    void touchesMoved(const ui::Touch& touch) override;
    bool tracksDrags() const override { return true; }
    void touchesEnded(const ui::Touch& touch) override;
    void layoutSubviews() override;
    void describe(ui::ViewDescription& description) const override;

private:
    double thumbWidth() const;
    ui::View& touchView();
    // Places the slider at x (the bar's coordinates): thumb picture, value, fill and thumb.
    void place(double x);

    double m_value = 0;
    double m_x = 0;
    std::string m_text;
    ui::Font m_font;
    ui::Color m_textColor = ui::Color::whiteColor();
    bool m_thumbHidden = false;
    bool m_tracking = false;
    ui::ImagePtr m_thumbImage;
    ui::ImagePtr m_finishImage;
    std::shared_ptr<ui::Label> m_label;
    std::shared_ptr<ui::View> m_fillView;
    std::shared_ptr<ui::ImageView> m_thumbView;
};

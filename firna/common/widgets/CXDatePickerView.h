#pragma once

#include "firna/common/widgets/CXCategory.h"
#include "firna/common/widgets/CXDatePickerViewManager.h"
#include "firna/common/widgets/FNWheelSheet.h"

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {
class Button;
class Label;
}

// A sheet with spinning wheels for a moment at one of nine granularities (the styles of
// CXDatePickerViewManager), or, in whole-day mode, a duration in days, hours and minutes.
// The dimmed view covers the screen; the white card (FNWheelSheet's wheel and buttons) slides in
// above the bottom edge.
//
//   auto picker = CXDatePickerView::initWithDateStyle(6, [](std::optional<CXDate> day) { ... });
//   picker->setMinLimitDate(first);
//   picker->setMaxLimitDate(last);
//   picker->show();
//
// "确定" reports the moment the wheels stand on, cut to the style's pattern, then closes;
// "取消" and a tap on the dim close without a report. A picker is shown once.
class CXDatePickerView : public FNWheelSheet, private ui::GestureRecognizerDelegate {
public:
    // The chosen moment; nothing only in whole-day mode on day "00".
    using DoneBlock = std::function<void(std::optional<CXDate>)>;
    // Days, hours and minutes (the selected indices).
    using DoneZeroDayBlock = std::function<void(long days, long hours, long minutes)>;

    // Starts on now (clamped to the limits).
    static std::shared_ptr<CXDatePickerView> initWithDateStyle(unsigned long style, DoneBlock completeBlock);
    static std::shared_ptr<CXDatePickerView> initWithDateStyle(unsigned long style, std::optional<CXDate> scrollToDate,
        DoneBlock completeBlock);
    // Whole-day mode of style 4: columns "天", "时", "分" from 00.
    static std::shared_ptr<CXDatePickerView> initWithZeroDayCompleteBlock(DoneZeroDayBlock completeBlock);

    // Adds the view to the key window and slides the card in.
    void show();
    // Slide the card out, then remove the view.
    void dismiss();
    void cancel() { dismiss(); }
    // Reports the choice and dismisses.
    void confirm();

    // --- Parts
    // The wheel.
    const std::shared_ptr<ui::PickerView>& datePicker() const { return wheel(); }
    // The background year label (selected year), made on first use; kept off the card.
    const std::shared_ptr<ui::Label>& backYearView();
    DoneBlock doneBlock;
    DoneZeroDayBlock doneZeroDayBlock;

    // --- Settings. Those with a setter take effect at once (the wheel reloads); the plain fields
    // are read when rows are next drawn (unit style, hidden names and lines) or by show and
    // dismiss (animation time, dim).
    const ui::Color& datePickerColor() const { return m_datePickerColor; }
    void setDatePickerColor(const ui::Color& color);
    const ui::Font& datePickerFont() const { return m_datePickerFont; }
    void setDatePickerFont(const ui::Font& font);
    const std::optional<ui::Color>& datePickerSelectColor() const { return m_datePickerSelectColor; }
    void setDatePickerSelectColor(std::optional<ui::Color> color);
    const std::optional<ui::Font>& datePickerSelectFont() const { return m_datePickerSelectFont; }
    void setDatePickerSelectFont(std::optional<ui::Font> font);
    // 0: units as fixed labels on the background year label; 1: every row "value unit";
    // 2: only the selected row of each column (with a selected-row colour or font).
    unsigned long dateLabelUnitStyle = 0;
    const ui::Color& dateUnitLabelColor() const { return m_dateUnitLabelColor; }
    void setDateUnitLabelColor(const ui::Color& color);
    const ui::Font& dateUnitLabelFont() const { return m_dateUnitLabelFont; }
    void setDateUnitLabelFont(const ui::Font& font);
    bool hideDateNameLabel = false;
    bool hideSegmentedLine = false;
    const std::optional<ui::Color>& yearLabelColor() const { return m_yearLabelColor; }
    void setYearLabelColor(std::optional<ui::Color> color);
    bool hideBackgroundYearLabel() const { return m_hideBackgroundYearLabel; }
    void setHideBackgroundYearLabel(bool hide);
    std::optional<CXDate> maxLimitDate() const { return m_maxLimitDate; }
    void setMaxLimitDate(std::optional<CXDate> date);
    std::optional<CXDate> minLimitDate() const { return m_minLimitDate; }
    void setMinLimitDate(std::optional<CXDate> date);
    double showAnimationTime = 0.25;
    double shadeViewAlphaWhenShow = 0.5;
    double pickerRowHeight() const { return m_pickerRowHeight; }
    void setPickerRowHeight(double height);
    double pickerViewHeight() const { return m_pickerViewHeight; }
    void setPickerViewHeight(double height);
    double topViewHeight() const { return m_topViewHeight; }
    void setTopViewHeight(double height);
    void setDoneButtonTitle(const std::string& title);
    void setDoneButtonColor(const ui::Color& color);
    void setDoneButtonFont(const ui::Font& font);
    void setCancelButtonTitle(const std::string& title);
    void setCancelButtonColor(const ui::Color& color);
    void setCancelButtonFont(const ui::Font& font);
    // Stored only: the card has no header strip.
    std::optional<std::string> headerTitle;
    std::optional<ui::Color> headerTitleColor;
    std::optional<ui::Font> headerTitleFont;
    std::optional<ui::Color> headerViewColor;

    // The fixed unit labels of unit style 0 (children of the year label).
    std::vector<std::shared_ptr<ui::Label>> unitLabels() const;

    // --- Wheel data source and delegate, tap delegate
    long numberOfComponentsInPickerView(ui::PickerView&) override;
    long numberOfRowsInComponent(ui::PickerView&, long component) override;
    double rowHeightForComponent(ui::PickerView&, long component) override;
    std::shared_ptr<ui::View> viewForRow(ui::PickerView&, long row, long component, std::shared_ptr<ui::View> reusing) override;
    void didSelectRow(ui::PickerView&, long row, long component) override;
    bool gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer&, const ui::Touch& touch) override;

    // For tests: the columns' data.
    struct TestView {
        const CXDatePickerViewManager& manager;
    };
    TestView testView() const { return { *manager }; }

private:
    static std::shared_ptr<CXDatePickerView> make(std::shared_ptr<CXDatePickerViewManager> manager);
    void buildSheet();
    void layoutCard();
    void placeButtons();
    void applyYearLabelColor();
    void rebuildUnitLabels();
    void reloadWheel();
    double cardHeight() const { return m_topViewHeight + m_pickerViewHeight; }

    std::shared_ptr<ui::View> buttomView;
    std::weak_ptr<ui::Button> confirmButton;
    std::weak_ptr<ui::Button> cancelButton;
    std::shared_ptr<CXDatePickerViewManager> manager;
    std::shared_ptr<ui::Label> m_backYearView;
    ui::Color m_datePickerColor = ui::Color::black();
    ui::Font m_datePickerFont = ui::Font::system(15);
    std::optional<ui::Color> m_datePickerSelectColor;
    std::optional<ui::Font> m_datePickerSelectFont;
    ui::Color m_dateUnitLabelColor = ui::Color::rgb255(247, 133, 51);
    ui::Font m_dateUnitLabelFont = ui::Font::system(15);
    std::optional<ui::Color> m_yearLabelColor;
    bool m_hideBackgroundYearLabel = false;
    std::optional<CXDate> m_maxLimitDate;
    std::optional<CXDate> m_minLimitDate;
    double m_pickerRowHeight = 44;
    double m_pickerViewHeight = 0;
    double m_topViewHeight = 0;
    bool m_dismissing = false;
};

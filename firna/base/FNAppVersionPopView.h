#pragma once

#include "firna/base/FNAppVersionModel.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>

// The card of a new version: "新版本%@" with the version, the release notes, and "取消" (left,
// 135 points wide; 0 wide for a forced update, so only "更新" shows) and "更新" along the bottom.
// 270 points wide, white, rounded; the owner sets its height (notes height + 110).
class FNAppVersionPopView : public ui::View {
public:
    static constexpr double Width = 270;
    static constexpr double ButtonStripHeight = 45;
    static constexpr double CancelWidth = 135;
    // The room around the release notes: the card is the notes' height plus this.
    static constexpr double ChromeHeight = 110;

    static std::shared_ptr<FNAppVersionPopView> create();
    explicit FNAppVersionPopView(ui::Rect frame = { 0, 0, Width, ChromeHeight });

    std::function<void()> cancelButtonBlock;
    std::function<void()> sureButtonBlock;

    // Fills the card: title, notes, and the cancel button's width from `status`.
    void setModel(const FNAppVersionModel& newModel);

    // The release notes' height as the card lays them out (240 points wide, system font 15).
    static double contentHeight(const std::string& content);

    void layoutSubviews() override;

private:
    void loadSubViews();
    void sureButtonClick();
    void cancleButtonClick();

    FNAppVersionModel model;
    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::Label> contentLabel;
    std::shared_ptr<ui::View> buttonView;
    std::shared_ptr<ui::View> lineView;
    std::shared_ptr<ui::Button> cancelButton;
    std::shared_ptr<ui::Button> sureButton;
    double m_cancelWidth = CancelWidth;
};

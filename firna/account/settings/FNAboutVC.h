#pragma once

#include "firna/base/FNAppVersionModel.h"
#include "firna/base/FNBaseViewController.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

#include <memory>
#include <optional>

// "关于我们": the installed version ("霜岭滑雪<version>(<year>)"), the version check ("检查更新")
// and the three agreement pages.
class FNAboutVC : public FNBaseViewController {
protected:
    void viewDidLoad() override;

private:
    // Rows by tag: 1001 user agreement, 1002 privacy policy, 1003 community norms; others nothing.
    void TouchAllButton(ui::Button& sender);
    // "appVersion/getVersion"; a 200 reply goes to setVModel.
    void versionUpdateAction();
    // Stores the record as the activation check does, then opens the app's store page when the
    // stored version is newer than the installed one, or says "当前已经是最新版本".
    void setVModel(const FNAppVersionModel& model);
    void showToast(const std::string& text);

    std::shared_ptr<ui::Label> versionLabel;
    std::optional<FNAppVersionModel> vModel;
};

#pragma once

#include "firna/snowmap/FNSnowResortsModel.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"

#include <functional>
#include <string>

// A card that slides up and asks for a resort's name ("输入雪场名称"); while the person types it
// searches the resorts and puts the first match into the field. "确定" hands the field's text to
// the opener's callback and closes; "取消" or the dimmed background close without a result.
class FNUPLoadNewSnowPoint : public ui::View, public ui::TextFieldDelegate {
public:
    using Block = std::function<void(const std::string& text)>;
    explicit FNUPLoadNewSnowPoint(Block block);
    ~FNUPLoadNewSnowPoint() override;

    void show();
    void dismiss();

    // For tests: the text the search last asked for, which the field may have replaced.
    struct TestView {
        const std::string& inputString;
    };
    TestView testView() const { return { inputString }; }

private:
    void touchUpInside(ui::Button& sender);
    bool shouldChangeCharactersInRange(ui::TextField& field, ui::TextRange range, const std::string& replacement) override;
    void getSnowListData();

    std::shared_ptr<ui::View> bgView;
    std::shared_ptr<ui::View> alertView;
    std::shared_ptr<ui::TextField> textField;
    std::string inputString;
    FNSnowResortsModel model;
    double restingY() const;
    Block m_block;
    core::ObserverToken m_willShow, m_willHide;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

#pragma once

#include "firna/common/widgets/FNBasePopupView.h"
#include "platform/core/Json.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The smart-matching form: the role sought (professional coach or ski talent; for a talent the
// service types), the number of people, the sex and a resort. "智能匹配" hands the criteria
// {"roleType", "number", "sex", "snowId"} — and "type", the chosen service types joined by ","
// in the order chosen, for a talent only — to the block and closes; the mask and "取消" close
// without calling it. The form checks nothing. The card grows upward for the service-type row.
class FNIntelligentMatchingView : public FNBasePopupView {
public:
    using Block = std::function<void(const core::Json& criteria)>;
    static std::shared_ptr<FNIntelligentMatchingView> initClick(Block click);

    void setAlertView() override;

private:
    void touchProfessionType(ui::Button& sender);
    void touchskaterBtn(ui::Button& sender);
    void touchSelectSexBtn(ui::Button& sender);
    void touchSnowResort(ui::Button& sender);
    void touchUpInside(ui::Button& sender);
    // The criteria the form holds now.
    core::Json criteria() const;
    std::shared_ptr<ui::Label> rowLabel(const std::string& text, const std::string& identifier);
    std::shared_ptr<ui::Button> choiceButton(const std::string& title, int tag, const char* image, const char* selectedImage,
        void (FNIntelligentMatchingView::*action)(ui::Button&));
    // Places every row below the role row from the top of "人数".
    void layoutRows(double numberTop);

    Block block;
    int64_t selectRoleType = 1; // 1 professional coach, 2 ski talent
    int64_t selectSex = 2; // 1 male, 2 female
    int64_t selectSnowId = 0; // 0: none chosen
    std::vector<std::string> selectTypeArray;

    std::shared_ptr<ui::Button> professionBtn, AmateurBtn;
    std::shared_ptr<ui::Button> skaterBtn, CarPoolingBtn, ticketpoolingBtn;
    std::shared_ptr<ui::Button> nvBtn, nanBtn;
    std::shared_ptr<ui::Label> NumberPeopleLabel;
    std::shared_ptr<ui::TextField> textField;
    std::shared_ptr<ui::Button> selectedView; // the resort field
    std::shared_ptr<ui::Label> selectLabel; // its placeholder "请选择"
    std::shared_ptr<ui::Button> confirmButton, cancelButton;
    std::shared_ptr<ui::Label> m_title, m_roleLabel, m_sexLabel, m_snowLabel;
    std::shared_ptr<ui::ImageView> m_arrow;
};

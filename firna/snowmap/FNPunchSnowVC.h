#pragma once

#include "firna/base/FNBaseViewController.h"
#include "firna/snowmap/FNSnowLightList.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"

#include <string>

// "%@点亮的雪场": the snow fields another user has lit, paged, with a name search of its own.
class FNPunchSnowVC : public FNBaseViewController, public ui::TextFieldDelegate {
public:
    void setUserUid(std::string uid) { userUid = std::move(uid); }
    // The name for the title; "APP用户" when empty.
    void setName(std::string value) { name = std::move(value); }

    // For tests: whose fields the screen lists, and the name its title carries.
    struct TestView {
        const std::string& userUid;
        const std::string& name;
    };
    TestView testView() const { return { userUid, name }; }

protected:
    void viewDidLoad() override;

private:
    void TouchSearchBtn(ui::Button& sender);
    bool textFieldShouldReturn(ui::TextField& field) override;
    void search();

    std::string userUid;
    std::string name;
    std::shared_ptr<ui::TextField> searchTF;
    std::shared_ptr<FNSnowLightList> list;
};

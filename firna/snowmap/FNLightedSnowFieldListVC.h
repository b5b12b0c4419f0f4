#pragma once

#include "firna/snowmap/FNSnowLightList.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/ViewController.h"

// The lit fields page of "点亮的雪场": the signed-in user's lit fields, filtered by the screen's
// search ("lightSnowSearchFieldDidSearch"), with the (hidden) upload button under the list.
class FNLightedSnowFieldListVC : public ui::ViewController {
public:
    static constexpr const char* SearchNotification = "lightSnowSearchFieldDidSearch";

    explicit FNLightedSnowFieldListVC(int64_t type = 1)
        : m_type(type)
    {
    }
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

    std::shared_ptr<FNSnowLightList> list;
    std::shared_ptr<ui::Button> uploadButton; // lit page only; never shown
    void uploadButtonClickEvent(ui::Button& sender);

private:
    int64_t m_type;
    core::ObserverToken m_search;
};

// The not-lit page: the same list of the fields not lit yet, rows without a time.
class FNNorLightedSnowFieldListVC : public FNLightedSnowFieldListVC {
public:
    FNNorLightedSnowFieldListVC()
        : FNLightedSnowFieldListVC(2)
    {
    }
};

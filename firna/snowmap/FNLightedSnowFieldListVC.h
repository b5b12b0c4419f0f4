#pragma once

#include "firna/snowmap/FNSnowLightList.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/ViewController.h"

#include <cstdint>

// The lit fields page of "点亮的雪场": the signed-in user's lit fields, filtered by the screen's
// search ("lightSnowSearchFieldDidSearch"), with the (hidden) upload button under the list.
class FNLightedSnowFieldListVC : public ui::ViewController {
public:
    static constexpr const char* SearchNotification = "lightSnowSearchFieldDidSearch";

    explicit FNLightedSnowFieldListVC(int64_t type = 1)
        : m_type(type)
    {
    }
    void viewDidLayoutSubviews() override;

    // For tests: what the list holds that no view shows.
    struct TestView {
        int64_t page; // the page the next load asks for
    };
    TestView testView() const { return { list->page() }; }

protected:
    void viewDidLoad() override;

private:
    void uploadButtonClickEvent(ui::Button& sender);

    std::shared_ptr<FNSnowLightList> list;
    std::shared_ptr<ui::Button> uploadButton; // lit page only; never shown
    int64_t m_type;
    core::ObserverToken m_search;
};

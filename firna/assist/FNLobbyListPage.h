#pragma once

#include "firna/common/widgets/FNListKit.h"
#include "firna/net/ApiPaths.h"
#include "firna/snowmap/FNSnowResortsModel.h"
#include "platform/core/Json.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"

#include <cstdint>
#include <memory>
#include <string>

class FNSnowResortsView;
class NetPager;
enum class NetPagerFooterState;

// What the two lobby lists share: a 50 dp search row (name field and resort button) over a table
// that pages through its list request. A name search keeps the resort filter and a resort choice
// keeps the name; both ask page 1 again. The resort button opens the resort grid under the
// navigation bar and closes it again without asking anything. The filters travel as the page's
// `data` only.
class FNLobbyListPage : public ui::ViewController, public ui::TableViewDataSource, public ui::TableViewDelegate, public ui::TextFieldDelegate {
public:
    bool textFieldShouldReturn(ui::TextField& field) override;

    // For tests: the page the next request asks and the footer's state.
    struct TestView {
        int64_t page;
        NetPagerFooterState footerState;
    };
    TestView testView() const;

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

    // What each list names: its placeholder, page size, request path, the body key of the resort
    // filter, whether the button turns its arrow while open and whether a pull-down empties the
    // typed name.
    struct Kind {
        const char* placeholder;
        int64_t pageSize;
        ApiPath path;
        const char* resortKey;
        bool arrowTurns;
        bool pullDownClearsField;
    };
    virtual Kind kind() const = 0;
    // Binds the page's rows and keeps each page object.
    virtual void bindPager(FNListKit::Wiring& wiring) = 0;

    std::shared_ptr<ui::TableView> tableview;

private:
    // Page 1 with the current filters.
    void searchData();
    // Pull-down: both filters go and page 1 is asked again.
    void pullDown();
    void addNodataViewHidden(bool hidden);
    void TouchSnowBtn(ui::Button& sender);

    std::shared_ptr<ui::View> tableHeadView;
    std::shared_ptr<ui::TextField> searchField;
    std::shared_ptr<ui::Button> snowButton;
    std::shared_ptr<FNSnowResortsView> snowView;
    std::string searchName; // "" for none
    std::string snowId; // the resort's id as decimal text, "" for none
    core::Json filters() const;
    void setSnowTitle(const std::string& title);
    void chooseResort(const FNSnowResortsInfoModel& resort);
    void closeResortPicker();
    std::shared_ptr<NetPager> m_pager;
};

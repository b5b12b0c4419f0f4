#pragma once

#include "firna/base/FNBaseViewCell.h"
#include "firna/base/FNBaseViewController.h"
#include "firna/coach/FNOwnListScreen.h"
#include "firna/coach/role/FNCertificateModels.h"
#include "firna/common/widgets/PhotoPickerManager.h"
#include "firna/common/widgets/PhotoPickerView.h"

#include "platform/core/Model.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class NetPager;
enum class NetPagerFooterState;

// "我的证书": the coach's or talent's certificates, twenty a page; the add button opens an empty
// certificate form, a row's edit button the form of that certificate; "addNewCertificate"
// reloads from page 1.
class FNMyCertificateVC : public FNOwnListScreen {
public:
    int64_t itemId = 0; // the persona record's id

    long numberOfRowsInSection(ui::TableView&, long) override { return static_cast<long>(dataArray.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;

protected:
    void viewDidLoad() override;

private:
    void TouchSave(ui::Button& sender) override;

    std::vector<FNUserCertificateInfoModel> dataArray;
    FNUserCertificateListModel model;
};

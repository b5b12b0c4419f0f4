/*
 * Declares a list screen that adds its rows, row height and add action to FNOwnListScreen. The row
 * count and the cells both come from dataArray, so the two agree as long as the table is reloaded
 * after that vector changes.
 */
#pragma once

#include "firna/base/FNBaseViewCell.h"
#include "firna/base/FNBaseViewController.h"
#include "firna/coach/FNOwnListScreen.h"
#include "firna/coach/role/FNVideoModels.h"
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

// "展示视频": the coach's display videos, twenty a page; "updateVideoListView" reloads from page 1.
class FNDisplayVideoVC : public FNOwnListScreen {
public:
    long numberOfRowsInSection(ui::TableView&, long) override { return static_cast<long>(dataArray.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;

protected:
    void viewDidLoad() override;

private:
    void TouchSave(ui::Button& sender) override;

    // The rows on show; an index path is only valid against its current size.
    std::vector<FNUserVideoInfoModel> dataArray;
    // The last reply as parsed; the table methods do not read it.
    FNUserVideoListModel model;
};

#pragma once

#include "firna/snowmap/FNSnowResortsModel.h"
#include "platform/core/Json.h"
#include "platform/ui/TableView.h"

#include <functional>
#include <memory>
#include <vector>

class NetPager;

// The resort dropdown: the first page of the resort list (at most 20) in a panel that drops
// below its anchor; a tap on a resort hands it to the block and closes; a tap elsewhere closes.
class FNRankingSkiResortView : public ui::View, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    using Click = std::function<void(const FNSnowResortsInfoModel&)>;
    static std::shared_ptr<FNRankingSkiResortView> initTitle(const core::Json& title, ui::View& superV, Click block);

    void setOffsetPoint(ui::Point offset);
    void show();
    void dismiss();

private:
    long numberOfRowsInSection(ui::TableView&, long) override { return static_cast<long>(dataArray.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    void didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;

    void updateUI();
    void setAlertView();

    ui::View* superV = nullptr;
    Click block;
    double superViewY = 0;
    ui::Point offsetPoint;
    std::shared_ptr<ui::View> bgView, bottomBgView, alertView;
    std::shared_ptr<ui::TableView> tableview;
    FNSnowResortsModel model;
    std::vector<FNSnowResortsInfoModel> dataArray;
    ui::Rect m_anchorFrame;
    std::shared_ptr<NetPager> m_pager;
};

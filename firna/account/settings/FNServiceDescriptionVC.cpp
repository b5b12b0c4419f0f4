#include "firna/account/settings/FNServiceDescriptionVC.h"

#include "firna/account/settings/FNToturialDetailController.h"
#include "firna/account/settings/FNTutorialCard.h"
#include "firna/account/settings/FNTutorialCell.h"
#include "firna/common/ColorCategory.h"
#include "firna/common/ViewToast.h"
#include "firna/net/FNRequestErrorModel.h"
#include "firna/net/NetApiManager.h"
#include "firna/net/NetResponseEnvelope.h"
#include "platform/core/WhileAlive.h"
#include "platform/ui/NavigationController.h"

#include <nlohmann/json.hpp>

void FNServiceDescriptionVC::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    setTitle("服务说明");
    if (layer_Bg)
        layer_Bg->hidden = true;
    view()->setBackgroundColor(colorWithHexString("#F6F6F6"));
    tableview();
    getEmploySerViceList();
}

const std::shared_ptr<ui::TableView>& FNServiceDescriptionVC::tableview()
{
    if (!m_tableview) {
        auto reload = core::whileAlive(this, &FNServiceDescriptionVC::getEmploySerViceList);
        m_tableview = FNTutorialCard::makeTable(*view(), this, this, reload, reload);
    }
    return m_tableview;
}

void FNServiceDescriptionVC::getEmploySerViceList()
{
    const uint64_t ticket = ++m_latestRequest;
    NetApiManager::commonReuqestWithUrl("serveExplain/find", core::Json::object(), NetRequestTypePOST, true,
        core::whileAlive(this, [ticket](FNServiceDescriptionVC& self, bool success, const core::Json& reply) {
            if (ticket != self.m_latestRequest)
                return;
            FNTutorialCard::endRefreshing(*self.tableview());
            if (!success)
                return self.showToast(FNRequestErrorModel::failureText(reply));
            if (NetResponseEnvelope::statusOf(reply) != 200)
                return self.showToast(NetResponseEnvelope::msgOf(reply));
            self.setModel(FNTutorialListModel::fromJson(NetResponseEnvelope::dataOf(reply)));
        }));
}

void FNServiceDescriptionVC::setModel(const FNTutorialListModel& newModel)
{
    model = newModel;
    ArrList = model.list;
    FNTutorialCard::applyReply(*view(), *tableview(), ArrList.size(), model.list.size());
}

long FNServiceDescriptionVC::numberOfRowsInSection(ui::TableView&, long)
{
    return static_cast<long>(ArrList.size());
}

std::shared_ptr<ui::TableViewCell> FNServiceDescriptionVC::cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath)
{
    return FNTutorialCard::cellForRow(table, ArrList, indexPath.row, "ziyuan");
}

double FNServiceDescriptionVC::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&)
{
    return FNTutorialCard::RowHeight;
}

void FNServiceDescriptionVC::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath)
{
    FNTutorialCard::openRow(*this, table, indexPath, ArrList, 2);
}

void FNServiceDescriptionVC::showToast(const std::string& text)
{
    if (!text.empty())
        showLoadingMeg(*view(), text, 1);
}

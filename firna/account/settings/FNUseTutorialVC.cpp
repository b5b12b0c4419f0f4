#include "firna/account/settings/FNUseTutorialVC.h"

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

void FNUseTutorialVC::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    setTitle("使用教程");
    if (layer_Bg)
        layer_Bg->hidden = true;
    view()->setBackgroundColor(colorWithHexString("#F6F6F6"));
    tableview();
    page = 1;
    getUseTutorialList();
}

const std::shared_ptr<ui::TableView>& FNUseTutorialVC::tableview()
{
    if (!m_tableview) {
        m_tableview = FNTutorialCard::makeTable(
            *view(), this, this,
            core::whileAlive(this,
                [](FNUseTutorialVC& self) {
                    self.page = 1;
                    self.getUseTutorialList();
                }),
            core::whileAlive(this, &FNUseTutorialVC::getUseTutorialList));
    }
    return m_tableview;
}

void FNUseTutorialVC::getUseTutorialList()
{
    const uint64_t ticket = ++m_latestRequest;
    const int64_t requested = page;
    core::Json params { { "page", requested }, { "size", 20 }, { "data", core::Json::object() } };
    NetApiManager::commonReuqestWithUrl("useTutorial/find", params, NetRequestTypePOST, true,
        core::whileAlive(this, [ticket, requested](FNUseTutorialVC& self, bool success, const core::Json& reply) {
            if (ticket != self.m_latestRequest)
                return;
            FNTutorialCard::endRefreshing(*self.tableview());
            if (!success)
                return self.showToast(FNRequestErrorModel::failureText(reply));
            if (NetResponseEnvelope::statusOf(reply) != 200)
                return self.showToast(NetResponseEnvelope::msgOf(reply));
            self.setModel(FNTutorialListModel::fromJson(NetResponseEnvelope::dataOf(reply)), requested);
        }));
}

void FNUseTutorialVC::setModel(const FNTutorialListModel& newModel, int64_t requestedPage)
{
    model = newModel;
    if (requestedPage == 1)
        ArrList.clear();
    ArrList.insert(ArrList.end(), model.list.begin(), model.list.end());
    if (!model.list.empty())
        page = requestedPage + 1;
    FNTutorialCard::applyReply(*view(), *tableview(), ArrList.size(), model.list.size());
}

long FNUseTutorialVC::numberOfRowsInSection(ui::TableView&, long)
{
    return static_cast<long>(ArrList.size());
}

std::shared_ptr<ui::TableViewCell> FNUseTutorialVC::cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath)
{
    return FNTutorialCard::cellForRow(table, ArrList, indexPath.row);
}

double FNUseTutorialVC::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&)
{
    return FNTutorialCard::RowHeight;
}

void FNUseTutorialVC::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath)
{
    FNTutorialCard::openRow(*this, table, indexPath, ArrList, 1);
}

void FNUseTutorialVC::showToast(const std::string& text)
{
    if (!text.empty())
        showLoadingMeg(*view(), text, 1);
}

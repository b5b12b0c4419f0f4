#include "firna/account/settings/FNTutorialCardList.h"

#include "firna/account/settings/FNTutorialCard.h"
#include "firna/common/ColorCategory.h"
#include "firna/common/ViewToast.h"
#include "firna/net/ApiClients.h"
#include "firna/net/FNRequestErrorModel.h"
#include "firna/net/NetResponseEnvelope.h"
#include "platform/core/WhileAlive.h"

FNTutorialCardList::FNTutorialCardList(std::string title, int detailType, const char* icon)
    : m_title(std::move(title))
    , m_detailType(detailType)
    , m_icon(icon)
{
}

void FNTutorialCardList::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    setTitle(m_title);
    if (layer_Bg)
        layer_Bg->hidden = true;
    view()->setBackgroundColor(colorWithHexString("#F6F6F6"));
    tableview();
    refresh();
}

const std::shared_ptr<ui::TableView>& FNTutorialCardList::tableview()
{
    if (!m_tableview)
        m_tableview = FNTutorialCard::makeTable(*view(), this, this, core::whileAlive(this, &FNTutorialCardList::refresh),
            core::whileAlive(this, &FNTutorialCardList::loadMore));
    return m_tableview;
}

void FNTutorialCardList::ask(const ApiPath& path, const core::Json& params, int64_t requestedPage)
{
    const uint64_t ticket = ++m_latestRequest;
    apiClients().account.send(path, params,
        core::whileAlive(this, [ticket, requestedPage](FNTutorialCardList& self, bool success, const core::Json& reply) {
            if (ticket != self.m_latestRequest)
                return;
            FNTutorialCard::endRefreshing(*self.tableview());
            if (!success)
                return self.showToast(FNRequestErrorModel::failureText(reply));
            if (NetResponseEnvelope::statusOf(reply) != 200)
                return self.showToast(NetResponseEnvelope::msgOf(reply));
            self.arrived(FNTutorialListModel::fromJson(NetResponseEnvelope::dataOf(reply)), requestedPage);
        }));
}

void FNTutorialCardList::showRows(size_t received)
{
    FNTutorialCard::applyReply(*view(), *tableview(), ArrList.size(), received);
}

long FNTutorialCardList::numberOfRowsInSection(ui::TableView&, long)
{
    return static_cast<long>(ArrList.size());
}

std::shared_ptr<ui::TableViewCell> FNTutorialCardList::cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath)
{
    return FNTutorialCard::cellForRow(table, ArrList, indexPath.row, m_icon);
}

double FNTutorialCardList::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&)
{
    return FNTutorialCard::RowHeight;
}

void FNTutorialCardList::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath)
{
    FNTutorialCard::openRow(*this, table, indexPath, ArrList, m_detailType);
}

void FNTutorialCardList::showToast(const std::string& text)
{
    if (!text.empty())
        showLoadingMeg(*view(), text, 1);
}

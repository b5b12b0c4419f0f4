#include "firna/base/FNPagedListScreen.h"

#include "firna/common/LPNoDataView.h"
#include "firna/common/ViewToast.h"
#include "firna/common/widgets/FNListChrome.h"
#include "firna/net/ApiClients.h"
#include "platform/core/Log.h"
#include "platform/core/WhileAlive.h"
#include "platform/sdk/refresh/RefreshFooter.h"
#include "platform/sdk/refresh/RefreshHeader.h"

std::shared_ptr<NetPager> FNPagedListScreen::pagerOf(const ApiPath& path)
{
    return NetPager::create(20, [path](const NetPager::PageRequest& request, NetResponseHandle done) {
        apiClients().account.send(path, request.params(),
            [path, done = std::move(done)](bool success, const core::Json& reply) {
                core::logLine(std::string(path.path) + ": " + (success ? core::dumpJson(reply) : "failed"));
                done(success, reply);
            });
    });
}

void FNPagedListScreen::wirePages(Pages pages)
{
    m_pager->pageLoaded = std::move(pages.pageLoaded);
    m_pager->reloadData = core::whileAlive(this, [shown = std::move(pages.shown)](FNPagedListScreen& self) {
        if (self.tableview)
            self.tableview->reloadData();
        if (shown)
            shown();
    });
    m_pager->showToast = core::whileAlive(this, [](FNPagedListScreen& self, const std::string& text) {
        if (!text.empty())
            showLoadingMeg(*self.view(), text, 1);
    });
    FNListChrome::install(*m_pager, *tableview, core::whileAlive(this, [look = std::move(pages.emptyLook)](FNPagedListScreen& self, LPNoDataView& empty) {
        empty.setFrame(ui::Rect({ 0, 0 }, self.tableview->bounds().size));
        if (look)
            look(empty);
    }));
    refresh::RefreshHeader::attach(*tableview, refresh::RefreshHeader::create(core::whileAlive(this, &FNPagedListScreen::refreshData)));
    refresh::RefreshFooter::attach(*tableview, refresh::RefreshFooter::create(core::whileAlive(this, &FNPagedListScreen::loadMore)));
    m_pager->refresh();
}

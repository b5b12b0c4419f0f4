#include "firna/base/FNPagedListScreen.h"

#include "firna/common/LPNoDataView.h"
#include "firna/net/ApiClients.h"
#include "platform/core/Log.h"
#include "platform/core/WhileAlive.h"

NetPager::Fetch FNPagedListScreen::fetchOf(ClientOf client, const ApiPath& path)
{
    return [client = std::move(client), path](const NetPager::PageRequest& request, NetResponseHandle done) {
        client().send(path, request.params(),
            [path, done = std::move(done)](bool success, const core::Json& reply) {
                core::logLine(std::string(path.path) + ": " + (success ? core::dumpJson(reply) : "failed"));
                done(success, reply);
            });
    };
}

void FNPagedListScreen::loadList(FNListKit::Spec spec)
{
    m_pager = FNListKit::make(*tableview, *view(), std::move(spec));
}

void FNPagedListScreen::wirePages(std::function<void(const core::Json&, bool)> applyRows, ClientOf client, Pages pages)
{
    FNListKit::Spec spec;
    spec.fetch = fetchOf(std::move(client), pages.path);
    spec.applyRows = std::move(applyRows);
    spec.pageLoaded = std::move(pages.pageLoaded);
    spec.shown = std::move(pages.shown);
    spec.placeEmptyView = core::whileAlive(this, [look = std::move(pages.emptyLook)](FNPagedListScreen& self, LPNoDataView& empty) {
        empty.setFrame(ui::Rect({ 0, 0 }, self.tableview->bounds().size));
        if (look)
            look(empty);
    });
    spec.pullDown = core::whileAlive(this, &FNPagedListScreen::refreshData);
    spec.loadMore = core::whileAlive(this, &FNPagedListScreen::loadMore);
    loadList(std::move(spec));
    m_pager->refresh();
}

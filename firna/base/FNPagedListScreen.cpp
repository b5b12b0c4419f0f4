/*
 * Joins a subclass's table to a NetPager through FNListKit. wirePages builds the wiring from the
 * path, the client and the row handler, and loadList turns it into `m_pager`. The wiring then
 * leads back here: to fetchOf's function for a page request, and to refreshData and loadMore for
 * the gestures.
 */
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

void FNPagedListScreen::loadList(FNListKit::Wiring wiring)
{
    m_pager = FNListKit::make(*tableview, *view(), std::move(wiring));
}

void FNPagedListScreen::wirePages(std::function<void(const core::Json&, bool)> applyRows, ClientOf client, Pages pages)
{
    FNListKit::Wiring wiring;
    wiring.fetch = fetchOf(std::move(client), pages.path);
    wiring.applyRows = std::move(applyRows);
    wiring.pageLoaded = std::move(pages.pageLoaded);
    wiring.shown = std::move(pages.shown);
    wiring.placeEmptyView = core::whileAlive(this, [look = std::move(pages.emptyLook)](FNPagedListScreen& self, LPNoDataView& empty) {
        // Sized before `look` runs, so a look may still change the frame.
        empty.setFrame(ui::Rect({ 0, 0 }, self.tableview->bounds().size));
        if (look)
            look(empty);
    });
    wiring.pullDown = core::whileAlive(this, &FNPagedListScreen::refreshData);
    wiring.loadMore = core::whileAlive(this, &FNPagedListScreen::loadMore);
    loadList(std::move(wiring));
    // Must follow loadList, which makes the pager that this asks for the first page.
    m_pager->refresh();
}

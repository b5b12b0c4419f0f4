/*
 * Builds a two-column grid of resort names and fills it through a pager that writes straight into
 * the view's own rows. The grid asks this view for its count and cells, so the rows are the one
 * source for what is drawn and what is handed out on selection. Taps go two ways: those inside the
 * grid select a resort, the others reach the background callback.
 */
#include "firna/snowmap/FNSnowResortsView.h"

#include "firna/common/ColorCategory.h"
#include "firna/common/LPNoDataView.h"
#include "firna/common/ScreenScaling.h"
#include "firna/common/ViewToast.h"
#include "firna/common/widgets/FNListKit.h"
#include "firna/net/ApiClients.h"
#include "firna/net/NetPager.h"
#include "firna/snowmap/FNSnowResortsCell.h"
#include "platform/core/WhileAlive.h"
#include "platform/ui/CollectionViewFlowLayout.h"

#include <nlohmann/json.hpp>

FNListKit::Wiring resortListWiring(std::vector<FNSnowResortsInfoModel>& rows, FNSnowResortsModel& page)
{
    FNListKit::Wiring wiring;
    wiring.fetch = [](const NetPager::PageRequest& request, NetResponseHandle done) {
        apiClients().maps.snowResortsFind(request.params(), std::move(done));
    };
    wiring.shortPageBelow = 10;
    wiring.hideFooterBelow = 10;
    wiring.applyRows = FNListKit::rowsInto(rows);
    // The closure keeps a reference to the caller's page object, so that object must outlive the
    // wiring and the pager made from it.
    wiring.pageLoaded = [&page](const core::Json& data) { page = FNSnowResortsModel::fromJson(data); };
    return wiring;
}

std::shared_ptr<FNSnowResortsView> FNSnowResortsView::initWithFrame(ui::Rect frame)
{
    auto view = std::make_shared<FNSnowResortsView>(frame);
    // Runs after make_shared has finished, because layout() calls whileAlive(this) and the object
    // has no shared owner while its constructor runs.
    view->layout();
    return view;
}

FNSnowResortsView::FNSnowResortsView(ui::Rect frame)
    : ui::View(frame)
{
}

int64_t FNSnowResortsView::page() const
{
    return m_pager ? m_pager->page() : 1;
}

void FNSnowResortsView::layout()
{
    const double W = FNScreenWidth();
    auto flow = std::make_shared<ui::CollectionViewFlowLayout>();
    // On a 375-point screen each cell is (375 - 34) / 2 - 1 = 169.5 wide; two cells and the left
    // inset of 17 take 356, which leaves 19 for the gap.
    flow->itemSize = ui::Size { (W - 34) / 2 - 1, 30 };
    flow->sectionInset = ui::EdgeInsets { 10, 17, 0, 0 };
    CollectionView = ui::CollectionView::create(ui::Rect(0, 0, bounds().width(), 165), flow);
    CollectionView->setIdentifier("CollectionView");
    CollectionView->setBackgroundColor(colorWithHexString("#F2F5F8"));
    CollectionView->registerCellClass<FNSnowResortsCell>("FNSnowResortsCell");
    CollectionView->setDataSource(this);
    CollectionView->setDelegate(this);
    addSubview(CollectionView);

    // The empty-list view covers the band: the screen's width by 165.
    m_pager = FNListKit::make(*CollectionView, *this, resortListWiring(dataArray, model));
    auto tap = ui::TapGestureRecognizer::create(core::whileAlive(this, [](FNSnowResortsView& self, ui::GestureRecognizer&) {
        if (self.backGroundTapped)
            self.backGroundTapped();
    }));
    tap->setDelegate(this);
    addGestureRecognizer(tap);
    m_pager->refresh();
}

void FNSnowResortsView::getSnowListData()
{
    // Page 1 is loaded as a refresh, later pages as a continuation of the list.
    if (m_pager->page() == 1)
        m_pager->refresh();
    else
        m_pager->loadMore();
}

bool FNSnowResortsView::gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer&, const ui::Touch& touch)
{
    // Refuses touches that begin in the grid, so picking a name does not also count as a
    // background tap. A touch without a view is accepted.
    return !(touch.view && touch.view->isDescendantOf(*CollectionView));
}

std::shared_ptr<ui::CollectionViewCell> FNSnowResortsView::cellForItemAtIndexPath(ui::CollectionView& grid, const ui::IndexPath& path)
{
    auto cell = std::static_pointer_cast<FNSnowResortsCell>(grid.dequeueReusableCell("FNSnowResortsCell", path));
    cell->setModel(dataArray[static_cast<size_t>(path.item())]);
    return cell;
}

void FNSnowResortsView::didSelectItemAtIndexPath(ui::CollectionView&, const ui::IndexPath& path)
{
    if (selectItem)
        selectItem(dataArray[static_cast<size_t>(path.item())]);
}

/*
 * Fills a full-screen overlay with a list of resorts that opens under an anchor view. initTitle
 * measures the anchor, puts in the masks and the table and asks for the first page; setOffsetPoint
 * then builds the panel around that table, and only after it can show open anything. Loaded
 * resorts land in dataArray, which the table callbacks index by row. A tap on a row passes its
 * model to the block and then closes the overlay through dismiss.
 */
#include "firna/snowmap/FNRankingSkiResortView.h"

#include "firna/common/ColorCategory.h"
#include "firna/common/LPNoDataView.h"
#include "firna/common/ScreenScaling.h"
#include "firna/common/ViewToast.h"
#include "firna/common/widgets/FNDropdownMotion.h"
#include "firna/net/NetPager.h"
#include "firna/snowmap/FNRankingSkiResortViewCell.h"
#include "firna/snowmap/FNSnowResortsView.h"
#include "platform/core/WhileAlive.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/VisibleViewController.h"
#include "platform/ui/Window.h"

#include <cmath>

std::shared_ptr<FNRankingSkiResortView> FNRankingSkiResortView::initTitle(const core::Json&, ui::View& superV, Click block)
{
    auto view = std::make_shared<FNRankingSkiResortView>();
    view->setFrame(ui::Screen::bounds());
    view->superV = &superV;
    view->block = std::move(block);
    // The anchor is measured before updateUI runs, because the masks are placed from its bottom
    // edge, superViewY.
    view->m_anchorFrame = superV.convertRectTo(superV.bounds(), nullptr);
    view->superViewY = view->m_anchorFrame.maxY();
    view->updateUI();
    return view;
}

void FNRankingSkiResortView::updateUI()
{
    auto masks = FNDropdownMotion::addMasks(*this, superViewY, std::nullopt, core::whileAlive(this, &FNRankingSkiResortView::dismiss));
    bgView = masks.bgView;
    bottomBgView = masks.bottomBgView;
    tableview = ui::TableView::create();
    tableview->setIdentifier("tableview");
    tableview->separatorStyle = ui::TableViewCellSeparatorStyle::None;
    tableview->setBackgroundColor(ui::Color::clear());
    tableview->setTableFooterView(ui::View::create());
    // 38 points on a 375-wide screen, scaled by width and rounded up: a width of 414 gives 41.95,
    // so 42.
    tableview->estimatedRowHeight = std::ceil(FNScreenWidth() * 38 / 375);
    tableview->registerCellClass<FNRankingSkiResortViewCell>("FNRankingSkiResortViewCell");
    tableview->setDataSource(this);
    tableview->setDelegate(this);

    // No refresh controls: the dropdown shows what the first page brings. The empty-list view
    // covers the table.
    FNListKit::Wiring wiring = resortListWiring(dataArray, model);
    wiring.controls = FNListKit::Controls::None;
    wiring.placeEmptyView = core::whileAlive(this, [](FNRankingSkiResortView& self, LPNoDataView& empty) {
        empty.setFrame(ui::Rect({ 0, 0 }, self.tableview->bounds().size));
    });
    m_pager = FNListKit::make(*tableview, *this, std::move(wiring));
    // Loading starts here, before the panel exists, so the rows may already be in dataArray when
    // show is called.
    m_pager->refresh();
}

// Needed once between initTitle and show, even for a zero offset: this is the call that creates
// alertView and puts the table into it.
void FNRankingSkiResortView::setOffsetPoint(ui::Point offset)
{
    offsetPoint = offset;
    setAlertView();
}

void FNRankingSkiResortView::setAlertView()
{
    const double height = std::ceil(0.48 * FNScreenWidth());
    // Across, the panel follows the anchor's place in its own superview (the caller's offset
    // stands for where that superview sits); down, the anchor's bottom on screen.
    alertView = ui::View::create(ui::Rect((superV ? superV->frame().x() : m_anchorFrame.minX()) + offsetPoint.x, superViewY - 6 + offsetPoint.y, m_anchorFrame.width(), height));
    alertView->setIdentifier("alertView");
    alertView->setBackgroundColor(colorWithHexString("#F2F5F8"));
    alertView->setClipsToBounds(true);
    alertView->layer().cornerRadius = 6;
    // The panel opens over the page's content (the leaderboard's top three): a soft shadow
    // sets it apart.
    alertView->layer().shadowColor = ui::Color::rgb255(29, 37, 61);
    alertView->layer().shadowOpacity = 0.25;
    alertView->layer().shadowOffset = { 0, 3 };
    alertView->layer().shadowRadius = 8;
    // The table was created without a frame; it gets its size from the panel here.
    tableview->setFrame(alertView->bounds());
    alertView->addSubview(tableview);
    addSubview(alertView);
}

void FNRankingSkiResortView::show()
{
    if (!alertView)
        return;
    // The height repeats the formula in setAlertView, 0.48 of the screen width rounded up (414
    // gives 199), so the two must change together.
    FNDropdownMotion::open(shared_from_this(), bgView.get(), *alertView, std::ceil(0.48 * FNScreenWidth()));
}

// Works before the panel is built as well: with no alertView there is nothing to roll up, and the
// overlay is simply taken out of its superview.
void FNRankingSkiResortView::dismiss()
{
    if (alertView)
        FNDropdownMotion::close(shared_from_this(), bgView.get(), alertView);
    else
        removeFromSuperview();
}

std::shared_ptr<ui::TableViewCell> FNRankingSkiResortView::cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path)
{
    auto cell = std::static_pointer_cast<FNRankingSkiResortViewCell>(table.dequeueReusableCell("FNRankingSkiResortViewCell", path));
    cell->setModel(dataArray[static_cast<size_t>(path.row)]);
    return cell;
}

void FNRankingSkiResortView::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path)
{
    table.deselectRowAtIndexPath(path, true);
    // With no block set a tap on a row changes nothing and the dropdown stays open. Otherwise the
    // block runs first, while the row's model is still in dataArray, and the closing follows.
    if (!block)
        return;
    block(dataArray[static_cast<size_t>(path.row)]);
    dismiss();
}

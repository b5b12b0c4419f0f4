/*
 * Shows a white panel with a grid beneath an anchor view, over background masks. initTitle
 * measures the anchor and builds the masks, panel and grid; show and dismiss then hand the
 * finished parts to FNDropdownMotion for opening and closing. The view is its own data source and
 * delegate, so the grid asks it for cells and reports selections to it.
 */
#include "firna/snowmap/FNChooseSkiResortView.h"

#include "firna/snowmap/FNChooseSkiResortCell.h"

#include "firna/common/ColorCategory.h"
#include "firna/common/ScreenScaling.h"
#include "firna/common/widgets/FNDropdownMotion.h"
#include "platform/core/Log.h"
#include "platform/core/WhileAlive.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/CollectionViewFlowLayout.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/VisibleViewController.h"
#include "platform/ui/Window.h"

#include <cmath>

std::shared_ptr<FNChooseSkiResortView> FNChooseSkiResortView::initTitle(const std::string&, ui::View& superV,
    std::function<void(const std::string&)> Click)
{
    auto view = std::make_shared<FNChooseSkiResortView>();
    view->setFrame(ui::Screen::bounds());
    view->block = std::move(Click);
    // The anchor's bottom edge, converted out of its own coordinates. It must be known before
    // updateUI, which places the masks and the panel by it.
    view->superViewY = superV.convertRectTo(superV.bounds(), nullptr).maxY();
    view->updateUI();
    return view;
}

double FNChooseSkiResortView::panelHeight() const
{
    // The height follows the screen width and is rounded up to a whole number: a width of 390
    // gives 384.8 and so 385. Both updateUI and show use it, which keeps the panel's frame and the
    // opening motion in agreement.
    return std::ceil(0.986667 * FNScreenWidth());
}

void FNChooseSkiResortView::updateUI()
{
    const ui::Size screen = ui::Screen::bounds().size;
    auto masks = FNDropdownMotion::addMasks(*this, superViewY, colorWithHexString("#000000", 0.5),
        core::whileAlive(this, &FNChooseSkiResortView::dismiss));
    bgView = masks.bgView;
    bottomBgView = masks.bottomBgView;
    alertView = ui::View::create(ui::Rect(0, superViewY, screen.width, panelHeight()));
    alertView->setIdentifier("alertView");
    alertView->setBackgroundColor(ui::Color::whiteColor());
    alertView->setClipsToBounds(true);
    addSubview(alertView);
    auto flow = std::make_shared<ui::CollectionViewFlowLayout>();
    flow->minimumLineSpacing = 10;
    flow->minimumInteritemSpacing = 15;
    flow->itemSize = ui::Size { screen.width * 0.5 - 1, 20 };
    flow->sectionInset = ui::EdgeInsets { 10, 15, 0, 15 };
    // Takes its frame from the panel's bounds, so the panel has to exist first.
    collectionView = ui::CollectionView::create(alertView->bounds(), flow);
    collectionView->setIdentifier("collectionView");
    collectionView->setBackgroundColor(colorWithHexString("#F2F5F8"));
    // The identifier must be the one cellForItemAtIndexPath asks for, and the class the one it
    // casts to.
    collectionView->registerCellClass<FNChooseSkiResortCell>("FNChooseSkiResortCell");
    collectionView->setDataSource(this);
    collectionView->setDelegate(this);
    alertView->addSubview(collectionView);
}

std::shared_ptr<ui::CollectionViewCell> FNChooseSkiResortView::cellForItemAtIndexPath(ui::CollectionView& grid, const ui::IndexPath& path)
{
    // The cast is unchecked and relies on the class registered in updateUI under this identifier.
    auto cell = std::static_pointer_cast<FNChooseSkiResortCell>(grid.dequeueReusableCell("FNChooseSkiResortCell", path));
    const std::string item = "选中了项目";
    // Odd items get the short text and even ones the long text, so item 0 is long and item 1
    // short. The text is set each time because a reused cell may still hold another item's.
    cell->setText(path.item() % 2 == 1 ? item : item + "选中选中选中选中选中中选中选中选中选中选中选中选中选中选选中选中");
    return cell;
}

// A selection is only logged; the panel stays open.
void FNChooseSkiResortView::didSelectItemAtIndexPath(ui::CollectionView&, const ui::IndexPath& path)
{
    core::log("选中了项目 %ld", path.item());
}

void FNChooseSkiResortView::show()
{
    // shared_from_this needs the view to be owned by a shared_ptr, which initTitle provides.
    FNDropdownMotion::open(shared_from_this(), bgView.get(), *alertView, panelHeight());
}

void FNChooseSkiResortView::dismiss()
{
    // Without a panel there is nothing to animate, so the view is taken off its parent directly.
    if (alertView)
        FNDropdownMotion::close(shared_from_this(), bgView.get(), alertView);
    else
        removeFromSuperview();
}

/*
 * Searches posts by text and shows the matches in a paged waterfall grid. The search button and
 * the keyboard's return key both lead to TouchrightBarButton, which stops on an empty field and
 * otherwise calls refresh(); the pager then sends the field's text, fills ArrList and reports
 * whether anything was found. The build order in viewDidLoad matters: the pager needs the grid,
 * the footer is there to hide only once the pager is made, and the empty cover is added last to
 * lie above the grid. m_searched holds that cover back until a request has been made.
 */
#include "firna/circle/FNCircleSearchVC.h"

#include "firna/circle/FNPostScreens.h"
#include "firna/common/ColorCategory.h"
#include "firna/common/ScreenScaling.h"
#include "firna/common/ViewToast.h"
#include "firna/common/widgets/FNListKit.h"
#include "firna/common/widgets/FNPersonHomeCollectionCell.h"
#include "firna/foundation/LPUserDefaults.h"
#include "firna/net/ApiClients.h"
#include "firna/net/NetPager.h"
#include "firna/social/friends/FNPostLike.h"
#include "platform/core/RunLoop.h"
#include "platform/core/WhileAlive.h"
#include "platform/sdk/refresh/RefreshFooter.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

#include <nlohmann/json.hpp>

FNCircleSearchVC::~FNCircleSearchVC() = default;

int64_t FNCircleSearchVC::page() const { return m_pager ? m_pager->page() : 1; }

// Without a pager, before the view loads, the footer counts as hidden.
NetPagerFooterState FNCircleSearchVC::footerState() const { return m_pager ? m_pager->footerState() : NetPagerFooterState::Hidden; }

void FNCircleSearchVC::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    if (layer_Bg)
        layer_Bg->hidden = true;
    const double W = ui::Screen::bounds().width();
    makeSearchBar(W);
    makeResults();
    makePager();
    attachRefresh();
    makeEmptyView(W);
}

void FNCircleSearchVC::makeSearchBar(double W)
{
    // The search bar as the navigation bar's title, between the back button and "搜索" (the
    // bar fits a title view between its items).
    const double barWidth = W - 2 * 56;
    // On a screen 375 wide the bar is 375 - 112 = 263 wide, and the field, which starts at 40 to
    // clear the magnifier, gets 223.
    auto bar = ui::View::create(ui::Rect(0, 0, barWidth, 36));
    bar->setIdentifier("circleSearchBar");
    bar->setBackgroundColor(colorWithHexString("#F2F5F8"));
    // Half of the height of 36, which makes the ends round.
    bar->layer().cornerRadius = 18;
    auto glass = ui::ImageView::create(ui::Rect(15, 10, 16, 16));
    glass->setImage(ui::Image::named("sousuo"));
    bar->addSubview(glass);
    searchField = ui::TextField::create(ui::Rect(40, 0, barWidth - 40, 36));
    searchField->setIdentifier("circleSearchField");
    searchField->setPlaceholder("请输入要搜索的内容");
    searchField->setFont(ui::Font::system(FNScaledFontSize(15)));
    searchField->returnKeyType = ui::ReturnKeyType::Search;
    searchField->setDelegate(this);
    bar->addSubview(searchField);
    navigationItem().setTitleView(bar);
    auto search = ui::Button::create(ui::ButtonType::Custom, ui::Rect(0, 0, 44, 30));
    search->setIdentifier("searchButton");
    search->setTitle("搜索");
    search->setTitleColor(colorWithHexString("#1D253D"));
    search->titleLabel().setFont(ui::Font::system(FNScaledFontSize(14)));
    search->addTarget(ui::ControlEvent::TouchUpInside, core::whileAlive(this, [](FNCircleSearchVC& self, ui::Control&) {
        self.TouchrightBarButton();
    }));
    navigationItem().setRightBarButtonItem(ui::BarButtonItem::createWithCustomView(search));
}

void FNCircleSearchVC::makeResults()
{
    // The results.
    m_layout = std::make_shared<DMWaterfallFlowLayout>();
    m_layout->setDelegate(this);
    CollectionView = ui::CollectionView::create(view()->bounds(), m_layout);
    CollectionView->setIdentifier("searchResults");
    CollectionView->setBackgroundColor(colorWithHexString("#F7F7F7"));
    CollectionView->showsHorizontalScrollIndicator = false;
    CollectionView->pagingEnabled = false;
    CollectionView->contentInsetAdjustmentBehavior = ui::ContentInsetAdjustmentBehavior::Never;
    CollectionView->setDataSource(this);
    CollectionView->setDelegate(this);
    CollectionView->registerCellClass<FNPersonHomeCollectionCell>(FNPersonHomeCollectionCell::reuseIdentifier);
    view()->addSubview(CollectionView);
}

// The pager of the results, bound to the grid.
void FNCircleSearchVC::makePager()
{
    // Each request reads the field when it goes out.
    auto fieldText = core::whileAlive(this, [](FNCircleSearchVC& self) { return self.searchField->text(); }); // "" once gone
    FNListKit::Wiring wiring;
    // The body is built by hand because the text has to sit inside "data": page 2 of a search for
    // "cat" sends page 2, the page size and data { text: "cat" }.
    wiring.fetch = [fieldText](const NetPager::PageRequest& request, NetResponseHandle done) {
        const std::string text = fieldText();
        const core::Json body { { "page", request.page }, { "size", request.size }, { "data", { { "text", text } } } };
        apiClients().circle.requestcircleListFindWithParam(body, std::move(done));
    };
    wiring.pageLoaded = core::whileAlive(this, [](FNCircleSearchVC& self, const core::Json& data) {
        self.model = FNCircleListModel::fromJson(data);
    });
    // A further page is appended: the grid places only its tiles.
    wiring.applyRows = core::whileAlive(this, [apply = FNListKit::rowsInto(ArrList)](FNCircleSearchVC& self, const core::Json& rows, bool replace) {
        // The rows go into ArrList before the layout hears of them, because the layout gets tile
        // heights from heightForItemAtIndexPath, which reads ArrList. A replacing page skips the
        // call below, as its tiles do not follow on from earlier ones.
        apply(rows, replace);
        if (!replace)
            self.m_layout->itemsAppended();
    });
    // The screen's own white cover says that nothing was found.
    wiring.showEmpty = core::whileAlive(this, [](FNCircleSearchVC& self, bool empty) { self.showEmpty(empty); });
    wiring.footerMarksEnd = true;
    wiring.footerFadesWhileEmpty = true;
    // A pull-down goes straight to refresh(), past the empty-field check of the search button, so
    // it can also send an empty text.
    wiring.pullDown = core::whileAlive(this, [](FNCircleSearchVC& self) { self.refresh(); });
    wiring.loadMore = core::whileAlive(this, [](FNCircleSearchVC& self) { self.requestcircleListFindWithParam(); });
    m_pager = FNListKit::make(*CollectionView, *view(), std::move(wiring));
}

// The grid's load-more footer (made by the list kit) before the first search.
void FNCircleSearchVC::attachRefresh()
{
    // Nothing to load more of before the first search: the footer shows once results come.
    if (auto* footer = refresh::RefreshFooter::of(*CollectionView))
        footer->setHidden(true);
}

void FNCircleSearchVC::makeEmptyView(double W)
{
    // The white cover of a search without results, over the whole view.
    emptyView = ui::View::create(view()->bounds());
    emptyView->setIdentifier("searchEmptyView");
    emptyView->setBackgroundColor(ui::Color::whiteColor());
    // Starts hidden; from here on only showEmpty() changes it.
    emptyView->setHidden(true);
    emptyLabel = ui::Label::create(ui::Rect(0, FNScaledLength(193), W, 20));
    emptyLabel->setIdentifier("emptyLabel");
    emptyLabel->setText("未搜索到相关内容");
    emptyLabel->setFont(ui::Font::system(15));
    emptyLabel->setTextAlignment(ui::TextAlignment::Center);
    emptyLabel->setTextColor(ui::Color::rgb255(120, 124, 139));
    emptyView->addSubview(emptyLabel);
    view()->addSubview(emptyView);
}

void FNCircleSearchVC::viewDidAppear(bool animated)
{
    FNBaseViewController::viewDidAppear(animated);
    // The keyboard comes up at once, on the first showing.
    if (!m_focused) {
        // viewDidAppear runs again on the way back from an opened post; the flag keeps the
        // keyboard from rising over the results then.
        m_focused = true;
        // Once the bar holds the field (it takes its title view as the push ends).
        core::RunLoop::main().post(core::whileAlive(this, [](FNCircleSearchVC& self) {
            self.searchField->becomeFirstResponder();
        }));
    }
}

void FNCircleSearchVC::viewWillAppear(bool animated)
{
    FNBaseViewController::viewWillAppear(animated);
    if (auto* navigation = navigationController())
        if (auto* bar = navigation->navigationBarFor(*this))
            bar->setBackgroundImage(ui::Image::withColor(ui::Color::clear()));
}

void FNCircleSearchVC::viewDidLayoutSubviews()
{
    FNBaseViewController::viewDidLayoutSubviews();
    const ui::Rect area = view()->bounds();
    const ui::Size screen = ui::Screen::bounds().size;
    // Both sides must reach their limit: 390 x 844 starts the list at 88, while 414 x 736 is wide
    // enough but too short and starts it at 64.
    const double top = screen.width >= 375 && screen.height >= 812 ? 88 : 64;
    // A view 844 high leaves 844 - 88 = 756 for the list; one shorter than the top strip gives a
    // height of 0 instead of a negative one.
    const ui::Rect list(0, top, area.width(), std::max(0.0, area.height() - top));
    // The frame is set only when it differs, so a layout pass that changes nothing does not
    // disturb the grid.
    if (CollectionView && CollectionView->frame() != list)
        CollectionView->setFrame(list);
    // Unlike the grid, the cover takes the whole view, the strip above the list included.
    if (emptyView && emptyView->frame() != area)
        emptyView->setFrame(area);
}

void FNCircleSearchVC::showEmpty(bool empty)
{
    // Before the first request an empty list does not mean that nothing was found. The test also
    // protects the line below while the pager is being made, when emptyView is still null.
    if (!m_searched)
        return;
    emptyView->setHidden(!empty);
}

bool FNCircleSearchVC::textFieldShouldReturn(ui::TextField&)
{
    // The return key does the same as the search button, the empty-field check included.
    TouchrightBarButton();
    return true;
}

void FNCircleSearchVC::TouchrightBarButton()
{
    // The keyboard goes down even when the field is empty and no search follows. Only a text of no
    // characters is refused; spaces alone are sent.
    searchField->resignFirstResponder();
    if (searchField->text().empty())
        return;
    refresh();
}

void FNCircleSearchVC::refresh()
{
    // Set before the request, so that the showEmpty() call its reply brings is not ignored.
    m_searched = true;
    m_pager->refresh();
}

void FNCircleSearchVC::requestcircleListFindWithParam()
{
    m_searched = true;
    m_pager->loadMore();
}

void FNCircleSearchVC::requestcircleLoveWithItmeId(const std::string& itemId)
{
    // After the like, the search starts again from page 1 with the text the field holds at that
    // moment, which may differ from the one that found the post.
    FNLikePostThenReload(*this, itemId, true, core::whileAlive(this, [](FNCircleSearchVC& self) {
        self.refresh();
    }));
}

double FNCircleSearchVC::heightForItemAtIndexPath(DMWaterfallFlowLayout&, const ui::IndexPath& indexPath, double)
{
    // The width offered by the layout is not used; the height depends on the post at this index,
    // by the same function as in the feed, so tiles match on both screens.
    return FNPostTileHeightAt(ArrList, indexPath);
}

std::shared_ptr<ui::CollectionViewCell> FNCircleSearchVC::cellForItemAtIndexPath(ui::CollectionView& grid, const ui::IndexPath& indexPath)
{
    auto cell = FNDequeuePostTile(grid, indexPath);
    const auto* post = FNPostAt(ArrList, indexPath);
    // With no post at this index the tile goes back unfilled.
    if (!cell || !post)
        return cell;
    cell->setModel(*post);
    // The tile may carry a delete button, which has no use among search results.
    if (cell->deleteButton)
        cell->deleteButton->setHidden(true);
    cell->loveButtonClick = core::whileAlive(this, [](FNCircleSearchVC& self, const std::string& itemId) {
        self.requestcircleLoveWithItmeId(itemId);
    });
    return cell;
}

void FNCircleSearchVC::didSelectItemAtIndexPath(ui::CollectionView&, const ui::IndexPath& indexPath)
{
    const auto* post = FNPostAt(ArrList, indexPath);
    // A tap whose index no longer has a post, as after a reload with fewer results, does nothing.
    if (!post)
        return;
    // An image post opens its page; any other type the video page.
    auto details = FNPostScreenFor(post->type == "2" ? "2" : "1", post->itemId);
    // The tap has no effect without a details screen or a navigation controller to push it on.
    if (auto* navigation = navigationController(); details && navigation)
        navigation->pushViewController(details, true);
}

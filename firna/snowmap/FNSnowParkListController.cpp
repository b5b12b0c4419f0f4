/*
 * Runs a searchable, paged list of resorts under a search bar and a block of tags. viewDidLoad
 * lays out the views, joins the table to a pager and asks for the first load; rows arrive in
 * dataSource, from which the table is filled. The return key, the search button and the tags all
 * go through search(), which stores the text, hands it to the pager as the name filter and
 * reloads.
 */
#include "firna/snowmap/FNSnowParkListController.h"

#include "firna/common/ColorCategory.h"
#include "firna/common/DeviceUtils.h"
#include "firna/common/LPNoDataView.h"
#include "firna/common/ScreenScaling.h"
#include "firna/common/ViewToast.h"
#include "firna/common/widgets/FNListKit.h"
#include "firna/net/ApiClients.h"
#include "firna/net/NetPager.h"
#include "firna/snowmap/FNMarketPointController.h"
#include "firna/snowmap/FNSnowParkCell.h"
#include "platform/core/WhileAlive.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextMetrics.h"

#include <nlohmann/json.hpp>

#include <cmath>

int64_t FNSnowParkListController::page() const
{
    // There is no pager until viewDidLoad has run; until then the answer is the first page.
    return m_pager ? m_pager->page() : 1;
}

void FNSnowParkListController::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    if (layer_Bg)
        layer_Bg->hidden = true;
    setTitle("雪场列表");
    view()->setBackgroundColor(ui::Color::whiteColor());
    searchString.clear();
    // Must come before the pager is made, because FNListKit::make is given *tableview, which is
    // created in here.
    loadCustomViews();

    FNListKit::Wiring wiring;
    wiring.fetch = [](const NetPager::PageRequest& request, NetResponseHandle done) {
        apiClients().maps.requestsnowResortsListFindWithParam(request.params(), std::move(done));
    };
    wiring.applyRows = FNListKit::rowsInto(dataSource);
    // whileAlive drops a page that arrives after the screen is gone.
    wiring.pageLoaded = core::whileAlive(this, [](FNSnowParkListController& self, const core::Json& data) {
        self.model = FNSnowParkListModel::fromJson(data);
    });
    m_pager = FNListKit::make(*tableview, *view(), std::move(wiring));
    snowResortsNameWithParam();
}

void FNSnowParkListController::loadCustomViews()
{
    const double W = FNScreenWidth();
    // Sizes are fractions of the screen width, rounded up to whole points. On a width of 375,
    // 0.093333 gives 34.999875 and so 35, while 0.042667 gives 16.000125 and so 17.
    auto s = [W](double k) { return std::ceil(k * W); };
    const double status = DeviceUtils::StatusBarHeight();
    // The status bar is taken off before scaling: with a bar of 20 on a width of 375 the top is
    // 75.
    const double top = std::ceil((95 - status) / 375 * W);
    const double buttonWidth = s(0.16), height = s(0.093333);
    searchButton = ui::Button::create(ui::ButtonType::Custom, ui::Rect(W - s(0.048) - buttonWidth, top, buttonWidth, height));
    searchButton->setIdentifier("searchButton");
    searchButton->setTitle("搜索");
    searchButton->setTitleColor(ui::Color::black());
    searchButton->addTarget(this, &FNSnowParkListController::searchButtonClick, ui::ControlEvent::TouchUpInside);
    view()->addSubview(searchButton);
    // The capsule takes the room left of the button. It starts one margin in and is two margins
    // narrower than the button's left edge, which leaves one margin between them; the button must
    // therefore be placed first.
    auto capsule = ui::View::create(ui::Rect(s(0.042667), top, searchButton->frame().minX() - s(0.042667) - s(0.042667), height));
    capsule->setBackgroundColor(ui::Color::rgb255(242, 245, 248));
    capsule->layer().cornerRadius = 18;
    capsule->setClipsToBounds(true);
    auto icon = ui::ImageView::create(ui::Rect(s(0.04), (height - s(0.026667)) / 2, s(0.026667), s(0.026667)));
    icon->setImage(ui::Image::named("sousuo"));
    capsule->addSubview(icon);
    searchField = ui::TextField::create(ui::Rect(icon->frame().maxX() + s(0.024), 0, capsule->bounds().width() - icon->frame().maxX() - s(0.024), height));
    searchField->setIdentifier("searchField");
    searchField->setPlaceholder("搜索雪场名称");
    searchField->textColor = ui::Color::rgb255(119, 119, 119);
    searchField->setFont(ui::Font::system(15));
    searchField->returnKeyType = ui::ReturnKeyType::Search;
    // Makes the keyboard's search key arrive in textFieldShouldReturn.
    searchField->setDelegate(this);
    capsule->addSubview(searchField);
    view()->addSubview(capsule);

    auto hot = ui::View::create(ui::Rect(0, capsule->frame().maxY(), W, s(0.122667)));
    hot->setBackgroundColor(ui::Color::whiteColor());
    auto hotIcon = ui::ImageView::create(ui::Rect(s(0.042667), s(0.032), s(0.058667), s(0.058667)));
    hotIcon->setImage(ui::Image::named("remen_slices"));
    hot->addSubview(hotIcon);
    auto hotLabel = ui::Label::create(ui::Rect(hotIcon->frame().maxX() + s(0.026667), hotIcon->frame().minY(), 120, hotIcon->frame().height()));
    hotLabel->setText("附近雪场");
    hotLabel->setTextColor(ui::Color::rgb255(153, 153, 153));
    hotLabel->setFont(ui::Font::system(15));
    hot->addSubview(hotLabel);
    view()->addSubview(hot);

    hotButtonArray = { "东莞滑雪新天地", "滑雪新天地", "滑雪新天地", "东莞滑雪新天地", "滑天地", "东莞新东莞滑雪新滑雪新天地", "滑雪新天地", "天地",
        "滑雪新地", "新天地", "滑雪新天地" };
    // Creates tagArea and sets its final height, from which the result strip and then the table
    // are placed. Moving this call below them would leave tagArea null when it is read.
    createCategoryDataWithFrame(hot->frame().maxY());

    auto result = ui::View::create(ui::Rect(0, tagArea->frame().maxY(), W, s(0.141333)));
    result->setBackgroundColor(ui::Color::rgb255(242, 245, 248));
    auto resultLabel = ui::Label::create(ui::Rect(s(0.042667), 0, 120, s(0.141333)));
    resultLabel->setText("搜索结果");
    resultLabel->setFont(ui::Font::system(15));
    result->addSubview(resultLabel);
    view()->addSubview(result);

    // The table fills what is left under the result strip, so more rows of tags mean a shorter
    // table.
    const double listTop = result->frame().maxY();
    tableview = ui::TableView::create(ui::Rect(s(0.042667), listTop, W - 2 * s(0.042667), view()->bounds().height() - listTop));
    tableview->setIdentifier("tableview");
    tableview->setBackgroundColor(ui::Color::whiteColor());
    tableview->separatorInset = ui::EdgeInsets {};
    tableview->setTableFooterView(ui::View::create());
    tableview->setDataSource(this);
    tableview->setDelegate(this);
    view()->addSubview(tableview);
}

// Lays the tags out from left to right and starts a new row when one does not fit, then sizes the
// area to the rows used. hotButtonArray must be filled before the call.
void FNSnowParkListController::createCategoryDataWithFrame(double top)
{
    const double W = FNScreenWidth();
    auto s = [W](double k) { return std::ceil(k * W); };
    // This height is provisional; it is replaced once the number of rows is known.
    tagArea = ui::View::create(ui::Rect(0, top, W, s(0.533333)));
    tagArea->setIdentifier("tagArea");
    tagArea->setBackgroundColor(ui::Color::whiteColor());
    const double height = s(0.093333), gap = s(0.032), margin = s(0.034667);
    double x = margin;
    int row = 0;
    for (size_t i = 0; i < hotButtonArray.size(); ++i) {
        // The text width plus 8% of the screen width as padding: a text of 90 on a width of 375
        // gives 90 + 30 = 120.
        const double width = std::ceil(ui::TextMetrics::width(hotButtonArray[i], ui::Font::system(15)) + 0.08 * W);
        // The first tag never wraps, so a very wide one cannot leave an empty row above it. On a
        // width of 375 with tags of 120, x runs 14, 146, 278; the third would end at 398, so it
        // moves to the next row at 14.
        if (i > 0) {
            if (x + width >= W) {
                ++row;
                x = margin;
            }
        }
        // Row tops are computed from the row number and rounded once, so rounding does not add up:
        // on a width of 375 they are 8, 55 and 102.
        auto tag = ui::Button::create(ui::ButtonType::Custom, ui::Rect(x, std::ceil(0.021333 * W + row * 0.125333 * W), width, height));
        // Numbering by position gives tags with the same title different numbers.
        tag->setTag(static_cast<int>(100 + i));
        tag->setTitle(hotButtonArray[i]);
        tag->setTitleColor(ui::Color::rgb255(29, 37, 61));
        tag->titleLabel().setFont(ui::Font::system(15));
        tag->setBackgroundImage(ui::Image::withColor(ui::Color::rgb255(242, 242, 242)));
        tag->adjustsImageWhenHighlighted = false;
        tag->layer().cornerRadius = 15;
        tag->setClipsToBounds(true);
        tag->addTarget(this, &FNSnowParkListController::snowParkTagClickEvent, ui::ControlEvent::TouchUpInside);
        tagArea->addSubview(tag);
        x += width + gap;
    }
    ui::Rect frame = tagArea->frame();
    // row counts from zero, hence the + 1. Three rows on a width of 375 give 140.999625 +
    // 7.999875, rounded up to 149; the last row, 35 high from 102, ends at 137 and leaves 12 below
    // it.
    frame.size.height = std::ceil((row + 1) * 0.125333 * W + 0.021333 * W);
    tagArea->setFrame(frame);
    view()->addSubview(tagArea);
}

// Loads with the stored search text. On page 1 the load is a refresh, otherwise it asks for more;
// the filter is set first so that either request carries it.
void FNSnowParkListController::snowResortsNameWithParam()
{
    m_pager->setFilters(core::Json { { "name", searchString } });
    if (m_pager->page() == 1)
        m_pager->refresh();
    else
        m_pager->loadMore();
}

// Shared end of the three ways to search. The filter must be set before refresh(), or the load
// would go out with the previous name. Searching the same text again still reloads, and an empty
// text is passed on as it is.
void FNSnowParkListController::search(const std::string& text)
{
    view()->endEditing(true); // the keyboard goes down over the results
    searchString = text;
    m_pager->setFilters(core::Json { { "name", searchString } });
    m_pager->refresh();
}

bool FNSnowParkListController::textFieldShouldReturn(ui::TextField& field)
{
    search(field.text());
    return true;
}

void FNSnowParkListController::snowParkTagClickEvent(ui::Button& tag)
{
    // The title is copied into the field so that it shows what was searched and the search button
    // repeats it.
    searchField->setText(tag.currentTitle());
    search(tag.currentTitle());
}

void FNSnowParkListController::searchButtonClick(ui::Button&)
{
    // The button searches what the field holds.
    search(searchField->text());
}

std::shared_ptr<ui::TableViewCell> FNSnowParkListController::cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path)
{
    auto cell = FNBaseViewCell::cellWithTableView<FNSnowParkCell>(table);
    // The row must be below dataSource.size(), the count given to the table; the index is not
    // checked.
    cell->setModel(dataSource[static_cast<size_t>(path.row)]);
    return cell;
}

double FNSnowParkListController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&)
{
    // On a width of 375 this is 79.999875, rounded up to 80, which leaves room for the cell's
    // labels, whose lower edge is at 60.
    return std::ceil(0.213333 * FNScreenWidth());
}

void FNSnowParkListController::didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& path)
{
    // The next screen gets only the name and the id of the resort, not the whole row.
    const auto& resort = dataSource[static_cast<size_t>(path.row)];
    auto points = std::make_shared<FNMarketPointController>();
    points->setName(resort.name);
    points->setItemId(resort.itemId);
    if (auto* navigation = navigationController())
        navigation->pushViewController(points, true);
}

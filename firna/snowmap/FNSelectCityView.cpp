/*
 * Builds a two-column panel from a city list document and reports the city picked. initTitle
 * stores the anchor's bottom, the document and the callback before updateUI builds the views from
 * them; the caller then calls show. The province buttons decide which array sits in provinceJson,
 * and the city table reads its row count and names from that array, so a change to it is followed
 * by reloadData. A tap on a city row and a tap on the row's button both end in choose, which calls
 * the block and closes the panel.
 */
#include "firna/snowmap/FNSelectCityView.h"

#include "firna/common/ColorCategory.h"
#include "firna/common/ScreenScaling.h"
#include "firna/common/widgets/FNDropdownMotion.h"
#include "firna/snowmap/FNSelectCityCell.h"
#include "platform/core/WhileAlive.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/VisibleViewController.h"
#include "platform/ui/Window.h"

#include <nlohmann/json.hpp>

std::shared_ptr<FNSelectCityView> FNSelectCityView::initTitle(const core::Json& CityJson, ui::View& superV, Block Click)
{
    auto view = std::make_shared<FNSelectCityView>();
    view->setFrame(ui::Screen::bounds());
    view->block = std::move(Click);
    ui::Rect anchor = superV.convertRectTo(superV.bounds(), nullptr);
    view->superViewY = anchor.maxY();
    // The panel works on its own copy of the document, so one that reaches the opener later does
    // not alter a panel already built.
    view->CityJson = CityJson;
    view->updateUI();
    return view;
}

void FNSelectCityView::updateUI()
{
    const ui::Size screen = ui::Screen::bounds().size;
    auto s = [](double x) { return FNScaledLength(x); };
    auto masks = FNDropdownMotion::addMasks(*this, superViewY, colorWithHexString("#000000", 0.5), core::whileAlive(this, &FNSelectCityView::dismiss));
    bgView = masks.bgView;
    bottomBgView = masks.bottomBgView;

    m_panelHeight = s(370);
    alertView = ui::View::create(ui::Rect(0, superViewY, screen.width, m_panelHeight));
    alertView->setIdentifier("alertView");
    alertView->setBackgroundColor(ui::Color::whiteColor());
    alertView->setClipsToBounds(true);
    addSubview(alertView);

    const double column = s(100);
    scrollView = ui::ScrollView::create(ui::Rect(0, 0, column, m_panelHeight));
    scrollView->setIdentifier("scrollView");
    scrollView->setBackgroundColor(colorWithHexString("#F2F5F8"));
    alertView->addSubview(scrollView);
    // A null document, or one without a provinces array, leaves provinces as the empty array it
    // starts as; the panel then opens with both columns empty.
    if (CityJson.is_object() && CityJson.contains("provinces") && CityJson["provinces"].is_array())
        provinces = CityJson["provinces"];
    const double row = s(42);
    for (size_t i = 0; i < provinces.size(); ++i) {
        auto button = ui::Button::create(ui::ButtonType::Custom, ui::Rect(0, row * static_cast<double>(i), column, row));
        // The tag carries the province's index, offset by 1000; provinceButtonClick subtracts the
        // same 1000, so button 1003 stands for provinces[3].
        button->setTag(static_cast<int>(1000 + i));
        button->setTitle(core::textAt(provinces[i], "provinceName"));
        button->setTitleColor(colorWithHexString("#1D253D"));
        button->titleLabel().setFont(ui::Font::boldSystem(FNScaledFontSize(14)));
        // Zero lines means no limit, so a long province name wraps inside the narrow column.
        button->titleLabel().setNumberOfLines(0);
        button->addTarget(this, &FNSelectCityView::provinceButtonClick, ui::ControlEvent::TouchUpInside);
        scrollView->addSubview(button);
        provinceListBtn.push_back(button);
    }
    // The content is as tall as all the rows together: before scaling, 30 provinces need 30 * 42 =
    // 1260 in a panel of 370, so the column scrolls.
    scrollView->setContentSize(ui::Size { column, row * static_cast<double>(provinces.size()) });

    tableview = ui::TableView::create(ui::Rect(column, 0, screen.width - column, m_panelHeight));
    tableview->setIdentifier("tableview");
    tableview->separatorStyle = ui::TableViewCellSeparatorStyle::None;
    tableview->setBackgroundColor(ui::Color::clear());
    tableview->registerCellClass<FNSelectCityCell>("FNSelectCityCell");
    tableview->setDataSource(this);
    tableview->setDelegate(this);
    alertView->addSubview(tableview);

    // The first province starts out selected, set by hand in the same way as a tap would, so that
    // the city table is not blank at the start.
    if (!provinceListBtn.empty()) {
        provinceListBtn[0]->setSelected(true);
        provinceListBtn[0]->setBackgroundColor(ui::Color::whiteColor());
        // The conditional yields a temporary, which the const reference keeps alive until the end
        // of this block. Anything but an array becomes an empty array on the next line.
        const core::Json& citys = provinces[0].contains("citys") ? provinces[0]["citys"] : core::Json();
        provinceJson = citys.is_array() ? citys : core::Json::array();
    }
    tableview->reloadData();
}

void FNSelectCityView::provinceButtonClick(ui::Button& sender)
{
    // The selected province's cities are already in the table, so a second tap on it skips the
    // reload.
    if (sender.isSelected())
        return;
    // All buttons are cleared before the tapped one is marked, which keeps a single province
    // selected.
    for (auto& b : provinceListBtn) {
        b->setSelected(false);
        b->setBackgroundColor(std::nullopt);
    }
    sender.setSelected(true);
    sender.setBackgroundColor(ui::Color::whiteColor());
    size_t index = static_cast<size_t>(sender.tag() - 1000);
    const core::Json& province = provinces[index];
    // numberOfRowsInSection returns the size of provinceJson, so it has to be an array: a province
    // without one gives zero rows.
    provinceJson = province.contains("citys") && province["citys"].is_array() ? province["citys"] : core::Json::array();
    tableview->reloadData();
}

std::shared_ptr<ui::TableViewCell> FNSelectCityView::cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path)
{
    auto cell = std::static_pointer_cast<FNSelectCityCell>(table.dequeueReusableCell("FNSelectCityCell", path));
    std::string city = core::textAt(provinceJson[static_cast<size_t>(path.row)], "cityName");
    cell->setCityName(city);
    // Set again whenever a cell is handed out; the button then takes the same path as a tap on the
    // row.
    cell->block = core::whileAlive(this, &FNSelectCityView::choose);
    return cell;
}

double FNSelectCityView::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&)
{
    return FNScaledLength(42);
}

void FNSelectCityView::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path)
{
    table.deselectRowAtIndexPath(path, true);
    choose(core::textAt(provinceJson[static_cast<size_t>(path.row)], "cityName"));
}

// The block gets the name before the panel starts to close. With no block set the panel stays
// open.
void FNSelectCityView::choose(const std::string& city)
{
    if (!block)
        return;
    block(city);
    dismiss();
}

void FNSelectCityView::show()
{
    showAlert();
}

void FNSelectCityView::dismiss()
{
    hideAlert();
}

void FNSelectCityView::showAlert()
{
    // The dimmed area is there at once; only the panel unrolls.
    FNDropdownMotion::open(shared_from_this(), nullptr, *alertView, m_panelHeight);
}

// Passes null for the mask, as showAlert does, so that opening and closing animate the same view,
// the panel.
void FNSelectCityView::hideAlert()
{
    FNDropdownMotion::close(shared_from_this(), nullptr, alertView);
}

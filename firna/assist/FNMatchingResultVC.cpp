/*
 * Shows the matches for the criteria in dataDict as a paged list of either coaches or talents.
 * viewDidLoad builds the header and table, derives type from "roleType" and wires one pager to the
 * path and array of that type. The table callbacks test the same type to pick the array, row
 * height, cell and page to open, so these choices must stay in step.
 */
#include "firna/assist/FNMatchingResultVC.h"

#include "firna/assist/FNProfessionalCoachCell.h"
#include "firna/assist/FNProfessionalCoachVC.h"
#include "firna/assist/FNSkiAssistantCell.h"
#include "firna/assist/FNSkiAssistantVC.h"
#include "firna/common/ColorCategory.h"
#include "firna/common/DeviceUtils.h"
#include "firna/common/LPNoDataView.h"
#include "firna/common/widgets/FNListKit.h"
#include "firna/net/ApiClients.h"
#include "firna/net/NetPager.h"
#include "platform/core/WhileAlive.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextMetrics.h"

// The footer counts as hidden while there is no pager, which is also the lasting state when the
// criteria are unusable.
FNMatchingResultVC::TestView FNMatchingResultVC::testView() const
{
    return { dataDict, coachListArray, talentListArray, m_pager ? m_pager->footerState() : NetPagerFooterState::Hidden };
}

void FNMatchingResultVC::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    setTitle("匹配结果");
    if (layer_Bg)
        layer_Bg->hidden = true;
    view()->setBackgroundColor(colorWithHexString("#F8F8F8"));
    const auto& screen = ui::Screen::main();
    const double top = DeviceUtils::StatusBarHeight() + 44;

    headerView = ui::View::create({ 0, top, screen.width, 44 });
    headerView->setIdentifier("headerView");
    headerView->setBackgroundColor(ui::Color::whiteColor());
    view()->addSubview(headerView);
    headerLabel = ui::Label::create({ 23, 0, screen.width - 46, 44 });
    headerLabel->setIdentifier("headerLabel");
    headerLabel->setTextColor(colorWithHexString("#1D253D"));
    headerLabel->setFont(ui::Font::named("Arial-BoldMT", 17));
    headerView->addSubview(headerLabel);
    headerLine = ui::View::create({ 23, 40, 14, 4 });
    headerLine->setBackgroundColor(colorWithHexString("#1D253D"));
    headerLine->layer().cornerRadius = 2;
    headerView->addSubview(headerLine);

    const double tableTop = headerView->frame().maxY() + 12;
    tableview = FNListKit::makeTable(*view(), { 0, tableTop, screen.width, screen.height - tableTop }, this);
    tableview->setBackgroundColor(colorWithHexString("#F2F5F8"));

    // Without a criteria object the page keeps its bare header and empty table, and nothing is
    // requested.
    if (!dataDict.is_object())
        return;
    // Role 1 becomes type 0 for coaches and role 2 becomes type 1 for talents; other values stop
    // here before a pager is made.
    type = core::integer(dataDict, "roleType") - 1;
    if (type != 0 && type != 1)
        return;
    const std::string role = type == 0 ? "专业教练" : "滑雪达人";
    headerLabel->setText(role);
    const double textWidth = ui::TextMetrics::measure(role, headerLabel->font(), 0).width;
    // Centres the 14-point line under the text, which starts at 23: a text 68 wide puts it at 50,
    // so both have their middle at 57.
    headerLine->setFrame({ 23 + (textWidth - 14) / 2, 40, 14, 4 });

    const ApiPath path = type == 0 ? api_paths::userPersonaInfoMatching : api_paths::serveRoleMatching;
    FNListKit::Wiring wiring;
    wiring.pageSize = 10;
    wiring.fetch = [path](const NetPager::PageRequest& request, NetResponseHandle done) {
        apiClients().coach.send(path, request.params(), std::move(done));
    };
    // The criteria become the pager's filters unchanged, with "roleType" still counted from 1.
    wiring.filters = dataDict;
    // Only the array of the current type is bound to the pager; the other one stays empty.
    if (type == 0) {
        wiring.applyRows = FNListKit::rowsInto(coachListArray);
        wiring.pageLoaded = [this](const core::Json& data) { cModel = FNCoachListModel::fromJson(data); };
    } else {
        wiring.applyRows = FNListKit::rowsInto(talentListArray);
        wiring.pageLoaded = [this](const core::Json& data) { tModel = FNCoachTalentListModel::fromJson(data); };
    }
    wiring.emptyText = "未匹配到符合您要求的内容";
    wiring.placeEmptyView = [](LPNoDataView& empty) {
        empty.image(ui::Image::named("sousuoshibai"), std::nullopt);
        empty.label->setFont(ui::Font::system(15, ui::FontWeight::Medium));
    };
    // The wiring is moved away here, so it has to be complete by now. The refresh then asks the
    // first page.
    m_pager = FNListKit::make(*tableview, *view(), std::move(wiring));
    m_pager->refresh();
}

long FNMatchingResultVC::numberOfRowsInSection(ui::TableView&, long)
{
    // A type that is neither 0 nor 1 falls to the coach array, which is empty then because no
    // pager fills it.
    return static_cast<long>(type == 1 ? talentListArray.size() : coachListArray.size());
}

// Coach rows are a fixed 140. Talent rows start at 363 and add the extra resort height, which
// depends on the table's width; a row past the end gets the plain 363.
double FNMatchingResultVC::heightForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path)
{
    if (type != 1)
        return 140;
    const auto row = static_cast<size_t>(path.row);
    return 363 + (row < talentListArray.size() ? FNSkiAssistantCell::extraResortHeight(talentListArray[row], table.bounds().width()) : 0);
}

std::shared_ptr<ui::TableViewCell> FNMatchingResultVC::cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path)
{
    const auto row = static_cast<size_t>(path.row);
    if (type == 1) {
        auto cell = FNBaseViewCell::cellWithTableView<FNSkiAssistantCell>(table);
        cell->selectionStyle = ui::TableViewCellSelectionStyle::None;
        // Goes with the extra height added above: a row sized for wrapped chips needs a cell that
        // wraps them. It is set before the model is filled in.
        cell->wrapsResortChips = true;
        cell->setModel(talentListArray.at(row));
        return cell;
    }
    auto cell = FNBaseViewCell::cellWithTableView<FNProfessionalCoachCell>(table);
    cell->selectionStyle = ui::TableViewCellSelectionStyle::None;
    cell->setModel(coachListArray.at(row));
    return cell;
}

// The row is checked against the array before use, so a tap on a row no longer held only deselects
// it.
void FNMatchingResultVC::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path)
{
    table.deselectRowAtIndexPath(path, true);
    const auto row = static_cast<size_t>(path.row);
    if (type == 1 && row < talentListArray.size())
        FNOpenTalentPost(*this, talentListArray[row]);
    else if (type == 0 && row < coachListArray.size())
        FNOpenCoachPage(*this, coachListArray[row].userUid);
}

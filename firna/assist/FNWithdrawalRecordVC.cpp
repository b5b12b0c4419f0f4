#include "firna/assist/FNWithdrawalRecordVC.h"

#include "firna/common/ButtonClickRange.h"
#include "firna/common/ColorCategory.h"
#include "firna/common/DeviceUtils.h"
#include "firna/common/FNMoney.h"
#include "firna/common/ScreenScaling.h"
#include "firna/common/widgets/FNListChrome.h"
#include "firna/net/NetApiManager.h"
#include "firna/net/NetPager.h"
#include "firna/net/NetResponseEnvelope.h"
#include "platform/core/Calendar.h"
#include "platform/core/Clock.h"
#include "platform/core/ModelMapping.h"
#include "platform/ui/Screen.h"

#include <cstdio>

FN_MODEL_DEFINE(FNUserWithDrawalInfoModel, itemId, userUid, coachPurseId, amount, status, cause, createTime, remainingAmount)
FN_MODEL_DEFINE(FNUserWithDrawalPageVo, pages, total, list)
FN_MODEL_DEFINE(FNUserWithDrawalListModel, withdrawn, auditAmount, pageVo)
FN_MODEL_DEFINE(FNCoachIncomeInfoModel, code, name, amount, startTime, endTime)
FN_MODEL_DEFINE(FNCoachIncomePageVo, pages, total, list)
FN_MODEL_DEFINE(FNCoachIncomeListModel, totalAmount, mothAmount, pageVo)

namespace {

std::shared_ptr<ui::Label> recordLabel(ui::View& parent, const std::string& identifier, double size, const char* colour, bool bold = false)
{
    auto label = ui::Label::create();
    label->setIdentifier(identifier);
    label->setTextColor(colorWithHexString(colour));
    label->setFont(bold ? ui::Font::boldSystem(size) : ui::Font::system(size));
    parent.addSubview(label);
    return label;
}

// The month's records come in `data.pageVo`: the pager takes them as the page's `list`.
void fetchMonthPage(const std::string& path, const NetPager::PageRequest& request, NetResponseHandle done)
{
    NetApiManager::commonReuqestWithUrl(path, request.params(), NetRequestTypePOST, true,
        [done = std::move(done)](bool success, const core::Json& reply) { done(success, success ? NetPager::liftPageVo(reply) : reply); });
}

}

// --- The withdrawal record cell

void FNWithdrawalRecordCell::awakeFromNib()
{
    addCard();
    statusLabel = recordLabel(contentView(), "statusLabel", 16, "#1D253D", true);
    withDrawnNum = recordLabel(contentView(), "withDrawnNum", 18, "#1D253D", true);
    withDrawnNum->setTextAlignment(ui::TextAlignment::Right);
    purseIdLabel = recordLabel(contentView(), "purseIdLabel", 13, "#787C8B");
    availableLabel = recordLabel(contentView(), "availableLabel", 13, "#787C8B");
    availableLabel->setTextAlignment(ui::TextAlignment::Right);
    timeLabel = recordLabel(contentView(), "timeLabel", 13, "#787C8B");
    reasonLabel = recordLabel(contentView(), "reasonLabel", 13, "#F53131");
    reasonLabel->setNumberOfLines(2);
}

void FNWithdrawalRecordCell::setModel(const FNUserWithDrawalInfoModel& record)
{
    model = record;
    struct Look {
        const char* text;
        const char* colour;
        const char* sign;
    };
    const Look* look = nullptr;
    static const Look applied { "用户提现", "#FF7712", "-" }, paid { "提现成功", "#20B116", "-" }, refused { "提现失败", "#F53131", "+" };
    switch (record.status) {
    case WithdrawalStatusApplied:
        look = &applied;
        break;
    case WithdrawalStatusSucceeded:
        look = &paid;
        break;
    case WithdrawalStatusFailed:
        look = &refused;
        break;
    default:
        break;
    }
    // A status this app does not know shows no status, amount or cause (not the record before).
    statusLabel->setText(look ? look->text : "");
    withDrawnNum->setText(look ? look->sign + FNPriceFieldText(record.amount) : "");
    if (look) {
        statusLabel->setTextColor(colorWithHexString(look->colour));
        withDrawnNum->setTextColor(colorWithHexString(look->colour));
    }
    reasonLabel->setHidden(record.status != WithdrawalStatusFailed);
    purseIdLabel->setText(std::string("#").append(std::to_string(record.itemId)));
    availableLabel->setText("可提现余额：￥" + FNPriceFieldText(record.remainingAmount));
    timeLabel->setText(record.createTime);
    reasonLabel->setText(record.cause);
    setNeedsLayout();
}

void FNWithdrawalRecordCell::layoutSubviews()
{
    FNBaseViewCell::layoutSubviews();
    placeCard(6);
    const double width = contentView().bounds().width(), left = 30, inner = width - 60;
    statusLabel->setFrame({ left, 20, inner / 2, 22 });
    withDrawnNum->setFrame({ left + inner / 2, 20, inner / 2, 22 });
    purseIdLabel->setFrame({ left, 50, inner / 2, 18 });
    availableLabel->setFrame({ left + inner / 2, 50, inner / 2, 18 });
    timeLabel->setFrame({ left, 74, inner, 18 });
    reasonLabel->setFrame({ left, 98, inner, detail_Height });
}

// --- The income cell

void FNIncomeDetailCell::awakeFromNib()
{
    addCard();
    codeLabel = recordLabel(contentView(), "codeLabel", 13, "#787C8B");
    nameLabel = recordLabel(contentView(), "nameLabel", 16, "#1D253D", true);
    startTimeLabel = recordLabel(contentView(), "startTimeLabel", 13, "#787C8B");
    endTimeLabel = recordLabel(contentView(), "endTimeLabel", 13, "#787C8B");
    amountLabel = recordLabel(contentView(), "amountLabel", 20, "#A0C728", true);
    amountLabel->setTextAlignment(ui::TextAlignment::Right);
}

void FNIncomeDetailCell::setModel(const FNCoachIncomeInfoModel& record)
{
    model = record;
    codeLabel->setText(record.code);
    nameLabel->setText(record.name);
    startTimeLabel->setText(record.startTime);
    endTimeLabel->setText(record.endTime);
    amountLabel->setText(std::to_string(record.amount / 100) + "元"); // whole yuan, the rest dropped
    setNeedsLayout();
}

void FNIncomeDetailCell::layoutSubviews()
{
    FNBaseViewCell::layoutSubviews();
    placeCard(6);
    const double width = contentView().bounds().width(), left = 30, inner = width - 60;
    codeLabel->setFrame({ left, 20, inner, 18 });
    nameLabel->setFrame({ left, 46, inner - 110, 24 });
    amountLabel->setFrame({ left + inner - 110, 44, 110, 28 });
    startTimeLabel->setFrame({ left, 82, inner, 18 });
    endTimeLabel->setFrame({ left, 106, inner, 18 });
}

// --- The monthly lists

std::string FNMonthlyRecordsVC::currentMonth()
{
    const auto now = core::Calendar().components(core::Clock::shared().now());
    char text[16];
    std::snprintf(text, sizeof text, "%lld-%02d", static_cast<long long>(now.year), now.month);
    return text;
}

int64_t FNMonthlyRecordsVC::page() const { return m_pager ? m_pager->page() : 1; }

NetPagerFooterState FNMonthlyRecordsVC::footerState() const { return m_pager ? m_pager->footerState() : NetPagerFooterState::Hidden; }

void FNMonthlyRecordsVC::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    const auto& screen = ui::Screen::main();
    const double top = DeviceUtils::StatusBarHeight() + 44;
    headerView = ui::View::create(ui::Rect(0, top, screen.width, 50));
    headerView->setIdentifier("monthHeader");
    headerView->setBackgroundColor(ui::Color::whiteColor());
    view()->addSubview(headerView);
    SelectDateBtn = ui::Button::create(ui::ButtonType::Custom, ui::Rect(15, 10, 110, 30));
    SelectDateBtn->setIdentifier("SelectDateBtn");
    SelectDateBtn->setTitleColor(colorWithHexString("#1D253D"));
    SelectDateBtn->titleLabel().setFont(ui::Font::boldSystem(16));
    SelectDateBtn->setImage(ui::Image::named("xiala2"));
    SelectDateBtn->addTarget(this, &FNMonthlyRecordsVC::TouchSelectDateBtn, ui::ControlEvent::TouchUpInside);
    headerView->addSubview(SelectDateBtn);
    detailLabel = ui::Label::create(ui::Rect(130, 10, screen.width - 145, 30));
    detailLabel->setIdentifier("detailLabel");
    detailLabel->setTextAlignment(ui::TextAlignment::Right);
    detailLabel->setFont(ui::Font::system(13));
    detailLabel->setTextColor(colorWithHexString("#787C8B"));
    headerView->addSubview(detailLabel);

    const double tableTop = headerView->frame().maxY();
    tableview = FNListChrome::makeTable(*view(), ui::Rect(0, tableTop, screen.width, screen.height - tableTop), this);
    tableview->setBackgroundColor(colorWithHexString("#F2F5F8"));

    pickerView = SWCenterDatePickerView::initDatePickerViewWithType(0, this);
    selectTime = currentMonth();
    pickerView->setCurrentTime(selectTime);
    SelectDateBtn->setTitle(selectTime);
    layoutButtonTitleImageEdgeInsetsWithStyle(*SelectDateBtn, 0, 4);

    const std::string requestPath = path();
    m_pager = NetPager::create(10, [requestPath](const NetPager::PageRequest& request, NetResponseHandle done) {
        fetchMonthPage(requestPath, request, std::move(done));
    });
    std::weak_ptr<FNMonthlyRecordsVC> weak = weakSelf(this);
    std::shared_ptr<core::Json> pageData = std::make_shared<core::Json>();
    m_pager->pageLoaded = [pageData](const core::Json& data) { *pageData = data; };
    m_pager->applyRows = [weak, pageData](const core::Json& rows, bool replace) {
        if (auto self = weak.lock())
            self->takePage(*pageData, rows, replace);
    };
    FNListChrome::installTable(
        *m_pager, *tableview, *view(), [weak] {
        if (auto self = weak.lock())
            self->reloadMonth(); }, [weak] {
        if (auto self = weak.lock())
            self->m_pager->loadMore(); });
    reloadMonth();
}

void FNMonthlyRecordsVC::reloadMonth()
{
    m_pager->setFilters(filters());
    m_pager->refresh();
}

void FNMonthlyRecordsVC::TouchSelectDateBtn(ui::Button&) { pickerView->showDatePickerView(); }

void FNMonthlyRecordsVC::selectWithSelectTime(const std::string& chosen, const std::string&, const std::string&)
{
    selectTime = chosen;
    SelectDateBtn->setTitle(chosen);
    layoutButtonTitleImageEdgeInsetsWithStyle(*SelectDateBtn, 0, 4);
    // The month before leaves the screen at once; its replies still on the way are dropped.
    clearRows();
    m_pager->setRowCount(0);
    tableview->reloadData();
    reloadMonth();
}

void FNMonthlyRecordsVC::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path)
{
    table.deselectRowAtIndexPath(path, true);
}

// --- Withdrawal records

void FNWithdrawalRecordVC::viewDidLoad()
{
    FNMonthlyRecordsVC::viewDidLoad();
    if (layer_Bg)
        layer_Bg->hidden = true;
    setTitle("提现记录");
}

core::Json FNWithdrawalRecordVC::filters() const { return core::Json { { "date", selectTime }, { "userUid", "" } }; }

void FNWithdrawalRecordVC::takePage(const core::Json& data, const core::Json& rows, bool replace)
{
    model = FNUserWithDrawalListModel::fromJson(data);
    detailLabel->setText("本月已提现￥" + FNPriceFieldText(model.withdrawn) + "/待审核￥" + FNPriceFieldText(model.auditAmount));
    if (replace)
        dataArray.clear();
    auto records = FNUserWithDrawalInfoModel::arrayFromJson(rows);
    dataArray.insert(dataArray.end(), records.begin(), records.end());
}

double FNWithdrawalRecordVC::causeRowHeight(const FNUserWithDrawalInfoModel& record)
{
    return record.status == WithdrawalStatusFailed ? FNScaledLength(45) : 0;
}

double FNWithdrawalRecordVC::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path)
{
    const auto row = static_cast<size_t>(path.row);
    return 110 + (row < dataArray.size() ? causeRowHeight(dataArray[row]) : 0);
}

std::shared_ptr<ui::TableViewCell> FNWithdrawalRecordVC::cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path)
{
    auto cell = FNBaseViewCell::cellWithTableView<FNWithdrawalRecordCell>(table);
    cell->selectionStyle = ui::TableViewCellSelectionStyle::None;
    const auto& record = dataArray.at(static_cast<size_t>(path.row));
    cell->detail_Height = causeRowHeight(record);
    cell->setModel(record);
    return cell;
}

// --- Income details

void FNIncomeDetailVC::viewDidLoad()
{
    FNMonthlyRecordsVC::viewDidLoad();
    setTitle("收益明细");
}

core::Json FNIncomeDetailVC::filters() const { return core::Json { { "date", selectTime } }; }

void FNIncomeDetailVC::takePage(const core::Json& data, const core::Json& rows, bool replace)
{
    model = FNCoachIncomeListModel::fromJson(data);
    detailLabel->setText("累计收益￥" + FNPriceFieldText(model.totalAmount) + "/本月收益￥" + FNPriceFieldText(model.mothAmount));
    if (replace)
        dataArray.clear();
    auto records = FNCoachIncomeInfoModel::arrayFromJson(rows);
    dataArray.insert(dataArray.end(), records.begin(), records.end());
}

double FNIncomeDetailVC::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) { return FNScaledLength(170); }

std::shared_ptr<ui::TableViewCell> FNIncomeDetailVC::cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path)
{
    auto cell = FNBaseViewCell::cellWithTableView<FNIncomeDetailCell>(table);
    cell->selectionStyle = ui::TableViewCellSelectionStyle::None;
    cell->setModel(dataArray.at(static_cast<size_t>(path.row)));
    return cell;
}

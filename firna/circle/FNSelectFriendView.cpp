/*
 * Lets the user pick friends from a paged list in a bottom sheet and hands the choice to a
 * callback. setAlertView builds the card and wires a pager to the table: the pager fetches pages,
 * applyRows turns them into `dataArray`, and the cells report taps to `toggled`. The choice itself
 * lives in `selectArray`, apart from the rows, whose `select` marks are derived from it as pages
 * arrive. Friends are matched by `friendUid` throughout, and confirm passes `selectArray` on.
 */
#include "firna/circle/FNSelectFriendView.h"

#include "firna/circle/FNSelectFriendCell.h"
#include "firna/common/ColorCategory.h"
#include "firna/common/ImageAddressPolicy.h"
#include "firna/common/ScreenScaling.h"
#include "firna/common/widgets/FNListKit.h"
#include "firna/net/ApiClients.h"
#include "firna/net/NetPager.h"
#include "platform/core/RunLoop.h"
#include "platform/core/WhileAlive.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace {

double pickerDp(double length) { return FNScaledLength(length); }

}

// The callback is stored while makeSheet sets the sheet up. The first page is asked for
// afterwards, since requestFriends does nothing until setAlertView has made the pager.
std::shared_ptr<FNSelectFriendView> FNSelectFriendView::initTitle(const std::string&, Block click)
{
    auto sheet = makeSheet<FNSelectFriendView>([&](FNSelectFriendView& made) { made.block = std::move(click); });
    sheet->requestFriends();
    return sheet;
}

FNSelectFriendView::~FNSelectFriendView() = default;

void FNSelectFriendView::setAlertView()
{
    const ui::Rect screen = ui::Screen::bounds();
    // Framed with its top at the screen's lower edge, so the card starts out of sight.
    addAlertView(ui::Rect(0, screen.height(), screen.width(), pickerDp(580)), 0);
    ui::View& card = *alertView;
    card.setIdentifier("selectFriendCard");
    card.setClipsToBounds(true);
    card.layer().cornerRadius = pickerDp(25);
    card.layer().maskedCorners = 0x1 | 0x2; // the top corners only
    const double width = card.bounds().width();
    const ui::Font font = ui::Font::system(FNScaledFontSize(17));

    cancelButton = ui::Button::create(ui::ButtonType::Custom, ui::Rect(15, 0, 60, 60));
    cancelButton->setIdentifier("selectFriendCancel");
    cancelButton->setTitle("取消");
    cancelButton->setTitleColor(colorWithHexString("#808080"));
    cancelButton->titleLabel().setFont(font);
    cancelButton->addTarget(ui::ControlEvent::TouchUpInside, [this](ui::Control&) { dismiss(); });
    card.addSubview(cancelButton);
    confirmButton = ui::Button::create(ui::ButtonType::Custom, ui::Rect(width - 15 - 60, 0, 60, 60));
    confirmButton->setIdentifier("selectFriendConfirm");
    confirmButton->setTitle("确定");
    confirmButton->setTitleColor(colorWithHexString("#1D253D"));
    confirmButton->titleLabel().setFont(font);
    confirmButton->addTarget(ui::ControlEvent::TouchUpInside, [this](ui::Control&) { confirm(); });
    card.addSubview(confirmButton);
    auto title = ui::Label::create(ui::Rect(75, 0, width - 150, 60));
    title->setText("选择共创好友");
    title->setFont(font);
    title->setTextColor(colorWithHexString("#1D253D"));
    title->setTextAlignment(ui::TextAlignment::Center);
    card.addSubview(title);
    titleSubLabel = ui::Label::create(ui::Rect(0, pickerDp(80), width, 22));
    titleSubLabel->setIdentifier("selectFriendCount");
    titleSubLabel->setFont(font);
    titleSubLabel->setTextColor(colorWithHexString("#2A3956"));
    titleSubLabel->setTextAlignment(ui::TextAlignment::Center);
    titleSubLabel->setText("已选择0");
    card.addSubview(titleSubLabel);

    tableview = FNListKit::makeTable(card, ui::Rect(0, pickerDp(110), width, card.bounds().height() - pickerDp(110)), this);
    tableview->setIdentifier("selectFriendTable");
    tableview->registerCellClass<FNSelectFriendCell>(FNSelectFriendCell::reuseIdentifier);

    FNListKit::Wiring wiring;
    wiring.fetch = [](const NetPager::PageRequest& request, NetResponseHandle done) {
        apiClients().teams.requestuserFriendfindWithParam(request.params(), std::move(done));
    };
    wiring.pageLoaded = [this](const core::Json& data) { model = FNFriendsModel::fromJson(data); };
    // Takes one page of rows, `replace` meaning that they start the list afresh. Only `dataArray`
    // is emptied then; `selectArray` stays, so a friend picked before a pull-down is marked again
    // when their row comes back.
    wiring.applyRows = [this](const core::Json& rows, bool replace) {
        auto friends = FNFriendInfoModel::arrayFromJson(rows);
        if (replace)
            dataArray.clear();
        // The pre-selection, once, for the first rows; after that the working selection marks.
        if (!m_preselectionApplied && !friends.empty()) {
            // An empty page does not use the pre-selection up. No tap can be lost by the
            // assignment, as there was no row to tap before.
            m_preselectionApplied = true;
            selectArray = selectDataArray;
        }
        for (auto& friendInfo : friends) {
            // With A and C in `selectArray`, a page of A, B, C is stored with marks 1, 0, 1.
            const bool chosen = std::any_of(selectArray.begin(), selectArray.end(),
                [&](const FNFriendInfoModel& other) { return other.friendUid == friendInfo.friendUid; });
            friendInfo.select = chosen ? 1 : 0;
            dataArray.push_back(std::move(friendInfo));
        }
        updateCounter();
    };
    wiring.pullDown = [this] { requestFriends(); };
    wiring.loadMore = [this] { loadMoreFriends(); };
    m_pager = FNListKit::make(*tableview, card, std::move(wiring));
}

// Page 1 stands in until the pager exists.
int64_t FNSelectFriendView::page() const { return m_pager ? m_pager->page() : 1; }

NetPagerFooterState FNSelectFriendView::footerState() const { return m_pager ? m_pager->footerState() : NetPagerFooterState::Hidden; }

// Before the first rows the working selection follows, so a confirm made that early returns these
// friends. After that `selectArray` is left alone and the user's choices stay.
void FNSelectFriendView::setSelectDataArray(const std::vector<FNFriendInfoModel>& friends)
{
    selectDataArray = friends;
    if (!m_preselectionApplied)
        selectArray = friends;
}

void FNSelectFriendView::requestFriends()
{
    if (m_pager)
        m_pager->refresh();
}

void FNSelectFriendView::loadMoreFriends()
{
    if (m_pager)
        m_pager->loadMore();
}

double FNSelectFriendView::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) { return pickerDp(65); }

// A recycled cell is filled and given its `block` anew on each call, so a tap reports the friend
// it shows now.
std::shared_ptr<ui::TableViewCell> FNSelectFriendView::cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path)
{
    auto cell = std::dynamic_pointer_cast<FNSelectFriendCell>(table.dequeueReusableCell(FNSelectFriendCell::reuseIdentifier, path));
    cell->selectionStyle = ui::TableViewCellSelectionStyle::None;
    cell->setModel(dataArray.at(static_cast<size_t>(path.row)));
    cell->block = [this](const FNFriendInfoModel& friendInfo, bool selected) { toggled(friendInfo, selected); };
    return cell;
}

void FNSelectFriendView::toggled(const FNFriendInfoModel& friendInfo, bool selected)
{
    // The row keeps the state last chosen when it scrolls out and back.
    for (auto& row : dataArray)
        if (row.friendUid == friendInfo.friendUid)
            row.select = selected ? 1 : 0;
    // Selecting appends, so the order is that of the taps: from A, B, C, turning A off and on
    // again gives B, C, A.
    if (selected)
        selectArray.push_back(friendInfo);
    else
        std::erase_if(selectArray, [&](const FNFriendInfoModel& other) { return other.friendUid == friendInfo.friendUid; });
    // Posted to the main run loop, so the label changes after the tap has been handled, not inside
    // the cell's callback.
    core::RunLoop::main().post(core::whileAlive(this, &FNSelectFriendView::updateCounter));
}

void FNSelectFriendView::updateCounter()
{
    if (titleSubLabel)
        titleSubLabel->setText("已选择" + std::to_string(selectArray.size()));
}

// The selection is handed over before the sheet closes, also when it is empty. With no callback
// set, the tap does nothing and the sheet stays open.
void FNSelectFriendView::confirm()
{
    if (!block)
        return;
    block(selectArray);
    dismiss();
}

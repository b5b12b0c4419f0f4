/*
 * Fills a two-section table, earned medals above the medal list, and ties a navigation bar switch
 * to a settings record held by the server. viewDidLoad builds the views and then starts two
 * independent requests, whose replies may arrive in either order. The medal reply passes through
 * setModel into the two vectors that the data source methods read. The settings reply fills
 * statusModel, which the switch needs before it can save anything.
 */
#include "firna/skiing/FNMyMedalVC.h"

#include "firna/common/ColorCategory.h"
#include "firna/common/DataTimeTool.h"
#include "firna/common/LPNoDataView.h"
#include "firna/common/ScreenScaling.h"
#include "firna/common/ViewToast.h"
#include "firna/net/ApiClients.h"
#include "firna/net/FNRequestErrorModel.h"
#include "firna/net/NetResponseEnvelope.h"
#include "firna/skiing/FNMyMedalCell.h"
#include "platform/core/RunLoop.h"
#include "platform/core/WhileAlive.h"
#include "platform/sdk/refresh/RefreshHeader.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <nlohmann/json.hpp>

void FNMyMedalVC::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    setTitle("我的勋章");

    rightView = ui::View::create(ui::Rect(0, 0, 110, 44));
    rightView->setIdentifier("rightView");
    auto caption = ui::Label::create(ui::Rect(0, 0, 60, 44));
    caption->setText("对外展示");
    caption->setTextColor(colorWithHexString("#1D253D"));
    caption->setFont(ui::Font::system(FNScaledFontSize(14)));
    rightView->addSubview(caption);
    statusSw = ui::Switch::create(ui::Rect(60, 8, 50, 22));
    statusSw->setIdentifier("statusSw");
    statusSw->onTintColor = baseColor(); // the app's green, as every other switch
    statusSw->addTarget(this, &FNMyMedalVC::switchChange, ui::ControlEvent::ValueChanged);
    rightView->addSubview(statusSw);
    navigationItem().setRightBarButtonItem(ui::BarButtonItem::createWithCustomView(rightView));

    tableview = ui::TableView::create(view()->bounds());
    tableview->setIdentifier("tableview");
    tableview->separatorStyle = ui::TableViewCellSeparatorStyle::None;
    tableview->setBackgroundColor(ui::Color::clear());
    tableview->keyboardDismissMode = ui::ScrollViewKeyboardDismissMode::OnDrag;
    tableview->setTableFooterView(ui::View::create());
    tableview->setDataSource(this);
    tableview->setDelegate(this);
    view()->addSubview(tableview);
    // Pulling down repeats the medal request only; the display settings are requested once, when
    // the view loads.
    refresh::RefreshHeader::attach(*tableview, refresh::RefreshHeader::create(core::whileAlive(this, [](FNMyMedalVC& self) {
        self.getUserMedalList();
    })));

    // Both requests come after the views are built, because their replies use tableview, rightView
    // and statusSw without a null check.
    getUserMedalList();
    getMedalShowStatus();
}

void FNMyMedalVC::getUserMedalList()
{
    apiClients().skiing.userMedalList(core::Json { { "userUid", "" } },
        core::whileAlive(this, [](FNMyMedalVC& self, bool success, const core::Json& reply) {
            // The refresh header is stopped before the reply is judged, so a failed request ends
            // the spinner too. On the first load no pull has taken place, yet the same path runs.
            if (auto* header = refresh::RefreshHeader::of(*self.tableview))
                header->endRefreshing();
            // A failure shows its message and leaves the medals already on screen as they were.
            if (auto problem = NetResponseEnvelope::failureMessage(success, reply))
                return self.showToast(*problem);
            self.setModel(FNMedalListModel::fromJson(NetResponseEnvelope::dataOf(reply)));
        }));
}

// Takes over a medal reply. The row counts and the cell lookups read myList and medalList rather
// than model, so both vectors have to be filled before reloadData makes the table ask for rows.
void FNMyMedalVC::setModel(const FNMedalListModel& value)
{
    model = value;
    medalList.clear();
    myList.clear();
    // The public-display switch is offered only to a user with medals.
    rightView->setHidden(model.list.empty());
    myList = model.list;
    if (!model.medalList.empty()) {
        medalList = model.medalList;
        tableview->reloadData();
        if (noDataView)
            noDataView->setHidden(true);
        return;
    }
    // Built the first time a reply brings an empty medal list; later replies hide or show this
    // same view. Its height is the table's at that moment.
    if (!noDataView) {
        noDataView = std::make_shared<LPNoDataView>(ui::Rect(0, 0, FNScreenWidth(), tableview->bounds().height()));
        tableview->insertSubview(noDataView, 0);
    }
    noDataView->setHidden(false);
    tableview->bringSubviewToFront(*noDataView);
}

void FNMyMedalVC::getMedalShowStatus()
{
    apiClients().account.userSetGetSet(core::Json::object(), core::whileAlive(this, [](FNMyMedalVC& self, bool success, const core::Json& reply) {
        if (auto problem = NetResponseEnvelope::failureMessage(success, reply))
            return self.showToast(*problem);
        const core::Json& data = NetResponseEnvelope::dataOf(reply);
        // A reply without an object leaves statusModel empty, and the switch then keeps refusing
        // changes.
        if (data.is_object())
            self.setStatusModel(FNMedalStatusModel::fromJson(data));
    }));
}

void FNMyMedalVC::setStatusModel(const FNMedalStatusModel& value)
{
    // Storing the record is what unlocks switchChange; the whole record is kept because a save
    // sends all of it back.
    statusModel = value;
    // Any value other than 0 counts as shown, while switchChange itself writes just 1 or 0.
    statusSw->setOn(value.medal != 0);
}

// Saves a toggle optimistically: the new value goes into statusModel first, the request carries
// that record, and the reply either confirms it or restores the earlier value.
void FNMyMedalVC::switchChange(ui::Switch& sender)
{
    // Settings are saved whole: without a loaded record there is nothing to save.
    if (!statusModel) {
        // The control has already flipped when this runs, so inverting it again returns it to
        // where the user found it.
        sender.setOn(!sender.isOn());
        return;
    }
    // Remembered for the rollback. With medal at 1, switching off writes 0 and sends it; if the
    // save fails, medal returns to 1 and the switch is turned on again.
    const int64_t before = statusModel->medal;
    statusModel->medal = sender.isOn() ? 1 : 0;
    apiClients().account.userSetSetSet(statusModel->toJson(), core::whileAlive(this, [before](FNMyMedalVC& self, bool success, const core::Json& reply) {
        if (!self.statusModel)
            return;
        // Two conditions must hold: the request itself went through and the envelope carries
        // status 200. A delivered reply with another status therefore rolls back, although the
        // message shown is still the server's own.
        bool saved = success && NetResponseEnvelope::statusOf(reply) == 200;
        self.showToast(success ? NetResponseEnvelope::msgOf(reply) : FNRequestErrorModel::failureText(reply));
        // What was not saved is not shown as saved: the switch and the settings go back.
        if (!saved)
            self.statusModel->medal = before;
        // The switch is set from statusModel in a later pass of the main loop, after the rollback
        // above. It reads the record at that time, not a value captured here, so it shows whatever
        // the record holds by then.
        core::RunLoop::main().post(core::whileAlive(&self, [](FNMyMedalVC& screen) {
            if (screen.statusModel)
                screen.statusSw->setOn(screen.statusModel->medal != 0);
        }));
    }));
}

long FNMyMedalVC::numberOfRowsInSection(ui::TableView&, long section)
{
    if (section == 0)
        return myList.empty() ? 1 : static_cast<long>(myList.size());
    return static_cast<long>(medalList.size());
}

std::shared_ptr<ui::TableViewCell> FNMyMedalVC::cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path)
{
    auto cell = FNBaseViewCell::cellWithTableView<FNMyMedalCell>(table);
    // This test must match the one in numberOfRowsInSection: the extra row has no element in
    // myList, so indexing the vector for it would read out of bounds.
    if (path.section == 0 && myList.empty()) {
        cell->setPlaceholderShown(true);
        return cell;
    }
    // Needed for a reused cell, which could still have the placeholder over its content.
    cell->setPlaceholderShown(false);
    if (path.section == 0) {
        const auto& medal = myList[static_cast<size_t>(path.row)];
        cell->setModel(medal);
        // setModel leaves the time label alone, so each branch sets it; otherwise a reused cell
        // could keep another medal's date.
        cell->setTimeText(DataTimeTool::worldTimeConverWithFormat("yyyy/MM/dd", medal.createTime) + " 获得");
    } else {
        cell->setModel(medalList[static_cast<size_t>(path.row)]);
        cell->setTimeText("未获得");
    }
    return cell;
}

std::shared_ptr<ui::View> FNMyMedalVC::viewForHeaderInSection(ui::TableView& table, long section)
{
    auto header = ui::View::create(ui::Rect(0, 0, table.bounds().width(), 55));
    auto title = ui::Label::create();
    title->setFont(ui::Font::boldSystem(FNScaledFontSize(16)));
    title->setTextColor(colorWithHexString("#1D253D"));
    if (section == 0) {
        header->setBackgroundColor(ui::Color::whiteColor());
        // Centres the 20-point icon in the 55-point header: (55 - 20) / 2.0 gives 17.5, and the
        // 2.0 keeps the half that integer division would drop.
        auto icon = ui::ImageView::create(ui::Rect(22, (55 - 20) / 2.0, 20, 20));
        icon->setImage(ui::Image::named("huixunzhang"));
        header->addSubview(icon);
        title->setText("我获得的勋章");
        title->setFrame(ui::Rect(50, 0, 200, 55));
    } else {
        header->setBackgroundColor(colorWithHexString("#F2F5F8"));
        title->setText("勋章列表");
        title->setFrame(ui::Rect(16, 0, 200, 55));
    }
    header->addSubview(title);
    return header;
}

void FNMyMedalVC::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) { table.deselectRowAtIndexPath(path, true); }

void FNMyMedalVC::showToast(const std::string& text)
{
    // Replies may carry an empty message, for which no toast is put up.
    if (!text.empty())
        showLoadingMeg(*view(), text, 1);
}

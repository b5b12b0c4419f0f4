#pragma once

#include "firna/base/FNBaseViewCell.h"
#include "firna/base/FNPagedListScreen.h"
#include "firna/coach/FNOwnList.h"
#include "firna/net/ApiClients.h"

#include "platform/core/NotificationCenter.h"
#include "platform/core/WhileAlive.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// A coach's own list of records (certificates, display videos): the add button under the table,
// twenty rows a page from one path, and a notification that loads page 1 again.
class FNOwnListScreen : public FNPagedListScreen {
protected:
    // The add button: opens the empty upload form.
    virtual void TouchSave(ui::Button& sender) = 0;

    template <class Row>
    void loadOwnList(const std::string& title, const std::string& addTitle, std::vector<Row>& rows, ApiPath path, std::string emptyText,
        std::function<void(const core::Json&)> pageLoaded, const std::string& reloadNotice)
    {
        setTitle(title);
        if (layer_Bg)
            layer_Bg->hidden = true;
        auto parts = FNMakeOwnListLayout(*view(), this, this, addTitle, core::whileAlive(this, [](FNOwnListScreen& self) { self.TouchSave(*self.addButton); }));
        addButton = parts.addButton;
        tableview = parts.table;
        FNListKit::Wiring wiring;
        wiring.fetch = [path](const NetPager::PageRequest& request, NetResponseHandle done) {
            apiClients().coach.send(path, request.params(), std::move(done));
        };
        wiring.applyRows = FNListKit::rowsInto(rows);
        wiring.pageLoaded = std::move(pageLoaded);
        wiring.emptyText = std::move(emptyText);
        loadList(std::move(wiring));
        m_pager->refresh();
        m_token = core::NotificationCenter::defaultCenter().addObserver(reloadNotice, [this](const core::Notification&) { refreshData(); });
    }

    // The row's cell of type Cell, showing `row` and not highlighted when tapped.
    template <class Cell, class Row>
    static std::shared_ptr<ui::TableViewCell> ownListCell(ui::TableView& table, const std::vector<Row>& rows, const ui::IndexPath& path)
    {
        auto cell = FNBaseViewCell::cellWithTableView<Cell>(table);
        cell->selectionStyle = ui::TableViewCellSelectionStyle::None;
        cell->setModel(rows.at(static_cast<size_t>(path.row)));
        return cell;
    }

private:
    std::shared_ptr<ui::Button> addButton;
};

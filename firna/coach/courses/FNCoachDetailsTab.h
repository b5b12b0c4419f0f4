#pragma once

#include "firna/base/FNBaseViewCell.h"
#include "firna/net/ApiPaths.h"

#include "platform/core/Json.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class NetPager;

// One tab of the coach page: a paged list of the coach's rows, asked with the coach's user id.
// A tab without the id waits for "CoachDetailPageUserUidGetSuccess".
class FNCoachDetailsTab : public ui::ViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    // Posted by the coach page with the coach's user id once its header has come.
    static constexpr const char* kUserUidNotice = "CoachDetailPageUserUidGetSuccess";

    std::string userUid; // set by the coach page once it knows the coach
    void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

    // For tests: whether the tab waits for the coach's id.
    struct TestView {
        bool observing;
    };
    TestView testView() const;

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    virtual ApiPath listPath() const = 0;
    virtual size_t takeRows(const core::Json& list, bool replace) = 0;
    virtual bool alwaysWaits() const { return false; } // the courses tab
    virtual bool whiteBackground() const { return false; }

    // The rows of a page added to `rows` (in place of them on `replace`); the count after.
    template <class Row>
    static size_t takeInto(std::vector<Row>& rows, const core::Json& list, bool replace)
    {
        if (replace)
            rows.clear();
        for (auto& row : Row::arrayFromJson(list))
            rows.push_back(std::move(row));
        return rows.size();
    }

    // A card of kind Cell for `row`, not highlighted when touched.
    template <class Cell, class Row>
    static std::shared_ptr<Cell> makeCell(ui::TableView& table, const Row& row)
    {
        auto cell = FNBaseViewCell::cellWithTableView<Cell>(table);
        cell->selectionStyle = ui::TableViewCellSelectionStyle::None;
        cell->setModel(row);
        return cell;
    }

    std::shared_ptr<ui::TableView> tableview;

private:
    // Page `page` with {"userUid": userUid}; nothing without the coach's id.
    void getList();
    void refresh();
    void coachDetailPageUserUidGetSuccess(const core::Notification& notification);
    void observe();
    void endWithoutCoach();
    std::shared_ptr<NetPager> m_pager;
    std::optional<core::ObserverToken> m_token;
};

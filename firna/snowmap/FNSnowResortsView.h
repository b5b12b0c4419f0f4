#pragma once

#include "firna/common/widgets/FNListKit.h"
#include "firna/snowmap/FNSnowResortsModel.h"
#include "platform/core/WhileAlive.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Window.h"

#include <functional>
#include <memory>
#include <vector>

class NetPager;

// What both resort pickers load: pages of 20 of "snowResorts/find" with the loading indicator,
// the list ending on a page of 9 or fewer and the footer hidden below 10 rows. The pages go into
// `rows` and `page` (both the picker's own, which holds the pager); the picker makes its list
// from this with the list kit, its problems as one-second toasts on the picker.
FNListKit::Wiring resortListWiring(std::vector<FNSnowResortsInfoModel>& rows, FNSnowResortsModel& page);

// The strip resort picker: a 165-point band with a two-column grid of resort names, loaded page
// by page from "snowResorts/find" (pull down from page 1, pull up for the next; a page of 9 or
// fewer ends the list). A tap on a name hands the resort to `selectItem`; a tap elsewhere on the
// picker (the dimmed area) calls `backGroundTapped`.
class FNSnowResortsView : public ui::View, public ui::CollectionViewDataSource, public ui::CollectionViewDelegate, public ui::GestureRecognizerDelegate {
public:
    static std::shared_ptr<FNSnowResortsView> initWithFrame(ui::Rect frame);
    explicit FNSnowResortsView(ui::Rect frame);

    std::function<void(const FNSnowResortsInfoModel&)> selectItem;
    std::function<void()> backGroundTapped;

    // For tests: the rows loaded so far and the pager that loads them.
    struct TestView {
        const std::vector<FNSnowResortsInfoModel>& dataArray;
        const NetPager& pager;
    };
    TestView testView() const { return { dataArray, *m_pager }; }

    // The picker as the forms and filters lay it over a screen: at `frame` in `host`, on a 50 %
    // black dim, made on first use and kept in `slot`, then shown on top. `picked` gets a chosen
    // resort, `dismissed` a tap on the dim; both are called only while `owner` lives.
    template <class Owner>
    static void showOver(std::shared_ptr<FNSnowResortsView>& slot, ui::View& host, ui::Rect frame, std::weak_ptr<Owner> owner,
        void (Owner::*picked)(const FNSnowResortsInfoModel&), void (Owner::*dismissed)())
    {
        if (!slot) {
            slot = initWithFrame(frame);
            slot->setIdentifier("snowResortsView");
            slot->setBackgroundColor(ui::Color::rgba(0, 0, 0, 0.5));
            slot->selectItem = core::whileAlive(owner, picked);
            slot->backGroundTapped = core::whileAlive(owner, dismissed);
            host.addSubview(slot);
        }
        if (ui::Window* window = host.window())
            window->endEditingBeneath(slot.get()); // the form's keyboard goes down before the grid shows
        slot->setFrame(frame);
        slot->setHidden(false);
        host.bringSubviewToFront(*slot);
    }

private:
    long numberOfItemsInSection(ui::CollectionView&, long) override { return static_cast<long>(dataArray.size()); }
    std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(ui::CollectionView&, const ui::IndexPath&) override;
    void didSelectItemAtIndexPath(ui::CollectionView&, const ui::IndexPath&) override;
    bool gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer&, const ui::Touch& touch) override;

    void layout();
    int64_t page() const;
    void getSnowListData();

    std::shared_ptr<ui::CollectionView> CollectionView;
    std::vector<FNSnowResortsInfoModel> dataArray;
    FNSnowResortsModel model;
    std::shared_ptr<NetPager> m_pager;
};

#pragma once

#include "platform/ui/CollectionView.h"

#include <functional>
#include <memory>
#include <string>

// A dropdown of 25 fixed placeholder items below an anchor (no screen opens it); it sends no
// request and hands nothing back.
class FNChooseSkiResortView : public ui::View, public ui::CollectionViewDataSource, public ui::CollectionViewDelegate {
public:
    static std::shared_ptr<FNChooseSkiResortView> initTitle(const std::string& title, ui::View& superV, std::function<void(const std::string&)> Click);

    void show();
    void dismiss();

private:
    long numberOfItemsInSection(ui::CollectionView&, long) override { return 25; }
    std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(ui::CollectionView&, const ui::IndexPath&) override;
    void didSelectItemAtIndexPath(ui::CollectionView&, const ui::IndexPath&) override;

    void updateUI();
    double panelHeight() const;

    double superViewY = 0;
    std::shared_ptr<ui::View> bgView, bottomBgView, alertView;
    std::shared_ptr<ui::CollectionView> collectionView;
    std::function<void(const std::string&)> block;
};

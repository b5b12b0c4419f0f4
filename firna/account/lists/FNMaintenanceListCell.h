#pragma once

#include "firna/account/lists/FNMaintenanceInfoModel.h"
#include "firna/base/FNBaseViewCell.h"

#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"

#include <memory>
#include <string>
#include <vector>

// A maintenance request in the history: time, state, text, the picture strip and, once
// processed, the staff's result.
class FNMaintenanceListCell : public FNBaseViewCell {
public:
    // For tests: the white card behind the request, and where the result area goes.
    struct TestView {
        const ui::View* card;
        double resultViewTopMagin;
    };
    TestView testView() const { return { m_card.get(), resultViewTopMagin }; }

    void setModel(const FNMaintenanceInfoModel& newModel);

    // The picture addresses of a request: `img` split at ",", empty pieces left out.
    static std::vector<std::string> pictureAddresses(const std::string& img);
    // The font of the request's text, which the row height is measured with.
    static ui::Font descFont();

    void awakeFromNib() override;
    void layoutSubviews() override;
    // The row's height at `width`: its usual height (the text's height plus 97 for a waiting
    // request, 247 otherwise, and 105 or 120 more with pictures), or, when what the card shows
    // needs more (a long answer), that card and the gap between rows.
    double fittingHeight(double width) override;

private:
    // The card's height for what it shows.
    double cardHeight(double width) const;
    // The usual height alone, whatever the answer holds.
    double usualHeight(double width) const;
    // The result area's height for its answer, wrapped at `textWidth` less its insets.
    double resultHeight(double textWidth) const;

    std::shared_ptr<ui::Label> timeLabel;
    std::shared_ptr<ui::Label> statusLabel;
    std::shared_ptr<ui::Label> descLabel;
    std::shared_ptr<ui::View> pictureView; // holds the picture strip
    std::shared_ptr<ui::View> resultView; // the result area
    std::shared_ptr<ui::Label> resultLabel;
    // Places the result area below the text (15) or below the pictures (135).
    double resultViewTopMagin = 15;
    FNMaintenanceInfoModel model;
    // The white card behind the request, as tall as its row less the gap between rows.
    std::shared_ptr<ui::View> m_card;
    std::shared_ptr<ui::Label> m_resultTitle;
};

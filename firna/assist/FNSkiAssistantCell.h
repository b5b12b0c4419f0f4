#pragma once

#include "firna/assist/FNLobbyListPage.h"
#include "firna/base/FNBaseViewCell.h"
#include "firna/coach/talent/FNTalentPostModels.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"

#include <memory>
#include <string>
#include <vector>

// A talent's service post as the lobby lists it: the poster (avatar button, name, sex icon), the
// title, the service-type chips, the time, the resort chips, a strip of pictures and the text.
// Each fill clears every area first, so a reused cell shows nothing of the post before.
class FNSkiAssistantCell : public FNBaseViewCell {
public:
    void setModel(const FNCoachTalentInfoModel& post);
    void awakeFromNib() override;
    void layoutSubviews() override;

    // The names of a post's resorts: for each id of `snowResortsId` in order, every entry of
    // `severVOList` with that id and a name.
    static std::vector<std::string> resortNames(const FNCoachTalentInfoModel& post);

    // With `wrapsResortChips` a chip that does not fit the rest of its row starts the next one,
    // 10 below, and the parts under the chips move down with them (the list grows the row by
    // `extraResortHeight`); only a chip wider than the whole row is shortened to it, its name
    // cut with "…". Without it the chips stay on one row, the last that fits shortened.
    bool wrapsResortChips = false;
    // The chips' frames, natural widths `widths`, in rows `room` wide: 37 high, 10 apart both
    // ways; a chip wider than `room` takes a row of its own at that width.
    static std::vector<ui::Rect> wrappedChipFrames(const std::vector<double>& widths, double room);
    // How much more than one row the wrapped resort chips of `post` take in a cell `cellWidth`
    // wide (0 when they fit one row).
    static double extraResortHeight(const FNCoachTalentInfoModel& post, double cellWidth);

private:
    // The chip of type `type` at (53 · index, 0) in `typeView`.
    void addTypeViewWithIndex(long index, const std::string& type);
    // A resort chip at (x, 0) in `snowView`; answers its right edge.
    double addSnowContentViewWithName(const std::string& name, double x);
    // Opens the poster's profile.
    void TouchPersonHeadImage(ui::Button& sender);

    std::shared_ptr<ui::Button> userIcon;
    std::shared_ptr<ui::Label> userName;
    std::shared_ptr<ui::ImageView> genderImg;
    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::View> typeView;
    std::shared_ptr<ui::Label> timeLabel;
    std::shared_ptr<ui::View> snowView;
    std::shared_ptr<ui::View> pictureView;
    std::shared_ptr<ui::Label> contentLabel;
    FNCoachTalentInfoModel model;

    // Each resort chip's whole name and its natural width: the row is fitted to the card's
    // width when the cell is laid out.
    std::vector<std::pair<std::string, double>> m_resortChips;
    // Lays the chips out in `snowView`; answers the height they take.
    double fitResortChips();
    static double chipWidth(const std::string& name);
};

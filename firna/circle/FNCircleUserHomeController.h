#pragma once

#include "firna/skiing/FNMedalListModel.h"
#include "firna/social/friends/FNUserHomeGrid.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Another user's circle page: that user's personal header (profile, counts, earned medals,
// follow and private-message buttons, back) above a two-column waterfall of the user's posts,
// twenty to a page from "user/getTouUserInfo" (the posts come in the profile's `pageVo`). A post
// opens its details; its like button, a follow and a pull-down load page 1 again.
class FNCircleUserHomeController : public FNUserHomeGrid {
public:
    ~FNCircleUserHomeController() override;

    void setUserUid(std::string uid) { m_userUid = std::move(uid); }
    const std::string& userUid() const { return m_userUid; }
    // The follow state as the opener knew it; the page shows the one its profile brings (`con`).
    void setConcern(int64_t value) { concern = value; }

    // The header's height: the signature wrapped at the screen width less 68 design points in
    // the 14-point system font, plus 257 design points, plus 44.
    static double headerHeightFor(const std::string& signature, double screenWidth);

    // For tests: the grid's own, and the medals as they arrived.
    struct TestView : FNUserHomeGrid::TestView {
        const FNMedalListModel& medalModel;
        const std::vector<std::string>& medalLists;
    };
    TestView testView() const { return { FNUserHomeGrid::testView(), medalModel, medalLists }; }

protected:
    void viewDidLoad() override;
    double headerHeightFor(const std::string& signature) const override;
    void configureHeader(FNPersonHemoHeadView& header) override;

private:
    void requestMedals();
    void followButtonClick();
    void chatButtonClick();

    FNMedalListModel medalModel;
    std::vector<std::string> medalLists;
    int64_t concern = 0;
    std::string m_userUid;
};

#pragma once

#include "firna/base/FNBaseViewCell.h"
#include "firna/base/FNBaseViewController.h"
#include "firna/coach/courses/FNUserServiceInfoModel.h"

#include "platform/core/Json.h"
#include "platform/core/Model.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace category {
class TitleBar;
class ListContainer;
}
class NetPager;

// A coach's persona record as others see it ("userPersonaInfo/findOne").
struct FNCoachHeaderDetailModel {
    std::string avatar;
    std::string createTime;
    int64_t itemId = 0; // JSON "id"
    std::string name;
    std::string phone;
    std::string sex; // "1" male, "2" female
    std::string signature;
    std::string skill; // "1" single board, "2" double, "3" both
    std::string userUid;
    std::string wxOpenid;
    FN_MODEL_DECLARE(FNCoachHeaderDetailModel)
};

struct FNCoachCertificateInfoModel {
    std::string url;
    std::string certInfo;
    std::string certName;
    std::string itemId; // JSON "id"
    std::string userUid;
    FN_MODEL_DECLARE(FNCoachCertificateInfoModel)
};

struct FNCoachVideoInfoModel {
    std::string url;
    std::string info;
    std::string name;
    std::string cover;
    std::string itemId; // JSON "id"
    std::string userUid;
    FN_MODEL_DECLARE(FNCoachVideoInfoModel)
};

// One of the coach's orders with the customer's rating.
struct FNCoachEvaluateInfoModel {
    int64_t star = 0;
    std::string url; // the customer's avatar
    std::string userName;
    std::string userUid;
    std::string appraise;
    std::string name;
    std::string finishTime;
    FN_MODEL_DECLARE(FNCoachEvaluateInfoModel)
};

// --- Cards

class FNCoachDetailsCourseCell : public FNBaseViewCell {
public:
    FNUserServiceInfoModel model;
    std::shared_ptr<ui::Label> titleLabel, dateLabel, priceLabel;
    std::shared_ptr<ui::View> snowLocationView, timeView;
    std::shared_ptr<ui::Button> bookButton;
    double timeViewHeight = 44;
    void setModel(const FNUserServiceInfoModel& course);
    void TouchToCorseDetailsVC(ui::Button& sender);
    void awakeFromNib() override;
    void layoutSubviews() override;
};

class FNCoachDetailsCertificateCell : public FNBaseViewCell {
public:
    FNCoachCertificateInfoModel model;
    std::shared_ptr<ui::Label> titleLabel, contentLabel;
    std::shared_ptr<ui::View> picContentView;
    void setModel(const FNCoachCertificateInfoModel& certificate);
    void awakeFromNib() override;
    void layoutSubviews() override;
};

class FNCoachDetailsVideoCell : public FNBaseViewCell {
public:
    FNCoachVideoInfoModel model;
    std::shared_ptr<ui::Label> titleLabel, contentLabel;
    std::shared_ptr<ui::Button> videoButton;
    std::function<void(const std::string& url)> touchVideoButtonClick;
    void setModel(const FNCoachVideoInfoModel& video);
    void videoButtonClickEvent(ui::Button& sender);
    void awakeFromNib() override;
    void layoutSubviews() override;
};

class FNCoachDetailsEvaluateCell : public FNBaseViewCell {
public:
    FNCoachEvaluateInfoModel model;
    std::shared_ptr<ui::ImageView> userIcon;
    std::shared_ptr<ui::Label> userName, userReviewLabel, timeLabel, evaluateLabel;
    std::shared_ptr<ui::View> starView; // the star row, replaced per evaluation
    void setModel(const FNCoachEvaluateInfoModel& evaluation);
    void awakeFromNib() override;
    void layoutSubviews() override;
};

// --- Tabs

// One tab of the coach page: a paged list of the coach's rows, asked with the coach's user id.
// A tab without the id waits for "CoachDetailPageUserUidGetSuccess".
class FNCoachDetailsTab : public ui::ViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    std::string userUid;
    std::shared_ptr<ui::TableView> tableview;
    int64_t page() const;
    bool isObserving() const { return m_token.has_value(); }
    // Page `page` with {"userUid": userUid}; nothing without the coach's id.
    void getList();
    void refresh();
    void coachDetailPageUserUidGetSuccess(const core::Notification& notification);
    void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    virtual const char* listPath() const = 0;
    virtual size_t takeRows(const core::Json& list, bool replace) = 0;
    virtual bool alwaysWaits() const { return false; } // the courses tab
    virtual bool whiteBackground() const { return false; }

private:
    void observe();
    void endWithoutCoach();
    std::shared_ptr<NetPager> m_pager;
    std::optional<core::ObserverToken> m_token;
};

class FNCoachDetailsCourseVC : public FNCoachDetailsTab {
public:
    std::vector<FNUserServiceInfoModel> ArrList;
    long numberOfRowsInSection(ui::TableView&, long) override { return static_cast<long>(ArrList.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override;

protected:
    const char* listPath() const override { return "serveRole/findServeList"; }
    size_t takeRows(const core::Json& list, bool replace) override;
    bool alwaysWaits() const override { return true; }
    bool whiteBackground() const override { return true; }
};

class FNCoachDetailsCertificateVC : public FNCoachDetailsTab {
public:
    std::vector<FNCoachCertificateInfoModel> ArrList;
    long numberOfRowsInSection(ui::TableView&, long) override { return static_cast<long>(ArrList.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override;

protected:
    const char* listPath() const override { return "userCert/findListUser"; }
    size_t takeRows(const core::Json& list, bool replace) override;
};

class FNCoachDetailsVideoVC : public FNCoachDetailsTab {
public:
    std::vector<FNCoachVideoInfoModel> ArrList;
    long numberOfRowsInSection(ui::TableView&, long) override { return static_cast<long>(ArrList.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override;

protected:
    const char* listPath() const override { return "userVideo/findListUser"; }
    size_t takeRows(const core::Json& list, bool replace) override;
};

class FNCoachDetailsEvaluateVC : public FNCoachDetailsTab {
public:
    std::vector<FNCoachEvaluateInfoModel> ArrList;
    long numberOfRowsInSection(ui::TableView&, long) override { return static_cast<long>(ArrList.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override;

protected:
    const char* listPath() const override { return "serveOrder/findList"; }
    size_t takeRows(const core::Json& list, bool replace) override;
};

// "教练详情": a coach's public page: the persona header, then the courses, certificates, display
// videos and evaluations in four tabs. Once the header has come, the coach's user id is posted
// as "CoachDetailPageUserUidGetSuccess" for the tabs that wait for it.
class FNCoachDetailsVC : public FNBaseViewController {
public:
    std::string userUid;
    FNCoachHeaderDetailModel hmodel;
    bool hasHeader = false;
    std::shared_ptr<ui::View> headerBlock;
    std::shared_ptr<ui::ImageView> userHead, userSex, userTitle;
    std::shared_ptr<ui::Label> userName, userSkill, userPhone, userIntro;
    std::shared_ptr<category::TitleBar> categoryView;
    std::shared_ptr<category::ListContainer> listContainerView;

    void getCoachDetailInfo();
    void setHmodel(const FNCoachHeaderDetailModel& header);
    // The tab the pager makes for `index`.
    std::shared_ptr<FNCoachDetailsTab> tabForIndex(long index);

protected:
    void viewDidLoad() override;
};

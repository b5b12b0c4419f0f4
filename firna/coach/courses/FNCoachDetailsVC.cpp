#include "firna/coach/courses/FNCoachDetailsVC.h"

#include "firna/base/ScreenLinks.h"
#include "firna/coach/FNCoachCenterInfoModel.h"
#include "firna/coach/courses/FNCourseCardParts.h"
#include "firna/coach/courses/FNServiceCells.h"
#include "firna/common/ColorCategory.h"
#include "firna/common/DeviceUtils.h"
#include "firna/common/FNSexIcon.h"
#include "firna/common/widgets/FNListChrome.h"
#include "firna/common/widgets/PhotoListUpload.h"
#include "firna/net/NetApiManager.h"
#include "firna/net/NetPager.h"
#include "firna/net/NetResponseEnvelope.h"
#include "platform/core/ModelMapping.h"
#include "platform/sdk/browser/PhotoBrowser.h"
#include "platform/sdk/category/CategoryTitleBar.h"
#include "platform/sdk/rating/StarRatingView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/VisibleViewController.h"

#include <cmath>

FN_MODEL_DEFINE(FNCoachHeaderDetailModel, avatar, createTime, itemId, name, phone, sex, signature, skill, userUid, wxOpenid)
FN_MODEL_DEFINE(FNCoachCertificateInfoModel, url, certInfo, certName, itemId, userUid)
FN_MODEL_DEFINE(FNCoachVideoInfoModel, url, info, name, cover, itemId, userUid)
FN_MODEL_DEFINE(FNCoachEvaluateInfoModel, star, url, userName, userUid, appraise, name, finishTime)

namespace {

double W() { return ui::Screen::main().width; }
int64_t integerOfText(const std::string& text) { return core::integerOf(core::Json(text), 0); }

// The height a text takes wrapped at the screen width − 30 in the system font 15 medium.
double textHeight(const std::string& text)
{
    return text.empty() ? 0 : std::ceil(ui::TextMetrics::measure(text, ui::Font::system(15, ui::FontWeight::Medium), W() - 30).height);
}

const char* const kUserUidNotice = "CoachDetailPageUserUidGetSuccess";

}

// --- Cards

void FNCoachDetailsCourseCell::awakeFromNib()
{
    titleLabel = addContentLabel("titleLabel", 17, "#1D253D");
    titleLabel->setFont(ui::Font::system(17, ui::FontWeight::Semibold));
    dateLabel = addContentLabel("dateLabel", 14, "#787C8B");
    priceLabel = addContentLabel("priceLabel", 18, "#FF4D4F");
    snowLocationView = ui::View::create();
    snowLocationView->setIdentifier("snowLocationView");
    contentView().addSubview(snowLocationView);
    timeView = ui::View::create();
    timeView->setIdentifier("timeView");
    contentView().addSubview(timeView);
    bookButton = ui::Button::create(ui::ButtonType::Custom);
    bookButton->setIdentifier("bookButton");
    bookButton->setTitle("立即预约");
    bookButton->setTitleColor(ui::Color::whiteColor());
    bookButton->setBackgroundColor(baseColor());
    bookButton->layer().cornerRadius = 16;
    bookButton->addTarget(this, &FNCoachDetailsCourseCell::TouchToCorseDetailsVC, ui::ControlEvent::TouchUpInside);
    contentView().addSubview(bookButton);
}

void FNCoachDetailsCourseCell::setModel(const FNUserServiceInfoModel& course)
{
    model = course;
    titleLabel->setText(course.title);
    dateLabel->setText(FNMyServiceListCell::dayText(course.startTime, course.endTime));
    priceLabel->setText(FNPriceText(course.priceFen()));
    std::vector<std::string> names;
    for (const auto& resort : course.listVOS)
        names.push_back(resort.name);
    FNFillResortChips(*snowLocationView, names, W());
    std::vector<std::pair<std::string, std::string>> slots;
    for (const auto& slot : course.dateTimesVOList)
        slots.emplace_back(slot.startTime, slot.endTime);
    FNFillTimeSlotGrid(*timeView, slots);
    timeViewHeight = FNTimeSlotAreaHeight(slots.size());
    bookButton->setTag(static_cast<int>(course.itemId));
    setNeedsLayout();
}

void FNCoachDetailsCourseCell::layoutSubviews()
{
    FNBaseViewCell::layoutSubviews();
    const double width = contentView().bounds().width() - 30;
    titleLabel->setFrame({ 15, 15, width, 24 });
    dateLabel->setFrame({ 15, 45, width, 20 });
    snowLocationView->setFrame({ 15, 72, width, 32 });
    timeView->setFrame({ 15, 110, width, timeViewHeight });
    priceLabel->setFrame({ 15, 110 + timeViewHeight + 40, width - 100, 26 });
    bookButton->setFrame({ 15 + width - 90, 110 + timeViewHeight + 37, 90, 32 });
}

void FNCoachDetailsCourseCell::TouchToCorseDetailsVC(ui::Button&)
{
    if (auto& make = ScreenLinks::shared().courseDetails)
        ScreenLinks::pushOnTop(make(model));
}

void FNCoachDetailsCertificateCell::awakeFromNib()
{
    titleLabel = addContentLabel("titleLabel", 16, "#1D253D");
    titleLabel->setFont(ui::Font::system(16, ui::FontWeight::Semibold));
    contentLabel = addContentLabel("contentLabel", 15, "#1D253D");
    contentLabel->setFont(ui::Font::system(15, ui::FontWeight::Medium));
    contentLabel->setNumberOfLines(0);
    picContentView = ui::View::create();
    picContentView->setIdentifier("picContentView");
    contentView().addSubview(picContentView);
}

void FNCoachDetailsCertificateCell::setModel(const FNCoachCertificateInfoModel& certificate)
{
    model = certificate;
    titleLabel->setText(certificate.certName);
    contentLabel->setText(certificate.certInfo);
    for (auto& child : std::vector(picContentView->subviews()))
        child->removeFromSuperview();
    const auto urls = photopicker::splitUrls(certificate.url);
    auto strip = ui::ScrollView::create({ 0, 0, W() - 30, 90 });
    strip->setIdentifier("pictureStrip");
    strip->contentInsetAdjustmentBehavior = ui::ContentInsetAdjustmentBehavior::Never;
    for (size_t i = 0; i < urls.size(); ++i) {
        auto picture = ui::ImageView::create({ 100 * static_cast<double>(i) + 5, 0, 90, 90 });
        picture->setIdentifier("certificatePicture");
        picture->layer().cornerRadius = 8;
        picture->setClipsToBounds(true);
        picture->setImageWithURL(urls[i]);
        strip->addSubview(picture);
    }
    strip->setContentSize({ 100 * static_cast<double>(urls.size()) + 5, 90 });
    picContentView->addSubview(strip);
    setNeedsLayout();
}

void FNCoachDetailsCertificateCell::layoutSubviews()
{
    FNBaseViewCell::layoutSubviews();
    const double width = W() - 30;
    titleLabel->setFrame({ 15, 15, width, 24 });
    const double text = textHeight(model.certInfo);
    contentLabel->setFrame({ 15, 45, width, text });
    picContentView->setFrame({ 15, 45 + text + 10, width, 90 });
}

void FNCoachDetailsVideoCell::awakeFromNib()
{
    titleLabel = addContentLabel("titleLabel", 16, "#1D253D");
    titleLabel->setFont(ui::Font::system(16, ui::FontWeight::Semibold));
    contentLabel = addContentLabel("contentLabel", 14, "#787C8B");
    videoButton = ui::Button::create(ui::ButtonType::Custom);
    videoButton->setIdentifier("videoButton");
    videoButton->layer().cornerRadius = 8;
    videoButton->setClipsToBounds(true);
    videoButton->addTarget(this, &FNCoachDetailsVideoCell::videoButtonClickEvent, ui::ControlEvent::TouchUpInside);
    contentView().addSubview(videoButton);
}

void FNCoachDetailsVideoCell::setModel(const FNCoachVideoInfoModel& video)
{
    model = video;
    titleLabel->setText(video.name);
    contentLabel->setText(video.info);
    videoButton->setBackgroundImageWithURL(video.cover, ui::ControlState::Normal);
}

void FNCoachDetailsVideoCell::videoButtonClickEvent(ui::Button&)
{
    if (touchVideoButtonClick)
        touchVideoButtonClick(model.url);
}

void FNCoachDetailsVideoCell::layoutSubviews()
{
    FNBaseViewCell::layoutSubviews();
    const double height = contentView().bounds().height();
    videoButton->setFrame({ 15, 12, std::ceil(W() * 0.4), height - 24 });
    const double x = 15 + std::ceil(W() * 0.4) + 12, width = W() - x - 15;
    titleLabel->setFrame({ x, 16, width, 24 });
    contentLabel->setFrame({ x, 46, width, 40 });
}

void FNCoachDetailsEvaluateCell::awakeFromNib()
{
    userIcon = addContentAvatar();
    userName = addContentLabel("userName", 15, "#1D253D");
    userReviewLabel = addContentLabel("userReviewLabel", 14, "#787C8B");
    userReviewLabel->setText("评分");
    timeLabel = addContentLabel("timeLabel", 13, "#787C8B");
    evaluateLabel = addContentLabel("evaluateLabel", 15, "#1D253D");
    evaluateLabel->setFont(ui::Font::system(15, ui::FontWeight::Medium));
    evaluateLabel->setNumberOfLines(0);
}

void FNCoachDetailsEvaluateCell::setModel(const FNCoachEvaluateInfoModel& evaluation)
{
    model = evaluation;
    if (starView)
        starView->removeFromSuperview();
    auto stars = rating::StarRatingView::create("xingji_StarView2", "xingji_StarView", static_cast<long>(evaluation.star), 8, 18);
    starView = stars;
    contentView().addSubview(starView);
    userName->setText(evaluation.name);
    userIcon->setImageWithURL(evaluation.url, ui::Image::named("DefaultAvatar"));
    timeLabel->setText(evaluation.finishTime.empty() ? std::string("发表于:        ") : "发表于: " + evaluation.finishTime);
    evaluateLabel->setText(evaluation.appraise);
    setNeedsLayout();
}

void FNCoachDetailsEvaluateCell::layoutSubviews()
{
    FNBaseViewCell::layoutSubviews();
    userIcon->setFrame({ 15, 15, 44, 44 });
    userIcon->layer().cornerRadius = 22;
    userName->setFrame({ 70, 18, W() - 85, 20 });
    timeLabel->setFrame({ 70, 42, W() - 85, 18 });
    userReviewLabel->setFrame({ 15, 75, 30, 22 });
    if (starView) {
        const auto size = static_cast<rating::StarRatingView&>(*starView).intrinsicSize();
        starView->setFrame({ userReviewLabel->frame().maxX() + 8, userReviewLabel->frame().midY() - size.height / 2, size.width, size.height });
    }
    evaluateLabel->setFrame({ 15, 110, W() - 30, textHeight(model.appraise) });
}

// --- Tabs

void FNCoachDetailsTab::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    tableview = FNListChrome::makeTable(*view(), view()->bounds(), this);
    tableview->setBackgroundColor(whiteBackground() ? ui::Color::whiteColor() : ui::Color::clear());
    m_pager = NetPager::create(20, [path = std::string(listPath())](const NetPager::PageRequest& request, NetResponseHandle done) {
        NetApiManager::commonReuqestWithUrl(path, request.params(), NetRequestTypePOST, true, std::move(done));
    });
    m_pager->applyRows = [this](const core::Json& list, bool replace) { m_pager->setRowCount(takeRows(list, replace)); };
    FNListChrome::installTable(
        *m_pager, *tableview, *view(), [this] { refresh(); }, [this] { getList(); });
    if (alwaysWaits() || userUid.empty())
        return observe();
    refresh();
}

void FNCoachDetailsTab::viewDidLayoutSubviews()
{
    if (tableview)
        tableview->setFrame(view()->bounds());
}

void FNCoachDetailsTab::observe()
{
    m_token.emplace(core::NotificationCenter::defaultCenter().addObserver(kUserUidNotice,
        [this](const core::Notification& notification) { coachDetailPageUserUidGetSuccess(notification); }));
}

int64_t FNCoachDetailsTab::page() const { return m_pager ? m_pager->page() : 1; }

void FNCoachDetailsTab::getList()
{
    if (userUid.empty())
        return endWithoutCoach();
    m_pager->setFilters(core::Json { { "userUid", userUid } });
    m_pager->loadMore();
}

void FNCoachDetailsTab::refresh()
{
    if (userUid.empty())
        return endWithoutCoach();
    m_pager->setFilters(core::Json { { "userUid", userUid } });
    m_pager->refresh();
}

void FNCoachDetailsTab::endWithoutCoach()
{
    // Without the coach there is nothing to ask for: the pull just ends.
    if (m_pager->endRefreshing)
        m_pager->endRefreshing();
}

void FNCoachDetailsTab::coachDetailPageUserUidGetSuccess(const core::Notification& notification)
{
    if (const auto* uid = notification.objectAs<std::string>())
        userUid = *uid;
    refresh();
}

void FNCoachDetailsTab::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) { table.deselectRowAtIndexPath(path, true); }

namespace {

template <class Row>
size_t takeInto(std::vector<Row>& rows, const core::Json& list, bool replace)
{
    if (replace)
        rows.clear();
    for (auto& row : Row::arrayFromJson(list))
        rows.push_back(std::move(row));
    return rows.size();
}

template <class Cell, class Row>
std::shared_ptr<Cell> makeCell(ui::TableView& table, const Row& row)
{
    auto cell = FNBaseViewCell::cellWithTableView<Cell>(table);
    cell->selectionStyle = ui::TableViewCellSelectionStyle::None;
    cell->setModel(row);
    return cell;
}

}

size_t FNCoachDetailsCourseVC::takeRows(const core::Json& list, bool replace) { return takeInto(ArrList, list, replace); }
size_t FNCoachDetailsCertificateVC::takeRows(const core::Json& list, bool replace) { return takeInto(ArrList, list, replace); }
size_t FNCoachDetailsVideoVC::takeRows(const core::Json& list, bool replace) { return takeInto(ArrList, list, replace); }
size_t FNCoachDetailsEvaluateVC::takeRows(const core::Json& list, bool replace) { return takeInto(ArrList, list, replace); }

std::shared_ptr<ui::TableViewCell> FNCoachDetailsCourseVC::cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path)
{
    return makeCell<FNCoachDetailsCourseCell>(table, ArrList.at(static_cast<size_t>(path.row)));
}

double FNCoachDetailsCourseVC::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path)
{
    const auto r = std::ceil(static_cast<double>(ArrList.at(static_cast<size_t>(path.row)).dateTimesVOList.size()) / 2);
    return r > 0 ? 218 + 29 * r : 247;
}

std::shared_ptr<ui::TableViewCell> FNCoachDetailsCertificateVC::cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path)
{
    return makeCell<FNCoachDetailsCertificateCell>(table, ArrList.at(static_cast<size_t>(path.row)));
}

double FNCoachDetailsCertificateVC::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path)
{
    return textHeight(ArrList.at(static_cast<size_t>(path.row)).certInfo) + std::ceil(W() * 164 / 375);
}

std::shared_ptr<ui::TableViewCell> FNCoachDetailsVideoVC::cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path)
{
    auto cell = makeCell<FNCoachDetailsVideoCell>(table, ArrList.at(static_cast<size_t>(path.row)));
    cell->touchVideoButtonClick = [this](const std::string& url) {
        auto browser = browser::PhotoBrowser::create({ browser::BrowserItem { url, "" } });
        browser->autoPlayCount = 1;
        if (auto* navigation = navigationController() ? navigationController() : ui::visibleViewController()->navigationController())
            browser->showInView(*navigation->view());
        else
            browser->showInWindow();
    };
    return cell;
}

double FNCoachDetailsVideoVC::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) { return std::ceil(W() * 172 / 375); }

std::shared_ptr<ui::TableViewCell> FNCoachDetailsEvaluateVC::cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path)
{
    return makeCell<FNCoachDetailsEvaluateCell>(table, ArrList.at(static_cast<size_t>(path.row)));
}

double FNCoachDetailsEvaluateVC::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path)
{
    const auto& appraise = ArrList.at(static_cast<size_t>(path.row)).appraise;
    return appraise.empty() ? 165 : textHeight(appraise) + 180;
}

// --- The page

void FNCoachDetailsVC::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    setTitle("教练详情");
    if (layer_Bg)
        layer_Bg->hidden = true;
    view()->setBackgroundColor(colorWithHexString("#F9FBFC"));
    const auto& screen = ui::Screen::main();
    const double top = DeviceUtils::StatusBarHeight() + 44;
    headerBlock = ui::View::create({ 0, top, W(), 190 });
    headerBlock->setIdentifier("headerBlock");
    view()->addSubview(headerBlock);
    userHead = ui::ImageView::create({ 20, 16, 84, 84 });
    userHead->setIdentifier("userHead");
    headerBlock->addSubview(userHead);
    auto label = [&](const char* identifier, double y, double size, const char* colour) {
        auto l = ui::Label::create({ 118, y, W() - 138, size + 6 });
        l->setIdentifier(identifier);
        l->setFont(ui::Font::system(size));
        l->setTextColor(colorWithHexString(colour));
        headerBlock->addSubview(l);
        return l;
    };
    userName = label("userName", 20, 20, "#1D253D");
    userSex = ui::ImageView::create({ 118, 52, 16, 16 });
    userSex->setIdentifier("userSex");
    headerBlock->addSubview(userSex);
    userTitle = ui::ImageView::create({ 140, 50, 60, 20 });
    headerBlock->addSubview(userTitle);
    userSkill = label("userSkill", 76, 14, "#787C8B");
    userPhone = label("userPhone", 100, 14, "#787C8B");
    userIntro = label("userIntro", 130, 14, "#1D253D");
    userIntro->setFrame({ 20, 130, W() - 40, 50 });
    userIntro->setNumberOfLines(2);

    categoryView = category::TitleBar::create({ 0, headerBlock->frame().maxY(), W(), 50 }, { "课程服务", "个人证书", "展示视频", "用户评价" });
    categoryView->setIdentifier("categoryView");
    categoryView->setBackgroundColor(ui::Color::whiteColor());
    categoryView->titleColor = colorWithHexString("#787C8B");
    categoryView->titleSelectedColor = colorWithHexString("#1D253D");
    categoryView->titleFontSize = W() == 320 ? 13 : W() == 375 ? 15
                                                               : 17;
    categoryView->cellWidthZoomEnabled = true;
    categoryView->indicatorColor = colorWithHexString("#1D253D");
    categoryView->reload();
    view()->addSubview(categoryView);
    const double listTop = categoryView->frame().maxY();
    std::weak_ptr<FNCoachDetailsVC> weak = weakSelf(this);
    listContainerView = category::ListContainer::create({ 0, listTop, W(), screen.height - listTop }, 4,
        [weak](long index) -> std::shared_ptr<ui::ViewController> {
            auto self = weak.lock();
            return self ? self->tabForIndex(index) : nullptr;
        });
    listContainerView->setIdentifier("listContainerView");
    view()->addSubview(listContainerView);
    categoryView->setListContainer(listContainerView.get());
    listContainerView->showPage(0);
    getCoachDetailInfo();
}

std::shared_ptr<FNCoachDetailsTab> FNCoachDetailsVC::tabForIndex(long index)
{
    std::shared_ptr<FNCoachDetailsTab> tab;
    switch (index) {
    case 0:
        tab = std::make_shared<FNCoachDetailsCourseVC>();
        break;
    case 1:
        tab = std::make_shared<FNCoachDetailsCertificateVC>();
        break;
    case 2:
        tab = std::make_shared<FNCoachDetailsVideoVC>();
        break;
    default:
        tab = std::make_shared<FNCoachDetailsEvaluateVC>();
        break;
    }
    if (index != 0 && hasHeader)
        tab->userUid = hmodel.userUid;
    tab->view(); // the tab loads as it is made
    return tab;
}

void FNCoachDetailsVC::getCoachDetailInfo()
{
    std::weak_ptr<FNCoachDetailsVC> weak = weakSelf(this);
    NetApiManager::commonReuqestWithUrl("userPersonaInfo/findOne", core::Json { { "userUid", userUid } }, NetRequestTypePOST, true,
        [weak](bool success, const core::Json& reply) {
            auto self = weak.lock();
            if (!self || self->toastRequestProblem(success, reply))
                return;
            self->setHmodel(FNCoachHeaderDetailModel::fromJson(NetResponseEnvelope::dataOf(reply)));
        });
}

void FNCoachDetailsVC::setHmodel(const FNCoachHeaderDetailModel& header)
{
    hmodel = header;
    hasHeader = true;
    userHead->setImageWithURL(header.avatar, ui::Image::named("DefaultAvatar"));
    userHead->layer().cornerRadius = 42;
    userHead->setClipsToBounds(true);
    userName->setText(header.name);
    userSex->setImage(FNSexIcon(header.sex));
    userSkill->setText("");
    if (auto skill = FNSkillText(integerOfText(header.skill)))
        userSkill->setText("技能: " + *skill);
    userPhone->setText(header.phone.empty() ? std::string("联系电话:") : "联系电话：" + header.phone);
    userIntro->setText(header.signature);
    core::NotificationCenter::defaultCenter().post(kUserUidNotice, header.userUid);
}

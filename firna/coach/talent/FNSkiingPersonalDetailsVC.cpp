#include "firna/coach/talent/FNSkiingPersonalDetailsVC.h"

#include "firna/coach/talent/FNPostTimeText.h"
#include "firna/coach/talent/FNTalentServiceType.h"
#include "firna/coach/talent/FNTheContentPostDetailsVC.h"
#include "firna/common/ButtonClickRange.h"
#include "firna/common/ColorCategory.h"
#include "firna/common/FNSexIcon.h"
#include "firna/common/widgets/FNListChrome.h"
#include "firna/common/widgets/FNPictureStrip.h"
#include "firna/common/widgets/PhotoListUpload.h"
#include "firna/net/NetApiManager.h"
#include "firna/net/NetPager.h"
#include "firna/net/NetResponseEnvelope.h"
#include "platform/core/Json.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextMetrics.h"

#include <cmath>

namespace {

double s(double n) { return std::ceil(ui::Screen::main().width * n / 375); }
int64_t integerOfText(const std::string& text) { return core::integerOf(core::Json(text), 0); }

}

// --- The post cell

void FNSkiingPersonalDetailsCell::awakeFromNib()
{
    addCard();
    titleLabel = addContentLabel("titleLabel", 17, "#1D253D");
    titleLabel->setFont(ui::Font::system(17, ui::FontWeight::Semibold));
    timeLabel = addContentLabel("timeLabel", 14, "#787C8B");
    typeView = ui::View::create();
    typeView->setIdentifier("typeView");
    contentView().addSubview(typeView);
    contentLabel = addContentLabel("contentLabel", 14, "#1D253D");
    contentLabel->setNumberOfLines(2);
    snowView = ui::View::create();
    snowView->setIdentifier("snowView");
    snowView->setClipsToBounds(true);
    contentView().addSubview(snowView);
    pictureView = ui::View::create();
    pictureView->setIdentifier("pictureView");
    contentView().addSubview(pictureView);
}

void FNSkiingPersonalDetailsCell::setModel(const FNTalentCenterInfoModel& post)
{
    model = post;
    titleLabel->setText(post.title);
    // A reused cell keeps nothing of the post it showed before: a post of another time kind
    // shows no time, one without resorts or pictures none.
    timeLabel->setText(FNPostTimeText(integerOfText(post.typeTime), post.startTime, post.endTime).value_or(""));
    FNFillServiceTypeTags(*typeView, post.type);
    contentLabel->setText(post.content);

    std::vector<std::string> names;
    for (const auto& resort : post.listVOS)
        if (!resort.name.empty())
            names.push_back(resort.name);
    for (auto& child : std::vector(snowView->subviews()))
        child->removeFromSuperview();
    if (!names.empty()) {
        const ui::Font font = ui::Font::system(15, ui::FontWeight::Medium);
        double x = 0;
        for (const auto& name : names) {
            const double width = ui::TextMetrics::measure(name, font, 0).width + 24;
            auto chip = ui::Button::create(ui::ButtonType::Custom, { x, 0, width, 37 });
            chip->setIdentifier("resortChip");
            chip->setTitle(name);
            chip->titleLabel().setFont(font);
            chip->setTitleColor(colorWithHexString("#1D253D"));
            chip->setBackgroundColor(colorWithHexString("#F2F5F8"));
            chip->layer().cornerRadius = 5;
            chip->setClipsToBounds(true);
            snowView->addSubview(chip);
            x += width + 10;
        }
    }

    for (auto& child : std::vector(pictureView->subviews()))
        child->removeFromSuperview();
    const auto pictures = photopicker::splitUrls(post.url);
    if (!pictures.empty()) {
        auto strip = ui::ScrollView::create(pictureView->bounds());
        strip->setIdentifier("pictureStrip");
        strip->showsHorizontalScrollIndicator = false;
        strip->contentInsetAdjustmentBehavior = ui::ContentInsetAdjustmentBehavior::Never;
        strip->setContentSize({ 102 * static_cast<double>(pictures.size()), 90 });
        FNFillPictureStrip(*strip, post.url);
        pictureView->addSubview(strip);
    }
    setNeedsLayout();
}

void FNSkiingPersonalDetailsCell::layoutSubviews()
{
    FNBaseViewCell::layoutSubviews();
    placeCard(6);
    const double left = 30, width = contentView().bounds().width() - 60;
    titleLabel->setFrame({ left, 18, width, 24 });
    timeLabel->setFrame({ left, 46, width - 170, 20 });
    typeView->setFrame({ left + width - 152, 45, 152, 22 });
    contentLabel->setFrame({ left, 72, width, 40 });
    snowView->setFrame({ left, 118, width, 37 });
    pictureView->setFrame({ left, 165, width, 90 });
    for (const auto& child : pictureView->subviews())
        child->setFrame(pictureView->bounds());
}

// --- The profile

void FNSkiingPersonalDetailsVC::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    setTitle("达人主页");
    if (layer_Bg)
        layer_Bg->hidden = true;
    view()->setBackgroundColor(colorWithHexString("#F9FBFC"));
    const auto& screen = ui::Screen::main();
    const double W = screen.width;
    const double top = screen.width >= 375 && screen.height >= 812 ? 88 : 64;

    personHeadView = ui::View::create({ 0, top, W, s(192) });
    personHeadView->setIdentifier("personHeadView");
    personHeadView->setBackgroundColor(ui::Color::clear());
    view()->addSubview(personHeadView);
    userIcon = ui::ImageView::create({ 20, 20, 84, 84 });
    userIcon->setIdentifier("userIcon");
    personHeadView->addSubview(userIcon);
    userName = ui::Label::create({ 118, 26, W - 138, 26 });
    userName->setIdentifier("userName");
    userName->setFont(ui::Font::system(20, ui::FontWeight::Semibold));
    userName->setTextColor(colorWithHexString("#1D253D"));
    personHeadView->addSubview(userName);
    genderImg = ui::ImageView::create({ 118, 60, 16, 16 });
    genderImg->setIdentifier("genderImg");
    personHeadView->addSubview(genderImg);
    typeContentView = ui::View::create({ 142, 57, W - 162, 22 });
    typeContentView->setIdentifier("typeContentView");
    personHeadView->addSubview(typeContentView);
    userSignature = ui::Label::create({ 20, 118, W - 40, 40 });
    userSignature->setIdentifier("userSignature");
    userSignature->setNumberOfLines(2);
    userSignature->setFont(ui::Font::system(14));
    userSignature->setTextColor(colorWithHexString("#787C8B"));
    personHeadView->addSubview(userSignature);
    personDetaillsBtn = ui::Button::create(ui::ButtonType::Custom, { W - 100, 160, 80, 24 });
    personDetaillsBtn->setIdentifier("personDetaillsBtn");
    personDetaillsBtn->setTitle("详情");
    personDetaillsBtn->setImage(ui::Image::named("arrow_right"));
    personDetaillsBtn->setTitleColor(colorWithHexString("#787C8B"));
    // The title first, its picture 4 points to the right (measured, so the arrow never covers a
    // character).
    layoutButtonTitleImageEdgeInsetsWithStyle(*personDetaillsBtn, 0, 4);
    personHeadView->addSubview(personDetaillsBtn);

    const double tableTop = top + s(192);
    tableview = FNListChrome::makeTable(*view(), { 0, tableTop, W, screen.height - tableTop }, this);
    tableview->setBackgroundColor(colorWithHexString("#F2F5F8"));
    const std::string uid = userUid;
    m_pager = FNListChrome::makeTablePager(
        *tableview, *view(), ArrList, [](const NetPager::PageRequest& request, NetResponseHandle done) { NetApiManager::commonReuqestWithUrl("serveRole/findListAll", request.params(), NetRequestTypePOST, true, std::move(done)); }, core::Json { { "userUid", uid } }, [this](const core::Json& data) { model = FNTalentCenterListModel::fromJson(data); });
    if (userUid.empty())
        return; // nobody to show
    std::weak_ptr<FNSkiingPersonalDetailsVC> weak = weakSelf(this);
    NetApiManager::commonReuqestWithUrl("userPersonaInfo/findOneTalent", core::Json { { "userUid", userUid } }, NetRequestTypePOST, true,
        [weak](bool success, const core::Json& reply) {
            auto self = weak.lock();
            if (!self || self->toastRequestProblem(success, reply))
                return;
            self->setHeader(FNTalentPersonInfoModel::fromJson(NetResponseEnvelope::dataOf(reply)));
        });
    m_pager->refresh();
}

int64_t FNSkiingPersonalDetailsVC::page() const { return m_pager ? m_pager->page() : 1; }

void FNSkiingPersonalDetailsVC::setHeader(const FNTalentPersonInfoModel& person)
{
    hModel = person;
    userIcon->setImageWithURL(person.avatar, ui::Image::named("DefaultAvatar"));
    userIcon->layer().cornerRadius = 42;
    userIcon->setClipsToBounds(true);
    setTitle(person.name);
    userName->setText(person.name);
    genderImg->setImage(FNSexIcon(person.sex));
    FNFillServiceTypeTags(*typeContentView, person.roleType);
    userSignature->setText(person.signature);
}

std::shared_ptr<ui::TableViewCell> FNSkiingPersonalDetailsVC::cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path)
{
    auto cell = FNBaseViewCell::cellWithTableView<FNSkiingPersonalDetailsCell>(table);
    cell->selectionStyle = ui::TableViewCellSelectionStyle::None;
    cell->setModel(ArrList.at(static_cast<size_t>(path.row)));
    return cell;
}

void FNSkiingPersonalDetailsVC::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path)
{
    table.deselectRowAtIndexPath(path, true);
    auto details = std::make_shared<FNTheContentPostDetailsVC>();
    details->itemId = ArrList.at(static_cast<size_t>(path.row)).itemId;
    if (auto* navigation = navigationController())
        navigation->pushViewController(details, true);
}

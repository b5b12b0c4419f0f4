/*
 * Composes a post from a title, a text, pictures or one video, and optional co-creators, and sends
 * it. The photo manager holds the selection; the grid reports changes to photoViewChangeComplete,
 * which keeps `PhotoModelList` and the cover in step with it. The send button checks the form and
 * then takes one of two routes, sendVideo or sendPictures. Both upload their files first and meet
 * in requestinsertcircleWithParam, which creates the post, leaves the screen and announces the new
 * post. A failure on the way ends in a toast and leaves the form as it is.
 */
#include "firna/circle/FNAddCircleVC.h"

#include "firna/circle/FNSelectFriendView.h"
#include "firna/common/ColorCategory.h"
#include "firna/common/DeviceUtils.h"
#include "firna/common/ImageAddressPolicy.h"
#include "firna/common/ScreenScaling.h"
#include "firna/common/TextViewExtension.h"
#include "firna/common/ViewToast.h"
#include "firna/common/ZKTools.h"
#include "firna/common/widgets/PhotoPickerController.h"
#include "firna/foundation/LPUserDefaults.h"
#include "firna/net/ApiClients.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Text.h"
#include "platform/core/WhileAlive.h"
#include "platform/sdk/media/Video.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/VisibleViewController.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace {

double composerDp(double length) { return FNScaledLength(length); }
const char* kComposerInk = "#1D253D";
constexpr int kCoverTag = 1000;

// Knows the all-lowercase and all-uppercase endings; "clip.Mp4" counts as something else and goes
// to conversion. The length test comes first because size() - 4 would wrap around for a shorter
// text.
bool endsWithMp4(const std::string& text)
{
    return text.size() >= 4 && (text.compare(text.size() - 4, 4, ".mp4") == 0 || text.compare(text.size() - 4, 4, ".MP4") == 0);
}

std::string fileUrlOf(const std::string& path) { return path.rfind("file://", 0) == 0 ? path : "file://" + path; }

constexpr const char* kUnreadableVideo = "无法读取该视频，请重新选择";

// Why the movie at `path` cannot be posted ("" when it can): it must open as an MPEG-4 or
// QuickTime movie (a picture named .mp4 opens as a still, and is none), hold a video stream of a
// codec and a size a phone plays, and give its first frame.
std::string movieProblem(const std::string& path)
{
    std::string error;
    auto movie = media::openMovie(path, nullptr, error);
    // An empty result means the movie is fine, so a failure that brings no text of its own must be
    // given one here, and likewise at the first frame below.
    if (!movie)
        return error.empty() ? "it cannot be opened" : error;
    const media::MovieInfo& info = movie->info();
    // A substring search, so a container text that lists several names passes when one of them is
    // mp4 or mov.
    if (info.container.find("mp4") == std::string::npos && info.container.find("mov") == std::string::npos)
        return "it is no MPEG-4 or QuickTime movie (" + info.container + ")";
    if (info.videoStreams < 1)
        return "it holds no video";
    if (info.videoCodec != "h264" && info.videoCodec != "hevc" && info.videoCodec != "mpeg4")
        return "its video is " + info.videoCodec + ", which phones do not play";
    if (!media::withinMovieLimit(info.width, info.height))
        return "its frames are " + std::to_string(info.width) + " x " + std::to_string(info.height);
    media::DecodedFrame frame;
    if (!movie->next(frame, error))
        return error.empty() ? "it holds no frame" : error;
    return "";
}

}

FNAddCircleVC::~FNAddCircleVC() = default;

// The cover has a manager of its own, limited to one photo, so that choosing it leaves the post's
// selection in `m_manager` untouched. It is kept between openings of the picker and cleared when
// the selection holds no video.
const std::shared_ptr<photopicker::PhotoManager>& FNAddCircleVC::coverManager()
{
    if (!m_coverManager) {
        m_coverManager = std::make_shared<photopicker::PhotoManager>(photopicker::SelectType::Photo);
        m_coverManager->photoMaxNum = 1;
        m_coverManager->cropsSquare = false; // free crop
    }
    return m_coverManager;
}

void FNAddCircleVC::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    // The base class has just made the gradient; hiding it leaves the plain white view.
    if (layer_Bg)
        layer_Bg->hidden = true;
    // A manager set before the view loads is kept, and showChosenPhotos then shows what it already
    // holds.
    if (!m_manager)
        m_manager = photopicker::PhotoManager::circlePreset();
    const double W = FNScreenWidth();
    const ui::Color ink = colorWithHexString(kComposerInk);
    // The order matters: makePhotoArea creates the scroll view that the later parts are added to,
    // and showChosenPhotos comes last because it ends in placeAll, which uses the controls without
    // checking each one.
    addSendButton();
    makePhotoArea(W);
    makeCoverButton(ink);
    makeTextFields();
    makeCreationChoice(ink);
    showChosenPhotos();
}

// The send button.
void FNAddCircleVC::addSendButton()
{
    senderButton = ui::Button::create(ui::ButtonType::Custom);
    senderButton->setIdentifier("senderButton");
    senderButton->setTitle("发布");
    senderButton->setTitleColor(ui::Color::whiteColor());
    senderButton->setBackgroundColor(baseColor());
    senderButton->layer().cornerRadius = 15;
    senderButton->addTarget(ui::ControlEvent::TouchUpInside, [this](ui::Control&) { TouchToSenderBtn(); });
    view()->addSubview(senderButton);
}

// The form's scroll view and its photo grid, the first tile wearing the cover.
void FNAddCircleVC::makePhotoArea(double W)
{
    scrollView = ui::ScrollView::create();
    scrollView->setIdentifier("composerScroll");
    scrollView->alwaysBounceVertical = true;
    view()->addSubview(scrollView);

    // The height starts at 0. placeAll hangs the rest of the form from the bottom of the grid's
    // current frame, and photoViewUpdateFrame runs it again when that frame changes.
    photoView = photopicker::PhotoView::create(ui::Rect(15, composerDp(12), W - composerDp(30), 0), m_manager);
    photoView->setIdentifier("composerPhotos");
    photoView->lineCount = 4;
    photoView->offersCamera = true;
    photoView->setDelegate(this);
    photoView->cellCallback = [this](ui::View& tile, size_t index) {
        tile.layer().cornerRadius = 8;
        tile.setClipsToBounds(true);
        if (index == 0) {
            // Made when the first tile appears and reused from then on. Until then `coverImage` is
            // null, which is why its other users check it.
            if (!coverImage) {
                coverImage = ui::ImageView::create();
                coverImage->setIdentifier("coverImage");
                coverImage->setTag(kCoverTag);
                coverImage->setUserInteractionEnabled(false);
            }
            // The first tile may be another view than last time, so the cover leaves its old
            // parent and goes to the back of this tile's subviews.
            coverImage->removeFromSuperview();
            tile.insertSubview(coverImage, 0);
            coverImage->setFrame(tile.bounds());
            // The tile may get its final size after this callback, so the cover follows at each
            // layout. A layout hook already on the tile is kept and run first.
            tile.onLayoutSubviews = [cover = coverImage, previous = tile.onLayoutSubviews](ui::View& owner) {
                if (previous)
                    previous(owner);
                cover->setFrame(owner.bounds());
            };
        }
    };
    scrollView->addSubview(photoView);
}

// The cover button, shown once a video is chosen.
void FNAddCircleVC::makeCoverButton(const ui::Color& ink)
{
    coverBtn = ui::Button::create(ui::ButtonType::Custom);
    coverBtn->setIdentifier("coverButton");
    coverBtn->setTitle("编辑封面");
    coverBtn->setTitleColor(ink);
    coverBtn->setImage(ui::Image::named("imageCover"));
    coverBtn->setBackgroundColor(colorWithHexString("#F2F5F8"));
    coverBtn->titleLabel().setFont(ui::Font::system(FNScaledFontSize(12)));
    coverBtn->layer().cornerRadius = composerDp(14);
    coverBtn->addTarget(ui::ControlEvent::TouchUpInside, [this](ui::Control&) { TouchToCoverBtn(); });
    // Hidden until photoViewChangeComplete finds a video in the selection.
    coverBtn->setHidden(true);
    scrollView->addSubview(coverBtn);
}

// The title with its line under it, and the body text.
void FNAddCircleVC::makeTextFields()
{
    TitileTF = ui::TextField::create();
    TitileTF->setIdentifier("titleField");
    TitileTF->setPlaceholder("填写标题会有更多赞哦~");
    TitileTF->setFont(ui::Font::system(FNScaledFontSize(17)));
    scrollView->addSubview(TitileTF);
    auto line = m_titleLine = ui::View::create();
    line->setIdentifier("titleLine");
    line->setBackgroundColor(colorWithHexString("#F0F0F0"));
    scrollView->addSubview(line);

    textView = ui::TextView::create();
    textView->setIdentifier("bodyText");
    setFont(*textView, ui::Font::system(FNScaledFontSize(14)));
    setPlaceholderStr(*textView, "添加正文");
    setPlaceholderColor(*textView, colorWithHexString("#787C8B"));
    setMaximumLimit(*textView, 200);
    setCharacterLengthPrompt(*textView, true);
    scrollView->addSubview(textView);
}

// The joint creation: its switch, the friend button and the chosen friends.
void FNAddCircleVC::makeCreationChoice(const ui::Color& ink)
{
    auto together = ui::Label::create();
    m_creationLabel = together;
    together->setIdentifier("creationLabel");
    together->setText("共创");
    together->setFont(ui::Font::system(FNScaledFontSize(15)));
    together->setTextColor(ink);
    scrollView->addSubview(together);
    Switch = ui::Switch::create();
    Switch->setIdentifier("creationSwitch");
    Switch->onTintColor = baseColor();
    Switch->addTarget(ui::ControlEvent::ValueChanged, [this](ui::Control&) { switchChange(); });
    scrollView->addSubview(Switch);

    selectButton = ui::Button::create(ui::ButtonType::Custom);
    selectButton->setIdentifier("selectFriendButton");
    selectButton->setTitle("选择共创好友");
    selectButton->setTitleColor(ink);
    selectButton->setBackgroundColor(colorWithHexString("#F2F5F8"));
    selectButton->titleLabel().setFont(ui::Font::system(FNScaledFontSize(12)));
    selectButton->layer().cornerRadius = composerDp(8);
    selectButton->addTarget(ui::ControlEvent::TouchUpInside, [this](ui::Control&) { TouchSelectFriendView(); });
    // This button and the friend area start hidden to match a switch that is off; switchChange
    // shows and hides the two together.
    selectButton->setHidden(true);
    scrollView->addSubview(selectButton);
    FriendView = ui::View::create();
    FriendView->setIdentifier("friendArea");
    FriendView->setHidden(true);
    scrollView->addSubview(FriendView);
}

// What the photo manager already holds, shown in the grid and laid out.
void FNAddCircleVC::showChosenPhotos()
{
    photoView->refreshView();
    PhotoModelList = m_manager->afterSelectedArray();
    std::vector<photopicker::PhotoModel> photos, videos;
    for (const auto& item : PhotoModelList)
        (item.isVideo() ? videos : photos).push_back(item);
    // Calls the delegate method by hand, so a selection made before this screen opened sets the
    // cover and its button just as a later change does.
    photoViewChangeComplete(*photoView, PhotoModelList, photos, videos, false);
    placeAll();
}

void FNAddCircleVC::viewDidLayoutSubviews()
{
    FNBaseViewController::viewDidLayoutSubviews();
    placeAll();
}

// Computes the whole layout anew from the current sizes, so it can run at any time and as often as
// needed: after a layout pass, a change of the grid's frame or a new choice of friends. The guard
// covers a layout pass that comes before viewDidLoad has built the form.
void FNAddCircleVC::placeAll()
{
    if (!scrollView)
        return;
    // Before the view has a size its width is 0, and the screen's width stands in.
    const double W = view()->bounds().width() > 0 ? view()->bounds().width() : FNScreenWidth();
    const double H = view()->bounds().height();
    const double buttonHeight = composerDp(55);
    // Counted from the bottom up: safe area, a gap of 10, then the button's height of 55, the last
    // two scaled.
    const double buttonTop = H - DeviceUtils::vg_safeDistanceBottom() - composerDp(10) - buttonHeight;
    senderButton->setFrame(ui::Rect(composerDp(15), buttonTop, W - composerDp(30), buttonHeight));
    const double top = DeviceUtils::StatusBarHeight() + 44;
    // The form fills the space between the 44-point bar and the send button. With a view height of
    // 0 the difference is negative, and max turns it into an empty frame.
    scrollView->setFrame(ui::Rect(0, top, W, std::max(0.0, buttonTop - composerDp(10) - top)));

    const double side = composerDp(15);
    const double inner = W - 2 * side;
    const double gridBottom = photoView->frame().maxY();
    // The button takes 8 to 36 under the grid and the title starts at 38, before scaling. The
    // title's place is the same whether the button is shown or hidden, so nothing jumps when a
    // video is chosen.
    coverBtn->setFrame(ui::Rect(side, gridBottom + composerDp(8), composerDp(90), composerDp(28)));
    TitileTF->setFrame(ui::Rect(side, gridBottom + composerDp(38), inner, composerDp(50)));
    m_titleLine->setFrame(ui::Rect(side, TitileTF->frame().maxY(), inner, composerDp(1)));
    textView->setFrame(ui::Rect(side, TitileTF->frame().maxY() + composerDp(1) + composerDp(8), inner, composerDp(120)));
    const double labelTop = textView->frame().maxY() + composerDp(8);
    m_creationLabel->setFrame(ui::Rect(side, labelTop, composerDp(36), 22));
    // Centres the switch on the label, which is 22 high and so has its middle at 11: a switch 31
    // high starts 4.5 above the label's top.
    Switch->setFrame(ui::Rect(composerDp(54), labelTop + 11 - Switch->frame().height() / 2, composerDp(44), Switch->frame().height()));
    selectButton->setFrame(ui::Rect(side, labelTop + 22 + composerDp(12), composerDp(100), composerDp(30)));
    // No friends take no room; one or more reserve five rows of 65, which is 325 before scaling.
    // The row height must match the one in createFriendViewList.
    const double areaHeight = friendsArray.empty() ? 0 : 5 * composerDp(65);
    FriendView->setFrame(ui::Rect(side, selectButton->frame().maxY() + composerDp(12), inner, areaHeight));
    scrollView->setContentSize(ui::Size(W, FriendView->frame().maxY() + composerDp(30)));
}

// --- The choice

void FNAddCircleVC::photoViewChangeComplete(photopicker::PhotoView&, const std::vector<photopicker::PhotoModel>& allList,
    const std::vector<photopicker::PhotoModel>&, const std::vector<photopicker::PhotoModel>& videos, bool)
{
    // showChosenPhotos passes `PhotoModelList` itself as `allList`; assigning a vector to itself
    // leaves it unchanged.
    PhotoModelList = allList;
    if (!videos.empty()) {
        coverBtn->setHidden(false);
        // The first video's picture is the automatic cover, the preview if there is one and the
        // thumbnail otherwise. A cover the user picked is not overwritten.
        if (coverImage && !m_customCover)
            coverImage->setImage(videos.front().previewPhoto ? videos.front().previewPhoto : videos.front().thumbPhoto);
    } else {
        // With no video left, the picked cover goes too, from both the manager and the flag. A
        // video chosen later therefore starts with its automatic cover again.
        coverBtn->setHidden(true);
        coverManager()->clearSelected();
        m_customCover = false;
        if (coverImage)
            coverImage->setImage(nullptr);
    }
}

void FNAddCircleVC::photoViewUpdateFrame(photopicker::PhotoView&, const ui::Rect&)
{
    placeAll();
}

void FNAddCircleVC::TouchToCoverBtn()
{
    auto picker = std::make_shared<photopicker::PhotoPickerController>(coverManager());
    // The picker can finish after this screen has gone, so the callback is tied to the screen's
    // lifetime.
    picker->didDone = core::whileAlive(this, [](FNAddCircleVC& self, const std::vector<photopicker::PhotoModel>& chosen) {
        // Finishing without a picture keeps the cover as it was.
        if (chosen.empty())
            return;
        self.m_customCover = true;
        if (self.coverImage)
            self.coverImage->setImage(chosen.front().previewPhoto ? chosen.front().previewPhoto : chosen.front().thumbPhoto);
    });
    if (auto* top = ui::visibleViewController())
        top->presentViewController(picker, true);
}

// --- Co-creators

void FNAddCircleVC::switchChange()
{
    // Switching off hides the chosen friends but keeps them in `friendsArray`, so switching on
    // again brings them back. The request reads the switch as well and sends no ids while it is
    // off.
    const bool on = Switch->isOn();
    selectButton->setHidden(!on);
    FriendView->setHidden(!on);
}

void FNAddCircleVC::TouchSelectFriendView()
{
    auto sheet = FNSelectFriendView::initTitle("", core::whileAlive(this, [](FNAddCircleVC& self, const std::vector<FNFriendInfoModel>& friends) {
        self.takeFriends(friends);
    }));
    // The sheet gets the present choice before it opens. Its answer replaces the list as a whole
    // and is not added to it.
    sheet->setSelectDataArray(friendsArray);
    sheet->show();
}

void FNAddCircleVC::takeFriends(const std::vector<FNFriendInfoModel>& friends)
{
    friendsArray = friends;
    // Walks a copy of the list, because removing a row changes the parent's own list of subviews
    // during the loop.
    for (auto& row : std::vector(FriendView->subviews()))
        row->removeFromSuperview();
    for (size_t i = 0; i < friendsArray.size(); ++i)
        FriendView->addSubview(createFriendViewList(i, friendsArray[i]));
    placeAll();
}

std::shared_ptr<ui::View> FNAddCircleVC::createFriendViewList(size_t index, const FNFriendInfoModel& friendInfo)
{
    const double W = FNScreenWidth();
    // Rows are stacked by index, so the third one (index 2) starts at 2 × 65 = 130 before scaling.
    auto row = ui::View::create(ui::Rect(0, static_cast<double>(index) * composerDp(65), W - composerDp(30), composerDp(65)));
    row->setIdentifier("coCreatorRow");
    auto avatar = ui::ImageView::create(ui::Rect(0, composerDp(8), composerDp(48), composerDp(48)));
    avatar->layer().cornerRadius = composerDp(48) / 2;
    avatar->setClipsToBounds(true);
    image_address::load(*avatar, friendInfo.friendAvatar, ui::Image::named("DefaultAvatar"));
    row->addSubview(avatar);
    auto name = ui::Label::create(ui::Rect(composerDp(62), composerDp(24), W - composerDp(93), composerDp(18)));
    name->setText(friendInfo.friendName);
    name->setFont(ui::Font::system(FNScaledFontSize(16)));
    name->setTextColor(colorWithHexString(kComposerInk));
    row->addSubview(name);
    return row;
}

// --- Sending

void FNAddCircleVC::failed(const std::string& text)
{
    showLoadingMeg(*view(), text.empty() ? std::string("上传失败") : text, 1);
}

void FNAddCircleVC::TouchToSenderBtn()
{
    // The checks run one after another, and the first that fails shows its own message and ends
    // the attempt before anything is uploaded.
    if (!core::truthyOf(LPUserDefaults::valueWithKey("LoginStatus")))
        return showLoginAlertView();
    const std::string title = TitileTF->text();
    if (title.empty())
        return showLoadingMeg(*view(), "请输入标题", 1);
    // Counts UTF-16 units, not bytes: a common Chinese character is 1 here though 3 bytes in
    // UTF-8, and an emoji is often 2. A count of 19 is refused and 20 passes.
    if (core::text::utf16Length(title) < 20)
        return showLoadingMeg(*view(), "标题长度应不少于20个字符", 1);
    if (textView->text().empty())
        return showLoadingMeg(*view(), "请输入内容", 1);
    if (PhotoModelList.empty())
        return showLoadingMeg(*view(), "请选择视频或者图片", 1);
    // The video route needs exactly one item that is a video. Several items go the picture route,
    // even if a video is among them, and are then sent by their thumbnails.
    if (PhotoModelList.size() == 1 && PhotoModelList.front().isVideo()) {
        type = 1;
        sendVideo(PhotoModelList.front());
    } else {
        type = 2;
        sendPictures();
    }
}

// Finds the file behind the chosen video: a camera recording first, then the first resource of a
// library asset. An MP4 goes straight to probeVideoFile; another format is converted first, and
// `converted` leads to the same probe. With neither source the attempt fails.
void FNAddCircleVC::sendVideo(const photopicker::PhotoModel& video)
{
    // Taken here, on the calling thread, so that the export's thread handles just a weak reference
    // and the screen itself is used on the main loop.
    std::weak_ptr<FNAddCircleVC> weak = core::weakOf(this);
    // The converted file's path comes on the export's thread: back to the main loop first.
    auto converted = [weak](const std::string& path) {
        core::RunLoop::main().post(core::whileAlive(weak, [path](FNAddCircleVC& self) {
            if (path.empty()) {
                // Nothing was sent: the movie could not be read to be converted.
                core::log("composer: the video is not sent: it cannot be converted to MP4");
                return self.failed(kUnreadableVideo);
            }
            self.probeVideoFile(fileUrlOf(path));
        }));
    };
    if (!video.videoFile.empty()) {
        // A camera recording: an MP4 goes as it is, anything else is converted.
        if (endsWithMp4(video.videoFile))
            return probeVideoFile(fileUrlOf(video.videoFile));
        ZKTools::shareInstance().movFileTransformToMP4WithSourceUrl(video.videoFile, converted);
        return;
    }
    if (video.asset && !video.asset->resources.empty()) {
        const auto& resource = video.asset->resources.front();
        const std::string& name = resource.originalFilename;
        // Takes what follows the last dot: "IMG_1.MOV" gives "MOV" and is converted. A name
        // without a dot gives an empty text and is converted too.
        const std::string extension = name.substr(name.find_last_of('.') == std::string::npos ? name.size() : name.find_last_of('.') + 1);
        if (extension == "mp4" || extension == "MP4") {
            // The asset's own movie address is preferred, and the resource's file is the fallback.
            const std::string file = video.asset->movieURL.empty() ? resource.privateFileURL : video.asset->movieURL;
            if (file.empty())
                return failed("上传失败");
            return probeVideoFile(fileUrlOf(file));
        }
        if (resource.privateFileURL.empty())
            return failed("上传失败");
        ZKTools::shareInstance().movFileTransformToMP4WithSourceUrl(resource.privateFileURL, converted);
        return;
    }
    failed("上传失败");
}

void FNAddCircleVC::probeVideoFile(const std::string& fileUrl)
{
    // The movie is read before anything is sent, as pictures are: bytes that are no movie go nowhere.
    const std::string path = fileUrl.rfind("file://", 0) == 0 ? fileUrl.substr(7) : fileUrl;
    // Opening and decoding a movie takes time, so it is done on the background executor. The
    // second function receives the problem text, and an empty one lets the upload start.
    core::BackgroundExecutor::shared().async<std::string>([path] { return movieProblem(path); },
        core::whileAlive(this, [fileUrl, path](FNAddCircleVC& self, std::string problem) {
            if (!problem.empty()) {
                // The exact reason goes to the log; the user sees one general message for all of
                // them.
                core::log("composer: the video %s is not sent: %s", path.c_str(), problem.c_str());
                return self.failed(kUnreadableVideo);
            }
            self.uploadVideoFile(fileUrl);
        }));
}

void FNAddCircleVC::uploadVideoFile(const std::string& fileUrl)
{
    apiClients().uploads.QCloudFileUploadVideoObject(fileUrl, core::whileAlive(this, [](FNAddCircleVC& self, bool success, const std::string& videoUrl) {
        // On failure the second argument carries the error text in place of the address, so it
        // goes to failed as it is. The cover and picture uploads below follow the same rule.
        if (!success)
            return self.failed(videoUrl);
        if (videoUrl.empty())
            return self.failed("上传失败");
        // The first frame stands in only for the automatic cover: a chosen cover is kept.
        if (!self.m_customCover && self.coverImage)
            ZKTools::getVideoThumbnailWithUrl(videoUrl, self.coverImage);
        auto cover = self.coverImage ? self.coverImage->image() : nullptr;
        if (!cover)
            return self.failed("请选择封面");
        // The cover goes up after the video, and the post is requested once both addresses are
        // known.
        apiClients().uploads.QCloudFileUploadObject(cover,
            core::whileAlive(&self, [videoUrl](FNAddCircleVC& screen, bool uploaded, const std::string& coverUrl) {
                if (!uploaded || coverUrl.empty())
                    return screen.failed(uploaded ? "上传失败" : coverUrl);
                screen.requestinsertcircleWithParam(1, videoUrl, coverUrl);
            }));
    }));
}

void FNAddCircleVC::sendPictures()
{
    // Items without a thumbnail are left out, and the attempt fails when none remains.
    std::vector<std::shared_ptr<const ui::Image>> pictures;
    for (const auto& item : PhotoModelList)
        if (item.thumbPhoto)
            pictures.push_back(item.thumbPhoto);
    if (pictures.empty())
        return failed("上传失败");
    apiClients().uploads.QCloudFileUploadListObject(pictures, core::whileAlive(this, [](FNAddCircleVC& self, bool success, const std::string& urls) {
        if (!success || urls.empty())
            return self.failed(success ? "上传失败" : urls);
        // The addresses come joined by commas and the first is the cover: "a.jpg,b.jpg" gives
        // "a.jpg". With a single address find returns npos, and substr takes the whole text.
        const std::string cover = urls.substr(0, urls.find(','));
        self.requestinsertcircleWithParam(2, urls, cover);
    }));
}

// Title, text, switch and friends are read here, after the uploads, so the post carries what the
// form holds at this moment. `creation` is 2 for a joint post and 1 otherwise.
void FNAddCircleVC::requestinsertcircleWithParam(int64_t postType, const std::string& content, const std::string& cover)
{
    const bool together = Switch->isOn();
    // Starts as an array, so a post without co-creators sends an empty list rather than null.
    core::Json ids = core::Json::array();
    if (together)
        for (const auto& friendInfo : friendsArray)
            ids.push_back(friendInfo.friendUid);
    const core::Json body { { "title", TitileTF->text() }, { "cover", cover }, { "creation", together ? 2 : 1 }, { "content", content },
        { "text", textView->text() }, { "ids", ids }, { "type", postType } };
    apiClients().circle.requestinsertcircleWithParam(body, core::whileAlive(this, [](FNAddCircleVC& self, bool success, const core::Json& reply) {
        // A refused post has been toasted by then; the screen stays open with its content, so the
        // user can send again.
        if (self.toastRequestProblem(success, reply))
            return;
        if (auto* navigation = self.navigationController())
            navigation->popViewController(true);
        core::NotificationCenter::defaultCenter().post("haveNewCircleData");
    }));
}

// Also runs when another screen merely covers this one. It is then still in the stack and the
// selection must survive, so the manager is cleared only when the search does not find this
// screen; having no navigation controller counts as not found.
void FNAddCircleVC::viewDidDisappear(bool animated)
{
    FNBaseViewController::viewDidDisappear(animated);
    // Gone from the stack (published or left): the header's picker starts empty next time.
    bool inStack = false;
    if (auto* navigation = navigationController())
        for (auto& screen : navigation->viewControllers())
            inStack = inStack || screen.get() == this;
    if (!inStack && m_manager)
        m_manager->clearSelected();
}

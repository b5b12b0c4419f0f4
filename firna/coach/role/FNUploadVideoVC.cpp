/*
 * Builds the add or edit form for one display video and takes it through a chain of asynchronous
 * steps. Saving a new video runs findVideoFile, uploadVideo, uploadCover and send in that order,
 * each started by the success of the one before; a break in the chain ends in failed, with no
 * record sent. An edit first loads the full record into model and only then makes the picker, so
 * photoView stays null until the reply arrives. An edit that keeps its video skips the uploads and
 * sends the addresses it already has.
 */
#include "firna/coach/role/FNUploadVideoVC.h"

#include "firna/coach/FNFormParts.h"
#include "firna/coach/FNOwnList.h"
#include "firna/coach/FNRoleLook.h"
#include "firna/coach/role/FNVideoFiles.h"
#include "firna/coach/role/FNVideoModels.h"
#include "firna/common/ColorCategory.h"
#include "firna/common/DeviceUtils.h"
#include "firna/common/TextViewExtension.h"
#include "firna/common/ViewToast.h"
#include "firna/common/ZKTools.h"
#include "firna/common/widgets/FNDropOutLineView.h"
#include "firna/common/widgets/FNListKit.h"
#include "firna/net/ApiClients.h"
#include "firna/net/NetPager.h"
#include "firna/net/NetResponseEnvelope.h"
#include "platform/core/ModelMapping.h"
#include "platform/core/RunLoop.h"
#include "platform/core/WhileAlive.h"
#include "platform/sdk/browser/PhotoBrowser.h"
#include "platform/sdk/media/Asset.h"
#include "platform/sdk/media/ImageGenerator.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/VisibleViewController.h"

#include <cmath>

using rolelook::scaled;
using rolelook::W;
using videofiles::endsWith;
using videofiles::extensionOf;

void FNUploadVideoVC::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    m_pickerHeight = scaled(0.24);
    m_form = FNMakeOwnUploadForm(*this, { "上传视频", "编辑视频", "视频名称", "请输入视频名称", "视频描述", "展示视频", "pickerArea" }, type == 1,
        m_pickerHeight);
    scrollView = m_form.scrollView;
    nameField = m_form.nameField;
    infoView = m_form.infoView;
    pickerArea = m_form.area;
    saveButton = m_form.saveButton;
    saveButton->addTarget(this, &FNUploadVideoVC::TouchSave, ui::ControlEvent::TouchUpInside);
    deleteButton = m_form.deleteButton;
    deleteButton->addTarget(this, &FNUploadVideoVC::TouchDelBtn, ui::ControlEvent::TouchUpInside);
    m_manager = std::make_shared<photopicker::PhotoManager>(photopicker::SelectType::PhotoAndVideo);

    // The passed-in model fills the text at once, while the video waits for the record from the
    // server. The picker is not made before that, so no new video can be chosen over a record that
    // has not loaded.
    if (type == 1) {
        picturesChanged = false;
        nameField->setText(defaultModel.name);
        infoView->setText(defaultModel.info);
        relayout();
        // Without an id there is nothing to load: no picker appears and modelLoaded stays false,
        // which stops TouchSave before it sends empty addresses.
        if (defaultModel.itemId == 0)
            return;
        apiClients().coach.userVideoFindOne(core::Json { { "id", defaultModel.itemId } },
            core::whileAlive(this, [](FNUploadVideoVC& self, bool success, const core::Json& reply) {
                if (self.toastRequestProblem(success, reply))
                    return;
                self.model = FNUserVideoInfoModel::fromJson(NetResponseEnvelope::dataOf(reply));
                self.modelLoaded = true;
                // makePicker creates photoView, so it must run before the stored video is put in.
                // The delegate is already attached by then; should the prefill be reported as a
                // change, TouchSave still recognises the NetworkVideo entry and keeps its
                // addresses.
                self.makePicker();
                self.photoView->setNetworkVideo(self.model.url, self.model.cover);
            }));
        return;
    }
    makePicker();
}

void FNUploadVideoVC::viewWillAppear(bool animated)
{
    FNBaseViewController::viewWillAppear(animated);
    FNClearNavigationBar(*this);
}

void FNUploadVideoVC::makePicker()
{
    photoView = photopicker::PhotoView::create({ 0, 0, W() - scaled(0.08), scaled(0.24) }, m_manager);
    photoView->setIdentifier("photoView");
    photoView->spacing = 12;
    photoView->offersCamera = true;
    photoView->setBackgroundColor(ui::Color::whiteColor());
    // Set before refreshView, so that a new height reported during the refresh can reach
    // photoViewUpdateFrame.
    photoView->setDelegate(this);
    pickerArea->addSubview(photoView);
    photoView->refreshView();
    relayout();
}

void FNUploadVideoVC::relayout() { FNRelayoutOwnUploadForm(m_form, m_pickerHeight); }

void FNUploadVideoVC::photoViewChangeComplete(photopicker::PhotoView&, const std::vector<photopicker::PhotoModel>&,
    const std::vector<photopicker::PhotoModel>&, const std::vector<photopicker::PhotoModel>& videos, bool)
{
    videoArray = videos;
    picturesChanged = true;
    // The cover follows the first video. A null preview clears the earlier cover, which lets
    // uploadVideo take a frame from the new file; an empty selection leaves the cover alone, as
    // TouchSave stops on an empty videoArray anyway.
    if (!videos.empty())
        coverImage = videos.front().previewPhoto;
}

void FNUploadVideoVC::photoViewUpdateFrame(photopicker::PhotoView&, const ui::Rect& frame)
{
    m_pickerHeight = frame.height();
    relayout();
}

void FNUploadVideoVC::TouchSave(ui::Button&)
{
    auto stop = [this](const char* toast) { showLoadingMeg(*view(), toast, 1); };
    if (type == 1 && !picturesChanged) {
        if (nameField->text().empty())
            return stop("请输入视频名称");
        if (infoView->text().empty())
            return stop("请输入视频描述");
        if (!modelLoaded)
            return stop("上传失败"); // nothing to keep: the record never came
        return send(model.url, model.cover);
    }
    if (videoArray.empty())
        return stop("请先上传展示视频");
    if (nameField->text().empty())
        return stop("请输入视频名称");
    if (infoView->text().empty())
        return stop("请输入视频描述");
    const auto& video = videoArray.front();
    if (video.type == photopicker::PhotoModel::Type::NetworkVideo)
        return send(video.networkVideoUrl, video.networkPhotoUrl); // the earlier video stays as it is
    // An empty path is the sign that no file could be had; any other path starts the upload.
    findVideoFile(video, core::whileAlive(this, [](FNUploadVideoVC& self, const std::string& path) { path.empty() ? self.failed() : self.uploadVideo(path); }));
}

void FNUploadVideoVC::findVideoFile(const photopicker::PhotoModel& video, std::function<void(const std::string& path)> done)
{
    // Each outcome passes through onMain, which posts done to the main run loop instead of calling
    // it directly. The caller thus gets its answer later even when the path is known at once. The
    // path is captured by value because the reference may be gone when the posted call runs.
    auto onMain = [done = std::move(done)](const std::string& path) { core::RunLoop::main().post([done, path] { done(path); }); };
    auto convert = [onMain](const std::string& source) { ZKTools::shareInstance().movFileTransformToMP4WithSourceUrl(source, onMain); };
    if (!video.videoFile.empty()) {
        // A camera recording: MP4 goes as it is, anything else is converted first.
        if (endsWith(video.videoFile, ".mp4") || endsWith(video.videoFile, ".MP4"))
            return onMain(video.videoFile);
        return convert(video.videoFile);
    }
    // A library video needs an asset with at least one resource, since the first one supplies the
    // file name and the source below.
    if (!video.asset || video.asset->resources.empty())
        return onMain("");
    const auto& resource = video.asset->resources.front();
    const std::string extension = extensionOf(resource.originalFilename);
    // Only these two spellings count as MP4: "clip.mp4" is requested from the library as it is,
    // while "clip.MOV" and even "clip.Mp4" go through the conversion.
    if (extension == "mp4" || extension == "MP4")
        return picker::PhotoLibrary::requestVideo(*video.asset, onMain);
    convert(resource.privateFileURL);
}

void FNUploadVideoVC::uploadVideo(const std::string& path)
{
    apiClients().uploads.QCloudFileUploadVideoObject(path, core::whileAlive(this, [path](FNUploadVideoVC& self, bool success, const std::string& url) {
        // A success without an address counts as a failure, as the record would have no video to
        // point to.
        if (!success || url.empty())
            return self.failed();
        if (!self.coverImage) {
            // No preview came with the video: its first picture becomes the cover.
            std::string error;
            // The frame at time 0 is read from the local file, not from the uploaded address. If
            // none can be made, coverImage stays null and uploadCover reports the failure.
            if (auto frame = media::ImageGenerator::create(media::Asset::assetWithURL(path))->copyImage(0, error))
                self.coverImage = ui::Image::fromData(media::pngData(*frame));
        }
        self.uploadCover(url);
    }));
}

void FNUploadVideoVC::uploadCover(const std::string& videoUrl)
{
    // A record is not sent without a cover.
    if (!coverImage)
        return failed();
    apiClients().uploads.QCloudFileUploadObject(coverImage, core::whileAlive(this, [videoUrl](FNUploadVideoVC& self, bool success, const std::string& coverUrl) {
        if (!success || coverUrl.empty())
            return self.failed();
        // The record goes last, so it never names a video or cover whose upload has not succeeded.
        self.send(videoUrl, coverUrl);
    }));
}

void FNUploadVideoVC::failed() { showLoadingMeg(*view(), "上传失败", 1); }

void FNUploadVideoVC::send(const std::string& videoUrl, const std::string& coverUrl)
{
    // The text is read here, after the uploads, so it is what the fields hold at this moment and
    // not what they held when Save was tapped.
    core::Json body { { "name", nameField->text() }, { "info", infoView->text() }, { "cover", coverUrl }, { "url", videoUrl } };
    if (type == 1) {
        // The ids come from the loaded record. An edit gets this far only through the picker or
        // the modelLoaded check, and both need that record. An add sends neither id.
        body["id"] = model.itemId;
        body["userUid"] = model.userUid;
    }
    FNFormSendAndClose(*this, type == 1 ? api_paths::userVideoModify : api_paths::userVideoInsert, body, "updateVideoListView");
}

void FNUploadVideoVC::TouchDelBtn(ui::Button&)
{
    // Deleting uses the id of the passed-in model, so it does not have to wait for the record to
    // load.
    FNFormConfirmDelete(*this, "删除展示视频", "确定要删除展示视频吗？", api_paths::userVideoDeleted, defaultModel.itemId, "updateVideoListView");
}

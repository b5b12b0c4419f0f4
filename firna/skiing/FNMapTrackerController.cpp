/*
 * Shows a recorded track on a map, replays it with a moving marker and can save a screen recording
 * of the replay as a video. The views and the track are prepared in viewDidLoad, but the route and
 * the marker car1 wait until the map has loaded, and the replay methods do nothing before that.
 * The selected state of playCircle means "playing", and car1 holds the pause flag and the running
 * animations. Recording restarts the replay; a second tap on the share button ends the recording,
 * then the movie is exported and put into the photo library.
 */
#include "firna/skiing/FNMapTrackerController.h"

#include "firna/common/ColorCategory.h"
#include "firna/common/DeviceUtils.h"
#include "firna/common/ScreenScaling.h"
#include "firna/common/ViewToast.h"
#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/core/WhileAlive.h"
#include "platform/sdk/media/Asset.h"
#include "platform/sdk/media/ExportSession.h"
#include "platform/sdk/media/ScreenRecorder.h"
#include "platform/sdk/picker/PhotoLibrary.h"
#include "platform/storage/AppFolders.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

#include <filesystem>

namespace {

// Tells the person how saving the movie went, over whatever screen is showing by then.
void tell(const std::string& text)
{
    // Posted to the main loop because it touches the interface from completion callbacks. The
    // window is looked up when the task runs, so the message still appears after this screen has
    // closed.
    core::RunLoop::main().post([text] {
        if (ui::Window* window = ui::Application::shared().keyWindow())
            showLoadingMeg(*window, text, 2);
    });
}

}

void FNMapTrackerController::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    if (auto* navigation = navigationController())
        navigation->setNavigationBarHidden(true, false);
    // Creates mapView, so it has to come before the pins are added to it.
    initCustomView();
    m_track = std::make_unique<FNRecordTrackMap>(m_dataModel);
    coordinateArray = m_track->points();
    m_track->addPins(*mapView);
    // A length needs at least two points; an empty or single-point track counts as 0.
    sumDistance = coordinateArray.size() >= 2 ? m_track->length() : 0;
}

void FNMapTrackerController::viewWillAppear(bool animated)
{
    FNBaseViewController::viewWillAppear(animated);
    // Repeated at each appearance, since a screen shown in between may have brought the bar back.
    if (auto* navigation = navigationController())
        navigation->setNavigationBarHidden(true, animated);
}

void FNMapTrackerController::viewDidDisappear(bool animated)
{
    // A controller that was popped has no navigation controller any more, while one merely covered
    // by another screen still has it and keeps its replay.
    FNBaseViewController::viewDidDisappear(animated);
    // Leaving the screen ends its replay (a screen recording goes on).
    if (car1 && !navigationController())
        car1->cancelAllMoveAnimations();
}

void FNMapTrackerController::initCustomView()
{
    const ui::Rect b = view()->bounds();
    auto s = [](double x) { return FNScaledLength(x); };
    // The map gets only a weak reference to this controller, so the two do not keep each other
    // alive.
    mapView = FNRecordTrackMap::makeMap(*view(), b, core::weakOf(this));

    const double panelHeight = type == 1 ? s(260) : s(280);
    // Only type 1 has the share button, and its panel ends 10 above it. On a view 800 high the
    // button starts at 709 and the panel ends at 699; for other types the panel ends at 764.
    const double buttonTop = b.height() - 36 - 55;
    const double panelBottom = type == 1 ? buttonTop - 10 : b.height() - 36;
    recordInfoView = std::make_shared<FNSkilingRecordInfoView>(ui::Rect((b.width() - 330) / 2, panelBottom - panelHeight, 330, panelHeight));
    recordInfoView->setIdentifier("recordInfoView");
    recordInfoView->setModel(m_dataModel);
    view()->addSubview(recordInfoView);

    // Covers the whole screen, so a tap on the map or the panel starts or pauses the replay. The
    // share button is added later and therefore lies above it and gets its own taps.
    playCircle = ui::Button::create(ui::ButtonType::Custom, b);
    playCircle->setIdentifier("playCircle");
    playCircle->addTarget(this, &FNMapTrackerController::TouchplayCircle, ui::ControlEvent::TouchUpInside);
    view()->addSubview(playCircle);

    if (type == 1) {
        shareButton = ui::Button::create(ui::ButtonType::Custom, ui::Rect(37, buttonTop, b.width() - 74, 55));
        shareButton->setIdentifier("shareButton");
        shareButton->setTitle("保存分享视频");
        shareButton->setTitleColor(ui::Color::whiteColor());
        shareButton->setBackgroundColor(baseColor());
        shareButton->layer().cornerRadius = 15;
        shareButton->addTarget(this, &FNMapTrackerController::shareButtonClick, ui::ControlEvent::TouchUpInside);
        view()->addSubview(shareButton);
    }

    playImage = FNRecordTrackMap::makePlayImage(*view(), ui::Point { b.midX(), b.midY() });
    backButton = FNRecordTrackMap::makeBackButton(*view());
    backButton->addTarget(this, &FNMapTrackerController::TouchesToBack, ui::ControlEvent::TouchUpInside);
    // The play mark stands at the screen's centre unless the panel reaches that far up (a short
    // screen): then in the middle of the open map between the back button and the panel, where
    // the replay's marker runs.
    const double freeTop = backButton->frame().maxY() + 12, freeBottom = recordInfoView->frame().minY() - 16;
    ui::Rect play = playImage->frame();
    if (play.maxY() > freeBottom) {
        // Centres the mark in the free strip: with the strip from 100 to 400 and a mark 60 high, y
        // becomes 220 and the middle 250.
        play.origin.y = (freeTop + freeBottom - play.height()) / 2;
        playImage->setFrame(play);
    }
}

void FNMapTrackerController::mapViewDidFinishLoadingMap(maps::MapView&) { initRoute(); }

void FNMapTrackerController::initRoute()
{
    // The map may report loading more than once; the flag keeps the route and the marker from
    // being added twice. Without a track there is nothing to draw yet, and the flag stays unset.
    if (m_routeDrawn || !m_track)
        return;
    m_routeDrawn = true;
    // The track shows between the back button and the record panel.
    const double top = backButton ? backButton->frame().maxY() + 12 : 20;
    // The inset is measured from the map's bottom edge up to the panel, plus 16: a map 800 high
    // with the panel at 439 gives 377.
    const double bottom = recordInfoView ? mapView->bounds().height() - recordInfoView->frame().minY() + 16 : 20;
    m_track->drawRoute(*mapView, ui::EdgeInsets { top, 24, bottom, 24 });
    car1 = std::make_shared<CustomMovingAnnotation>();
    car1->title = "Car1";
    if (!coordinateArray.empty())
        car1->coordinate = coordinateArray.front();
    // The map follows the marker, keeping it in the middle of what the panel leaves free.
    const double freeMiddle = (top + mapView->bounds().height() - bottom) / 2;
    // car1 stores this callback and the controller owns car1, so it is tied to the controller's
    // lifetime instead of holding it, which would form a cycle.
    car1->stepCallback = core::whileAlive(this, [freeMiddle](FNMapTrackerController& self) {
        if (!self.car1)
            return;
        const ui::Rect b = self.mapView->bounds();
        const ui::Point at = self.mapView->convertCoordinateToPoint(self.car1->coordinate);
        // Finds the point that must become the centre for the marker to land at freeMiddle. With a
        // height of 800, freeMiddle 260 and the marker at y 300, the centre moves from 400 to 440
        // and the marker rises to 260. Across, the sum comes down to at.x, so the marker is
        // centred.
        const ui::Point centre { b.width() / 2 + at.x - b.width() / 2, b.height() / 2 + at.y - freeMiddle };
        self.mapView->setCenterCoordinate(self.mapView->convertPointToCoordinate(centre), true);
    });
    // car1 is assigned before this, because viewForAnnotation recognises the marker by comparing
    // with it.
    mapView->addAnnotation(car1);
}

std::shared_ptr<maps::AnnotationView> FNMapTrackerController::viewForAnnotation(maps::MapView& map, const std::shared_ptr<maps::Annotation>& annotation)
{
    // Runs for each annotation. The marker's view is remembered weakly and raised again on every
    // call, since views made later could cover it. It may have no superview yet, hence the check.
    auto view = FNRecordTrackMap::viewFor(map, annotation, "erwei_167huaxuechang");
    if (annotation == car1)
        carView = view;
    // The replay's marker lies above the pins and route points.
    if (auto car = carView.lock(); car && car->superview())
        car->superview()->bringSubviewToFront(*car);
    return view;
}

std::shared_ptr<maps::OverlayRenderer> FNMapTrackerController::rendererForOverlay(maps::MapView&, const std::shared_ptr<maps::Overlay>& overlay)
{
    return FNRecordTrackMap::rendererFor(overlay);
}

void FNMapTrackerController::TouchplayCircle(ui::Button&)
{
    if (!car1)
        return;
    // Pausing only sets the flag and keeps the animation, so the next tap can go on from the same
    // spot.
    if (playCircle->isSelected()) {
        playCircle->setSelected(false);
        playImage->setHidden(false);
        car1->isPaused = true;
        return;
    }
    playCircle->setSelected(true);
    playImage->setHidden(true);
    // Read before the flag is cleared. A paused replay with animations left simply resumes; in any
    // other case mov starts one from the first point.
    bool paused = car1->isPaused && !car1->allMoveAnimations().empty();
    car1->isPaused = false;
    if (!paused)
        mov();
}

void FNMapTrackerController::mov()
{
    if (!car1)
        return;
    if (!coordinateArray.empty())
        car1->coordinate = coordinateArray.front();
    // The marker is put at the first point before the animation is added. An unfinished run
    // returns early in the callback, so it does not reset the buttons of a replay that has been
    // started in its place.
    car1->addMoveAnimation(coordinateArray, replayDuration(), {}, core::whileAlive(this, [](FNMapTrackerController& self, bool finished) {
        if (!finished)
            return;
        core::log("点的平滑移动 完成了");
        self.playCircle->setSelected(false);
        self.playImage->setHidden(false);
        self.stop();
    }));
}

void FNMapTrackerController::stop()
{
    if (!car1)
        return;
    // Ends only the replay, not a screen recording. Clearing the pause flag as well makes the next
    // tap start afresh, with the marker back at the first point.
    car1->cancelAllMoveAnimations();
    car1->isPaused = false;
    if (!coordinateArray.empty())
        car1->coordinate = coordinateArray.front();
    mapView->setNeedsLayout();
}

void FNMapTrackerController::shareButtonClick(ui::Button&) { startRecord(); }

void FNMapTrackerController::startRecord()
{
    auto& recorder = media::ScreenRecorder::shared();
    // The share button is a toggle: a tap during a recording ends it and saves the movie.
    if (recorder.isRecording()) {
        core::log("正在录制，录制结束");
        stopRecordAndShowVideoPreviewController(false);
        return;
    }
    if (!recorder.isAvailable())
        return;
    core::log("录制开始初始化");
    // The recording shows a whole replay from the start, playing.
    auto replay = core::whileAlive(this, [](FNMapTrackerController& self) {
        if (!self.car1)
            return;
        // A running or paused replay is dropped first, so that the movie begins at the first
        // point. The button state is set by hand because mov does not touch it.
        self.stop();
        self.playCircle->setSelected(true);
        self.playImage->setHidden(true);
        self.mov();
    });
    // The replay starts only once recording has begun without an error, so its opening is not lost
    // and a failure leaves the screen unchanged. The end of the replay does not stop the
    // recording.
    recorder.startRecording([replay](std::optional<std::string> error) {
        if (error) {
            core::log("开始录制失败 %s", error->c_str());
            return;
        }
        core::log("开始录制");
        replay();
    });
}

void FNMapTrackerController::stopRecordAndShowVideoPreviewController(bool)
{
    core::log("准备结束录制");
    // The callback captures nothing of this controller and saveMovieAt is static, so saving
    // carries on after the user has left the screen. The bool parameter is not used.
    media::ScreenRecorder::shared().stopRecording([](std::string movieURL, std::optional<std::string> error) {
        if (error) {
            core::log("结束录制失败 %s", error->c_str());
            tell("视频保存失败");
            return;
        }
        core::log("录制完成");
        FNMapTrackerController::saveMovieAt(movieURL);
    });
}

void FNMapTrackerController::saveMovieAt(const std::string& movieURL)
{
    std::string folder = storage::AppFolders::documentsDirectory() + "/video";
    // With an error code these filesystem calls report failure without throwing, and removing a
    // file that does not exist is no error.
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    std::string output = folder + "/tmp.mp4";
    // Each export writes to the same path, so the previous movie is removed first.
    std::filesystem::remove(output, ec);
    // The recording has a picture and no sound: it is exported all the same.
    auto export_ = media::ExportSession::create(media::Asset::assetWithURL(movieURL), media::kPreset1280x720);
    // The session takes a file URL, while the photo library below is given the plain path.
    export_->outputURL = "file://" + output;
    export_->outputFileType = media::kFileTypeMPEG4;
    export_->shouldOptimizeForNetworkUse = false;
    // The callback holds the session itself, which keeps it alive until its status has been read.
    export_->exportAsynchronously([export_, output] {
        if (export_->status() != media::ExportStatus::Completed) {
            core::log("转存失败");
            tell("视频保存失败");
            return;
        }
        core::log("转存成功：%s", output.c_str());
        // The library is asked only after a completed export. The file stays in the folder
        // afterwards, until the next export replaces it.
        picker::PhotoLibrary::shared().saveVideo(output, [](bool ok, std::string) {
            core::log(ok ? "已将视频保存至相册" : "未能保存视频到相册");
            tell(ok ? "已将视频保存至相册" : "未能保存视频到相册");
        });
    });
}

void FNMapTrackerController::TouchesToBack(ui::Button&)
{
    // Popping detaches this controller from its navigation, which is how viewDidDisappear knows to
    // end the replay.
    if (auto* navigation = navigationController())
        navigation->popViewController(true);
}

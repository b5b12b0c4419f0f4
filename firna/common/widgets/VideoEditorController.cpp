/*
 * Builds a plain black screen in viewDidLoad() that shows the video's thumbnail and a note on the
 * length limit, with one button to cancel and one to finish. No video data is cut here: finishing
 * passes on a copy of the model that carries a clip length. The finishing button takes that copy
 * from editedVideo(), closes the screen and then calls didEdit.
 */
#include "firna/common/widgets/VideoEditorController.h"

#include "firna/common/ViewToast.h"
#include "platform/core/Log.h"
#include "platform/sdk/picker/PhotoLibrary.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/VisibleViewController.h"

#include <cmath>

namespace photopicker {

VideoEditorController::VideoEditorController(PhotoModel video, double maximumDuration)
    : m_video(std::move(video))
    , m_maximum(maximumDuration)
{
}

PhotoModel VideoEditorController::editedVideo() const
{
    PhotoModel edited = m_video;
    // A limit of zero or less means no limit. With a limit of 15, a 40-second video gets a clip
    // duration of 15, while a 10-second one keeps the clip duration it came with.
    if (m_maximum > 0 && edited.videoDuration > m_maximum)
        edited.videoClipDuration = m_maximum;
    return edited;
}

void VideoEditorController::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::black());
    const double width = ui::Screen::main().width;

    auto title = ui::Label::create(ui::Rect(0, 30, width, 30));
    title->setText("编辑视频");
    title->setTextColor(ui::Color::whiteColor());
    title->setTextAlignment(ui::TextAlignment::Center);
    view()->addSubview(title);

    auto note = ui::Label::create(ui::Rect(15, 80, width - 30, 44));
    const long seconds = std::lround(m_maximum);
    note->setText("视频最长" + std::to_string(seconds) + "秒，将保留前" + std::to_string(seconds) + "秒");
    note->setTextColor(ui::Color::whiteColor());
    note->setNumberOfLines(0);
    note->setTextAlignment(ui::TextAlignment::Center);
    view()->addSubview(note);

    auto preview = ui::ImageView::create(ui::Rect(15, 140, width - 30, width - 30));
    preview->setImage(m_video.thumbPhoto);
    view()->addSubview(preview);

    auto cancel = ui::Button::create(ui::ButtonType::Custom, ui::Rect(10, 24, 60, 36));
    cancel->setIdentifier("videoEditorCancel");
    cancel->setTitle("取消");
    cancel->setTitleColor(ui::Color::whiteColor());
    cancel->addTarget(ui::ControlEvent::TouchUpInside, [this](ui::Control&) { dismissViewController(true); });
    view()->addSubview(cancel);

    auto done = ui::Button::create(ui::ButtonType::Custom, ui::Rect(width - 70, 24, 60, 36));
    done->setIdentifier("videoEditorDone");
    done->setTitle("完成");
    done->setTitleColor(ui::Color::whiteColor());
    done->addTarget(ui::ControlEvent::TouchUpInside, [this](ui::Control&) {
        // Closing may release the last outside owner of this controller, so it holds itself until
        // the handler returns. The handler and the edited copy are also taken before closing, and
        // an unset handler just closes the screen.
        auto keep = shared_from_this();
        auto handler = didEdit;
        const PhotoModel edited = editedVideo();
        dismissViewController(true);
        if (handler)
            handler(edited);
    });
    view()->addSubview(done);
}

}

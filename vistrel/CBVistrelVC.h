#pragma once

#include "vistrel/Export.h"

#include "platform/core/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

// The QR scanner: a full-screen camera screen that reads one QR code and hands its text to its
// completion (on the main loop, once): from the camera's frames, or from a picture chosen in the
// album. It never dismisses itself after a read; its close button (only outside a navigation
// stack) does.
class VISTREL_EXPORT CBVistrelVC : public ui::ViewController {
public:
    using Comp = std::function<void(CBVistrelVC* scanner, const std::optional<std::string>& error, const std::string& text)>;

    CBVistrelVC();
    ~CBVistrelVC() override;

    void hiddenFlashBtn(bool hidden);
    void hiddenAlbumBtn(bool hidden);
    void setComp(Comp block) { comp = std::move(block); }
    Comp comp;

    bool flashBtnHidden = false;
    bool albumBtnHidden = false;
    std::shared_ptr<ui::ImageView> line;
    int num = 0;
    bool upOrdown = false;
    std::shared_ptr<core::Timer> timer;
    std::shared_ptr<ui::Button> flashBtn, albumBtn, closeBtn;
    std::shared_ptr<ui::Layer> cropLayer;
    // The camera's picture over the whole view, aspect fill, under everything: a drawn scene
    // until the camera shows a frame, then the latest frame. Made when the camera starts.
    std::shared_ptr<ui::ImageView> preview;

    // Whether the camera is being read now.
    bool isScanning() const { return m_session != nullptr; }
    // The scan frame F.
    ui::Rect scanFrame() const;

    void flashButtonClick(ui::Button& sender);
    void albumButtonClick(ui::Button&);
    void closeButtonClick(ui::Button&);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void tick();
    void setupCamera();
    void frame(const ui::ImagePtr& picture);
    void stopReading();
    void deliver(const std::string& text);

    std::shared_ptr<void> m_session;
    std::shared_ptr<ui::View> m_cropView; // holds the crop mask above the preview
    core::RunLoop::TaskId m_cameraTask = 0;
    bool m_read = false;
};

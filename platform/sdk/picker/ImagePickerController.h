#pragma once

#include "platform/sdk/picker/PhotoLibrary.h"

#include "platform/ui/Button.h"
#include "platform/ui/DelegateRef.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace picker {

enum class SourceType { PhotoLibrary,
    Camera,
    SavedPhotosAlbum };

// What the user picked.
struct MediaInfo {
    std::string mediaType; // MediaTypeImage or MediaTypeMovie
    ui::ImagePtr originalImage; // the picture as taken or stored
    ui::ImagePtr editedImage; // with editing allowed: the part inside the crop square; else null
    ui::Rect cropRect; // the crop square in the original's pixels (editing only)
    std::string mediaURL; // a movie's file
};

class ImagePickerController;

// The answers of a picker. When the delegate does not answer (or there is none), the picker
// dismisses itself, as the platform's does; a delegate that answers dismisses it.
class ImagePickerControllerDelegate : public ui::DelegateProtocol {
public:
    virtual void didFinishPickingMediaWithInfo(ImagePickerController& picker, const MediaInfo& info);
    virtual void imagePickerControllerDidCancel(ImagePickerController& picker);
};

// Stand-in for the phone's image picker: takes a picture with the camera (CaptureDevice) or picks
// one from the photo library (PhotoLibrary), with an optional editing step that crops a square.
// It is a full screen that the user works as usual, so tests and the runner tap its buttons:
//   library: the items by their names ("照片 1"; the tiles show the pictures), "取消";
//   camera:  "拍照" (the shutter), "取消";
//   editing: "选取" (library) or "使用照片" (camera) to take the crop, "取消" (library) or "重拍"
//            (camera) to go back.
// The same steps are offered as calls (chooseItem, takePicture, confirmEditing ...), and pick()
// hands over a given picture as though the user had chosen it.
class ImagePickerController : public ui::ViewController {
public:
    enum class Stage { Browsing,
        Capturing,
        Editing };

    static std::shared_ptr<ImagePickerController> create();
    ImagePickerController();

    static bool isSourceTypeAvailable(SourceType type);
    static std::vector<std::string> availableMediaTypesForSourceType(SourceType type);

    // Set before the picker is shown.
    SourceType sourceType = SourceType::PhotoLibrary;
    bool allowsEditing = false;
    std::vector<std::string> mediaTypes { MediaTypeImage };
    void setDelegate(ImagePickerControllerDelegate* delegate) { m_delegate = delegate; }
    ImagePickerControllerDelegate* delegate() const { return m_delegate.get(); }

    Stage stage() const { return m_stage; }
    // The library items this picker offers (those of its media types), in library order.
    const std::vector<LibraryItem>& offeredItems() const { return m_offered; }
    // While editing: the picture and the crop square (pixels).
    const ui::ImagePtr& editingImage() const { return m_editingImage; }
    const ui::Rect& cropRect() const { return m_cropRect; }
    // The user moves the crop square (kept inside the picture).
    void setCropRect(const ui::Rect& rect);

    // --- What the user does
    // Chooses an offered library item: a movie or, without editing, a picture finishes at once;
    // a picture with editing goes to the editing step. False for an index out of range.
    bool chooseItem(size_t index);
    // The shutter: the camera's picture goes to editing, or finishes at once without editing.
    // False when this is not a camera picker or there is no camera.
    bool takePicture();
    // The record button (a camera picker that offers movies): the camera's recording finishes
    // with its file as `mediaURL`. False when there is nothing to record.
    bool recordVideo();
    // Editing: takes the crop ("选取" / "使用照片").
    bool confirmEditing();
    // Editing: back to the library or the camera ("取消" / "重拍").
    bool cancelEditing();
    // Leaves without a picture ("取消").
    void cancel();
    // The user picks this picture: through the editing step with its first crop when editing
    // is allowed.
    void pick(ui::ImagePtr image);

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;

private:
    void buildBrowsing();
    void buildCapturing();
    void buildEditing();
    void showStage(Stage stage);
    void beginEditing(ui::ImagePtr image);
    void finish(MediaInfo info);
    std::string confirmTitle() const;
    std::string backTitle() const;

    ui::DelegateRef<ImagePickerControllerDelegate> m_delegate;
    Stage m_stage = Stage::Browsing;
    std::vector<LibraryItem> m_offered;
    ui::ImagePtr m_editingImage;
    ui::Rect m_cropRect;
    bool m_finished = false;

    std::shared_ptr<ui::View> m_browsingView;
    std::shared_ptr<ui::View> m_capturingView;
    std::shared_ptr<ui::View> m_editingView;
    std::shared_ptr<ui::Label> m_titleLabel;
    std::shared_ptr<ui::Button> m_cancelButton;
    std::vector<std::shared_ptr<ui::Button>> m_itemButtons;
    std::shared_ptr<ui::Button> m_shutterButton;
    std::shared_ptr<ui::Button> m_recordButton;
    std::shared_ptr<ui::View> m_editingArea;
    std::shared_ptr<ui::ImageView> m_editingImageView;
    std::shared_ptr<ui::View> m_cropFrameView;
    std::shared_ptr<ui::Button> m_backButton;
    std::shared_ptr<ui::Button> m_confirmButton;
};

}

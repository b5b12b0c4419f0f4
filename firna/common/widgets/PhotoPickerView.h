#pragma once

#include "firna/common/widgets/PhotoPickerManager.h"

#include "platform/ui/Button.h"
#include "platform/ui/DelegateRef.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace photopicker {

class PhotoView;
class CameraPicker;

class PhotoViewDelegate : public ui::DelegateProtocol {
public:
    // The choice changed: every chosen item, and the pictures and videos among them.
    virtual void photoViewChangeComplete(PhotoView&, const std::vector<PhotoModel>& /*allList*/, const std::vector<PhotoModel>& /*photos*/,
        const std::vector<PhotoModel>& /*videos*/, bool /*isOriginal*/) { }
    // The view took a new frame (it grows by rows as items are chosen).
    virtual void photoViewUpdateFrame(PhotoView&, const ui::Rect& /*frame*/) { }
    // A picture that came from the network was removed.
    virtual void photoViewDeleteNetworkPhoto(PhotoView&, const std::string& /*networkPhotoUrl*/) { }
};

// The chosen items as a grid of squares (`lineCount` a row, `spacing` apart) with a delete button
// on each and an add tile after them while there is room. The add tile opens the album picker
// over the screen on top; its choice is added here.
class PhotoView : public ui::View {
public:
    static std::shared_ptr<PhotoView> create(ui::Rect frame, std::shared_ptr<PhotoManager> manager);
    PhotoView(ui::Rect frame, std::shared_ptr<PhotoManager> manager);

    const std::shared_ptr<PhotoManager>& manager() const { return m_manager; }
    double spacing = 3;
    int lineCount = 3;
    // The margin between the view's edges and its tiles (none by default): a form that shows the
    // view as a panel of its own keeps the tiles off the panel's edges.
    ui::EdgeInsets tileInsets;
    void setDelegate(PhotoViewDelegate* delegate) { m_delegate = delegate; }
    PhotoViewDelegate* delegate() const { return m_delegate.get(); }

    // The add tile first offers "拍照" (the camera) or "从相册中选择" (the album) when set; else
    // it opens the album.
    bool offersCamera = false;
    // Told of each tile (a picture or video of the choice, not the add tile) as it is made: its
    // view and index, so the owner can style it or lay something over it.
    std::function<void(ui::View& tile, size_t index)> cellCallback;
    const std::vector<std::shared_ptr<ui::View>>& tiles() const { return m_tiles; }

    // Adds album items as the picker does when the user confirms a choice.
    void addModels(const std::vector<PhotoModel>& models);
    // Shows pictures that are already on the network as chosen (a form opened with earlier
    // pictures); this is not a change of the choice, so the delegate hears only of the frame.
    void setNetworkPhotos(const std::vector<std::string>& urls);
    // The same for a video on the network with its cover picture.
    void setNetworkVideo(const std::string& videoUrl, const std::string& coverUrl);
    // Removes the chosen item at `index`, as its delete button does.
    void deleteModelAt(size_t index);
    // Lays the tiles out again and takes the height they need.
    void refreshView();

    // The height the tiles need at the current width.
    double neededHeight() const;

    void layoutSubviews() override;

private:
    void openPicker();
    void openAlbum();
    void openCamera();
    void changed();
    double tileSize() const;

    std::shared_ptr<PhotoManager> m_manager;
    ui::DelegateRef<PhotoViewDelegate> m_delegate;
    std::shared_ptr<ui::Button> m_addButton;
    std::vector<std::shared_ptr<ui::View>> m_tiles;
    std::shared_ptr<CameraPicker> m_camera;
};

}

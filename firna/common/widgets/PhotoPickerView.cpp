/*
 * Shows the photo manager's selection as a grid of tiles and feeds new items into it from the
 * album or the camera. The manager holds the selection; the tiles are a copy that `refreshView`
 * rebuilds from it, taking on the needed height as well. User choices arrive through `addModels`
 * and `deleteModelAt`, which end in `changed` to rebuild and then tell the delegate. Presets from
 * the network stop at the rebuild. Code that alters a shared manager directly must call
 * `refreshView` itself, or tiles and selection disagree.
 */
#include "firna/common/widgets/PhotoPickerView.h"

#include "firna/common/widgets/PhotoPickerCamera.h"
#include "firna/common/widgets/PhotoPickerController.h"

#include "platform/core/WhileAlive.h"
#include "platform/sdk/picker/ImagePickerController.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Application.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/VisibleViewController.h"

#include <algorithm>
#include <cmath>

namespace photopicker {

std::shared_ptr<PhotoView> PhotoView::create(ui::Rect frame, std::shared_ptr<PhotoManager> manager)
{
    return std::make_shared<PhotoView>(frame, std::move(manager));
}

// A null manager is replaced by one of the view's own that takes photos and videos, so the other
// methods use `m_manager` without a check.
PhotoView::PhotoView(ui::Rect frame, std::shared_ptr<PhotoManager> manager)
    : ui::View(frame)
    , m_manager(manager ? std::move(manager) : std::make_shared<PhotoManager>(SelectType::PhotoAndVideo))
{
    m_addButton = ui::Button::create();
    m_addButton->setIdentifier("photoAddButton");
    m_addButton->setImage(ui::Image::named("compose_pic_add"));
    // The add tile is a tile like the chosen ones: a light square with the plus in its middle.
    m_addButton->setBackgroundColor(ui::Color::rgb255(242, 245, 248));
    m_addButton->layer().cornerRadius = 8;
    m_addButton->setClipsToBounds(true);
    m_addButton->addTarget(ui::ControlEvent::TouchUpInside, [this](ui::Control&) { openPicker(); });
    addSubview(m_addButton);
}

// The square's side that fills the width: 306 wide with no insets, 3 columns and spacing 3 gives
// (306 - 6) / 3 = 100. A `lineCount` below 1 counts as one column, which avoids dividing by zero,
// and a view too narrow for its gaps yields 0 instead of a negative size.
double PhotoView::tileSize() const
{
    const int columns = std::max(1, lineCount);
    return std::max(0.0, (bounds().width() - tileInsets.left - tileInsets.right - spacing * (columns - 1)) / columns);
}

double PhotoView::neededHeight() const
{
    const int columns = std::max(1, lineCount);
    size_t tiles = m_manager->afterSelectedArray().size();
    if (tiles < m_manager->photoMaxNum)
        ++tiles; // the add tile
    // Rounds up to whole rows, and to at least one. Four chosen items of at most nine make 5 tiles
    // with the add tile: (5 + 2) / 3 = 2 rows, so tiles of 100 with spacing 3 need a height of
    // 203.
    const size_t rows = std::max<size_t>(1, (tiles + static_cast<size_t>(columns) - 1) / static_cast<size_t>(columns));
    return static_cast<double>(rows) * tileSize() + static_cast<double>(rows - 1) * spacing + tileInsets.top + tileInsets.bottom;
}

void PhotoView::layoutSubviews()
{
    ui::View::layoutSubviews();
    const int columns = std::max(1, lineCount);
    // The tiles keep inside the view: a view given less height than its rows need (a form's fixed
    // area) gets smaller squares rather than tiles that hang out of it.
    double size = tileSize();
    size_t tiles = m_manager->afterSelectedArray().size();
    if (tiles < m_manager->photoMaxNum)
        ++tiles;
    const size_t rows = std::max<size_t>(1, (tiles + static_cast<size_t>(columns) - 1) / static_cast<size_t>(columns));
    // A view without height yet keeps the size taken from its width. Otherwise the rows share the
    // height: two rows in 153 with spacing 3 leave 150, so a tile of 100 shrinks to 75.
    if (bounds().height() > 0) {
        const double room = bounds().height() - tileInsets.top - tileInsets.bottom - static_cast<double>(rows - 1) * spacing;
        size = std::min(size, room / static_cast<double>(rows));
    }
    size = std::max(0.0, size);
    // Fills row by row from the left. With 3 columns, index 4 is column 1 of row 1, so tiles of 75
    // with spacing 3 put it at 78, 78 plus the insets.
    auto place = [&](ui::View& view, size_t index) {
        const double x = tileInsets.left + static_cast<double>(index % static_cast<size_t>(columns)) * (size + spacing);
        const double y = tileInsets.top + static_cast<double>(index / static_cast<size_t>(columns)) * (size + spacing);
        view.setFrame(ui::Rect(x, y, size, size));
    };
    for (size_t i = 0; i < m_tiles.size(); ++i)
        place(*m_tiles[i], i);
    m_addButton->setHidden(m_manager->afterSelectedArray().size() >= m_manager->photoMaxNum);
    // The add tile takes the cell after the last item; when the selection is full it is placed
    // too, but hidden.
    place(*m_addButton, m_tiles.size());
}

// Throws the old tiles away instead of patching them, because each delete button carries the index
// its tile had when made. Removing an item shifts those after it, so the rebuild is what keeps the
// indexes right.
void PhotoView::refreshView()
{
    for (auto& tile : m_tiles)
        tile->removeFromSuperview();
    m_tiles.clear();
    const auto& chosen = m_manager->afterSelectedArray();
    for (size_t i = 0; i < chosen.size(); ++i) {
        auto tile = ui::ImageView::create();
        tile->setIdentifier("photoTile");
        tile->setUserInteractionEnabled(true);
        tile->layer().cornerRadius = 8; // as the add tile
        tile->setClipsToBounds(true);
        if (chosen[i].type == PhotoModel::Type::NetworkPhoto || chosen[i].type == PhotoModel::Type::NetworkVideo)
            tile->setImageWithURL(chosen[i].networkPhotoUrl);
        else
            tile->setImage(chosen[i].thumbPhoto);
        auto remove = ui::Button::create(ui::ButtonType::Custom, { 0, 0, 22, 22 });
        remove->setIdentifier("photoDeleteButton");
        remove->setImage(ui::Image::named("compose_delete"));
        remove->addTarget(ui::ControlEvent::TouchUpInside, [this, i](ui::Control&) { deleteModelAt(i); });
        tile->addSubview(remove);
        // The tile gets its size later, in `layoutSubviews`, so the delete button is put in the
        // top right corner each time the tile is laid out.
        tile->onLayoutSubviews = [remove](ui::View& owner) { remove->setFrame(ui::Rect(owner.bounds().width() - 22, 0, 22, 22)); };
        insertSubviewBelow(tile, *m_addButton);
        m_tiles.push_back(tile);
    }
    // Runs after the whole loop, so the callback finds `tiles()` complete whichever tile it is
    // told of.
    if (cellCallback)
        for (size_t i = 0; i < m_tiles.size(); ++i)
            cellCallback(*m_tiles[i], i);
    setNeedsLayout();
    const double height = neededHeight();
    // The tolerance keeps rounding noise from counting as a new height. The delegate is told after
    // `setFrame`, so it can already read the new frame, and hears nothing when the height stays.
    if (std::fabs(height - frame().height()) > 1e-9) {
        ui::Rect newFrame = frame();
        newFrame.size.height = height;
        setFrame(newFrame);
        if (auto* target = m_delegate.get())
            target->photoViewUpdateFrame(*this, newFrame);
    }
    layoutIfNeeded();
}

// Splits the selection into pictures and videos, each in the order chosen. The rebuild comes
// first, so the delegate sees tiles that match the lists it gets.
void PhotoView::changed()
{
    refreshView();
    std::vector<PhotoModel> photos, videos;
    for (const auto& model : m_manager->afterSelectedArray())
        (model.isVideo() ? videos : photos).push_back(model);
    if (auto* target = m_delegate.get())
        target->photoViewChangeComplete(*this, m_manager->afterSelectedArray(), photos, videos, false);
}

void PhotoView::addModels(const std::vector<PhotoModel>& models)
{
    bool added = false;
    // The call must stand left of `||`: the other way round, the first accepted item would cut off
    // the adding of those after it. The batch leads to one `changed`, or to none if the manager
    // accepts nothing.
    for (const auto& model : models)
        added = m_manager->addSelected(model) || added;
    if (added)
        changed();
}

void PhotoView::deleteModelAt(size_t index)
{
    const auto& chosen = m_manager->afterSelectedArray();
    if (index >= chosen.size())
        return;
    // Copied before the removal, since the type and URL are still needed once the item has left
    // the selection. For a network video the URL reported is that of its cover.
    const PhotoModel removed = chosen[index];
    m_manager->removeSelectedAt(index);
    if (removed.type == PhotoModel::Type::NetworkPhoto || removed.type == PhotoModel::Type::NetworkVideo) {
        if (auto* target = m_delegate.get())
            target->photoViewDeleteNetworkPhoto(*this, removed.networkPhotoUrl);
    }
    changed();
}

// Appends to the selection without clearing it.
void PhotoView::setNetworkPhotos(const std::vector<std::string>& urls)
{
    for (const auto& url : urls) {
        PhotoModel model;
        model.type = PhotoModel::Type::NetworkPhoto;
        model.networkPhotoUrl = url;
        m_manager->addSelected(model);
    }
    refreshView();
}

void PhotoView::setNetworkVideo(const std::string& videoUrl, const std::string& coverUrl)
{
    PhotoModel model;
    model.type = PhotoModel::Type::NetworkVideo;
    model.networkVideoUrl = videoUrl;
    // The cover goes into `networkPhotoUrl` because `refreshView` loads the tile's picture from
    // there for both network types.
    model.networkPhotoUrl = coverUrl;
    m_manager->addSelected(model);
    refreshView();
}

// The alert belongs to the screen that presents it and may outlast this view, hence
// `core::whileAlive` around the actions instead of a bare `this`.
void PhotoView::openPicker()
{
    if (!offersCamera)
        return openAlbum();
    ui::ViewController* top = ui::visibleViewController();
    if (!top)
        return;
    auto sheet = ui::AlertController::create("", "", ui::AlertControllerStyle::ActionSheet);
    sheet->addAction(ui::AlertAction::create("拍照", ui::AlertActionStyle::Default,
        core::whileAlive(this, [](PhotoView& self, ui::AlertAction&) { self.openCamera(); })));
    sheet->addAction(ui::AlertAction::create("从相册中选择", ui::AlertActionStyle::Default,
        core::whileAlive(this, [](PhotoView& self, ui::AlertAction&) { self.openAlbum(); })));
    sheet->addAction(ui::AlertAction::create("取消", ui::AlertActionStyle::Cancel));
    top->presentViewController(sheet, true);
}

void PhotoView::openCamera()
{
    ui::ViewController* top = ui::visibleViewController();
    if (!top)
        return;
    // Made at the first use and kept for later ones. Its picture goes through `addModels`, as
    // album items do, so rebuild and delegate call are the same.
    if (!m_camera) {
        m_camera = std::make_shared<CameraPicker>(m_manager,
            core::whileAlive(this, [](PhotoView& self, const PhotoModel& model) { self.addModels({ model }); }));
    }
    m_camera->present(*top);
}

void PhotoView::openAlbum()
{
    ui::ViewController* top = ui::visibleViewController();
    if (!top)
        return;
    // A new controller for each opening, working on the same manager as the grid.
    auto picker = std::make_shared<PhotoPickerController>(m_manager);
    picker->didDone = core::whileAlive(this, &PhotoView::addModels);
    picker->modalPresentationStyle = ui::ModalPresentationStyle::FullScreen;
    top->presentViewController(picker, true);
}

}

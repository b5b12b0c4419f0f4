/*
 * Shows the album as a three-column grid and lets the user build an ordered choice from it. Taps
 * go to toggle, which tests the item against a copy of the manager holding the current choice,
 * then showChoice redraws the badges from `m_chosen`. Items are known by their album index
 * throughout, so tiles, checks, choice and edited videos all rely on the album keeping its order
 * while the picker is open. The shared manager is never changed here; the chosen items leave
 * through `didDone`.
 */
#include "firna/common/widgets/PhotoPickerController.h"
#include "firna/common/ColorCategory.h"
#include "firna/common/ViewToast.h"

#include "firna/common/widgets/PhotoPickerAlbum.h"
#include "firna/common/widgets/PhotoPickerCamera.h"

#include "platform/core/WhileAlive.h"
#include "platform/ui/Screen.h"

#include <algorithm>

namespace photopicker {

namespace {
    // An item of the album grid: the picture fills it and nothing is written over it; it is
    // found by its name (the runner's `tap album_photo_1`), as a screen reader would read it.
    class AlbumItemButton : public ui::Button {
    public:
        AlbumItemButton(ui::Rect frame, std::string name)
            : ui::Button(ui::ButtonType::Custom, frame)
            , m_name(std::move(name))
        {
        }
        std::vector<std::string> shownTexts() const override { return { m_name }; }

    private:
        std::string m_name;
    };

    constexpr double kCheckSide = 24;

    // A round badge: white text on the accent colour, or an empty white ring.
    std::shared_ptr<ui::Label> badge(const std::string& identifier, ui::Rect frame)
    {
        auto label = ui::Label::create(frame);
        label->setIdentifier(identifier);
        label->setFont(ui::Font::system(13, ui::FontWeight::Medium));
        label->setTextColor(ui::Color::whiteColor());
        label->setTextAlignment(ui::TextAlignment::Center);
        label->setClipsToBounds(true);
        // Half the height makes a square frame a circle, 12 for the 24-point check and 10 for the
        // 20-point count, and the clipping above trims the background to it.
        label->layer().cornerRadius = frame.height() / 2;
        label->setUserInteractionEnabled(false); // a tap on it is a tap on what lies under it
        return label;
    }
}

PhotoPickerController::PhotoPickerController(std::shared_ptr<PhotoManager> manager)
    : m_manager(std::move(manager))
{
}

void PhotoPickerController::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::whiteColor());
    const double width = ui::Screen::main().width;

    auto cancel = ui::Button::create(ui::ButtonType::Custom, { 10, 24, 60, 36 });
    cancel->setIdentifier("pickerCancelButton");
    cancel->setTitle("取消");
    cancel->setTitleColor(ui::Color::black());
    cancel->addTarget(ui::ControlEvent::TouchUpInside, [this](ui::Control&) { dismissViewController(true); });
    view()->addSubview(cancel);

    auto done = ui::Button::create(ui::ButtonType::Custom, { width - 70, 24, 60, 36 });
    done->setIdentifier("pickerDoneButton");
    done->setTitle("完成");
    done->setTitleColor(ui::Color::black());
    done->addTarget(ui::ControlEvent::TouchUpInside, [this](ui::Control&) {
        std::vector<PhotoModel> chosen;
        const auto& items = Album::shared().items;
        // Walking `m_chosen` keeps the order of selection. A cut video replaces its album
        // original, and an index the album no longer has is skipped.
        for (size_t index : m_chosen)
            if (auto edited = m_edited.find(index); edited != m_edited.end())
                chosen.push_back(edited->second);
            else if (index < items.size())
                chosen.push_back(items[index]);
        // The handler is copied to a local first, so that calling it after the dismissal does not
        // depend on this controller's members.
        auto handler = didDone;
        dismissViewController(true);
        if (handler)
            handler(chosen);
    });
    view()->addSubview(done);
    const double countSide = 20;
    // The badge overlaps the done button's left edge by 8: at a width of 375 the button starts at
    // 305 and the badge spans 293 to 313.
    m_doneCount = badge("pickerDoneCount", { done->frame().x() - countSide + 8, done->frame().midY() - countSide / 2, countSide, countSide });
    m_doneCount->setBackgroundColor(baseColor());
    view()->addSubview(m_doneCount);

    const auto& items = Album::shared().items;
    // Three columns leave four gaps of 5, so a width of 375 gives tiles of about 118.3. Tile 4
    // then sits in column 1, row 1, at x 128.3 and y 193.3.
    const double size = (width - 4 * 5) / 3;
    for (size_t i = 0; i < items.size(); ++i) {
        const double x = 5 + static_cast<double>(i % 3) * (size + 5);
        const double y = 70 + static_cast<double>(i / 3) * (size + 5);
        auto item = std::make_shared<AlbumItemButton>(ui::Rect { x, y, size, size }, items[i].name);
        item->setIdentifier("albumItem");
        item->setBackgroundImage(items[i].thumbPhoto);
        item->addTarget(ui::ControlEvent::TouchUpInside, [this, i](ui::Control&) { toggle(i); });
        view()->addSubview(item);
        m_itemButtons.push_back(item);
        auto check = badge("albumCheck", { x + size - kCheckSide - 6, y + 6, kCheckSide, kCheckSide });
        // The check is added after its tile so that it is drawn on top, and both lists are filled
        // in step so that index i means the same item in each.
        view()->addSubview(check);
        m_checks.push_back(check);
    }
    showChoice();
}

void PhotoPickerController::showChoice()
{
    // Every check is redrawn because one removal can renumber the others: with tiles 4, 0, 2
    // chosen, tile 0 shows 2, and it shows 1 once tile 4 is deselected.
    for (size_t i = 0; i < m_checks.size(); ++i) {
        auto at = std::find(m_chosen.begin(), m_chosen.end(), i);
        auto& check = *m_checks[i];
        if (at == m_chosen.end()) {
            check.setText("");
            check.setBackgroundColor(ui::Color::black().withAlpha(0.15));
            check.layer().borderWidth = 1.5;
            check.layer().borderColor = ui::Color::whiteColor();
        } else {
            check.setText(std::to_string(at - m_chosen.begin() + 1));
            check.setBackgroundColor(baseColor());
            check.layer().borderWidth = 0;
        }
    }
    m_doneCount->setText(std::to_string(m_chosen.size()));
    m_doneCount->setHidden(m_chosen.empty());
}

void PhotoPickerController::toggle(size_t index)
{
    auto found = std::find(m_chosen.begin(), m_chosen.end(), index);
    if (found != m_chosen.end()) {
        m_chosen.erase(found);
        // Forgetting the cut means that choosing this video again starts from the full album item
        // and opens the editor once more.
        m_edited.erase(index);
        m_itemButtons[index]->setSelected(false);
        showChoice();
        return;
    }
    const auto& items = Album::shared().items;
    if (index >= items.size())
        return;
    // Room left besides what is chosen already, and a kind the manager allows.
    PhotoManager trial = *m_manager;
    // Edited videos must go in as cut, because addSelected would refuse the full length and the
    // trial would then count too few items. Items the manager already held count too: 7 there and
    // 2 chosen here fill a limit of 9.
    for (size_t chosen : m_chosen)
        trial.addSelected(m_edited.count(chosen) ? m_edited.at(chosen) : items[chosen]);
    if (trial.needsEditing(items[index])) {
        // Too long: chosen once the editor has cut it.
        offerToManager(trial, items[index], core::whileAlive(this, [index](PhotoPickerController& self, const PhotoModel& edited) {
            // Nothing is marked until the edited video arrives, so an editor left without a result
            // leaves the choice as it was.
            self.m_edited[index] = edited;
            self.m_chosen.push_back(index);
            self.m_itemButtons[index]->setSelected(true);
            self.showChoice();
        }));
        return;
    }
    if (!trial.canAdd(items[index]))
        return showLoadingMeg(*view(), trial.refusal(items[index]), 1); // said, not left silent
    m_chosen.push_back(index);
    m_itemButtons[index]->setSelected(true);
    showChoice();
}

}

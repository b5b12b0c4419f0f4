#pragma once

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>

namespace popup {

enum class Layout { Center,
    Top,
    Bottom };

// Presents a content view over a host view: a full-size container with a dimming mask, the
// content centred (or at the top or bottom edge) and brought in with a spring animation
// (0.5 s unless told). A tap on the mask dismisses it when dismissOnMaskTouched is set. The
// container keeps the presenter alive while it is shown, so the caller need not keep it; it is
// removed (and the presenter released) when the dismissal's animation has run. With allowPan the
// content can be dragged down: let go more than a third of its height lower (or flicked down
// faster than 1000 points a second) it is dismissed, otherwise it springs back.
class PopupPresenter : public std::enable_shared_from_this<PopupPresenter> {
public:
    static constexpr double SpringDuration = 0.5;
    static constexpr double DismissDuration = 0.25;

    static std::shared_ptr<PopupPresenter> create(std::shared_ptr<ui::View> content);
    explicit PopupPresenter(std::shared_ptr<ui::View> content);

    Layout layoutType = Layout::Center;
    bool dismissOnMaskTouched = true;
    bool allowPan = false;
    ui::Color maskColor = ui::Color::rgba(0, 0, 0, 0.3);
    std::function<void()> willDismiss;
    std::function<void()> didDismiss;

    // Shows the content on `host` (the key window when null).
    void show(ui::View* host = nullptr, double duration = SpringDuration);
    void dismiss(bool animated = true);
    bool isPresenting() const { return m_presenting; }

    const std::shared_ptr<ui::View>& content() const { return m_content; }
    ui::View* container() const { return m_container.lock().get(); }
    ui::View* maskView() const { return m_mask.lock().get(); }

    static constexpr double FlickVelocity = 1000;

private:
    void place(ui::View& container);
    void panned(ui::PanGestureRecognizer& pan);

    std::shared_ptr<ui::View> m_content;
    std::weak_ptr<ui::View> m_container;
    std::weak_ptr<ui::View> m_mask;
    bool m_presenting = false;
    bool m_dismissing = false;
    std::shared_ptr<ui::PanGestureRecognizer> m_pan;
    double m_panStartY = 0;
};

}

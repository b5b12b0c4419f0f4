#pragma once

#include "platform/ui/Canvas.h"
#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Transform.h"
#include "platform/ui/ViewDescription.h"

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

class GestureRecognizer;
class View;
class ViewController;
class Window;

enum class UserInterfaceStyle { Unspecified,
    Light,
    Dark };

enum class ContentMode { ScaleToFill,
    ScaleAspectFit,
    ScaleAspectFill,
    Redraw,
    Center,
    Top,
    Bottom,
    Left,
    Right };

// A touch as a gesture recogniser or a control sees it.
struct Touch {
    Point windowLocation;
    View* view = nullptr; // the view the touch landed on (hit-tested)
    Point locationIn(const View& view) const;
};

// Where a finger is in its touch: down, moving, lifted (a lift where it went down is a tap), or
// taken from the views (a long press or a picker's wheel had it).
enum class TouchPhase { Began,
    Moved,
    Ended,
    Cancelled };

// Makes a view or controller of type T (shared, as every view and controller is).
template <typename T, typename... Args>
std::shared_ptr<T> make(Args&&... args)
{
    return std::make_shared<T>(std::forward<Args>(args)...);
}

// A rectangle on screen with its subviews. Parents hold their children; a child's superview
// pointer is cleared when it is removed or when the parent goes away.
//
// Geometry follows the phone: bounds (whose origin is the scroll offset of scroll views), centre
// and a scale-and-translate transform around the centre give the frame in the superview.
class View : public std::enable_shared_from_this<View> {
public:
    static std::shared_ptr<View> create(Rect frame = {});
    explicit View(Rect frame = {});
    virtual ~View();
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    // --- Identity
    // The name a test or the runner finds the view by ("#LoginBtn"): the property name that the
    // app gives the view.
    const std::string& identifier() const { return m_identifier; }
    void setIdentifier(std::string identifier) { m_identifier = std::move(identifier); }
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    // The dynamic class name without namespace ("Label", "FNLoginAlertView").
    std::string className() const;

    // --- Geometry
    Rect frame() const;
    void setFrame(const Rect& frame);
    Rect bounds() const { return m_bounds; }
    void setBounds(const Rect& bounds);
    Point center() const { return m_center; }
    void setCenter(Point center);
    const Transform& transform() const { return m_transform; }
    void setTransform(const Transform& transform);

    // --- Look
    double alpha() const { return m_alpha; }
    void setAlpha(double alpha);
    bool isHidden() const { return m_hidden; }
    void setHidden(bool hidden);
    const std::optional<Color>& backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(std::optional<Color> color);
    bool clipsToBounds() const { return m_layer->masksToBounds; }
    void setClipsToBounds(bool clips) { m_layer->masksToBounds = clips; }
    const std::optional<Color>& tintColor() const { return m_tintColor; }
    void setTintColor(std::optional<Color> color) { m_tintColor = std::move(color); }
    ContentMode contentMode() const { return m_contentMode; }
    void setContentMode(ContentMode mode) { m_contentMode = mode; }
    // The backing layer: corner radius, border, shadow, masks, sublayers (gradients).
    Layer& layer() { return *m_layer; }
    const Layer& layer() const { return *m_layer; }
    const std::shared_ptr<Layer>& layerPtr() const { return m_layer; }
    // Light or dark: the override of this view, else of its controller or superview, else the
    // window's, else the system's (Application).
    UserInterfaceStyle overrideUserInterfaceStyle() const { return m_overrideStyle; }
    void setOverrideUserInterfaceStyle(UserInterfaceStyle style) { m_overrideStyle = style; }
    UserInterfaceStyle userInterfaceStyle() const;

    // --- Hierarchy
    View* superview() const { return m_superview; }
    const std::vector<std::shared_ptr<View>>& subviews() const { return m_subviews; }
    void addSubview(std::shared_ptr<View> view);
    void insertSubview(std::shared_ptr<View> view, size_t index);
    void insertSubviewBelow(std::shared_ptr<View> view, const View& sibling);
    void insertSubviewAbove(std::shared_ptr<View> view, const View& sibling);
    void removeFromSuperview();
    void bringSubviewToFront(const View& view);
    void sendSubviewToBack(const View& view);
    bool isDescendantOf(const View& view) const; // true for the view itself
    // This view or the first descendant (depth first, in subview order) with the tag/identifier.
    View* viewWithTag(int tag);
    View* viewWithIdentifier(const std::string& identifier);
    Window* window() const;
    // The controller whose root view this is (null for other views).
    ViewController* viewController() const { return m_viewController; }

    // --- Layout
    void setNeedsLayout()
    {
        m_needsLayout = true;
        s_layoutRequested = true;
        ++s_displayChanges;
    }
    // Whether any view asked for layout since the last call; clears the request (the
    // application's layout pass at the end of a turn of the main loop).
    static bool takeLayoutRequest()
    {
        bool requested = s_layoutRequested;
        s_layoutRequested = false;
        return requested;
    }
    bool needsLayout() const { return m_needsLayout; }
    // Lays out this view (when marked) and then its subtree.
    void layoutIfNeeded();
    virtual void layoutSubviews();
    // Called after layoutSubviews for views that are laid out from outside (plain frame code).
    std::function<void(View&)> onLayoutSubviews;
    virtual Size sizeThatFits(Size size) const;
    void sizeToFit();
    // The natural size of the content; -1 in a dimension that has none.
    virtual Size intrinsicContentSize() const { return Size { -1, -1 }; }
    // The safe area in this view's coordinates: set by containers on controller views, derived
    // from the superview's otherwise.
    virtual EdgeInsets safeAreaInsets() const;
    void setSafeAreaInsetsOverride(std::optional<EdgeInsets> insets) { m_safeAreaOverride = insets; }

    // --- Coordinates (a null view means the window's coordinates)
    Point convertPointTo(Point point, const View* to) const;
    Point convertPointFrom(Point point, const View* from) const;
    Rect convertRectTo(const Rect& rect, const View* to) const;
    Rect convertRectFrom(const Rect& rect, const View* from) const;

    // --- Touches
    bool isUserInteractionEnabled() const { return m_userInteractionEnabled; }
    void setUserInteractionEnabled(bool enabled) { m_userInteractionEnabled = enabled; }
    // The deepest view that takes a touch at `point` (in this view's coordinates): hidden views,
    // views with an alpha below 0.01 and views that do not take user interaction take none, and
    // neither do their subviews.
    virtual View* hitTest(Point point);
    virtual bool pointInside(Point point) const;
    void addGestureRecognizer(std::shared_ptr<GestureRecognizer> recognizer);
    void removeGestureRecognizer(const GestureRecognizer& recognizer);
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return m_gestures; }
    // Touches delivered to the hit view when no gesture recogniser took them. The default passes
    // them on to the superview; controls act on them.
    virtual void touchesBegan(const Touch& touch);
    // A finger that went down on this view moved (drags); `touch.view` stays the view it began on.
    virtual void touchesMoved(const Touch& touch);
    virtual void touchesEnded(const Touch& touch);
    // Whether a finger dragging over this view moves it by its raw touches (a slider thumb, a
    // colour wheel) rather than scrolling the list around it.
    virtual bool tracksDrags() const { return false; }

    // --- First responder (text input)
    virtual bool canBecomeFirstResponder() const { return false; }
    // Whether being first responder brings the keyboard up.
    virtual bool takesKeyboardInput() const { return false; }
    virtual bool becomeFirstResponder();
    virtual bool resignFirstResponder();
    bool isFirstResponder() const;
    // Makes the first responder inside this view (or the view) resign; true when none is left.
    bool endEditing(bool force);

    // --- Drawing (recorded on a canvas)
    void setNeedsDisplay()
    {
        m_needsDisplay = true;
        ++s_displayChanges;
    }
    // A number that grows whenever any view's look may have changed (geometry, look, hierarchy,
    // layout or drawing asked for): a window's picture is drawn again only after it moved.
    static uint64_t displayChanges() { return s_displayChanges; }
    static void noteDisplayChange() { ++s_displayChanges; }
    virtual void drawRect(Canvas& canvas, const Rect& rect);
    // Extra drawing after drawRect (extensions that draw on views of any class).
    std::function<void(View&, Canvas&, const Rect&)> drawHandler;
    // The recorded drawing, redrawn first when marked.
    const Canvas& drawing();

    // --- Values that extensions keep on any view
    void setAssociatedValue(const std::string& key, std::any value);
    void removeAssociatedValue(const std::string& key) { m_associated.erase(key); }
    const std::any* associatedValue(const std::string& key) const;
    template <typename T>
    const T* associated(const std::string& key) const
    {
        auto* v = associatedValue(key);
        return v ? std::any_cast<T>(v) : nullptr;
    }

    // --- Visibility and the screen dump
    // Not hidden and not transparent, and so are all its superviews, and it is in a window.
    bool isVisible() const;
    // Adds the class's attributes to its line of the dump.
    virtual void describe(ViewDescription& description) const;
    // Whether the dump lists the subviews (false for controls that show their content as text).
    virtual bool dumpsSubviews() const { return true; }
    // The texts the view shows (what the driver finds it by): a label's text, a button's title,
    // a field's text and placeholder ...
    virtual std::vector<std::string> shownTexts() const { return {}; }
    // Where inside the view (its coordinates) a part showing `text` lies, for a view that shows
    // many texts in one (a link of a web page): a tap on the text lands there. None: the view's
    // middle.
    virtual std::optional<Point> pointShowing(const std::string& /*text*/) const { return std::nullopt; }

protected:
    virtual void willMoveToSuperview(View*) { }
    virtual void didMoveToSuperview() { }
    virtual void didMoveToWindow() { }
    virtual void didAddSubview(View&) { }
    virtual void willRemoveSubview(View&) { }
    // Called when the bounds size changes.
    virtual void boundsSizeChanged() { setNeedsLayout(); }

private:
    friend class ViewController;
    friend class Window;
    void notifyMovedToWindow(Window* oldWindow);
    void detachFromSuperview();

    std::string m_identifier;
    int m_tag = 0;
    Rect m_bounds;
    Point m_center;
    Transform m_transform;
    double m_alpha = 1;
    bool m_hidden = false;
    std::optional<Color> m_backgroundColor;
    std::optional<Color> m_tintColor;
    ContentMode m_contentMode = ContentMode::ScaleToFill;
    std::shared_ptr<Layer> m_layer;
    UserInterfaceStyle m_overrideStyle = UserInterfaceStyle::Unspecified;
    View* m_superview = nullptr;
    std::vector<std::shared_ptr<View>> m_subviews;
    ViewController* m_viewController = nullptr;
    bool m_needsLayout = true;
    static inline bool s_layoutRequested = true;
    static inline uint64_t s_displayChanges = 0;
    bool m_needsDisplay = true;
    bool m_userInteractionEnabled = true;
    std::optional<EdgeInsets> m_safeAreaOverride;
    std::vector<std::shared_ptr<GestureRecognizer>> m_gestures;
    Canvas m_canvas;
    std::map<std::string, std::any> m_associated;
    Window* m_lastWindow = nullptr;
};

}

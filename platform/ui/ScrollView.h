#pragma once

#include "platform/ui/DelegateRef.h"
#include "platform/ui/View.h"

#include <cstdint>
#include <functional>
#include <map>

namespace ui {

class ScrollView;

class ScrollViewDelegate : public DelegateProtocol {
public:
    virtual void scrollViewDidScroll(ScrollView&) { }
    virtual void scrollViewWillBeginDragging(ScrollView&) { }
    virtual void scrollViewDidEndDragging(ScrollView&, bool /*willDecelerate*/) { }
    virtual void scrollViewDidEndDecelerating(ScrollView&) { }
    virtual void scrollViewDidEndScrollingAnimation(ScrollView&) { }
};

enum class ScrollViewKeyboardDismissMode { None,
    OnDrag,
    Interactive };
enum class ContentInsetAdjustmentBehavior { Automatic,
    ScrollableAxes,
    Never,
    Always };

// A view whose bounds origin is the scroll offset over a larger content. The content inset is
// adjusted by the safe area (top and bottom) unless the behaviour is Never; until something
// scrolls it, the view rests at the top of its content (offset −adjusted top inset).
//
// The user's scrolling comes from the driver: drag(by) moves the content as a finger does
// (beyond the edges too, as a pull does), and release() lets it go: it springs back inside
// the edges unless something (a refresh header) has widened the inset meanwhile.
class ScrollView : public View {
public:
    enum class Event { DidScroll,
        WillBeginDragging,
        DidEndDragging,
        ContentSizeChanged };
    using Observer = std::function<void(ScrollView&, Event)>;

    static std::shared_ptr<ScrollView> create(Rect frame = {});
    explicit ScrollView(Rect frame = {});

    Size contentSize() const { return m_contentSize; }
    void setContentSize(Size size);
    Point contentOffset() const { return bounds().origin; }
    void setContentOffset(Point offset, bool animated = false);
    EdgeInsets contentInset() const { return m_contentInset; }
    void setContentInset(EdgeInsets inset);
    ContentInsetAdjustmentBehavior contentInsetAdjustmentBehavior = ContentInsetAdjustmentBehavior::Automatic;
    EdgeInsets adjustedContentInset() const;
    // The offsets the content rests between when nothing pulls it.
    double minimumOffsetY() const;
    double maximumOffsetY() const;
    double minimumOffsetX() const;
    double maximumOffsetX() const;

    bool scrollEnabled = true;
    bool bounces = true;
    bool alwaysBounceVertical = false;
    bool pagingEnabled = false;
    bool showsVerticalScrollIndicator = true;
    bool showsHorizontalScrollIndicator = true;
    bool scrollsToTop = true;
    ScrollViewKeyboardDismissMode keyboardDismissMode = ScrollViewKeyboardDismissMode::None;

    void setDelegate(ScrollViewDelegate* delegate) { m_delegate = delegate; }
    ScrollViewDelegate* scrollDelegate() const { return m_delegate.get(); }
    uint64_t addObserver(Observer observer);
    void removeObserver(uint64_t id);

    bool isDragging() const { return m_dragging; }
    // The user's finger: begins a drag when none is under way, then moves the content by
    // (dx, dy) (positive dy shows content further down).
    void drag(double dx, double dy);
    // The finger lifts: the content springs back inside its edges.
    void release();
    // A finger's move of (dx, dy) on the content (positive: further down): inside the edges the
    // content follows the finger, beyond them at half its pace (the rubber band), and not at all
    // without bounces.
    void pull(double dx, double dy);
    // Whether a drag mainly along this axis scrolls this view; one it refuses goes to the
    // scroll view around it (a horizontally paging strip passes vertical drags on).
    bool scrollsDrag(bool vertical) const;
    // Scrolls so that `rect` (content coordinates) is visible.
    void scrollRectToVisible(const Rect& rect, bool animated = false);

    void layoutSubviews() override;
    void describe(ViewDescription& d) const override;

protected:
    // Subclasses lay out their content whenever the offset moves.
    virtual void contentOffsetChanged() { }
    void notify(Event event);
    bool offsetTouched() const { return m_offsetTouched; }

private:
    void applyOffset(Point offset);

    Size m_contentSize;
    EdgeInsets m_contentInset;
    DelegateRef<ScrollViewDelegate> m_delegate;
    std::map<uint64_t, Observer> m_observers;
    uint64_t m_nextObserver = 1;
    bool m_dragging = false;
    bool m_offsetTouched = false;
};

}

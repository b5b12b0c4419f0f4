#pragma once

#include "platform/ui/DelegateRef.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ui {

class PickerView;

class PickerViewDataSource : public DelegateProtocol {
public:
    virtual long numberOfComponentsInPickerView(PickerView&) = 0;
    virtual long numberOfRowsInComponent(PickerView&, long component) = 0;
};

class PickerViewDelegate : public DelegateProtocol {
public:
    virtual std::string titleForRow(PickerView&, long /*row*/, long /*component*/) { return {}; }
    // A view for the row; `reusing` is a row view that scrolled out and may be reused. Null:
    // the title in a plain label.
    virtual std::shared_ptr<View> viewForRow(PickerView&, long /*row*/, long /*component*/, std::shared_ptr<View> /*reusing*/) { return nullptr; }
    virtual double widthForComponent(PickerView&, long /*component*/) { return -1; }
    virtual double rowHeightForComponent(PickerView&, long /*component*/) { return -1; }
    virtual void didSelectRow(PickerView&, long /*row*/, long /*component*/) { }
};

// Spinning wheels (components) of rows. Only the rows around each wheel's selection that fit in
// the view are built, so a wheel of thousands of rows costs a few views. A wheel shows whole rows
// only, an odd number of them centred in the view, the selected row in the middle.
//
// Subviews: [0] the wheels, [1] and [2] the two thin selection lines above and below the
// selected row (0.5 points high; the app may clear their colour).
class PickerView : public View {
public:
    static constexpr double DefaultRowHeight = 32;

    static std::shared_ptr<PickerView> create(Rect frame = {});
    explicit PickerView(Rect frame = {});

    void setDataSource(PickerViewDataSource* dataSource);
    void setDelegate(PickerViewDelegate* delegate);
    PickerViewDataSource* dataSource() const { return m_dataSource.get(); }
    PickerViewDelegate* delegate() const { return m_delegate.get(); }
    bool showsSelectionIndicator = true;
    // How much of the wheel's bottom something in front of it covers (a sheet's buttons): the
    // rows and the selection lines are laid out in the part above it, the selection in its middle.
    double obscuredBottom() const { return m_obscuredBottom; }
    void setObscuredBottom(double height);

    long numberOfComponents();
    long numberOfRowsInComponent(long component);
    void reloadAllComponents();
    void reloadComponent(long component);
    // Turns a wheel in code (no delegate call), clamped to its rows.
    void selectRow(long row, long component, bool animated);
    // -1 for a wheel without rows.
    long selectedRowInComponent(long component);
    // The view of a row that is built (near the selection), or null.
    View* viewForRow(long row, long component);
    // The user turns a wheel to a row: it stops there and the delegate hears of it.
    void userSelectRow(long row, long component);
    // The titles of the selected rows, one per wheel (as the dump shows them).
    std::vector<std::string> selectedTitles();

    void layoutSubviews() override;
    void describe(ViewDescription& d) const override;
    std::vector<std::string> shownTexts() const override;
    // The dump shows the selected titles, not every built row.
    bool dumpsSubviews() const override { return false; }

private:
    struct Wheel {
        long rows = 0;
        long selected = 0;
        std::shared_ptr<View> column;
        std::map<long, std::shared_ptr<View>> built;
        std::vector<std::shared_ptr<View>> spare;
        bool dirty = true;
    };
    void ensureWheels();
    void buildWheel(long component, double x, double width);
    double rowHeight(long component);
    double openHeight() const;
    std::string titleOf(View& rowView) const;

    DelegateRef<PickerViewDataSource> m_dataSource;
    DelegateRef<PickerViewDelegate> m_delegate;
    std::shared_ptr<View> m_wheels;
    std::shared_ptr<View> m_topLine;
    std::shared_ptr<View> m_bottomLine;
    std::vector<Wheel> m_components;
    bool m_countsValid = false;
    double m_obscuredBottom = 0;
};

}

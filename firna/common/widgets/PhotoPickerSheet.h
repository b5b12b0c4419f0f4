#pragma once

#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace photopicker {

// The picker's bottom selection sheet: a dimmed full-screen view on the key window with a white
// panel of rows at the bottom and, apart below them, the row "取消". A row may carry a smaller
// subtitle under its title and a height of its own. Choosing a row closes the sheet and tells
// `didSelect` its index; "取消" or a tap on the dimmed part only closes it. The key window holds
// the sheet while it is shown.
class ActionSheet : public ui::View {
public:
    struct Row {
        std::string title;
        std::string subtitle;
        double height = 50;
    };
    static constexpr double CancelGap = 8;

    static std::shared_ptr<ActionSheet> create(std::vector<Row> rows, std::function<void(long index)> didSelect);
    ActionSheet(std::vector<Row> rows, std::function<void(long index)> didSelect);

    void show();
    void dismiss();
    const std::vector<Row>& rows() const { return m_rows; }
    // The white panel (rows and cancel).
    ui::View& panel() { return *m_panel; }

private:
    void build();
    void choose(long index);

    std::vector<Row> m_rows;
    std::function<void(long)> m_didSelect;
    std::shared_ptr<ui::View> m_mask;
    std::shared_ptr<ui::View> m_panel;
};

}

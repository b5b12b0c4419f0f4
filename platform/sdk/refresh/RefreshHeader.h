#pragma once

#include "platform/sdk/refresh/RefreshComponent.h"

namespace refresh {

// The pull-down header with status texts: above the content; pulled down beyond its height and
// let go, it starts refreshing, stays in view (the scroll view's top inset grows by its height)
// and runs the refreshing block; endRefreshing puts it away. Texts: "下拉可以刷新",
// "松开立即刷新", "正在刷新数据中...", and a last-updated line.
class RefreshHeader : public RefreshComponent {
public:
    static constexpr double Height = 54;

    static std::shared_ptr<RefreshHeader> create(std::function<void()> refreshingBlock);
    RefreshHeader();

    // Puts the header on a scroll view (replacing its header) and finds it again.
    static void attach(ui::ScrollView& scrollView, std::shared_ptr<RefreshHeader> header);
    static RefreshHeader* of(ui::ScrollView& scrollView);

    ui::Label& lastUpdatedTimeLabel() { return *m_timeLabel; }

    void beginRefreshing() override;
    void endRefreshing() override;
    void layoutSubviews() override;

protected:
    void scrollViewEvent(ui::ScrollView::Event event) override;

private:
    void place();
    std::shared_ptr<ui::Label> m_timeLabel;
    bool m_insetAdded = false;
};

}

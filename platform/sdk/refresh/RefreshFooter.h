#pragma once

#include "platform/sdk/refresh/RefreshComponent.h"

namespace refresh {

// The automatic load-more footer: right below the content (the scroll view's bottom inset grows
// by its height while it is shown). When the user drags the content so far that the footer is
// wholly in view, or taps it, it starts refreshing. endRefreshingWithNoMoreData() puts it in
// the no-more-data state (it starts no refresh until resetNoMoreData()); a hidden footer starts
// none and takes no room. Texts: "点击或上拉加载更多", "正在加载更多的数据...",
// "已经全部加载完毕".
class RefreshFooter : public RefreshComponent {
public:
    static constexpr double Height = 44;

    static std::shared_ptr<RefreshFooter> create(std::function<void()> refreshingBlock);
    RefreshFooter();

    static void attach(ui::ScrollView& scrollView, std::shared_ptr<RefreshFooter> footer);
    static RefreshFooter* of(ui::ScrollView& scrollView);

    void endRefreshingWithNoMoreData();
    void resetNoMoreData();
    void setFooterHidden(bool hidden);

    void layoutSubviews() override;
    void touchesEnded(const ui::Touch& touch) override;

protected:
    void scrollViewEvent(ui::ScrollView::Event event) override;

private:
    void place();
    void updateInset();
    bool m_insetAdded = false;
};

}

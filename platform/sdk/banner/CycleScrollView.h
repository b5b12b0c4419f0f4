#pragma once

#include "platform/ui/ImageView.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace banner {

enum class PageControlStyle { Classic,
    None };

// A banner carousel: pictures loaded from addresses side by side, one page each, swiped
// sideways a page at a time, with page dots under them. A tap on a picture tells `didSelect`
// its index. It does not scroll by itself.
class CycleScrollView : public ui::View {
public:
    static std::shared_ptr<CycleScrollView> create(ui::Rect frame);
    explicit CycleScrollView(ui::Rect frame);

    void setImageURLStringsGroup(std::vector<std::string> urls);
    const std::vector<std::string>& imageURLStringsGroup() const { return m_urls; }
    void setPageControlStyle(PageControlStyle style);
    void setBannerImageViewContentMode(ui::ContentMode mode);
    void setPagingEnabled(bool enabled) { m_scroll->pagingEnabled = enabled; }
    ui::ImagePtr placeholderImage;
    std::function<void(long index)> didSelect;

    long currentIndex() const;
    // Shows the picture of an index.
    void scrollToIndex(long index);
    ui::ScrollView& scrollView() { return *m_scroll; }
    ui::PageControl& pageControl() { return *m_dots; }
    const std::vector<std::shared_ptr<ui::ImageView>>& imageViews() const { return m_images; }

    void layoutSubviews() override;

private:
    void rebuild();

    std::vector<std::string> m_urls;
    ui::ContentMode m_mode = ui::ContentMode::ScaleToFill;
    PageControlStyle m_style = PageControlStyle::Classic;
    std::shared_ptr<ui::ScrollView> m_scroll;
    std::shared_ptr<ui::PageControl> m_dots;
    std::vector<std::shared_ptr<ui::ImageView>> m_images;
    std::vector<bool> m_requested; // whose picture has been asked for
    // Asks for the pictures of the page in view and its neighbours, each once.
    void loadNearPages();
};

}

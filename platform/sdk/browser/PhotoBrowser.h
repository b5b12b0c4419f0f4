#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace player {
class PlaybackEngine;
}

// The image and video browser: items shown one at a time, a video item playing by itself when
// the browser opens (up to `autoPlayCount` of them), its moving picture filling the browser with
// its address and a play mark under it. It shows inside a view or over the whole window;
// "关闭" or a tap on it closes it. Every video a browser plays is recorded (playedUrls).
namespace browser {

struct BrowserItem {
    std::string videoUrl; // a video item
    std::string imageUrl; // a picture item (or a video's cover)
};

class PhotoBrowser : public ui::View {
public:
    static std::shared_ptr<PhotoBrowser> create(std::vector<BrowserItem> items, size_t current = 0);
    PhotoBrowser(std::vector<BrowserItem> items, size_t current);

    int autoPlayCount = 0;
    // Fills `container` (the browser in a view) or the key window, and starts a video item.
    void showInView(ui::View& container);
    void showInWindow();
    void dismiss();

    const std::vector<BrowserItem>& items() const { return m_items; }
    // The video playing now, "" when none.
    const std::string& playingUrl() const { return m_playing; }

    // The engine of the video playing now (null when none).
    const std::shared_ptr<player::PlaybackEngine>& engine() const { return m_engine; }
    // Which video addresses may be fetched (the app sets its address rule); a refused one shows
    // its address alone. Unset: every address.
    static void setAddressPolicy(std::function<bool(const std::string&)> policy);

    // Every video any browser played, in order.
    static std::vector<std::string> playedUrls();
    static void clearPlayed();

    void layoutSubviews() override;
    void describe(ui::ViewDescription& d) const override;

private:
    void start();
    std::vector<BrowserItem> m_items;
    size_t m_current = 0;
    std::string m_playing;
    std::shared_ptr<player::PlaybackEngine> m_engine;
    std::shared_ptr<ui::Label> m_label;
    std::shared_ptr<ui::Button> m_close;
};

}

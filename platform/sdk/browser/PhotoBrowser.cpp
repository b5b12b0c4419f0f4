/*
 * Shows one chosen item over a view or the front window and, for a video with autoplay on, runs a
 * playback engine behind the close button. Both show methods size the browser, attach it and then
 * call start, which picks the label text and creates the engine; dismiss undoes this. The list of
 * played addresses and the address policy are shared by the whole process, and the list has its
 * own mutex.
 */
#include "platform/sdk/browser/PhotoBrowser.h"

#include "platform/sdk/player/Player.h"
#include "platform/ui/Application.h"
#include "platform/ui/ViewDescription.h"
#include "platform/ui/Window.h"

namespace browser {

namespace {

    std::mutex& playedMutex()
    {
        static std::mutex mutex;
        return mutex;
    }

    std::vector<std::string>& played()
    {
        static std::vector<std::string> list;
        return list;
    }

    std::function<bool(const std::string&)>& addressPolicy()
    {
        static std::function<bool(const std::string&)> policy;
        return policy;
    }

}

void PhotoBrowser::setAddressPolicy(std::function<bool(const std::string&)> policy) { addressPolicy() = std::move(policy); }

std::shared_ptr<PhotoBrowser> PhotoBrowser::create(std::vector<BrowserItem> items, size_t current)
{
    return std::make_shared<PhotoBrowser>(std::move(items), current);
}

// An index outside the list falls back to 0. The check reads m_items, not the moved-from
// parameter, and relies on m_items being declared before m_current.
PhotoBrowser::PhotoBrowser(std::vector<BrowserItem> items, size_t current)
    : m_items(std::move(items))
    , m_current(current < m_items.size() ? current : 0)
{
    setIdentifier("photoBrowser");
    setBackgroundColor(ui::Color::black());
    m_label = ui::Label::create();
    m_label->setIdentifier("browserItem");
    m_label->setTextColor(ui::Color::whiteColor());
    m_label->setTextAlignment(ui::TextAlignment::Center);
    m_label->setNumberOfLines(0);
    addSubview(m_label);
    m_close = ui::Button::create(ui::ButtonType::Custom);
    m_close->setIdentifier("browserClose");
    m_close->setTitle("关闭");
    m_close->setTitleColor(ui::Color::whiteColor());
    m_close->addTarget(ui::ControlEvent::TouchUpInside, [this](ui::Control&) { dismiss(); });
    addSubview(m_close);
}

void PhotoBrowser::showInView(ui::View& container)
{
    setFrame(container.bounds());
    container.addSubview(shared_from_this());
    start();
}

void PhotoBrowser::showInWindow()
{
    const auto& windows = ui::Application::shared().windows();
    if (windows.empty() || !windows.front())
        return;
    auto& window = *windows.front();
    setFrame(window.bounds());
    window.addSubview(shared_from_this());
    start();
}

// autoPlayCount must be set before the browser is shown, since it is read here. The address is
// recorded as played before the policy is asked, so a refused video still appears in playedUrls
// and playingUrl but gets no engine.
void PhotoBrowser::start()
{
    m_playing.clear();
    if (m_items.empty())
        return;
    const auto& item = m_items[m_current];
    if (!item.videoUrl.empty() && autoPlayCount > 0) {
        m_playing = item.videoUrl;
        std::lock_guard lock(playedMutex());
        played().push_back(m_playing);
    }
    // A picture shows its bare address; a video gets "▶ " when it was picked to play and "▷ " when
    // autoplay is off.
    m_label->setText(item.videoUrl.empty() ? item.imageUrl : (m_playing.empty() ? "▷ " : "▶ ") + item.videoUrl);
    if (!m_playing.empty() && (!addressPolicy() || addressPolicy()(m_playing))) {
        m_engine = player::PlaybackEngine::create();
        // Index 0 puts the movie beneath the label and the close button, which keeps the button
        // visible and tappable.
        insertSubview(m_engine->view(), 0);
        m_engine->setAssetURL(m_playing);
    }
    setNeedsLayout();
}

void PhotoBrowser::dismiss()
{
    m_playing.clear();
    if (m_engine) {
        m_engine->stop();
        m_engine->view()->removeFromSuperview();
        m_engine.reset();
    }
    // Comes last because the parent may hold the last reference to the browser, so no member may
    // be touched after it.
    removeFromSuperview();
}

void PhotoBrowser::layoutSubviews()
{
    ui::View::layoutSubviews();
    const ui::Rect area = bounds();
    // A playing movie fills the browser and nothing is drawn over its frames; the item's
    // address is what the browser shows only when it has nothing to play.
    m_label->setHidden(m_engine != nullptr);
    if (m_engine) {
        m_engine->view()->setFrame(area);
    } else {
        m_label->setFrame({ 15, area.height() / 2 - 40, area.width() - 30, 80 });
    }
    m_close->setFrame({ area.width() - 70, 20, 60, 32 });
}

void PhotoBrowser::describe(ui::ViewDescription& d) const
{
    if (!m_playing.empty())
        d.attribute("playing", m_playing);
    ui::View::describe(d);
}

std::vector<std::string> PhotoBrowser::playedUrls()
{
    std::lock_guard lock(playedMutex());
    return played();
}

void PhotoBrowser::clearPlayed()
{
    std::lock_guard lock(playedMutex());
    played().clear();
}

}

#include "AppHarness.h"

#include "core/RunLoop.h"
#include "sdk/hud/ProgressHud.h"
#include "sdk/keyboard/KeyboardManager.h"
#include "ui/Animation.h"
#include "ui/Dump.h"
#include "ui/ImageCache.h"
#include "ui/Keyboard.h"
#include "ui/Screen.h"

namespace testing_support {

namespace {
void cleanPlatform()
{
    ui::ViewController::discardPendingTransitions();
    keyboard::KeyboardManager::reset();
    ui::Keyboard::shared().reset();
    ui::Animation::clearHistory();
    ui::ImageCache::install(nullptr);
}
}

AppHarness::AppHarness(const std::string& screenModel)
{
    ui::Application::reset();
    if (!ui::Screen::configureModel(screenModel))
        ui::Screen::reset();
    cleanPlatform();
}

AppHarness::~AppHarness()
{
    ui::ViewController::discardPendingTransitions();
    m_plainDelegate.reset();
    ui::Application::reset();
    core::RunLoop::main().reset();
    cleanPlatform();
    ui::Screen::reset();
}

bool AppHarness::launch(std::shared_ptr<ui::ApplicationDelegate> delegate, const ui::LaunchOptions& options)
{
    return ui::Application::shared().launch(std::move(delegate), options);
}

ui::Window& AppHarness::window()
{
    auto& application = ui::Application::shared();
    if (!application.delegate()) {
        m_plainDelegate = std::make_shared<ui::ApplicationDelegate>();
        application.launch(m_plainDelegate);
    }
    auto& delegate = application.delegate();
    if (!delegate->window) {
        delegate->window = ui::Window::create(ui::Screen::bounds());
        delegate->window->makeKeyAndVisible();
    }
    return *delegate->window;
}

void AppHarness::setRoot(std::shared_ptr<ui::ViewController> root)
{
    auto& w = window();
    w.setRootViewController(std::move(root));
    w.makeKeyAndVisible();
    w.layoutIfNeeded();
}

void AppHarness::settle()
{
    core::RunLoop::main().runPending();
    ui::ViewController::completePendingTransitions();
    core::RunLoop::main().runPending();
}

bool AppHarness::pumpUntil(const std::function<bool()>& condition, double realSecondsBound)
{
    return core::RunLoop::main().pumpUntil(condition, realSecondsBound);
}

std::string AppHarness::dump() { return ui::dump(window()); }

bool ScreenDriver::showsToast(const std::string& text) const
{
    for (ui::View* v : m_driver.findAll(text))
        for (ui::View* p = v; p; p = p->superview())
            if (dynamic_cast<hud::ProgressHud*>(p))
                return true;
    return false;
}

}

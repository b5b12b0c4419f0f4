/*
 * Gives popup tests a fresh application, screen, keyboard and key window, with a driver that acts
 * on that window. SetUp goes through useModel, which a test can call again to start over on
 * another phone. TearDown drops the objects and then resets the shared state they used, so nothing
 * carries over into the next test.
 */
#pragma once

#include "TestClock.h"

#include "platform/core/Log.h"
#include "platform/storage/AppFolders.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/Driver.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// A key window with a plain root screen on a chosen phone, the virtual clock, the log captured.
class PopupFixture : public ::testing::Test {
protected:
    void SetUp() override { useModel("iPhoneX"); }

    void useModel(const std::string& model)
    {
        // The old window goes before the application and the screen model change, so the new
        // window is built for the new model.
        window.reset();
        ui::Application::reset();
        ASSERT_TRUE(ui::Screen::configureModel(model));
        ui::Keyboard::shared().reset();
        ui::Animation::clearHistory();
        root = ui::ViewController::create();
        window = ui::Window::create();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        driver = std::make_unique<ui::Driver>(window.get());
    }

    void TearDown() override
    {
        // The driver was given a bare pointer to the window, so it goes first.
        driver.reset();
        window.reset();
        root.reset();
        ui::Application::reset();
        ui::Screen::reset();
        ui::Keyboard::shared().reset();
    }

    // The view on top of the window (a shown popup is the last subview).
    ui::View* topView() const { return window->subviews().empty() ? nullptr : window->subviews().back().get(); }
    size_t count(const std::string& line) const
    {
        size_t n = 0;
        for (const auto& l : log.lines())
            n += l == line;
        return n;
    }

    // Declared first, so the clock is in place before the other members are built and outlives
    // them.
    testing_support::VirtualTime time;
    storage::ScopedDataDirectory data;
    core::LogCapture log;
    std::shared_ptr<ui::ViewController> root;
    std::shared_ptr<ui::Window> window;
    std::unique_ptr<ui::Driver> driver;
};

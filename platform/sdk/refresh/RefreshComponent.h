#pragma once

#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace refresh {

enum class State { Idle,
    Pulling,
    Refreshing,
    WillRefresh,
    NoMoreData };

// What pull-to-refresh controls share: a state, a refreshing block, a label with the state's
// text, and the scroll view they are attached to (they follow its scrolling).
class RefreshComponent : public ui::View {
public:
    explicit RefreshComponent(double height);
    ~RefreshComponent() override;

    std::function<void()> refreshingBlock;

    State state() const { return m_state; }
    bool isRefreshing() const { return m_state == State::Refreshing || m_state == State::WillRefresh; }
    // Starts refreshing as a pull does: the refreshing block runs on the next turn of the loop.
    virtual void beginRefreshing();
    virtual void endRefreshing();

    // The text shown in a state.
    void setTitle(const std::string& title, State state);
    std::string titleForState(State state) const;
    ui::Label& stateLabel() { return *m_stateLabel; }
    ui::ScrollView* scrollView() const { return m_scrollView; }
    double height() const { return m_height; }

    void describe(ui::ViewDescription& d) const override;
    std::vector<std::string> shownTexts() const override { return { m_stateLabel->text() }; }
    bool dumpsSubviews() const override { return false; }

protected:
    void attach(ui::ScrollView& scrollView);
    void detach();
    void setState(State state);
    virtual void scrollViewEvent(ui::ScrollView::Event event) = 0;
    virtual void stateChanged(State) { }
    void didMoveToSuperview() override;

    std::shared_ptr<ui::Label> m_stateLabel;
    double m_height;

private:
    ui::ScrollView* m_scrollView = nullptr;
    uint64_t m_observer = 0;
    State m_state = State::Idle;
    std::map<State, std::string> m_titles;
};

}

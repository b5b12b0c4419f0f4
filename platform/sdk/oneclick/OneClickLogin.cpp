/*
 * Takes a token request from its first checks to the end of its page. requestToken posts present
 * to the main loop, present waits for the presenter's window and puts up an AuthorizationPage, and
 * the page's callbacks lead back to signIn and back. Results go out through deliver, which posts
 * them instead of calling the app's handler directly. The Request is shared by the service, the
 * queued tasks and the page, and its owner pointer tells them whether the service still stands
 * behind it.
 */
#include "platform/sdk/oneclick/OneClickLogin.h"

#include "platform/core/Clock.h"
#include "platform/core/Crypto.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Settings.h"
#include "platform/core/Text.h"
#include "platform/sdk/oneclick/AuthorizationPage.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

namespace oneclick {

namespace {
    std::shared_ptr<OneClickLogin>& slot()
    {
        // Created on first use. install replaces the pointer, so a reference taken from shared()
        // is good only while something still owns that instance.
        static std::shared_ptr<OneClickLogin> instance = std::make_shared<OneClickLogin>();
        return instance;
    }

    // A fresh one-time token: 32 random hexadecimal digits.
    std::string freshToken() { return core::randomToken(16); }

    bool isKnownCarrier(const std::optional<std::string>& name)
    {
        // The name is compared with exactly this spelling; a missing or empty name also counts as
        // no carrier.
        return name && !name->empty() && *name != "UNKNOW";
    }
}

// One token request: the app's handler until the request ends, and its page.
struct OneClickLogin::Request {
    OneClickLogin* owner = nullptr; // cleared when the service goes
    ResultHandler handler;
    PageSettings settings;
    // Weak because the page's destroyed callback owns the request; a strong pointer here would
    // keep both alive and that callback would never run.
    std::weak_ptr<AuthorizationPage> page;
    bool presented = false;
    bool ended = false;
};

OneClickLogin& OneClickLogin::shared()
{
    return *slot();
}

void OneClickLogin::install(std::shared_ptr<OneClickLogin> instance)
{
    // Passing null puts a fresh default instance in place, so the slot is never empty.
    slot() = instance ? std::move(instance) : std::make_shared<OneClickLogin>();
}

namespace {
    core::Configured<OneClickLogin::Carrier>& carrier()
    {
        static core::Configured<OneClickLogin::Carrier> configured;
        return configured;
    }
}

void OneClickLogin::setCarrier(Carrier configured)
{
    carrier().set(std::move(configured));
}

OneClickLogin::OneClickLogin() = default;

OneClickLogin::~OneClickLogin()
{
    // Queued tasks hold a plain this and compare it with owner before using it, so clearing owner
    // stops them from reaching a destroyed service.
    if (m_request)
        m_request->owner = nullptr;
}

std::optional<std::string> OneClickLogin::currentCarrierName() const
{
    // A separate flag is needed because nullopt is itself a valid override, meaning no carrier.
    if (m_overridden)
        return m_name;
    std::string name = core::read(carrier().get().name);
    if (name.empty())
        return std::nullopt;
    return name;
}

void OneClickLogin::setCarrierName(std::optional<std::string> name)
{
    m_overridden = true;
    m_name = std::move(name);
}

std::string OneClickLogin::phoneNumber() const
{
    // An injected empty string counts as set and hides the configured number.
    if (m_phone)
        return *m_phone;
    return core::read(carrier().get().phone);
}

std::string OneClickLogin::maskedNumber(const std::string& number)
{
    // Lengths and offsets are in UTF-16 units. Three kept, four hidden and four kept make up the
    // 11 required here.
    if (core::text::utf16Length(number) != 11)
        return "***";
    return core::text::replaceUtf16Range(number, 3, 4, "****");
}

void OneClickLogin::deliver(const std::shared_ptr<Request>& request, Result result)
{
    if (!request || !request->handler)
        return;
    // The handler is copied into the task, so a result already posted still arrives after the
    // request's handler has been cleared. Callers that end a request therefore deliver first and
    // clear afterwards.
    auto handler = request->handler;
    core::RunLoop::main().post([handler, result = std::move(result)]() { handler(result); });
}

void OneClickLogin::requestToken(double timeout, ui::ViewController& presenter, PageSettings settings, ResultHandler handler)
{
    ++m_requests;
    m_lastTimeout = timeout;
    auto request = std::make_shared<Request>();
    request->owner = this;
    request->handler = std::move(handler);
    request->settings = std::move(settings);

    // Ends only the new request and leaves m_request alone, so a refusal does not disturb a page
    // that is already up.
    auto fail = [request](const std::string& code) {
        deliver(request, { { "resultCode", code } });
        request->ended = true;
        request->handler = nullptr;
    };
    // The order of the checks decides the code: with a page up the answer is 600002 even when
    // there is no carrier either.
    if (isPageShown())
        return fail(code::PageFailed);
    if (!isKnownCarrier(currentCarrierName()))
        return fail(code::NoCarrier);
    if (m_script.failure)
        return fail(*m_script.failure);

    // An earlier request still waiting for its window is replaced: its queued task finds another
    // owner and does nothing.
    if (m_request)
        m_request->owner = nullptr;
    m_request = request;
    // The deadline is fixed once, so all the retries share one time-out. The presenter is held
    // weakly, so waiting does not keep its screen alive.
    double deadline = core::Clock::shared().now() + timeout;
    std::weak_ptr<ui::ViewController> weakPresenter = presenter.weak_from_this();
    core::RunLoop::main().post([this, request, weakPresenter, deadline]() {
        if (request->owner == this)
            present(request, weakPresenter, deadline);
    });
}

void OneClickLogin::present(std::shared_ptr<Request> request, std::weak_ptr<ui::ViewController> weakPresenter, double deadline)
{
    if (request->ended)
        return;
    auto presenter = weakPresenter.lock();
    ui::View* presenterView = presenter ? presenter->viewIfLoaded() : nullptr;
    if (!presenterView || !presenterView->window()) {
        // Looks again every 0.1 seconds while the presenter exists and time remains. A presenter
        // that is gone fails at once, and a time-out of 0 allows a single look.
        if (presenter && core::Clock::shared().now() < deadline) {
            core::RunLoop::main().postAfter(0.1, [this, request, weakPresenter, deadline]() {
                if (request->owner == this)
                    present(request, weakPresenter, deadline);
            });
            return;
        }
        deliver(request, { { "resultCode", code::PageFailed } });
        request->ended = true;
        request->handler = nullptr;
        return;
    }

    AuthorizationPage::Events events;
    std::weak_ptr<Request> weakRequest = request;
    events.report = [weakRequest](Result result) {
        if (auto r = weakRequest.lock())
            deliver(r, std::move(result));
    };
    events.signIn = [weakRequest]() {
        auto r = weakRequest.lock();
        if (r && r->owner)
            r->owner->signIn(r);
    };
    events.back = [weakRequest]() {
        auto r = weakRequest.lock();
        if (r && r->owner)
            r->owner->back(r);
    };
    // The page's end ends the request.
    events.destroyed = [request]() {
        // This callback holds the request strongly, so the request lives at least as long as the
        // page. The service's pointer is reset only if it still refers to this request, as a newer
        // one may have taken its place.
        deliver(request, { { "resultCode", code::PageDestroyed } });
        request->ended = true;
        request->handler = nullptr;
        if (request->owner && request->owner->m_request == request)
            request->owner->m_request.reset();
    };

    // The settings move into the page here; afterwards they are read through the page, not the
    // request.
    auto page = std::make_shared<AuthorizationPage>(std::move(request->settings), *currentCarrierName(), maskedNumber(phoneNumber()), std::move(events));
    request->page = page;
    presenter->presentViewController(page, true, [request]() {
        request->presented = true;
        deliver(request, { { "resultCode", code::PageShown } });
    });
    if (!page->presentingViewController()) {
        // The platform refused to present it.
        request->page.reset();
    }
}

void OneClickLogin::signIn(const std::shared_ptr<Request>& request)
{
    if (m_script.signInFailure) {
        deliver(request, { { "resultCode", *m_script.signInFailure } });
        // A failed sign-in leaves the page up and the request open, so the user can try again.
        return;
    }
    Result result { { "resultCode", code::TokenReady } };
    std::string token = m_script.token ? *m_script.token : freshToken();
    // An empty scripted token still reports 600000 but without a "token" entry. The page is not
    // closed here; that takes closePage.
    if (!token.empty())
        result["token"] = token;
    m_lastToken = token;
    deliver(request, std::move(result));
}

void OneClickLogin::back(const std::shared_ptr<Request>& request)
{
    if (m_script.keepsPageOnBack) {
        deliver(request, { { "resultCode", code::BackKept } });
        return;
    }
    // Posted before the close begins, so 700000 is queued ahead of the page's own 700020.
    deliver(request, { { "resultCode", code::PageClosed } });
    closePage(true);
}

std::shared_ptr<AuthorizationPage> OneClickLogin::page() const
{
    if (!m_request)
        return nullptr;
    auto page = m_request->page.lock();
    // A page that still exists but is no longer presented counts as gone, even if someone holds a
    // pointer to it.
    if (!page || !page->presentingViewController())
        return nullptr;
    return page;
}

void OneClickLogin::closePage(bool animated, std::function<void()> completion)
{
    auto shown = page();
    if (!shown) {
        if (completion)
            completion();
        return;
    }
    // Dismissing does not end the request by itself; that happens when the page object is
    // destroyed.
    shown->dismissViewController(animated, std::move(completion));
}

void OneClickLogin::report(const Result& result)
{
    if (m_request && !m_request->ended)
        deliver(m_request, result);
}

void OneClickLogin::report(const std::string& resultCode)
{
    report(Result { { "resultCode", resultCode } });
}

}

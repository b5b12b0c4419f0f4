/*
 * Decides from stored values when to ask the server for the newest app version and whether the
 * answer deserves a card. appActiveAction passes through shouldRequestVersion to
 * versionUpdateAction, whose reply reaches setVModel; that stores the record first and then lets
 * shouldShowCard judge it. The settings store carries the state between checks, while the card's
 * buttons write the snooze time or open the store page. Host and presenter are held weakly, so a
 * screen that has gone ends the flow quietly.
 */
#include "firna/base/FNAppVersionCheck.h"

#include "firna/base/FNAppVersionPopView.h"
#include "firna/common/ToolUtils.h"
#include "firna/common/ViewToast.h"
#include "firna/foundation/LPUserDefaults.h"
#include "firna/net/ApiClients.h"
#include "firna/net/FNRequestErrorModel.h"
#include "firna/net/NetResponseEnvelope.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/core/WhileAlive.h"
#include "platform/sdk/popup/PopupPresenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/ViewController.h"

#include <nlohmann/json.hpp>

namespace {

// A stored value that is there: not missing, not null, not an empty text.
bool isStored(const core::Json& value)
{
    if (value.is_null())
        return false;
    if (value.is_string())
        return !value.get_ref<const std::string&>().empty();
    // A number counts as stored even when it is 0.
    return true;
}

std::string secondsText(int64_t seconds)
{
    return std::to_string(seconds);
}

void toast(ui::ViewController* host, const std::string& text)
{
    if (host && !text.empty())
        showLoadingMeg(*host->view(), text, 1);
}

}

std::shared_ptr<FNAppVersionCheck> FNAppVersionCheck::create(ui::ViewController& host)
{
    // weak_from_this is empty until a shared_ptr owns the host, so a call from the host's
    // constructor would leave the check without a screen for good.
    return std::make_shared<FNAppVersionCheck>(host.weak_from_this());
}

FNAppVersionCheck::FNAppVersionCheck(std::weak_ptr<ui::ViewController> host)
    : m_host(std::move(host))
{
}

const std::shared_ptr<FNAppVersionPopView>& FNAppVersionCheck::versionView()
{
    if (!m_versionView)
        m_versionView = FNAppVersionPopView::create();
    return m_versionView;
}

int64_t FNAppVersionCheck::now()
{
    return core::integerOf(core::Json(ToolUtils::getTimestampSince1970()), 0);
}

bool FNAppVersionCheck::shouldRequestVersion(int64_t now, bool onlyForcedRepeats)
{
    // Without a known version there is nothing to compare the installed one with, so the time of
    // the last check does not matter.
    if (!isStored(LPUserDefaults::valueWithKey("kAppLatestVersion")))
        return true;
    core::Json lastCheck = LPUserDefaults::valueWithKey("VersionUpdateDict");
    if (ToolUtils::hasNewVersionInstalled()) {
        // Every successful check stores the status, so while a newer version is known every
        // activation asks again.
        const core::Json mustUpdate = LPUserDefaults::valueWithKey("KAPPMustUpdate");
        // With a stored status of 0, the default rule asks again because a value is there;
        // onlyForcedRepeats falls through to the daily limit instead.
        if (onlyForcedRepeats ? core::integerOf(mustUpdate, 0) == 1 : !mustUpdate.is_null())
            return true;
        if (!isStored(lastCheck))
            return true;
    }
    // After a check at 1000000, the answer is no at 1086399 and yes at 1086400. A missing time
    // reads as 0, which makes the check long overdue.
    return now - core::integerOf(lastCheck, 0) >= RequestInterval;
}

bool FNAppVersionCheck::shouldShowCard(const FNAppVersionModel& model, int64_t now)
{
    // Takes no version from `model`: the comparison uses the stored one, so storeVersionRecord has
    // to run first.
    if (!ToolUtils::hasNewVersionInstalled())
        return false;
    // Tested before the snooze, so an earlier "取消" cannot hold back a forced update.
    if (model.status == 1)
        return true;
    core::Json dismissed = LPUserDefaults::valueWithKey("KAppNotUpdateTime");
    if (!isStored(dismissed))
        return true;
    return now - core::integerOf(dismissed, 0) >= SnoozeInterval;
}

void FNAppVersionCheck::storeVersionRecord(const FNAppVersionModel& model, int64_t now)
{
    LPUserDefaults::saveValue(secondsText(now), "VersionUpdateDict");
    // The store refuses a missing value: a record without a version keeps the stored one.
    LPUserDefaults::saveValue(model.version.empty() ? core::Json() : core::Json(model.version), "kAppLatestVersion");
    LPUserDefaults::saveValue(model.status, "KAPPMustUpdate");
}

void FNAppVersionCheck::appActiveAction()
{
    if (shouldRequestVersion(now(), onlyForcedRepeats))
        versionUpdateAction();
}

void FNAppVersionCheck::versionUpdateAction()
{
    apiClients().account.appVersionGetVersion(core::Json { { "type", 1 } },
        core::whileAlive(weak_from_this(), [](FNAppVersionCheck& self, bool success, const core::Json& reply) {
            // A reply that comes after the screen has gone is dropped before anything is stored,
            // so it does not count as a check.
            auto host = self.m_host.lock();
            if (!host)
                return;
            // Neither a failed request nor a status other than 200 stores a time, so the daily
            // wait does not start from it.
            if (!success)
                return toast(host.get(), FNRequestErrorModel::failureText(reply));
            if (NetResponseEnvelope::statusOf(reply) != 200)
                return toast(host.get(), NetResponseEnvelope::msgOf(reply));
            self.setVModel(FNAppVersionModel::fromJson(NetResponseEnvelope::dataOf(reply)));
        }));
}

void FNAppVersionCheck::setVModel(const FNAppVersionModel& model)
{
    vModel = model;
    int64_t seconds = now();
    // Must come before shouldShowCard, which reads the version saved here. One reading of the
    // clock serves both steps.
    storeVersionRecord(model, seconds);
    if (shouldShowCard(model, seconds))
        versionPopViewWithContent(model.content);
}

bool FNAppVersionCheck::isShowingCard() const
{
    auto presenter = m_presenter.lock();
    return presenter && presenter->isPresenting();
}

void FNAppVersionCheck::versionPopViewWithContent(const std::string& content)
{
    auto host = m_host.lock();
    if (!host)
        return;
    auto card = versionView();
    // The size only: a card on screen stays centred where the presenter put it.
    card->setBounds({ 0, 0, FNAppVersionPopView::Width, FNAppVersionPopView::contentHeight(content) + FNAppVersionPopView::ChromeHeight });
    // The card is sized from `content` but filled from vModel, so both must belong to the same
    // record; setVModel sees to that by setting vModel first.
    if (vModel)
        card->setModel(*vModel);

    // A card already on screen takes the new record where it is: a second presenter would move
    // the card away and leave the first one's dimmed mask behind, with nothing to close it.
    auto presenter = m_presenter.lock();
    bool reuse = presenter && presenter->isPresenting();
    if (!reuse) {
        presenter = popup::PopupPresenter::create(card);
        presenter->layoutType = popup::Layout::Center;
        presenter->allowPan = true;
        // A tap beside the card does not close it, so it cannot pass for a "取消" that starts the
        // snooze.
        presenter->dismissOnMaskTouched = false;
        m_presenter = presenter;
    }
    // The card keeps these blocks, and a strong reference in them could tie card and presenter
    // together in a cycle. They are set anew for each showing, so they close the presenter in use
    // now.
    std::weak_ptr<popup::PopupPresenter> weakPresenter = presenter;
    card->cancelButtonBlock = [weakPresenter] {
        if (auto shown = weakPresenter.lock())
            shown->dismiss(true);
        // Starts the seven days in which shouldShowCard holds back an optional update. The update
        // button stores no such time.
        LPUserDefaults::saveValue(secondsText(now()), "KAppNotUpdateTime");
    };
    // updateOpensStore is copied here, so a later change takes effect from the next showing.
    card->sureButtonBlock = [weakPresenter, opensStore = updateOpensStore] {
        if (auto shown = weakPresenter.lock())
            shown->dismiss(true);
        if (!opensStore)
            return;
        if (!ui::Application::shared().openURL(core::Settings::value("FIRNA_APP_STORE_URL")))
            core::log("app store page not opened: no address set");
    };
    // A reused presenter is not shown again; its container is laid out anew because the card's
    // height may have changed.
    if (!reuse)
        presenter->show(host->view().get(), popup::PopupPresenter::SpringDuration);
    else if (auto* container = presenter->container())
        container->setNeedsLayout();
}

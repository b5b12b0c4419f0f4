/*
 * Builds the bars of the settings screens and carries the load and save requests of the screens
 * with switches. Both requests go out through the account client and are tied to the screen's
 * lifetime, and their replies pass the same two checks, first the success flag and then the status
 * inside the reply. The caller keeps the record itself and gets control back through `apply` or
 * `saved`.
 */
#include "firna/account/settings/FNSettingRow.h"

#include "firna/common/DeviceUtils.h"
#include "firna/common/ViewToast.h"
#include "firna/net/ApiClients.h"
#include "firna/net/FNRequestErrorModel.h"
#include "firna/net/NetResponseEnvelope.h"
#include "platform/core/RunLoop.h"
#include "platform/core/WhileAlive.h"
#include <nlohmann/json.hpp>

#include "firna/common/ColorCategory.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/Screen.h"

std::shared_ptr<ui::Button> FNSettingRow::create(const std::string& title, int tag, ui::Rect frame)
{
    auto row = ui::Button::create(ui::ButtonType::Custom, frame);
    row->setTag(tag);
    row->setTitle(title);
    row->setTitleColor(colorWithHexString("#1D253D"));
    row->titleLabel().setFont(ui::Font::system(15));
    row->setBackgroundColor(ui::Color::whiteColor());
    row->contentHorizontalAlignment = ui::ContentHorizontalAlignment::Left;
    // The 40 points on the right keep a long title clear of the arrow, which starts 30 points from
    // the right edge.
    row->contentEdgeInsets = ui::EdgeInsets { 0, 16, 0, 40 };

    // In a row 375 wide the arrow starts at x 345 and ends 16 points from the edge; at height 56
    // its y is 21.
    auto arrow = ui::ImageView::create(ui::Rect(frame.width() - 30, (frame.height() - 14) / 2, 14, 14));
    arrow->setImage(ui::Image::named("mine_arrow_right"));
    // The arrow lies on top of the button, so it must let touches through to it.
    arrow->setUserInteractionEnabled(false);
    row->addSubview(arrow);
    return row;
}

std::shared_ptr<ui::View> FNSettingRow::withSwitch(const std::string& caption, const std::string& identifier, ui::Rect frame,
    std::shared_ptr<ui::Switch>& outSwitch)
{
    auto row = ui::View::create(frame);
    row->setBackgroundColor(ui::Color::whiteColor());

    // At width 375 the caption ends at x 291, 17 points before the switch that starts at 308.
    auto label = ui::Label::create(ui::Rect(16, 0, frame.width() - 100, frame.height()));
    label->setText(caption);
    label->setFont(ui::Font::system(15));
    label->setTextColor(colorWithHexString("#1D253D"));
    row->addSubview(label);

    outSwitch = ui::Switch::create(ui::Rect(frame.width() - 16 - 51, (frame.height() - 31) / 2, 51, 31));
    outSwitch->setIdentifier(identifier);
    outSwitch->onTintColor = baseColor();
    row->addSubview(outSwitch);
    return row;
}

double FNSettingRow::firstRowTop()
{
    return DeviceUtils::StatusBarHeight() + ui::NavigationBar::Height + 12;
}

void FNSettingRow::toast(ui::ViewController& screen, const std::string& text)
{
    if (!text.empty() && screen.view())
        showLoadingMeg(*screen.view(), text, 1);
}

// On either failing check `apply` is not called, so a screen that unlocks its switch there keeps
// it locked.
void FNSettingRow::loadRecord(ui::ViewController& screen, const ApiPath& path, std::function<void(const core::Json& data)> apply)
{
    apiClients().account.send(path, core::Json::object(),
        core::whileAlive(&screen, [apply = std::move(apply)](ui::ViewController& self, bool success, const core::Json& reply) {
            if (!success)
                return toast(self, FNRequestErrorModel::failureText(reply));
            if (NetResponseEnvelope::statusOf(reply) != 200)
                return toast(self, NetResponseEnvelope::msgOf(reply));
            apply(NetResponseEnvelope::dataOf(reply));
        }));
}

void FNSettingRow::saveRecord(ui::ViewController& screen, const ApiPath& path, const core::Json& record, std::function<void()> saved)
{
    auto onReply = [saved = std::move(saved)](ui::ViewController& self, bool success, const core::Json& reply) {
        if (!success)
            return toast(self, FNRequestErrorModel::failureText(reply));
        if (NetResponseEnvelope::statusOf(reply) == 200) {
            // The callback is posted and the toast below is shown at once, so the toast comes
            // first. The screen may go away between the two, hence the second whileAlive.
            core::RunLoop::main().post(core::whileAlive(&self, [saved](ui::ViewController&) {
                if (saved)
                    saved();
            }));
        }
        // Reached for a 200 as well as for a refusal; an empty `msg` shows nothing.
        toast(self, NetResponseEnvelope::msgOf(reply));
    };
    apiClients().account.send(path, record, core::whileAlive(&screen, std::move(onReply)));
}

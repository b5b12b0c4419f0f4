/*
 * Lets the user rate a service and confirm that it is complete. viewDidLoad stacks the controls
 * from top to bottom; the text box, the note and the button are each placed from the frame of the
 * control above, so the order of creation matters. completeButtonClickEvent reads the stars and
 * the text at the moment of the tap, sends them with itemId, and hands the screen to
 * FNFinishOrderScreen when the reply has no problem.
 */
#include "firna/assist/FNServiceCompletionVC.h"

#include "firna/assist/FNCancelServiceVC.h"
#include "firna/common/ColorCategory.h"
#include "firna/common/DeviceUtils.h"
#include "firna/common/ScreenScaling.h"
#include "firna/common/TextViewExtension.h"
#include "firna/net/ApiClients.h"
#include "platform/core/WhileAlive.h"
#include "platform/sdk/rating/StarRatingView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextView.h"

#include <nlohmann/json.hpp>

#include <cmath>

void FNServiceCompletionVC::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    setTitle("服务完成");
    if (layer_Bg)
        layer_Bg->hidden = true;
    view()->setBackgroundColor(colorWithHexString("#F2F5F8"));
    const double W = FNScreenWidth(), top = DeviceUtils::StatusBarHeight() + 44;
    auto caption = ui::Label::create(ui::Rect(20, top + 16, W - 40, 22));
    caption->setIdentifier("ratingCaption");
    caption->setText("服务评分");
    caption->setFont(ui::Font::system(15, ui::FontWeight::Medium));
    caption->setTextColor(colorWithHexString("#1D253D"));
    view()->addSubview(caption);
    // Five stars, all lit until the user sets a rating.
    starView = rating::StarRatingView::create("xingji_StarView2", "xingji_StarView", 5, 12, 28);
    starView->setIdentifier("starView");
    starView->setInputEnabled(true);
    const ui::Size stars = starView->intrinsicSize();
    // The 48 is scaled but top isn't; unscaled, the stars start 10 below the caption, which ends
    // at top + 38. The size comes from the star view itself, and textTop follows from it.
    starView->setFrame(ui::Rect(FNScaledLength(20), FNScaledLength(48) + top, stars.width, stars.height));
    view()->addSubview(starView);
    const double textTop = starView->frame().maxY() + 24;
    textView = ui::TextView::create(ui::Rect(15, textTop, W - 30, 160));
    textView->setIdentifier("appraiseText");
    textView->setBackgroundColor(ui::Color::whiteColor());
    textView->layer().cornerRadius = 10;
    setFont(*textView, ui::Font::system(15));
    setPlaceholderStr(*textView, "请输入");
    setPlaceholderColor(*textView, colorWithHexString("#787C8B"));
    setMaximumLimit(*textView, 200);
    setCharacterLengthPrompt(*textView, true);
    view()->addSubview(textView);
    descLabel = ui::Label::create();
    descLabel->setIdentifier("completionNote");
    // Zero means no limit on lines, so the note can wrap.
    descLabel->setNumberOfLines(0);
    descLabel->setFont(ui::Font::system(13));
    descLabel->setTextColor(colorWithHexString("#787C8B"));
    const std::string words = "确认服务完成后，订单金额将结算给教练。请根据本次服务的实际情况进行评价。";
    ui::AttributedString spaced(words, descLabel->font(), colorWithHexString("#787C8B"));
    spaced.lineSpacing = 10;
    // Must come before the measuring below, since the line spacing of 10 adds to the height that
    // sizeThatFits returns.
    descLabel->setAttributedText(spaced);
    // Sized to fit at the screen's width less the margins.
    const double descHeight = std::ceil(descLabel->sizeThatFits(ui::Size(W - 30, 0)).height);
    // The height was rounded up so that a lost fraction of a point doesn't cut the last line.
    descLabel->setFrame(ui::Rect(15, textView->frame().maxY() + 16, W - 30, descHeight));
    view()->addSubview(descLabel);
    confirmButton = ui::Button::create(ui::ButtonType::Custom, ui::Rect(40, descLabel->frame().maxY() + 30, W - 80, 44));
    confirmButton->setIdentifier("confirmCompleteButton");
    confirmButton->setTitle("确认完成");
    confirmButton->setTitleColor(ui::Color::whiteColor());
    confirmButton->setBackgroundColor(baseColor());
    confirmButton->layer().cornerRadius = 22;
    confirmButton->addTarget(ui::ControlEvent::TouchUpInside, [this](ui::Control&) { completeButtonClickEvent(); });
    view()->addSubview(confirmButton);
}

void FNServiceCompletionVC::completeButtonClickEvent()
{
    // itemId must have been set by the opener and is 0 otherwise. An empty appraisal is sent as it
    // is.
    const core::Json body { { "id", itemId }, { "star", starView->floatScore() }, { "appraise", textView->text() } };
    apiClients().coach.serveOrderFinish(body,
        core::whileAlive(this, [](FNServiceCompletionVC& self, bool success, const core::Json& reply) {
            // After a problem the screen stays with its stars and text, so the user can tap again.
            if (!self.toastRequestProblem(success, reply))
                FNFinishOrderScreen(self);
        }));
}

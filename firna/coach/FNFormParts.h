#pragma once

#include "firna/net/ApiPaths.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"

#include "platform/core/Json.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// What the course and talent forms build alike: a scrolling column of captioned fields.

// The status bar as the forms count it when they place the resort picker: 44 on phones at least
// 375 × 812 points, 20 otherwise.
double FNFormStatusBar();
// A caption line ("服务标题" …) 15 from the sides.
std::shared_ptr<ui::Label> FNFormCaption(ui::View& parent, const std::string& text);
// A white one-line field, 44 high, 15 from the sides, its text 12 in from its rounded edge.
std::shared_ptr<ui::TextField> FNFormField(ui::View& parent, const std::string& identifier, const std::string& placeholder);
// Places the form's parts top to bottom in the order they were added: captions 8 above their
// part, parts 20 apart; `tail` (a button beside a caption) keeps to its caption's line. The
// content size follows.
void FNStackForm(ui::ScrollView& form, const ui::View* besideCaption);
class FNBaseViewController;

// Sends a form's record to `path`; on 200 the form closes and `notice` is posted, otherwise the
// server's word or the failure shows over the form, which stays.
void FNFormSendAndClose(FNBaseViewController& form, const ApiPath& path, const core::Json& body, const std::string& notice);
// The delete confirm ("确认"): OK sends {"id": id} to `path`, then as FNFormSendAndClose.
void FNFormConfirmDelete(FNBaseViewController& form, const std::string& title, const std::string& text, const ApiPath& path, int64_t id,
    const std::string& notice);

// The parts joined with ",".
std::string FNJoinTexts(const std::vector<std::string>& parts);
// The leading whole number of a text, as the app reads typed numbers (" 12人" → 12, "abc" → 0).
long long FNLeadingInteger(const std::string& text);

#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace ui {
class View;
}

// What a ski talent offers; a post carries its codes joined by "," in the order chosen.
enum FNTalentServiceType : int64_t {
    FNTalentServiceTypeAccompany = 1, // "陪滑"
    FNTalentServiceTypeCarPool = 2, // "拼车"
    FNTalentServiceTypeTicket = 3, // "拼票"
};

// A post's time mode (`typeTime`).
enum FNPostTimeType : int64_t {
    FNPostTimeTypeSingle = 1, // one date: `startTime`
    FNPostTimeTypeRange = 2, // `startTime` to `endTime`
};

// The service-type tag: 46 × 22, radius 11, the type's colour, its text centred in white 13
// medium. An unknown code gives an empty tag (no colour, no text).
std::shared_ptr<ui::View> FNServiceTypeTag(const std::string& code);

// Empties `container` and puts one tag per code of `typeText` (split at ","), tag i at x 53·i,
// y 0; a text without a code leaves it empty.
void FNFillServiceTypeTags(ui::View& container, const std::string& typeText);

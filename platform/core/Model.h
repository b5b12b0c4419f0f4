#pragma once

// Models: plain structs filled from the server's JSON by tolerant readers, and turned back into
// dictionaries. A model's header needs only this file (JSON is forward-declared here).
//
// In the header, fields are public and named as the JSON keys, except the server's `id`, which is
// the field `itemId`:
//
//     #include "platform/core/Model.h"
//
//     struct FNCoachInfoModel {
//         std::string itemId;          // JSON "id"
//         std::string name;
//         int64_t price = 0;
//         FN_MODEL_DECLARE(FNCoachInfoModel)
//     };
//
//     struct FNCoachListModel {
//         std::vector<FNCoachInfoModel> list;   // array element class of the list
//         int64_t total = 0;
//         FN_MODEL_DECLARE(FNCoachListModel)
//     };
//
// In the source file, list the fields once:
//
//     #include "FNCoachInfoModel.h"
//     #include "platform/core/ModelMapping.h"
//
//     FN_MODEL_DEFINE(FNCoachInfoModel, itemId, name, price)
//
// FN_MODEL_DECLARE gives the struct:
//     static T fromJson(const core::Json&);            a model from a dictionary (anything else: a default model)
//     core::Json toJson() const;                       the dictionary of the model (`itemId` written as "id")
//     static std::vector<T> arrayFromJson(const core::Json&);   models from an array of dictionaries
//
// Reading rules (core/ModelMapping.h), field by field:
//   - a key that is absent leaves the field as the struct initialises it;
//   - std::string: text as it is; a number as its text ("0.1", "12", every digit of a 64-bit id);
//     a boolean as "1" or "0"; null, an object or an array as "";
//   - integers: integer numbers, decimals truncated, numeric text ("12", "12.5"), booleans as 1/0;
//     anything else 0;
//   - double / float: numbers, numeric text, booleans; anything else 0;
//   - bool: a non-zero number, true, or text "1" / "true" / "yes";
//   - another model: read from a dictionary; anything else gives a default model;
//   - std::vector<T>: each element read as T; for model elements, elements that are not
//     dictionaries are skipped; a value that is not an array gives an empty list.
// Up to 120 fields per model. A model whose keys differ from its field names writes its own
// fromJson/toJson with core::model::readKey and core::model::writeKey.
#include "platform/core/Json.h"

#include <vector>

#define FN_MODEL_DECLARE(Type)                      \
    static Type fromJson(const ::core::Json& json); \
    ::core::Json toJson() const;                    \
    static std::vector<Type> arrayFromJson(const ::core::Json& json);

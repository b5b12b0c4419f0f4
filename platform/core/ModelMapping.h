/*
 * Turns JSON objects into model structs and back, one listed field at a time. FN_MODEL_DEFINE
 * expands a field list into fromJson, toJson and arrayFromJson, in which a field becomes a readKey
 * or writeKey call under the key that keyForField gives. Those calls pick a read or write overload
 * by the field's C++ type, and nested models and lists come back through the same overloads, so
 * nesting is handled by recursion. No state is kept between calls; the order that matters is in
 * the source, where the overloads stand above the templates that call them.
 */
#pragma once

// The definitions behind FN_MODEL_DECLARE (see core/Model.h). Include from source files only: it
// brings in the whole JSON library.
#include "platform/core/Json.h"
#include "platform/core/Model.h"

#include <nlohmann/json.hpp>

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace core::model {

// The JSON key of a field: "id" for `itemId`, the field's own name otherwise.
std::string_view keyForField(std::string_view field);

// Tells a model from the other field types by its two conversions, so a struct with hand-written
// fromJson and toJson nests just like one made by FN_MODEL_DEFINE. The return types must match
// exactly: a fromJson that returns an optional or a base class does not count. The struct must be
// complete where this is first checked.
template <class T>
concept Mappable = requires(const Json& json, const T& model)
{
    {
        T::fromJson(json)
        } -> std::same_as<T>;
    {
        model.toJson()
        } -> std::same_as<Json>;
};

void read(const Json& value, std::string& out);
void read(const Json& value, bool& out);
void read(const Json& value, Json& out);

// bool is an integral type too and is kept out here, so that it is read as a truth value by the
// overload above. The char types do match: such a field receives a number, not a character.
template <std::integral I>
requires(!std::same_as<I, bool>) void read(const Json& value, I& out)
{
    // The cast keeps only the low bits when the number does not fit the field: 300 read into a
    // uint8_t is stored as 44 (300 - 256).
    out = static_cast<I>(integerOf(value, 0));
}

template <std::floating_point F>
void read(const Json& value, F& out)
{
    out = static_cast<F>(decimalOf(value, 0));
}

template <Mappable M>
void read(const Json& value, M& out)
{
    // The old contents are replaced as a whole, never merged. The test for an object is made here
    // so that a hand-written fromJson is handed only objects from this path.
    out = value.is_object() ? M::fromJson(value) : M {};
}

template <class T>
void read(const Json& value, std::vector<T>& out)
{
    // Cleared before the type is checked, so a value that is not an array leaves an empty list and
    // not the previous elements.
    out.clear();
    if (!value.is_array())
        return;
    // An upper bound: skipped elements leave some of it unused.
    out.reserve(value.size());
    for (const auto& element : value) {
        // Decided per element type at compile time. For models, [{"id":1}, null, {"id":2}] gives
        // two entries, so positions may differ from those in the JSON. For plain types nothing is
        // skipped: [1, null, 3] read as integers gives 1, 0, 3.
        if constexpr (Mappable<T>) {
            if (!element.is_object())
                continue;
        }
        // A fresh item on each pass, so a key absent from one element cannot keep the value of the
        // element before it.
        T item {};
        // For types such as std::string or Json, argument-dependent lookup does not search this
        // namespace, so only the overloads declared above are found here. A new one must be added
        // above this template, or lists of its type will not compile. A list of lists works, as
        // this template can already see itself.
        read(element, item);
        out.push_back(std::move(item));
    }
}

// Reads `object[key]` into `out` when the key is present.
template <class T>
void readKey(const Json& object, std::string_view key, T& out)
{
    if (!object.is_object())
        return;
    auto it = object.find(key);
    // A null member counts as present and goes through read. For a field declared as `int64_t
    // price = 5`, {} leaves 5 while {"price":null} sets 0.
    if (it != object.end())
        read(*it, out);
}

// The parentheses matter: with braces, Json would take the value as an initializer list and make
// an array of one element.
inline Json write(const std::string& value) { return Json(value); }
inline Json write(bool value) { return Json(value); }
// Json converts implicitly from many types, so a std::map field would be accepted here. It still
// fails to compile in FN_MODEL_DEFINE, because read needs an overload that binds to the field
// itself.
inline Json write(const Json& value) { return value; }

template <std::integral I>
requires(!std::same_as<I, bool>)
    Json write(I value)
{
    return Json(value);
}

// Widened to double before it is stored, so a float shows its rounding: 0.1f is written as
// 0.10000000149011612.
template <std::floating_point F>
Json write(F value)
{
    return Json(static_cast<double>(value));
}

template <Mappable M>
Json write(const M& value)
{
    return value.toJson();
}

template <class T>
Json write(const std::vector<T>& values)
{
    // Starts as an array and not as a default Json, which is null, so an empty list is written as
    // [].
    Json array = Json::array();
    for (const auto& v : values)
        array.push_back(write(v));
    return array;
}

template <class T>
void writeKey(Json& object, std::string_view key, const T& value)
{
    // A null `object` becomes an object here, and a member already under this key is overwritten;
    // an array or a plain value makes operator[] throw. The right side is evaluated first, so if
    // write throws, no half-made member is left behind.
    object[std::string(key)] = write(value);
}

}

// Preprocessor iteration over the field list (up to 120 fields).
#define FN_MODEL_PP_NTH(_1, _2, _3, _4, _5, _6, _7, _8, _9, _10, _11, _12, _13, _14, _15, _16, _17, _18, _19, _20, _21, _22, _23, _24, _25, _26, _27, _28, _29, _30, _31, _32, _33, _34, _35, _36, _37, _38, _39, _40, _41, _42, _43, _44, _45, _46, _47, _48, _49, _50, _51, _52, _53, _54, _55, _56, _57, _58, _59, _60, _61, _62, _63, _64, _65, _66, _67, _68, _69, _70, _71, _72, _73, _74, _75, _76, _77, _78, _79, _80, _81, _82, _83, _84, _85, _86, _87, _88, _89, _90, _91, _92, _93, _94, _95, _96, _97, _98, _99, _100, _101, _102, _103, _104, _105, _106, _107, _108, _109, _110, _111, _112, _113, _114, _115, _116, _117, _118, _119, _120, N, ...) N
// The fields push the descending numbers to the right, and NTH returns whatever lands in slot 121.
// With three fields, they fill slots 1 to 3, the numbers 120 to 4 fill slots 4 to 120, and N is 3.
// An empty list still counts as 1, since it passes one empty argument.
#define FN_MODEL_PP_COUNT(...) FN_MODEL_PP_NTH(__VA_ARGS__, 120, 119, 118, 117, 116, 115, 114, 113, 112, 111, 110, 109, 108, 107, 106, 105, 104, 103, 102, 101, 100, 99, 98, 97, 96, 95, 94, 93, 92, 91, 90, 89, 88, 87, 86, 85, 84, 83, 82, 81, 80, 79, 78, 77, 76, 75, 74, 73, 72, 71, 70, 69, 68, 67, 66, 65, 64, 63, 62, 61, 60, 59, 58, 57, 56, 55, 54, 53, 52, 51, 50, 49, 48, 47, 46, 45, 44, 43, 42, 41, 40, 39, 38, 37, 36, 35, 34, 33, 32, 31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1)
// The extra step lets the arguments expand before they are joined. Used directly, ## would paste
// the name FN_MODEL_PP_COUNT itself instead of the number it yields.
#define FN_MODEL_PP_CAT(a, b) FN_MODEL_PP_CAT_(a, b)
#define FN_MODEL_PP_CAT_(a, b) a##b
// Ends the chain. A macro is not expanded again inside its own expansion, so the loop needs a
// separate macro for each length.
#define FN_MODEL_PP_EACH_1(m, x) m(x)
// Applies m to the first field and hands the rest down, keeping the list's order: EACH_3(m, a, b,
// c) becomes m(a) EACH_2(m, b, c), and in the end m(a) m(b) m(c). Nothing is put between the
// results, so m must bring its own semicolon.
#define FN_MODEL_PP_EACH_2(m, x, ...) m(x) FN_MODEL_PP_EACH_1(m, __VA_ARGS__)
#define FN_MODEL_PP_EACH_3(m, x, ...) m(x) FN_MODEL_PP_EACH_2(m, __VA_ARGS__)
#define FN_MODEL_PP_EACH_4(m, x, ...) m(x) FN_MODEL_PP_EACH_3(m, __VA_ARGS__)
#define FN_MODEL_PP_EACH_5(m, x, ...) m(x) FN_MODEL_PP_EACH_4(m, __VA_ARGS__)
#define FN_MODEL_PP_EACH_6(m, x, ...) m(x) FN_MODEL_PP_EACH_5(m, __VA_ARGS__)
#define FN_MODEL_PP_EACH_7(m, x, ...) m(x) FN_MODEL_PP_EACH_6(m, __VA_ARGS__)
#define FN_MODEL_PP_EACH_8(m, x, ...) m(x) FN_MODEL_PP_EACH_7(m, __VA_ARGS__)
#define FN_MODEL_PP_EACH_9(m, x, ...) m(x) FN_MODEL_PP_EACH_8(m, __VA_ARGS__)
#define FN_MODEL_PP_EACH_10(m, x, ...) m(x) FN_MODEL_PP_EACH_9(m, __VA_ARGS__)
#define FN_MODEL_PP_EACH_11(m, x, ...) m(x) FN_MODEL_PP_EACH_10(m, __VA_ARGS__)
#define FN_MODEL_PP_EACH_12(m, x, ...) m(x) FN_MODEL_PP_EACH_11(m, __VA_ARGS__)
#define FN_MODEL_PP_EACH_13(m, x, ...) m(x) FN_MODEL_PP_EACH_12(m, __VA_ARGS__)
#define FN_MODEL_PP_EACH_14(m, x, ...) m(x) FN_MODEL_PP_EACH_13(m, __VA_ARGS__)
#define FN_MODEL_PP_EACH_15(m, x, ...) m(x) FN_MODEL_PP_EACH_14(m, __VA_ARGS__)
#define FN_MODEL_PP_EACH_16(m, x, ...) m(x) FN_MODEL_PP_EACH_15(m, __VA_ARGS__)
#define FN_MODEL_PP_EACH_17(m, x, ...) m(x) FN_MODEL_PP_EACH_16(m, __VA_ARGS__)
#define FN_MODEL_PP_EACH_18(m, x, ...) m(x) FN_MODEL_PP_EACH_17(m, __VA_ARGS__)
#define FN_MODEL_PP_EACH_19(m, x, ...) m(x) FN_MODEL_PP_EACH_18(m, __VA_ARGS__)
#define FN_MODEL_PP_EACH_20(m, x, ...) m(x) FN_MODEL_PP_EACH_19(m, __VA_ARGS__)
#define FN_MODEL_PP_EACH_21(m, x, ...) m(x) FN_MODEL_PP_EACH_20(m, __VA_ARGS__)
#define FN_MODEL_PP_EACH_22(m, x, ...) m(x) FN_MODEL_PP_EACH_21(m, __VA_ARGS__)
#define FN_MODEL_PP_EACH_23(m, x, ...) m(x) FN_MODEL_PP_EACH_22(m, __VA_ARGS__)
#define FN_MODEL_PP_EACH_24(m, x, ...) m(x) FN_MODEL_PP_EACH_23(m, __VA_ARGS__)
#define FN_MODEL_PP_EACH_25(m, x, ...) m(x) FN_MODEL_PP_EACH_24(m, __VA_ARGS__)
#define FN_MODEL_PP_EACH_26(m, x, ...) m(x) FN_MODEL_PP_EACH_25(m, __VA_ARGS__)
#define FN_MODEL_PP_EACH_27(m, x, ...) m(x) FN_MODEL_PP_EACH_26(m, __VA_ARGS__)
#define FN_MODEL_PP_EACH_28(m, x, ...) m(x) FN_MODEL_PP_EACH_27(m, __VA_ARGS__)
#define FN_MODEL_PP_EACH_29(m, x, ...) m(x) FN_MODEL_PP_EACH_28(m, __VA_ARGS__)
#define FN_MODEL_PP_EACH_30(m, x, ...) m(x) FN_MODEL_PP_EACH_29(m, __VA_ARGS__)
#define FN_MODEL_PP_EACH_31(m, x, ...) m(x) FN_MODEL_PP_EACH_30(m, __VA_ARGS__)
#define FN_MODEL_PP_EACH_32(m, x, ...) m(x) FN_MODEL_PP_EACH_31(m, __VA_ARGS__)
#define FN_MODEL_PP_EACH_33(m, x, ...) m(x) FN_MODEL_PP_EACH_32(m, __VA_ARGS__)
#define FN_MODEL_PP_EACH_34(m, x, ...) m(x) FN_MODEL_PP_EACH_33(m, __VA_ARGS__)
#define FN_MODEL_PP_EACH_35(m, x, ...) m(x) FN_MODEL_PP_EACH_34(m, __VA_ARGS__)
#define FN_MODEL_PP_EACH_36(m, x, ...) m(x) FN_MODEL_PP_EACH_35(m, __VA_ARGS__)
#define FN_MODEL_PP_EACH_37(m, x, ...) m(x) FN_MODEL_PP_EACH_36(m, __VA_ARGS__)
#define FN_MODEL_PP_EACH_38(m, x, ...) m(x) FN_MODEL_PP_EACH_37(m, __VA_ARGS__)
#define FN_MODEL_PP_EACH_39(m, x, ...) m(x) FN_MODEL_PP_EACH_38(m, __VA_ARGS__)
#define FN_MODEL_PP_EACH_40(m, x, ...) m(x) FN_MODEL_PP_EACH_39(m, __VA_ARGS__)
#define FN_MODEL_PP_EACH_41(m, x, ...) m(x) FN_MODEL_PP_EACH_40(m, __VA_ARGS__)
#define FN_MODEL_PP_EACH_42(m, x, ...) m(x) FN_MODEL_PP_EACH_41(m, __VA_ARGS__)
#define FN_MODEL_PP_EACH_43(m, x, ...) m(x) FN_MODEL_PP_EACH_42(m, __VA_ARGS__)
#define FN_MODEL_PP_EACH_44(m, x, ...) m(x) FN_MODEL_PP_EACH_43(m, __VA_ARGS__)
#define FN_MODEL_PP_EACH_45(m, x, ...) m(x) FN_MODEL_PP_EACH_44(m, __VA_ARGS__)
#define FN_MODEL_PP_EACH_46(m, x, ...) m(x) FN_MODEL_PP_EACH_45(m, __VA_ARGS__)
#define FN_MODEL_PP_EACH_47(m, x, ...) m(x) FN_MODEL_PP_EACH_46(m, __VA_ARGS__)
#define FN_MODEL_PP_EACH_48(m, x, ...) m(x) FN_MODEL_PP_EACH_47(m, __VA_ARGS__)
#define FN_MODEL_PP_EACH_49(m, x, ...) m(x) FN_MODEL_PP_EACH_48(m, __VA_ARGS__)
#define FN_MODEL_PP_EACH_50(m, x, ...) m(x) FN_MODEL_PP_EACH_49(m, __VA_ARGS__)
#define FN_MODEL_PP_EACH_51(m, x, ...) m(x) FN_MODEL_PP_EACH_50(m, __VA_ARGS__)
#define FN_MODEL_PP_EACH_52(m, x, ...) m(x) FN_MODEL_PP_EACH_51(m, __VA_ARGS__)
#define FN_MODEL_PP_EACH_53(m, x, ...) m(x) FN_MODEL_PP_EACH_52(m, __VA_ARGS__)
#define FN_MODEL_PP_EACH_54(m, x, ...) m(x) FN_MODEL_PP_EACH_53(m, __VA_ARGS__)
#define FN_MODEL_PP_EACH_55(m, x, ...) m(x) FN_MODEL_PP_EACH_54(m, __VA_ARGS__)
#define FN_MODEL_PP_EACH_56(m, x, ...) m(x) FN_MODEL_PP_EACH_55(m, __VA_ARGS__)
#define FN_MODEL_PP_EACH_57(m, x, ...) m(x) FN_MODEL_PP_EACH_56(m, __VA_ARGS__)
#define FN_MODEL_PP_EACH_58(m, x, ...) m(x) FN_MODEL_PP_EACH_57(m, __VA_ARGS__)
#define FN_MODEL_PP_EACH_59(m, x, ...) m(x) FN_MODEL_PP_EACH_58(m, __VA_ARGS__)
#define FN_MODEL_PP_EACH_60(m, x, ...) m(x) FN_MODEL_PP_EACH_59(m, __VA_ARGS__)
#define FN_MODEL_PP_EACH_61(m, x, ...) m(x) FN_MODEL_PP_EACH_60(m, __VA_ARGS__)
#define FN_MODEL_PP_EACH_62(m, x, ...) m(x) FN_MODEL_PP_EACH_61(m, __VA_ARGS__)
#define FN_MODEL_PP_EACH_63(m, x, ...) m(x) FN_MODEL_PP_EACH_62(m, __VA_ARGS__)
#define FN_MODEL_PP_EACH_64(m, x, ...) m(x) FN_MODEL_PP_EACH_63(m, __VA_ARGS__)
#define FN_MODEL_PP_EACH_65(m, x, ...) m(x) FN_MODEL_PP_EACH_64(m, __VA_ARGS__)
#define FN_MODEL_PP_EACH_66(m, x, ...) m(x) FN_MODEL_PP_EACH_65(m, __VA_ARGS__)
#define FN_MODEL_PP_EACH_67(m, x, ...) m(x) FN_MODEL_PP_EACH_66(m, __VA_ARGS__)
#define FN_MODEL_PP_EACH_68(m, x, ...) m(x) FN_MODEL_PP_EACH_67(m, __VA_ARGS__)
#define FN_MODEL_PP_EACH_69(m, x, ...) m(x) FN_MODEL_PP_EACH_68(m, __VA_ARGS__)
#define FN_MODEL_PP_EACH_70(m, x, ...) m(x) FN_MODEL_PP_EACH_69(m, __VA_ARGS__)
#define FN_MODEL_PP_EACH_71(m, x, ...) m(x) FN_MODEL_PP_EACH_70(m, __VA_ARGS__)
#define FN_MODEL_PP_EACH_72(m, x, ...) m(x) FN_MODEL_PP_EACH_71(m, __VA_ARGS__)
#define FN_MODEL_PP_EACH_73(m, x, ...) m(x) FN_MODEL_PP_EACH_72(m, __VA_ARGS__)
#define FN_MODEL_PP_EACH_74(m, x, ...) m(x) FN_MODEL_PP_EACH_73(m, __VA_ARGS__)
#define FN_MODEL_PP_EACH_75(m, x, ...) m(x) FN_MODEL_PP_EACH_74(m, __VA_ARGS__)
#define FN_MODEL_PP_EACH_76(m, x, ...) m(x) FN_MODEL_PP_EACH_75(m, __VA_ARGS__)
#define FN_MODEL_PP_EACH_77(m, x, ...) m(x) FN_MODEL_PP_EACH_76(m, __VA_ARGS__)
#define FN_MODEL_PP_EACH_78(m, x, ...) m(x) FN_MODEL_PP_EACH_77(m, __VA_ARGS__)
#define FN_MODEL_PP_EACH_79(m, x, ...) m(x) FN_MODEL_PP_EACH_78(m, __VA_ARGS__)
#define FN_MODEL_PP_EACH_80(m, x, ...) m(x) FN_MODEL_PP_EACH_79(m, __VA_ARGS__)
#define FN_MODEL_PP_EACH_81(m, x, ...) m(x) FN_MODEL_PP_EACH_80(m, __VA_ARGS__)
#define FN_MODEL_PP_EACH_82(m, x, ...) m(x) FN_MODEL_PP_EACH_81(m, __VA_ARGS__)
#define FN_MODEL_PP_EACH_83(m, x, ...) m(x) FN_MODEL_PP_EACH_82(m, __VA_ARGS__)
#define FN_MODEL_PP_EACH_84(m, x, ...) m(x) FN_MODEL_PP_EACH_83(m, __VA_ARGS__)
#define FN_MODEL_PP_EACH_85(m, x, ...) m(x) FN_MODEL_PP_EACH_84(m, __VA_ARGS__)
#define FN_MODEL_PP_EACH_86(m, x, ...) m(x) FN_MODEL_PP_EACH_85(m, __VA_ARGS__)
#define FN_MODEL_PP_EACH_87(m, x, ...) m(x) FN_MODEL_PP_EACH_86(m, __VA_ARGS__)
#define FN_MODEL_PP_EACH_88(m, x, ...) m(x) FN_MODEL_PP_EACH_87(m, __VA_ARGS__)
#define FN_MODEL_PP_EACH_89(m, x, ...) m(x) FN_MODEL_PP_EACH_88(m, __VA_ARGS__)
#define FN_MODEL_PP_EACH_90(m, x, ...) m(x) FN_MODEL_PP_EACH_89(m, __VA_ARGS__)
#define FN_MODEL_PP_EACH_91(m, x, ...) m(x) FN_MODEL_PP_EACH_90(m, __VA_ARGS__)
#define FN_MODEL_PP_EACH_92(m, x, ...) m(x) FN_MODEL_PP_EACH_91(m, __VA_ARGS__)
#define FN_MODEL_PP_EACH_93(m, x, ...) m(x) FN_MODEL_PP_EACH_92(m, __VA_ARGS__)
#define FN_MODEL_PP_EACH_94(m, x, ...) m(x) FN_MODEL_PP_EACH_93(m, __VA_ARGS__)
#define FN_MODEL_PP_EACH_95(m, x, ...) m(x) FN_MODEL_PP_EACH_94(m, __VA_ARGS__)
#define FN_MODEL_PP_EACH_96(m, x, ...) m(x) FN_MODEL_PP_EACH_95(m, __VA_ARGS__)
#define FN_MODEL_PP_EACH_97(m, x, ...) m(x) FN_MODEL_PP_EACH_96(m, __VA_ARGS__)
#define FN_MODEL_PP_EACH_98(m, x, ...) m(x) FN_MODEL_PP_EACH_97(m, __VA_ARGS__)
#define FN_MODEL_PP_EACH_99(m, x, ...) m(x) FN_MODEL_PP_EACH_98(m, __VA_ARGS__)
#define FN_MODEL_PP_EACH_100(m, x, ...) m(x) FN_MODEL_PP_EACH_99(m, __VA_ARGS__)
#define FN_MODEL_PP_EACH_101(m, x, ...) m(x) FN_MODEL_PP_EACH_100(m, __VA_ARGS__)
#define FN_MODEL_PP_EACH_102(m, x, ...) m(x) FN_MODEL_PP_EACH_101(m, __VA_ARGS__)
#define FN_MODEL_PP_EACH_103(m, x, ...) m(x) FN_MODEL_PP_EACH_102(m, __VA_ARGS__)
#define FN_MODEL_PP_EACH_104(m, x, ...) m(x) FN_MODEL_PP_EACH_103(m, __VA_ARGS__)
#define FN_MODEL_PP_EACH_105(m, x, ...) m(x) FN_MODEL_PP_EACH_104(m, __VA_ARGS__)
#define FN_MODEL_PP_EACH_106(m, x, ...) m(x) FN_MODEL_PP_EACH_105(m, __VA_ARGS__)
#define FN_MODEL_PP_EACH_107(m, x, ...) m(x) FN_MODEL_PP_EACH_106(m, __VA_ARGS__)
#define FN_MODEL_PP_EACH_108(m, x, ...) m(x) FN_MODEL_PP_EACH_107(m, __VA_ARGS__)
#define FN_MODEL_PP_EACH_109(m, x, ...) m(x) FN_MODEL_PP_EACH_108(m, __VA_ARGS__)
#define FN_MODEL_PP_EACH_110(m, x, ...) m(x) FN_MODEL_PP_EACH_109(m, __VA_ARGS__)
#define FN_MODEL_PP_EACH_111(m, x, ...) m(x) FN_MODEL_PP_EACH_110(m, __VA_ARGS__)
#define FN_MODEL_PP_EACH_112(m, x, ...) m(x) FN_MODEL_PP_EACH_111(m, __VA_ARGS__)
#define FN_MODEL_PP_EACH_113(m, x, ...) m(x) FN_MODEL_PP_EACH_112(m, __VA_ARGS__)
#define FN_MODEL_PP_EACH_114(m, x, ...) m(x) FN_MODEL_PP_EACH_113(m, __VA_ARGS__)
#define FN_MODEL_PP_EACH_115(m, x, ...) m(x) FN_MODEL_PP_EACH_114(m, __VA_ARGS__)
#define FN_MODEL_PP_EACH_116(m, x, ...) m(x) FN_MODEL_PP_EACH_115(m, __VA_ARGS__)
#define FN_MODEL_PP_EACH_117(m, x, ...) m(x) FN_MODEL_PP_EACH_116(m, __VA_ARGS__)
#define FN_MODEL_PP_EACH_118(m, x, ...) m(x) FN_MODEL_PP_EACH_117(m, __VA_ARGS__)
#define FN_MODEL_PP_EACH_119(m, x, ...) m(x) FN_MODEL_PP_EACH_118(m, __VA_ARGS__)
// The upper limit. To raise it, extend three places together: this chain, the parameters of NTH
// before N, and the numbers at the head of COUNT's list. With 121 fields, the last field's name
// would land in N and select an EACH macro that does not exist.
#define FN_MODEL_PP_EACH_120(m, x, ...) m(x) FN_MODEL_PP_EACH_119(m, __VA_ARGS__)
#define FN_MODEL_PP_FOR_EACH(m, ...) FN_MODEL_PP_CAT(FN_MODEL_PP_EACH_, FN_MODEL_PP_COUNT(__VA_ARGS__))(m, __VA_ARGS__)

// #field turns the name into text, so `itemId` gives "itemId" and then the key "id". Renaming a
// struct field therefore changes the JSON key it is read from. fnJson and fnModel are the names
// used inside FN_MODEL_DEFINE.
#define FN_MODEL_READ_FIELD(field) ::core::model::readKey(fnJson, ::core::model::keyForField(#field), fnModel.field);
// Written whatever its value, so toJson gives every listed field, defaults included. `this->`
// reaches the member even if it has the same name as the local fnJson.
#define FN_MODEL_WRITE_FIELD(field) ::core::model::writeKey(fnJson, ::core::model::keyForField(#field), this->field);

// Expand it in one source file only, since the functions it defines are not inline, and where the
// struct is complete. `Type fnModel {}` applies the struct's own initialisers, which is what
// remains for absent keys or for input that is not an object. Keys outside the list are dropped,
// so a dictionary read and written back keeps only the listed ones. arrayFromJson uses the vector
// overload of read, which calls fromJson for each object in the array.
#define FN_MODEL_DEFINE(Type, ...)                                  \
    Type Type::fromJson(const ::core::Json& fnJson)                 \
    {                                                               \
        Type fnModel {};                                            \
        if (fnJson.is_object()) {                                   \
            FN_MODEL_PP_FOR_EACH(FN_MODEL_READ_FIELD, __VA_ARGS__)  \
        }                                                           \
        return fnModel;                                             \
    }                                                               \
    ::core::Json Type::toJson() const                               \
    {                                                               \
        ::core::Json fnJson = ::core::Json::object();               \
        FN_MODEL_PP_FOR_EACH(FN_MODEL_WRITE_FIELD, __VA_ARGS__)     \
        return fnJson;                                              \
    }                                                               \
    std::vector<Type> Type::arrayFromJson(const ::core::Json& json) \
    {                                                               \
        std::vector<Type> list;                                     \
        ::core::model::read(json, list);                            \
        return list;                                                \
    }

/*
 * Checks the mapping between JSON objects and plain structs set up by the FN_MODEL macros, one
 * inside the struct and one after it with the list of fields. fromJson fills a model from a value
 * of any shape, converting kinds where it can, and toJson writes the model back. Nested models and
 * vectors of models take the same path, and the field itemId travels under the key "id".
 */
#include "platform/core/Json.h"
#include "platform/core/Model.h"
#include "platform/core/ModelMapping.h"

#include <gtest/gtest.h>

namespace model_tests {

struct SampleItemModel {
    std::string itemId;
    std::string name;
    FN_MODEL_DECLARE(SampleItemModel)
};

struct SamplePageModel {
    std::string userUid;
    std::string price;
    int64_t total = 0;
    // A default other than 0 lets the tests tell a field that was left alone from one that was set
    // to zero.
    int pages = -1;
    double score = 0;
    bool enabled = false;
    std::string untouched = "keep";
    SampleItemModel owner;
    std::vector<SampleItemModel> list;
    std::vector<std::string> tags;
    FN_MODEL_DECLARE(SamplePageModel)
};

FN_MODEL_DEFINE(SampleItemModel, itemId, name)
FN_MODEL_DEFINE(SamplePageModel, userUid, price, total, pages, score, enabled, untouched, owner, list, tags)

}
using namespace model_tests;

TEST(ModelMapper, TolerantReadersFillEveryKindOfField)
{
    // Kinds are crossed on purpose: numbers for text fields and texts for number fields.
    // Normalising comes first, as the long userUid must reach its text field with every digit.
    auto reply = core::normaliseNumbers(*core::parseJson(R"({
        "userUid": 1234567890123456789, "price": 0.1, "total": "42", "pages": 3.9, "score": "4.5",
        "enabled": "1", "owner": {"id": 7, "name": null},
        "list": [{"id": "a1", "name": "雪场"}, 5, {"id": 12, "name": true}], "tags": ["x", 2, null],
        "unknown": "ignored"})"));
    auto model = SamplePageModel::fromJson(reply);
    EXPECT_EQ(model.userUid, "1234567890123456789");
    EXPECT_EQ(model.price, "0.1");
    EXPECT_EQ(model.total, 42);
    EXPECT_EQ(model.pages, 3);
    EXPECT_DOUBLE_EQ(model.score, 4.5);
    EXPECT_TRUE(model.enabled);
    EXPECT_EQ(model.untouched, "keep");
    EXPECT_EQ(model.owner.itemId, "7");
    EXPECT_EQ(model.owner.name, "");
    // Three entries give two models: the bare 5 is not an object and is left out, so later entries
    // move up by one.
    ASSERT_EQ(model.list.size(), 2u);
    EXPECT_EQ(model.list[0].itemId, "a1");
    EXPECT_EQ(model.list[0].name, "雪场");
    EXPECT_EQ(model.list[1].itemId, "12");
    EXPECT_EQ(model.list[1].name, "1");
    // Unlike the model list, a list of texts keeps its length: null becomes an empty text instead
    // of being left out.
    EXPECT_EQ(model.tags, (std::vector<std::string> { "x", "2", "" }));
}

TEST(ModelMapper, WrongShapesGiveDefaults)
{
    // With no object to read from, the fields keep their defaults, here -1.
    auto fromArray = SamplePageModel::fromJson(core::Json::array({ 1, 2 }));
    EXPECT_EQ(fromArray.pages, -1);
    auto wrong = SamplePageModel::fromJson(*core::parseJson(R"({"list": {"id": 1}, "owner": "x", "total": "abc", "pages": null})"));
    EXPECT_TRUE(wrong.list.empty());
    EXPECT_EQ(wrong.owner.itemId, "");
    EXPECT_EQ(wrong.total, 0);
    // A key that is present with null overrides the default: pages becomes 0, not -1. A missing
    // key leaves the default, as "untouched" shows in the test above.
    EXPECT_EQ(wrong.pages, 0);
    EXPECT_TRUE(SampleItemModel::arrayFromJson(core::Json("x")).empty());
    EXPECT_EQ(SampleItemModel::arrayFromJson(*core::parseJson(R"([{"id":1},{"id":2}])")).size(), 2u);
}

TEST(ModelMapper, ModelToDictionaryWritesIdBack)
{
    SamplePageModel model;
    model.userUid = "u1";
    model.total = 5;
    model.enabled = true;
    model.owner.itemId = "9";
    model.list.push_back({ "3", "n" });
    auto json = model.toJson();
    EXPECT_EQ(json["userUid"], "u1");
    EXPECT_EQ(json["total"], 5);
    EXPECT_EQ(json["enabled"], true);
    EXPECT_EQ(json["owner"]["id"], "9");
    EXPECT_FALSE(json["owner"].contains("itemId"));
    EXPECT_EQ(json["list"][0]["name"], "n");
    auto back = SamplePageModel::fromJson(json);
    // The round trip is compared as JSON, which covers the listed fields without needing an
    // equality operator on the models.
    EXPECT_EQ(back.toJson(), json);
}

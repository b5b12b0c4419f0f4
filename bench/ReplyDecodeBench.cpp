// Reading a page reply as the request layer does (parse with its limits, normalise every number,
// map the page into models) against a plain parse of the same bytes.
#include "BenchRatios.h"

#include "firna/net/NetRequestManager.h"
#include "firna/net/NetResponseEnvelope.h"
#include "platform/core/Json.h"
#include "platform/core/ModelMapping.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <string>

namespace reply_bench {

// One row of the reply as the models see it. The field types differ on purpose-relevant points:
// type is text in the reply ("1" or "2") while love and thumbs are whole numbers, and price and
// lat are fractions.
struct BenchRow {
    std::string itemId;
    std::string title;
    std::string type;
    int64_t love = 0;
    int64_t thumbs = 0;
    double price = 0;
    double lat = 0;
    bool vip = false;
    FN_MODEL_DECLARE(BenchRow)
};

struct BenchPage {
    std::vector<BenchRow> list;
    int64_t total = 0;
    int64_t pages = 0;
    FN_MODEL_DECLARE(BenchPage)
};

}

using reply_bench::BenchPage;
using reply_bench::BenchRow;
// Written at global scope with bare names, so the two using-declarations above have to come before
// these lines.
FN_MODEL_DEFINE(BenchRow, itemId, title, type, love, thumbs, price, lat, vip)
FN_MODEL_DEFINE(BenchPage, list, total, pages)

namespace {

// About 2 MB: 20,000 rows of mixed numbers and texts.
const std::string& pageReply()
{
    // Built once, on the first call. Both benchmarks fetch the text before their timed loops, so
    // building it is not measured and both read identical bytes.
    static const std::string text = [] {
        nlohmann::json list = nlohmann::json::array();
        for (int i = 0; i < 20000; ++i) {
            // For i = 7 the row has type "1", love 2, thumbs 21, price 0.7, lat about 43.100007
            // and vip false. The ids lie above 2^53, where a double can no longer tell
            // neighbouring whole numbers apart.
            list.push_back({
                { "id", 1700000000000000000LL + i },
                { "title", "雪道" + std::to_string(i) },
                { "type", i % 2 ? "1" : "2" },
                { "love", i % 2 + 1 },
                { "thumbs", i * 3 },
                { "price", (i % 1000) / 10.0 },
                { "lat", 43.1 + i * 1e-6 },
                { "vip", i % 3 == 0 },
            });
        }
        nlohmann::json reply = { { "status", 200 }, { "msg", "" }, { "data", { { "list", list }, { "total", 20000 }, { "pages", 1000 } } } };
        return reply.dump();
    }();
    return text;
}

void plainParse(benchmark::State& state)
{
    const std::string& text = pageReply();
    for (auto _ : state) {
        auto value = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void decodeNormaliseMap(benchmark::State& state)
{
    const std::string& text = pageReply();
    for (auto _ : state) {
        auto parsed = core::parseJson(text, NetRequestManager::kMaxReplyDepth);
        // parsed is not read again, so its tree can be moved in here instead of being copied.
        core::Json reply = NetRequestManager::setDecimalPointPrecisionProcessing(std::move(*parsed));
        BenchPage page = BenchPage::fromJson(NetResponseEnvelope::dataOf(reply));
        benchmark::DoNotOptimize(page);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

BENCHMARK(plainParse)->Unit(benchmark::kMillisecond);
BENCHMARK(decodeNormaliseMap)->Unit(benchmark::kMillisecond);
// The strings must match the registered function names; the first is measured against the second.
bench::RegisterRatio replyRatio("reply_decode", "decodeNormaliseMap", "plainParse");

}

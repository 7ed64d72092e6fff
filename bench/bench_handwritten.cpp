// Each hand-written speed-up of the core against the standard or library form it
// stands in for, on the data of the large synthetic budget. A speed-up stays only
// where it is at least 1.5 times faster; the figures are in README.md.
#include "support/Generator.h"
#include "Support.h"
#include "core/Codec.h"
#include "core/CodecReadings.h"
#include "core/IdTable.h"
#include "core/JsonReader.h"
#include "core/Model.h"
#include "core/SpellingTable.h"

#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

using namespace zentavo;

const Budget& large()
{
    static const Budget budget = testing::syntheticBudget(testing::Size::large);
    return budget;
}

// ---- Id -> number: IdTable against std::unordered_map, as the engine and the
// reports use it: the accounts and categories numbered, then every line's account
// and portion categories looked up.

struct Lookups {
    std::vector<Uuid> keys;
    std::vector<Uuid> asked;
};

const Lookups& lookups()
{
    static const Lookups data = [] {
        Lookups l;
        for (const auto& a : large().accounts)
            l.keys.push_back(a.id);
        for (const auto& c : large().categories)
            l.keys.push_back(c.id);
        for (const auto& t : large().transactions) {
            l.asked.push_back(t.accountID);
            t.forEachPortion([&](const std::optional<Uuid>& category, Amount) {
                l.asked.push_back(category.value_or(BudgetCategory::toAssign));
            });
        }
        return l;
    }();
    return data;
}

void idTable(benchmark::State& state)
{
    const Lookups& l = lookups();
    for (auto _ : state) {
        IdTable table;
        for (std::size_t i = 0; i < l.keys.size(); ++i)
            table.insert(l.keys[i], std::int32_t(i));
        std::int64_t sum = 0;
        for (const Uuid& id : l.asked)
            sum += table.find(id);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(std::int64_t(state.iterations() * l.asked.size()));
}
BENCHMARK(idTable)->Unit(benchmark::kMillisecond);

void idUnorderedMap(benchmark::State& state)
{
    const Lookups& l = lookups();
    for (auto _ : state) {
        std::unordered_map<Uuid, std::int32_t> table;
        for (std::size_t i = 0; i < l.keys.size(); ++i)
            table.emplace(l.keys[i], std::int32_t(i));
        std::int64_t sum = 0;
        for (const Uuid& id : l.asked) {
            const auto found = table.find(id);
            sum += found == table.end() ? -1 : found->second;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(std::int64_t(state.iterations() * l.asked.size()));
}
BENCHMARK(idUnorderedMap)->Unit(benchmark::kMillisecond);

// ---- Reading dates: Day::parseISO against the general reading (split at '-',
// std::from_chars each piece).

// Every line's text of one kind, made once.
template <std::string (*text)(const Transaction&)> const std::vector<std::string>& lineTexts()
{
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> out;
        for (const auto& t : large().transactions)
            out.push_back(text(t));
        return out;
    }();
    return texts;
}

std::string dateText(const Transaction& t) { return t.date.description(); }
std::string idText(const Transaction& t) { return t.id.text(); }

std::optional<Day> generalDay(std::string_view text)
{
    std::array<int, 3> parts{};
    std::size_t count = 0, start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('-', start);
        if (end == std::string_view::npos)
            end = text.size();
        if (end > start) {
            if (count == 3)
                return std::nullopt;
            const auto [ptr, ec] = std::from_chars(text.data() + start, text.data() + end, parts[count++]);
            if (ec != std::errc() || ptr != text.data() + end)
                return std::nullopt;
        }
        start = end + 1;
    }
    return count == 3 ? Day::make(parts[0], parts[1], parts[2]) : std::nullopt;
}

// Reads every text of `texts()`; `read` gives a number from each result.
template <class Read> void readEach(benchmark::State& state, const std::vector<std::string>& (*texts)(), Read read)
{
    const auto& all = texts();
    for (auto _ : state) {
        long sum = 0;
        for (const auto& text : all)
            sum += read(text);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(std::int64_t(state.iterations() * all.size()));
}
BENCHMARK_CAPTURE(readEach, dates_parseISO, lineTexts<dateText>, [](std::string_view t) { return Day::parseISO(t)->day; })
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(readEach, dates_general, lineTexts<dateText>, [](std::string_view t) { return generalDay(t)->day; })
    ->Unit(benchmark::kMillisecond);

// ---- Reading ids: Uuid::parse against std::from_chars on each pair of digits.

std::optional<Uuid> fromCharsUuid(std::string_view text)
{
    if (text.size() != 36 || text[8] != '-' || text[13] != '-' || text[18] != '-' || text[23] != '-')
        return std::nullopt;
    static constexpr std::array<std::size_t, 16> at{0, 2, 4, 6, 9, 11, 14, 16, 19, 21, 24, 26, 28, 30, 32, 34};
    Uuid id;
    for (std::size_t i = 0; i < 16; ++i) {
        const char* first = text.data() + at[i];
        const auto [ptr, ec] = std::from_chars(first, first + 2, id.bytes[i], 16);
        if (ec != std::errc() || ptr != first + 2)
            return std::nullopt;
    }
    return id;
}

BENCHMARK_CAPTURE(readEach, ids_parse, lineTexts<idText>, [](std::string_view t) { return int(Uuid::parse(t)->bytes[15]); })
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(readEach, ids_fromChars, lineTexts<idText>, [](std::string_view t) { return int(fromCharsUuid(t)->bytes[15]); })
    ->Unit(benchmark::kMillisecond);

// ---- Payee spellings -> number: SpellingTable against std::unordered_map, as
// the payee suggestions use it: every line's payee found, or added when new.

void spellingTable(benchmark::State& state)
{
    const Budget& b = large();
    for (auto _ : state) {
        SpellingTable table;
        std::size_t sum = 0, count = 0;
        for (const auto& t : b.transactions) {
            const auto probe = SpellingTable::probe(t.payee);
            if (const std::size_t* known = table.find(t.payee, probe)) {
                sum += *known;
                continue;
            }
            table.insert(t.payee, probe, count++);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(std::int64_t(state.iterations() * b.transactions.size()));
}
BENCHMARK(spellingTable)->Unit(benchmark::kMillisecond);

void spellingUnorderedMap(benchmark::State& state)
{
    const Budget& b = large();
    for (auto _ : state) {
        std::unordered_map<std::string_view, std::size_t> table;
        std::size_t sum = 0;
        for (const auto& t : b.transactions) {
            const auto [at, added] = table.try_emplace(t.payee, table.size());
            if (!added)
                sum += at->second;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(std::int64_t(state.iterations() * b.transactions.size()));
}
BENCHMARK(spellingUnorderedMap)->Unit(benchmark::kMillisecond);

// ---- The decoder's string scanner (JsonReader::plainRun, SSE2) against
// std::find_if, where the reader scans strings: from the opening quote of each
// payee and memo of the large document (10 to 40 bytes, some with escapes, with
// the document's bytes after them), and over a long memo.

// Where each payee and memo text of the large document starts.
const std::vector<std::size_t>& textPlaces()
{
    static const std::vector<std::size_t> places = [] {
        const std::string& text = bench::document(testing::Size::large);
        std::vector<std::size_t> at;
        for (const std::string_view key : {"\"payee\" : \"", "\"memo\" : \""})
            for (std::size_t i = text.find(key); i != std::string::npos; i = text.find(key, i + 1))
                at.push_back(i + key.size());
        std::sort(at.begin(), at.end());
        return at;
    }();
    return places;
}

bool needsLook(char c) { return c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20; }

// Each scanner as a type of its own, so that each benchmark has it inline as the reader has.
constexpr auto readerPlainRun = [](const char* p, const char* end) { return JsonReader::plainRun(p, end); };
constexpr auto plainFindIf = [](const char* p, const char* end) { return std::find_if(p, end, needsLook); };

// Scans from each payee and memo; counts the bytes passed.
template <class Scan> void scanTexts(benchmark::State& state, Scan scan)
{
    const std::string& text = bench::document(testing::Size::large);
    const char* const end = text.data() + text.size();
    const auto& places = textPlaces();
    for (auto _ : state) {
        std::size_t passed = 0;
        for (const std::size_t place : places)
            passed += std::size_t(scan(text.data() + place, end) - (text.data() + place));
        benchmark::DoNotOptimize(passed);
    }
    state.SetItemsProcessed(std::int64_t(state.iterations() * places.size()));
}
BENCHMARK_CAPTURE(scanTexts, reader, readerPlainRun)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(scanTexts, findIf, plainFindIf)->Unit(benchmark::kMillisecond);

// A memo of about a thousand bytes, as a pasted note, with what follows it in the text.
template <class Scan> void scanLongMemo(benchmark::State& state, Scan scan)
{
    std::string text;
    while (text.size() < 1000)
        text += "Split the dinner with friends; birthday present for Sam, paid back later. ";
    text += "\",\n      \"payee\" : \"Corner Market\"";
    const char* const end = text.data() + text.size();
    for (auto _ : state) {
        benchmark::DoNotOptimize(text.data());
        benchmark::DoNotOptimize(scan(text.data(), end));
    }
    state.SetBytesProcessed(std::int64_t(state.iterations() * text.size()));
}
BENCHMARK_CAPTURE(scanLongMemo, reader, readerPlainRun);
BENCHMARK_CAPTURE(scanLongMemo, findIf, plainFindIf);

// ---- The budget document: its text read straight into the records against the
// library's readings of the same bytes. The document tree is what decoding used
// before (and still uses for faulty or unusual documents). The on-demand walk
// visits every value, keys and texts unescaped, and builds nothing: a floor for
// any reading built on it. Each keeps its memory from one iteration to the next.

const std::string& largeDocument() { return bench::document(testing::Size::large); }

void readText(benchmark::State& state)
{
    for (auto _ : state) {
        const auto b = BudgetCodec::readings::fromText(largeDocument());
        benchmark::DoNotOptimize(b->transactions.data());
    }
}
BENCHMARK(readText)->Unit(benchmark::kMillisecond);

void readTree(benchmark::State& state)
{
    for (auto _ : state) {
        const Budget b = BudgetCodec::readings::fromTree(largeDocument());
        benchmark::DoNotOptimize(b.transactions.data());
    }
}
BENCHMARK(readTree)->Unit(benchmark::kMillisecond);

void walkOnDemand(benchmark::State& state)
{
    const simdjson::padded_string text(largeDocument());
    simdjson::ondemand::parser parser;
    for (auto _ : state) {
        benchmark::DoNotOptimize(bench::visitDocument(parser, text));
    }
}
BENCHMARK(walkOnDemand)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

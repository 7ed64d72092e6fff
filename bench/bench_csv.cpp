// Bank-statement import at scale: a 30 MB statement of about 300,000 lines read from
// bytes to import rows, and duplicate matching against 200,000 lines of the account.
#include "core/Csv.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

using namespace zentavo;

namespace {

constexpr int statementLines = 300'000;
constexpr int existingLines = 200'000;

const std::array<const char*, 12> payees{
    "CARD PAYMENT TO CORNER CAFE LONDON GB", "DIRECT DEBIT CITY ENERGY LTD",  "SALARY ACME WIDGETS PLC",
    "CARD PAYMENT TO SUPERMARKET 0421",      "STANDING ORDER RENT FLAT 2",     "TRANSFER FROM SAVINGS 00123456",
    "CARD PAYMENT TO \"THE BOOK SHOP\", YORK", "ATM WITHDRAWAL HIGH STREET",     "ONLINE PAYMENT TELECOM MOBILE",
    "CARD PAYMENT TO PETROL STATION A1",     "REFUND ONLINE STORE ORDER 99812", "INTEREST PAID"};

// A small, fixed pseudo-random sequence so every run reads the same statement.
struct Sequence {
    std::uint64_t state = 0x2545F4914F6CDD1Dull;
    std::uint32_t next()
    {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return std::uint32_t(state >> 33);
    }
};

Day lineDay(int line) { return Day::fromSerial(Day::make(2020, 1, 1)->serial() + line / 150); }

Amount lineAmount(Sequence& random)
{
    const Amount cents = Amount(random.next() % 250'000) - 200'000;
    return cents * 10;
}

struct Statement {
    std::string bytes;
    std::vector<Day> days;
    std::vector<Amount> amounts;
    std::vector<int> payees;
};

const Statement& statement()
{
    static const Statement made = [] {
        Statement s;
        Sequence random;
        s.bytes.reserve(32'000'000);
        s.bytes += "Date,Description,Reference,Amount,Balance\n";
        char buffer[256];
        Amount balance = 1'000'000;
        for (int i = 0; i < statementLines; ++i) {
            const Day day = lineDay(i);
            const Amount amount = lineAmount(random);
            const int payee = int(random.next() % payees.size());
            balance += amount;
            std::string quoted = "\"";
            for (const char* p = payees[std::size_t(payee)]; *p; ++p) {
                if (*p == '"')
                    quoted += '"';
                quoted += *p;
            }
            quoted += '"';
            const int n = std::snprintf(buffer, sizeof buffer, "%s,%s,REF%010u PURCHASE AUTH %06u,%s,%s\n",
                                        day.description().c_str(), quoted.c_str(), random.next(),
                                        random.next() % 1'000'000, MoneyMath::plain(amount, 2).c_str(),
                                        MoneyMath::plain(balance, 2).c_str());
            s.bytes.append(buffer, std::size_t(n));
            s.days.push_back(day);
            s.amounts.push_back(amount);
            s.payees.push_back(payee);
        }
        return s;
    }();
    return made;
}

// Bytes to import rows: decode, detect the delimiter, cut the table, name the
// columns, read every line.
void BM_StatementToImportRows(benchmark::State& state)
{
    const Statement& s = statement();
    std::size_t rows = 0;
    for (auto _ : state) {
        auto text = CSV::text(s.bytes);
        auto table = CSVImporter::table(*text);
        const auto mapping = CSVImporter::guessMapping(*table, false);
        auto result = CSVImporter::rows(*table, *mapping, 2);
        rows = result.rows.size();
        benchmark::DoNotOptimize(result);
        // The import sheet keeps these while it is open: freeing them is not part of reading.
        state.PauseTiming();
        text.reset();
        table.reset();
        result = {};
        state.ResumeTiming();
    }
    if (rows != std::size_t(statementLines))
        state.SkipWithError("not every line was read");
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(s.bytes.size()));
    state.counters["lines"] = double(rows);
}
BENCHMARK(BM_StatementToImportRows)->Unit(benchmark::kMillisecond);

// The statement's rows against 200,000 lines of the account: half of them imported
// before (matched by key), a quarter typed by hand on a statement line's day and
// amount, a quarter unrelated.
void BM_MarkDuplicates(benchmark::State& state)
{
    const Statement& s = statement();
    const auto table = CSVImporter::table(*CSV::text(s.bytes));
    const auto mapping = CSVImporter::guessMapping(*table, false);
    const auto rows = CSVImporter::rows(*table, *mapping, 2).rows;

    std::vector<Transaction> existing;
    existing.reserve(existingLines);
    Sequence random;
    for (int i = 0; i < existingLines; ++i) {
        Transaction t;
        const std::size_t line = std::size_t(i) * 3 / 2;
        if (i % 4 < 2) {
            t.date = rows[line].date;
            t.amount = rows[line].amount;
            t.payee = rows[line].payee;
            t.importKey = rows[line].key;
        } else if (i % 4 == 2) {
            t.date = rows[line].date;
            t.amount = rows[line].amount;
            t.payee = "Typed by hand";
        } else {
            t.date = lineDay(i);
            t.amount = lineAmount(random) + 1;
            t.payee = "Elsewhere";
        }
        existing.push_back(std::move(t));
    }

    std::size_t duplicates = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto copy = rows;
        state.ResumeTiming();
        auto marked = CSVImporter::markDuplicates(std::move(copy), existing);
        benchmark::DoNotOptimize(marked);
        state.PauseTiming();
        duplicates = 0;
        for (const auto& row : marked)
            duplicates += row.duplicate ? 1 : 0;
        marked = {};
        state.ResumeTiming();
    }
    state.counters["duplicates"] = double(duplicates);
}
BENCHMARK(BM_MarkDuplicates)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

/*
 * Builds the import benchmarks' bank statement from a budget's lines, adding one line the budget
 * lacks every third row, with amounts, payees and references drawn from a fixed-seed sequence so
 * every run gives the same bytes. It also keeps one large budget, built on first call, and turns a
 * budget into one whose lines all sit in its first account.
 */
#include "Statement.h"

#include "core/Csv.h"

#include <array>
#include <cstdint>
#include <cstdio>

namespace zentavo::bench {

namespace {

constexpr int extraEvery = 3; // every third statement line is one the budget lacks

// A small, fixed pseudo-random sequence so every run reads the same statement.
struct Sequence {
    std::uint64_t state = 0x2545F4914F6CDD1Dull;
    std::uint32_t next()
    {
        // A linear congruential step; only the high bits are returned, as the low bits of such a
        // generator repeat quickly.
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return std::uint32_t(state >> 33);
    }
};

const std::array<const char*, 6> extraPayees{"ATM WITHDRAWAL HIGH STREET", "DIRECT DEBIT CITY ENERGY",
                                              "INTEREST PAID", "CARD FEE", "\"THE BOOK SHOP\", YORK",
                                              "ONLINE PAYMENT TELECOM"};

std::string quoted(const std::string& text)
{
    std::string out = "\"";
    for (char c : text) {
        // Doubles each quote, so a payee holding quotes and a comma stays one quoted cell.
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + '"';
}

} // namespace

std::string makeStatement(const Budget& budget)
{
    const auto& lines = budget.transactions;
    std::string text = "Date,Description,Reference,Amount,Balance\n";
    text.reserve(CSV::maxBytes);
    Sequence random;
    Amount balance = 1'000'000;
    char buffer[512];
    std::size_t next = 0;
    for (std::size_t row = 0; next < lines.size(); ++row) {
        Day date;
        Amount amount;
        std::string payee;
        if (row % extraEvery == extraEvery - 1) {
            date = lines[next].date;
            // Always negative, from -17 down to -200,007, and always ending in 7.
            amount = -Amount(1 + random.next() % 20'000) * 10 - 7;
            payee = extraPayees[random.next() % extraPayees.size()];
        } else {
            date = lines[next].date;
            amount = lines[next].amount;
            payee = lines[next].payee;
            ++next;
        }
        balance += amount;
        const int n = std::snprintf(buffer, sizeof buffer, "%s,%s,REF%010u CARD %04u AUTH %06u LONDON GB,%s,%s\n",
                                    date.description().c_str(), quoted(payee).c_str(), random.next(),
                                    random.next() % 10'000, random.next() % 1'000'000,
                                    MoneyMath::plain(amount, 2).c_str(), MoneyMath::plain(balance, 2).c_str());
        text.append(buffer, std::size_t(n));
    }
    return text;
}

const Budget& largeBudget()
{
    static const Budget budget = testing::syntheticBudget(testing::Size::large);
    return budget;
}

Budget oneAccountBudget(Budget budget)
{
    for (Transaction& line : budget.transactions) {
        line.accountID = budget.accounts.front().id;
        // With no transfer links left, each line stands alone in the single account.
        line.transferAccountID.reset();
        line.transferID.reset();
    }
    budget.csvMappings.clear();
    return budget;
}

} // namespace zentavo::bench

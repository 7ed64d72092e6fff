/*
 * Generates whole budgets for tests from a seeded random generator, so the same seed or size
 * always gives the same data. `Random` keeps four 64-bit words of state; `next` advances them, and
 * `id`, `below`, `oneIn` and `pick` are built on its output. `syntheticBudget` builds large,
 * consistent budgets shaped by a `Plan` for the chosen size: accounts, groups and categories,
 * payees, dated lines, schedules, monthly assignments and import mappings. `randomBudget` builds a
 * small budget that breaks the model's rules on purpose: lines and categories that point at
 * missing accounts, groups or categories, transfers with one leg, splits whose sum is off, and
 * month keys in odd forms. Both functions draw every value from one generator in a fixed order, so
 * moving or adding a draw changes every later value for the same seed.
 */
#include "support/Generator.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zentavo::testing {

namespace {

// Rotates left by `k` bits; it is only called with 7 and 45 here.
std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

} // namespace

// Fills the four state words one after another: the seed is advanced by a fixed step before each
// word, and the advanced value is mixed by two xor-shift-multiply rounds and a final xor-shift, so
// equal seeds always give equal state.
Random::Random(std::uint64_t seed)
{
    for (auto& word : state_) {
        seed += 0x9E3779B97F4A7C15ull;
        std::uint64_t z = seed;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        word = z ^ (z >> 31);
    }
}

std::uint64_t Random::next()
{
    // The result is taken from word 1 before any word changes; the xors that follow mix the four
    // words together, and `t` holds the shifted word 1 from before those xors.
    const std::uint64_t result = rotl(state_[1] * 5, 7) * 9;
    const std::uint64_t t = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = rotl(state_[3], 45);
    return result;
}

// Builds an id from two outputs of `next`: the eight bytes of the first go into bytes 0 to 7,
// lowest byte first, and the second fills bytes 8 to 15 the same way.
Uuid Random::id()
{
    Uuid id;
    const std::uint64_t a = next(), b = next();
    for (int i = 0; i < 8; ++i) {
        id.bytes[std::size_t(i)] = std::uint8_t(a >> (8 * i));
        id.bytes[std::size_t(i + 8)] = std::uint8_t(b >> (8 * i));
    }
    // These two lines set the version nibble to 4 and the variant bits to binary 10, as in a
    // standard random (version 4) UUID. The other 122 bits stay random.
    id.bytes[6] = std::uint8_t((id.bytes[6] & 0x0F) | 0x40);
    id.bytes[8] = std::uint8_t((id.bytes[8] & 0x3F) | 0x80);
    return id;
}

namespace {

// Sizes of one synthetic budget: account counts by kind, how many of them are closed, and totals
// of categories, lines and schedules.
struct Plan {
    int years;
    int checking, savings, cash, cards;
    int closedAccounts;
    int categories; // card-payment categories included
    int transactions;
    int schedules;
};

// Any size other than `typical` and `tenYears` gets the largest plan.
Plan planFor(Size size)
{
    if (size == Size::typical)
        return {5, 2, 2, 1, 1, 0, 40, 15'000, 20};
    if (size == Size::tenYears)
        return {10, 4, 4, 2, 2, 1, 100, 100'000, 50};
    return {20, 8, 8, 4, 4, 2, 200, 200'000, 100};
}

// A fixed last day keeps the generated dates the same from run to run, whatever the date is when
// the tests run.
const Day lastDay{2026, 12, 15};

const std::vector<std::string> payeeFirst{
    "Green",   "Corner",  "City",     "Blue",    "Sunrise", "Harbor",   "Oak",     "Maple",   "Silver",
    "North",   "Union",   "Pioneer",  "Golden",  "River",   "Summit",   "Metro",   "Village", "Lakeside",
    "Bright",  "Old Town", "Café",    "Königs",  "Park",    "Central",  "Evergreen"};
const std::vector<std::string> payeeSecond{"Market", "Grocery", "Pharmacy", "Bakery",  "Fuel",    "Books",
                                           "Diner",  "Hardware", "Electric", "Cinema", "Fitness", "Pizza"};
const std::vector<std::string> incomePayees{"Acme Corp Payroll", "Freelance client", "Tax refund",
                                            "Interest", "Side gig \"Design\""};
const std::vector<std::string> memos{"",
                                     "weekly shop",
                                     "birthday present for Sam",
                                     "Split \"dinner\" with friends",
                                     "Déjeuner d'équipe",
                                     "ref #2024/117",
                                     "paid back later",
                                     "line one\nline two"};
const std::vector<std::string> groupNames{
    "Bills",   "Everyday",  "Transport", "Home",      "Health",       "Kids",   "Pets",
    "Fun",     "Goals",     "Gifts",     "Education", "Insurance",    "Subscriptions",
    "Travel",  "Giving",    "Work",      "Garden",    "Car",          "Clothing", "Savings goals"};
const std::vector<std::string> categoryNames{
    "Rent or mortgage", "Electricity", "Water",        "Phone",        "Internet",      "Home insurance",
    "Groceries",        "Eating out",  "Coffee",       "Household",    "Fuel",          "Public transport",
    "Parking",          "Car service", "Doctor",       "Dentist",      "Pharmacy",      "School fees",
    "Childcare",        "Pet food",    "Vet",          "Hobbies",      "Streaming",     "Games",
    "Emergency fund",   "Holidays",    "New car",      "Birthdays",    "Christmas",     "Books",
    "Courses",          "Life insurance", "Music",     "Newspaper",    "Flights",       "Hotels",
    "Charity",          "Office supplies", "Plants",   "Tools",        "Car tax",       "Clothes",
    "Shoes",            "Haircut",     "Gym",          "Cinema",       "Furniture",     "Repairs",
    "Garden care",      "Taxes"};

// Folds ASCII letters only. Bytes outside A to Z, such as the UTF-8 bytes in "Königs" or "Café",
// are left as they are.
std::string lower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return text;
}

// Joins date, amount and lowercased payee with `|`. For example, an amount of -12340 with payee
// "Oak Diner" gives the date text followed by "|-12340|oak diner".
std::string importKey(Day date, Amount amount, const std::string& payee)
{
    return date.description() + "|" + std::to_string(amount) + "|" + lower(payee);
}

} // namespace

// The `large` case breaks out of the switch to the final return, so a value outside the three
// cases also gets "large".
std::string_view name(Size size)
{
    switch (size) {
    case Size::typical: return "typical";
    case Size::tenYears: return "tenYears";
    case Size::large: break;
    }
    return "large";
}

Budget syntheticBudget(Size size)
{
    const Plan plan = planFor(size);
    // Each size has its own fixed seed, so a given size always produces the same budget.
    Random random(size == Size::typical ? 0x5EED0001 : size == Size::large ? 0x5EED0002 : 0x5EED0003);
    Budget b;
    b.name = size == Size::typical ? "Family budget" : size == Size::large ? "Household & business" : "Household";
    b.currency = "USD";

    const Month lastMonth = lastDay.monthKey();
    // The range covers `years` whole months ending at the last month. For `typical` (5 years),
    // 2026-12 stepped back 59 months gives 2022-01. Lines in the last 30 days (after 2026-11-15)
    // are not reconciled.
    const Month firstMonth = lastMonth.adding(-(plan.years * 12 - 1));
    const std::int64_t firstSerial = Day{firstMonth.year, firstMonth.month, 1}.serial();
    const std::int64_t lastSerial = lastDay.serial();
    const Day reconciledUntil = Day::fromSerial(lastSerial - 30);

    // Accounts: checking first, then savings, cash and cards.
    std::vector<std::size_t> checking, cards, spending;
    // Only checking and credit-card accounts get a reconciled-until day. Names are the label and a
    // 1-based number, such as "Savings 2".
    auto addAccounts = [&](int count, AccountKind kind, const char* label) {
        for (int i = 0; i < count; ++i) {
            const bool reconciles = kind == AccountKind::checking || kind == AccountKind::creditCard;
            b.accounts.push_back(Account{random.id(), std::string(label) + " " + std::to_string(i + 1), kind, false,
                                         reconciles ? std::optional<Day>(reconciledUntil) : std::nullopt});
        }
    };
    addAccounts(plan.checking, AccountKind::checking, "Everyday checking");
    addAccounts(plan.savings, AccountKind::savings, "Savings");
    addAccounts(plan.cash, AccountKind::cash, "Wallet");
    addAccounts(plan.cards, AccountKind::creditCard, "Visa card");
    // The closed index starts past the checking accounts and steps by the number of savings
    // accounts, so it never hits a checking account. For `tenYears` it closes index 4 (the first
    // savings account); for the largest plan it closes 8 (the first savings account) and 16 (the
    // first cash account).
    for (int i = 0; i < plan.closedAccounts; ++i)
        b.accounts[std::size_t(plan.checking + i * plan.savings)].closed = true;
    // Collects the indices of open accounts. `checking` must not be empty, because later code
    // picks from it and calls `front()`. `spending` takes every open account except savings, so
    // cards and cash are included.
    for (std::size_t i = 0; i < b.accounts.size(); ++i) {
        const Account& a = b.accounts[i];
        if (a.closed)
            continue;
        if (a.kind == AccountKind::checking)
            checking.push_back(i);
        if (a.kind == AccountKind::creditCard)
            cards.push_back(i);
        if (a.kind != AccountKind::savings)
            spending.push_back(i);
    }

    // Groups and categories; the card-payments group holds one category per card.
    const int normalCategories = plan.categories - plan.cards;
    // About ten categories per group, with at least one group. `typical` has 39 normal categories,
    // which gives 3 groups. The fourth field is true only for the last group, and only when there
    // are more than five groups.
    const int groupCount = std::max(1, normalCategories / 10);
    for (int g = 0; g < groupCount; ++g)
        b.groups.push_back(CategoryGroup{random.id(), groupNames[std::size_t(g) % groupNames.size()],
                                         GroupKind::normal, g == groupCount - 1 && groupCount > 5});
    // Category names repeat once the list runs out: c = 50 gives "Rent or mortgage (2)", and c =
    // 100 gives "Rent or mortgage (3)". Categories go round-robin into the groups, by c modulo the
    // group count.
    for (int c = 0; c < normalCategories; ++c) {
        std::string name = categoryNames[std::size_t(c) % categoryNames.size()];
        if (c >= int(categoryNames.size()))
            name += " (" + std::to_string(c / int(categoryNames.size()) + 1) + ")";
        std::optional<Target> target;
        // The two target rules are checked in order. c = 3 gets a monthly target of 50,000 +
        // 10,000 × 3 = 80,000. c = 5 fails the first rule and gets a by-date target of 2,000,000
        // due 6 + 5 = 11 months after 2026-12, that is 2027-11.
        if (c % 7 == 3)
            target = Target{TargetKind::monthly, Amount(50'000 + 10'000 * (c % 9)), std::nullopt};
        else if (c % 11 == 5)
            target = Target{TargetKind::byDate, Amount(2'000'000 + 250'000 * (c % 5)), lastMonth.adding(6 + c % 12)};
        b.categories.push_back(BudgetCategory{random.id(), b.groups[std::size_t(c % groupCount)].id,
                                              std::move(name), c % 23 == 22, target, std::nullopt});
    }
    // The card-payments group and its categories are appended after all normal categories. That
    // keeps indices below `normalCategories` normal, which every `random.below(normalCategories)`
    // draw below relies on. Only open cards get a payment category named after the card.
    const CategoryGroup cardGroup{random.id(), "Credit Card Payments", GroupKind::cardPayments, false};
    b.groups.push_back(cardGroup);
    for (std::size_t card : cards)
        b.categories.push_back(BudgetCategory{random.id(), cardGroup.id, b.accounts[card].name, false, std::nullopt,
                                              b.accounts[card].id});

    // Payees, each with a usual category.
    struct Payee {
        std::string name;
        Uuid category;
    };
    std::vector<Payee> payees;
    // 25 first words times 12 second words gives 300 payees, each with a random normal category.
    // Only the payees at even positions are stored in `payeeCategory`, under their lowercased
    // names.
    for (const auto& first : payeeFirst)
        for (const auto& second : payeeSecond)
            payees.push_back(Payee{first + " " + second,
                                   b.categories[random.below(std::uint64_t(normalCategories))].id});
    for (std::size_t i = 0; i < payees.size(); i += 2)
        b.payeeCategory[lower(payees[i].name)] = payees[i].category;

    // Lines on or before the reconciled-until day are always reconciled; later lines are cleared
    // or uncleared with even odds.
    auto cleared = [&](Day date) {
        if (date <= reconciledUntil)
            return Cleared::reconciled;
        return random.oneIn(2) ? Cleared::cleared : Cleared::uncleared;
    };
    auto dayOf = [&](std::size_t line) {
        return Day::fromSerial(firstSerial
                               + std::int64_t(line) * (lastSerial - firstSerial) / std::int64_t(plan.transactions - 1));
    };
    // One line in eight gets a memo picked from the list, and that list includes an empty memo.
    auto memo = [&] { return random.oneIn(8) ? random.pick(memos) : std::string(); };
    auto plainLine = [&](std::size_t account, Day date, std::string payee, Amount amount,
                         std::optional<Uuid> category) {
        return Transaction{random.id(), b.accounts[account].id, date, std::move(payee), amount, category, {},
                           memo(), cleared(date), std::nullopt, std::nullopt, false, std::nullopt};
    };

    // Starting balances first, then the lines day by day: one line in twenty is
    // part of a transfer pair, one in ten is split.
    b.transactions.reserve(std::size_t(plan.transactions));
    // One starting balance per account, including closed ones, dated on the first day. Cards start
    // owing below 2,000 units and have no category; other accounts start with below 20,000 units,
    // categorized as To assign.
    const Day firstDay = Day::fromSerial(firstSerial);
    for (const Account& a : b.accounts) {
        const bool card = a.kind == AccountKind::creditCard;
        const Amount balance = card ? -Amount(random.below(200'000)) * 10 : Amount(random.below(2'000'000)) * 10;
        b.transactions.push_back(Transaction{random.id(), a.id, firstDay, "Starting balance", balance,
                                             card ? std::nullopt : std::optional<Uuid>(BudgetCategory::toAssign), {},
                                             "", Cleared::reconciled, std::nullopt, std::nullopt, true,
                                             std::nullopt});
    }
    // The loop stops when the line count reaches the plan. The index of the next line decides its
    // kind and, through `dayOf`, its date.
    while (b.transactions.size() < std::size_t(plan.transactions)) {
        const std::size_t line = b.transactions.size();
        const Day date = dayOf(line);
        // A transfer pair adds two lines, so starting one at every fortieth index makes about one
        // line in twenty part of a pair. The `line + 1` check keeps the second leg within the
        // planned count.
        if (line % 40 == 0 && line + 1 < std::size_t(plan.transactions)) {
            // A card payment or a move between two accounts.
            const std::size_t from = random.pick(checking);
            // Half the time the transfer goes to a card; otherwise it goes to any account, closed
            // or savings included. If the target equals the source it moves to the next index,
            // wrapping to 0.
            std::size_t to = random.oneIn(2) && !cards.empty() ? random.pick(cards) : random.below(b.accounts.size());
            if (to == from)
                to = (from + 1) % b.accounts.size();
            const Amount amount = Amount(1 + random.below(150'000)) * 10;
            const Uuid pair = random.id();
            const Cleared state = cleared(date);
            const Account &source = b.accounts[from], &target = b.accounts[to];
            // Both legs share the pair id and the cleared state. Each leg records the other
            // account, and their amounts are opposite.
            b.transactions.push_back(Transaction{random.id(), source.id, date, "Transfer to " + target.name, -amount,
                                                 std::nullopt, {}, "", state, target.id, pair, false, std::nullopt});
            b.transactions.push_back(Transaction{random.id(), target.id, date, "Transfer from " + source.name,
                                                 amount, std::nullopt, {}, "", state, source.id, pair, false,
                                                 std::nullopt});
            continue;
        }
        const std::size_t account = random.pick(spending);
        // Indices ending in 5 are split lines: one line in ten.
        if (line % 10 == 5) {
            const Payee& payee = random.pick(payees);
            Transaction t = plainLine(account, date, payee.name, 0, std::nullopt);
            const int parts = 2 + int(random.below(3));
            for (int p = 0; p < parts; ++p) {
                const Amount amount = -Amount(100 + random.below(12'000)) * 10;
                // One part in fifty has no category. Each part takes −1,000 to −120,990 from the
                // total, which starts at 0, so the line's amount always equals the sum of its
                // parts.
                const std::optional<Uuid> category =
                    random.oneIn(50) ? std::nullopt
                                     : std::optional<Uuid>(b.categories[random.below(std::uint64_t(normalCategories))].id);
                t.splits.push_back(Split{random.id(), category, amount, random.oneIn(4) ? random.pick(memos) : ""});
                t.amount += amount;
            }
            b.transactions.push_back(std::move(t));
            continue;
        }
        // One in fifteen of the remaining lines is income of 500,000 to 4,499,990, put into a
        // random checking account as To assign.
        if (random.oneIn(15)) {
            const std::size_t to = random.pick(checking);
            const Amount amount = Amount(50'000 + random.below(400'000)) * 10;
            b.transactions.push_back(plainLine(to, date, random.pick(incomePayees), amount, BudgetCategory::toAssign));
            continue;
        }
        const Payee& payee = random.pick(payees);
        // Spending is usually −1,000 to −80,990; one line in ten may reach −3,000,990.
        const Amount amount = -Amount(100 + random.below(random.oneIn(10) ? 300'000 : 8'000)) * 10;
        std::optional<Uuid> category = payee.category;
        // The payee's usual category is used unless a one-in-five draw replaces it with a random
        // normal category; a one-in-300 draw then leaves the line uncategorized.
        if (random.oneIn(5))
            category = b.categories[random.below(std::uint64_t(normalCategories))].id;
        if (random.oneIn(300))
            category.reset();
        Transaction t = plainLine(account, date, payee.name, amount, category);
        // One non-cash line in three looks imported: it gets an import key, and it is never left
        // uncleared.
        if (b.accounts[account].kind != AccountKind::cash && random.oneIn(3)) {
            t.importKey = importKey(date, amount, payee.name);
            t.cleared = date <= reconciledUntil ? Cleared::reconciled : Cleared::cleared;
        }
        b.transactions.push_back(std::move(t));
    }

    // Schedules: due after the last day, every frequency, some transfers and ends.
    const std::array<Frequency, 8> frequencies{Frequency::once,    Frequency::daily,          Frequency::weekly,
                                               Frequency::everyTwoWeeks, Frequency::monthly, Frequency::everyTwoMonths,
                                               Frequency::quarterly, Frequency::yearly};
    // Every tenth schedule (s = 9, 19, ...) is a transfer. Frequencies cycle through all eight in
    // order. Due dates fall 1 to 45 days after the last day. Every fifth schedule, starting at s =
    // 2, ends 365 to 1,064 days after its due date.
    for (int s = 0; s < plan.schedules; ++s) {
        const Day next = Day::fromSerial(lastSerial + 1 + std::int64_t(random.below(45)));
        const bool transfer = s % 10 == 9;
        const std::size_t account = random.pick(checking);
        // With no open card, the other account is the next account by index, wrapping to 0.
        const std::size_t other = cards.empty() ? (account + 1) % b.accounts.size() : random.pick(cards);
        std::optional<Day> end;
        if (s % 5 == 2)
            end = Day::fromSerial(next.serial() + 365 + std::int64_t(random.below(700)));
        b.scheduled.push_back(Scheduled{
            random.id(), b.accounts[account].id,
            transfer ? "Transfer to " + b.accounts[other].name : random.pick(payees).name,
            -Amount(500 + random.below(150'000)) * 10,
            transfer ? std::nullopt : std::optional<Uuid>(b.categories[random.below(std::uint64_t(normalCategories))].id),
            s % 3 == 0 ? "standing order" : "", transfer ? std::optional<Uuid>(b.accounts[other].id) : std::nullopt,
            frequencies[std::size_t(s) % frequencies.size()], next, next.day, end});
    }

    // Money assigned to every category in every month.
    std::vector<std::pair<std::string, Amount>> monthly;
    // Each category gets a usual amount below 600,000. Sorting by id text lets each `emplace_hint`
    // at `row.end()` append in key order; one month in twelve, a category gets 0.
    for (const BudgetCategory& c : b.categories)
        monthly.emplace_back(c.id.text(), Amount(random.below(60'000)) * 10);
    std::sort(monthly.begin(), monthly.end());
    // Covers every month from the first through the last, inclusive, keyed by each month's
    // description.
    for (Month m = firstMonth; m <= lastMonth; m = m.next()) {
        auto& row = b.assigned[m.description()];
        for (const auto& [category, usual] : monthly)
            row.emplace_hint(row.end(), category, random.oneIn(12) ? 0 : usual + Amount(random.below(5'000)) * 10);
    }

    // Remembered statement columns of the first checking account and the first card.
    b.csvMappings[b.accounts[checking.front()].id.text()] =
        CSVMapping{"Date", "Description", std::string("Amount"), std::nullopt, std::nullopt, std::string("Reference"),
                   DateFormat::mdy, false, false};
    // The checking mapping uses one signed amount column and a reference column; the card mapping
    // uses separate debit and credit columns and a different date format.
    if (!cards.empty())
        b.csvMappings[b.accounts[cards.front()].id.text()] =
            CSVMapping{"Transaction Date", "Merchant", std::nullopt, std::string("Debit"), std::string("Credit"),
                       std::nullopt, DateFormat::dMonY, true, true};
    return b;
}

Budget randomBudget(std::uint64_t seed)
{
    Random random(seed);
    // `pick(n)` draws an index below `n`.
    const auto pick = [&random](std::size_t n) { return std::size_t(random.below(n)); };
    Budget b;
    const Uuid group = random.id();
    b.groups.push_back(CategoryGroup{group, "Everyday", GroupKind::normal, false});

    std::vector<Uuid> cards, others;
    // One to three non-card accounts and zero to three cards, each closed one time in four. All
    // share the names "Bank" or "Card".
    for (std::size_t i = 0, n = 1 + pick(3); i < n; ++i) {
        others.push_back(random.id());
        const auto kind = std::array{AccountKind::checking, AccountKind::savings, AccountKind::cash}[pick(3)];
        b.accounts.push_back(Account{others.back(), "Bank", kind, pick(4) == 0, std::nullopt});
    }
    for (std::size_t i = 0, n = pick(4); i < n; ++i) {
        cards.push_back(random.id());
        b.accounts.push_back(Account{cards.back(), "Card", AccountKind::creditCard, pick(4) == 0, std::nullopt});
    }
    // Lines draw their account from this list, so one draw in three adds an id that belongs to no
    // account.
    std::vector<Uuid> accounts = others;
    accounts.insert(accounts.end(), cards.begin(), cards.end());
    if (pick(3) == 0)
        accounts.push_back(random.id()); // lines on an account that is gone

    std::vector<Uuid> categories;
    // One to six categories, named "A", "B" or "C", so names repeat. One in five points at a group
    // id that does not exist.
    for (std::size_t i = 0, n = 1 + pick(6); i < n; ++i) {
        categories.push_back(random.id());
        const Uuid inGroup = pick(5) == 0 ? random.id() : group;
        b.categories.push_back(BudgetCategory{categories.back(), inGroup, std::string(1, char('A' + pick(3))),
                                              pick(5) == 0, std::nullopt, std::nullopt});
    }
    // One card in five has no payment category, and one in six of the rest gets a second one.
    for (const Uuid& card : cards) {
        if (pick(5) == 0)
            continue; // a card without a payment category
        b.categories.push_back(BudgetCategory{random.id(), group, "Pay", false, std::nullopt, card});
        if (pick(6) == 0)
            b.categories.push_back(BudgetCategory{random.id(), group, "Pay again", false, std::nullopt, card});
    }
    if (pick(4) == 0) // a payment category naming a bank account
        b.categories.push_back(BudgetCategory{random.id(), group, "Odd", false, std::nullopt, others.front()});
    // One budget in three shuffles its categories (Fisher–Yates), so payment categories can come
    // before normal ones.
    if (pick(3) == 0)
        for (std::size_t i = b.categories.size(); i > 1; --i)
            std::swap(b.categories[i - 1], b.categories[pick(i)]);
    // Slots 0 to 2 are no category, To assign and an unknown id. Every real category follows from
    // slot 3 on, and the regular categories are added three more times so lines pick them more
    // often.
    std::vector<std::optional<Uuid>> lineCategories{std::nullopt, BudgetCategory::toAssign, random.id()};
    for (const auto& c : b.categories)
        lineCategories.push_back(c.id);
    for (const Uuid& c : categories) // regular categories more often
        lineCategories.insert(lineCategories.end(), 3, c);

    const Month base{2024, 1};
    const auto randomDay = [&]() -> Day {
        // Most days fall in 2024-01 to 2025-06. One draw in twenty each gives 2019, about 3,000
        // days before 2024-11-01, or 2026-07 to 2027-06. Days stop at 28, so every month is valid.
        switch (pick(20)) {
        case 0: return Day{2019, 1 + int(pick(12)), 1 + int(pick(28))};
        case 1: return Day::fromSerial(Day{2024, 11, 1}.serial() - 3000 + std::int64_t(pick(200)));
        case 2: {
            const Month later = base.adding(30 + std::int64_t(pick(12)));
            return Day{later.year, later.month, 1 + int(pick(28))};
        }
        default: {
            const Month month = base.adding(std::int64_t(pick(18)));
            return Day{month.year, month.month, 1 + int(pick(28))};
        }
        }
    };
    // Whole units below 400, plus a fraction in one draw of three; one in four is positive. For
    // example, 12 units plus 345 gives −12,345 when negated.
    const auto amount = [&]() -> Amount {
        const Amount a = Amount(pick(400)) * 1000 + (pick(3) == 0 ? Amount(pick(1000)) : 0);
        return pick(4) == 0 ? a : -a;
    };
    // Between 10 and 69 lines; one in twelve is marked as a starting balance.
    for (std::size_t i = 0, n = 10 + pick(60); i < n; ++i) {
        Transaction t;
        t.id = random.id();
        t.accountID = accounts[pick(accounts.size())];
        t.date = randomDay();
        t.amount = amount();
        t.startingBalance = pick(12) == 0;
        switch (pick(8)) {
        case 0: { // a transfer, at times to an account that is gone, at times with one leg
            const Uuid other = pick(8) == 0 ? random.id() : accounts[pick(accounts.size())];
            t.transferAccountID = other;
            t.transferID = random.id();
            if (pick(4) == 0)
                t.categoryID = lineCategories[pick(lineCategories.size())];
            // The leg copies the line, including its category and starting-balance mark, then gets
            // a new id, the other account, the opposite amount and a back reference. It is dropped
            // one time in six.
            Transaction leg = t;
            leg.id = random.id();
            leg.accountID = other;
            leg.amount = -t.amount;
            leg.transferAccountID = t.accountID;
            b.transactions.push_back(t);
            if (pick(6) != 0)
                b.transactions.push_back(leg);
            continue;
        }
        case 1: // a split line, at times not adding up
            // One split in four starts from a random amount instead of 0, so its amount no longer
            // equals the sum of its parts.
            t.amount = pick(4) == 0 ? amount() : 0;
            for (std::size_t s = 0, parts = 1 + pick(3); s < parts; ++s) {
                const Amount part = amount();
                t.splits.push_back(Split{random.id(), lineCategories[pick(lineCategories.size())], part, ""});
                t.amount += part;
            }
            break;
        default:
            t.categoryID = lineCategories[pick(lineCategories.size())];
        }
        b.transactions.push_back(t);
    }

    // Up to 24 assignments. Slot 3 onward of `lineCategories` always holds a real category id, so
    // `target` can be dereferenced.
    for (std::size_t i = 0, n = pick(25); i < n; ++i) {
        const Day date = randomDay();
        const Month month = date.monthKey();
        std::string key = month.description();
        // For months 1 to 9 this key has no zero padding, such as "2024-3". One in twenty keys is
        // not a month at all, and one category id in ten is written in lowercase.
        if (pick(10) == 0)
            key = std::to_string(month.year) + "-" + std::to_string(month.month); // reads as a month, not written so
        if (pick(20) == 0)
            key = "someday";
        const auto& target = lineCategories[3 + pick(lineCategories.size() - 3)];
        std::string idText = target->text();
        if (pick(10) == 0)
            idText = lower(idText);
        b.assigned[key][idText] = amount();
    }
    return b;
}

} // namespace zentavo::testing

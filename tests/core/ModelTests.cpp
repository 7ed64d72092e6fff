/*
 * Checks the value types of the budget model: Uuid parsing, printing, random generation and
 * ordering; the text, title and symbol tables of the enumerations; how a Transaction turns into
 * portions and decides whether it still needs a category; field-by-field equality and hashing of
 * records; and the contents of Budget::starter. Two fixed ids parsed once at namespace scope are
 * reused as category ids across several tests.
 */
#include "core/Model.h"
#include "core/Records.h"

#include <gtest/gtest.h>

#include <set>

using namespace zentavo;

namespace {
// The literal must stay a well-formed id, since the optional is dereferenced without a check while
// statics are initialised, before any test runs.
const Uuid groceries = *Uuid::parse("11111111-1111-1111-1111-111111111111");
const Uuid rent = *Uuid::parse("22222222-2222-2222-2222-222222222222");
} // namespace

// parse accepts lower or upper hex, text() prints upper case, and parsing the printed text gives
// back an equal id. The bad inputs are empty text, no hyphens, one digit short, one digit too
// many, a wrong separator and a non-hex digit.
TEST(Uuid, ReadsEitherCaseAndWritesUpperCase)
{
    const auto id = Uuid::parse("0a1b2c3d-4e5f-6789-abcd-ef0123456789");
    ASSERT_TRUE(id);
    EXPECT_EQ(id->text(), "0A1B2C3D-4E5F-6789-ABCD-EF0123456789");
    EXPECT_EQ(Uuid::parse(id->text()), id);
    for (const char* bad : {"", "0a1b2c3d4e5f6789abcdef0123456789", "0a1b2c3d-4e5f-6789-abcd-ef012345678",
                            "0a1b2c3d-4e5f-6789-abcd-ef01234567890", "0a1b2c3d-4e5f-6789-abcd_ef0123456789",
                            "0g1b2c3d-4e5f-6789-abcd-ef0123456789"})
        EXPECT_FALSE(Uuid::parse(bad)) << bad;
}

// Index 14 of the text is the first digit after the second hyphen (8 digits, hyphen, 4 digits,
// hyphen), where the version nibble sits; all 1000 draws must show 4 there and none may repeat in
// the set.
TEST(Uuid, RandomIdsAreVersionFourAndDistinct)
{
    std::set<Uuid> seen;
    for (int i = 0; i < 1000; ++i) {
        const Uuid id = Uuid::random();
        EXPECT_EQ(id.text()[14], '4');
        EXPECT_TRUE(seen.insert(id).second);
    }
}

TEST(Uuid, EqualExactlyWhenEveryByteIs)
{
    const Uuid id = *Uuid::parse("0A1B2C3D-4E5F-6789-ABCD-EF0123456789");
    EXPECT_EQ(id, *Uuid::parse("0a1b2c3d-4e5f-6789-abcd-ef0123456789"));
    // Flipping the top bit of the first, last and both middle bytes must break == and the
    // three-way comparison alike, so neither may skip any part of the byte array.
    for (std::size_t byte : {0u, 7u, 8u, 15u}) {
        Uuid other = id;
        other.bytes[byte] ^= 0x80;
        EXPECT_NE(id, other) << byte;
        EXPECT_NE(id <=> other, std::strong_ordering::equal) << byte;
    }
}

// The printed form of this constant id is pinned exactly, so any change to its bytes fails here.
TEST(Model, ToAssignHasItsFixedText)
{
    EXPECT_EQ(BudgetCategory::toAssign.text(), "00000000-0000-0000-0000-0000000000A1");
}

// toText and fromText must round-trip every case allCases yields; fromText is exact, so a
// capitalised or empty text gives no value. title and symbol give separate strings that differ
// from the raw texts.
TEST(Model, EnumerationTextsRoundTripAndAreCaseSensitive)
{
    for (auto v : allCases<Frequency>())
        EXPECT_EQ(fromText<Frequency>(toText(v)), v);
    for (auto v : allCases<DateFormat>())
        EXPECT_EQ(fromText<DateFormat>(toText(v)), v);
    EXPECT_EQ(toText(AccountKind::creditCard), "creditCard");
    EXPECT_EQ(toText(Frequency::everyTwoWeeks), "everyTwoWeeks");
    EXPECT_EQ(fromText<GroupKind>("cardPayments"), GroupKind::cardPayments);
    EXPECT_FALSE(fromText<AccountKind>("CreditCard"));
    EXPECT_FALSE(fromText<Cleared>(""));
    EXPECT_EQ(title(Cleared::uncleared), "Not cleared");
    EXPECT_EQ(title(Frequency::once), "Once");
    EXPECT_EQ(title(Frequency::everyTwoWeeks), "Every 2 weeks");
    EXPECT_EQ(title(Frequency::quarterly), "Every 3 months");
    EXPECT_EQ(title(Frequency::yearly), "Every year");
    EXPECT_EQ(title(AccountKind::checking), "Bank account");
    EXPECT_EQ(symbol(AccountKind::creditCard), "creditcard.fill");
}

// Without splits a transaction yields one portion with its own category and amount; with splits,
// the splits are the portions in their order, and the line's own category (rent) and amount
// (-9999, not the -5000 sum) do not appear. needsCategory stays true while a portion lacks a
// category and turns false once the last one gets toAssign.
TEST(Transaction, PortionsAreTheLineOrItsSplitsInOrder)
{
    Transaction plain;
    plain.amount = -5000;
    EXPECT_EQ(plain.portions(), (std::vector<Portion>{{std::nullopt, -5000}}));
    EXPECT_TRUE(plain.needsCategory());

    Transaction split;
    split.amount = -9999;
    split.categoryID = rent;
    split.splits = {Split{Uuid::random(), groceries, -3000, ""}, Split{Uuid::random(), std::nullopt, -2000, ""}};
    EXPECT_EQ(split.portions(), (std::vector<Portion>{{groceries, -3000}, {std::nullopt, -2000}}));
    EXPECT_TRUE(split.needsCategory());
    split.splits[1].categoryID = BudgetCategory::toAssign;
    EXPECT_FALSE(split.needsCategory());
}

// A transfer, a starting balance and a line in toAssign each report no need for a category, with
// every other field left at its default.
TEST(Transaction, TransfersStartingBalancesAndIncomeNeedNoCategory)
{
    Transaction transfer;
    transfer.transferAccountID = Uuid::random();
    EXPECT_FALSE(transfer.needsCategory());
    Transaction opening;
    opening.startingBalance = true;
    EXPECT_FALSE(opening.needsCategory());
    Transaction income;
    income.categoryID = BudgetCategory::toAssign;
    EXPECT_FALSE(income.needsCategory());
}

// Equality covers the id too, so a copy given a new id is unequal; a target's month present versus
// absent also makes two targets differ. isCardPayment turns false once cardAccountID is reset.
TEST(Model, RecordsCompareEveryFieldIncludingTheId)
{
    Transaction a;
    Transaction b = a;
    EXPECT_EQ(a, b);
    b.id = Uuid::random();
    EXPECT_NE(a, b);
    EXPECT_EQ((Target{TargetKind::monthly, 5000, std::nullopt}), (Target{TargetKind::monthly, 5000, std::nullopt}));
    EXPECT_NE((Target{TargetKind::byDate, 5000, Month{2025, 1}}), (Target{TargetKind::byDate, 5000, std::nullopt}));
    BudgetCategory payment{Uuid::random(), groceries, "Visa", false, std::nullopt, Uuid::random()};
    EXPECT_TRUE(payment.isCardPayment());
    payment.cardAccountID.reset();
    EXPECT_FALSE(payment.isCardPayment());
}

// The table pairs each expected category name with the index of its group, so the check verifies
// both the order and that each category points at its group by id. Every collection other than
// groups and categories starts empty.
TEST(StarterBudget, HoldsFourGroupsAndSeventeenCategoriesInOrder)
{
    const Budget budget = Budget::starter("EUR");
    EXPECT_EQ(budget.format, 1);
    EXPECT_EQ(budget.name, "My Budget");
    EXPECT_EQ(budget.currency, "EUR");
    ASSERT_EQ(budget.groups.size(), 4u);
    ASSERT_EQ(budget.categories.size(), 17u);
    const std::vector<std::string> groups{"Bills", "Everyday", "Goals", "Fun"};
    const std::vector<std::pair<std::size_t, std::string>> categories{
        {0, "Rent or mortgage"}, {0, "Electricity"}, {0, "Water"}, {0, "Phone"}, {0, "Internet"}, {0, "Insurance"},
        {1, "Groceries"}, {1, "Transport"}, {1, "Eating out"}, {1, "Household"}, {1, "Health"},
        {2, "Emergency fund"}, {2, "Holidays"}, {2, "Gifts"},
        {3, "Hobbies"}, {3, "Subscriptions"}, {3, "Spending money"}};
    for (std::size_t i = 0; i < groups.size(); ++i) {
        EXPECT_EQ(budget.groups[i].name, groups[i]);
        EXPECT_EQ(budget.groups[i].kind, GroupKind::normal);
        EXPECT_FALSE(budget.groups[i].hidden);
    }
    for (std::size_t i = 0; i < categories.size(); ++i) {
        const auto& category = budget.categories[i];
        EXPECT_EQ(category.name, categories[i].second);
        EXPECT_EQ(category.groupID, budget.groups[categories[i].first].id);
        EXPECT_FALSE(category.hidden || category.target || category.cardAccountID);
    }
    EXPECT_TRUE(budget.accounts.empty() && budget.transactions.empty() && budget.scheduled.empty());
    EXPECT_TRUE(budget.assigned.empty() && budget.payeeCategory.empty() && budget.csvMappings.empty());
}

// starter keeps the currency text without checking it, and every id is fresh even across two
// budgets built from the same input: all 2 × (4 + 17) = 42 ids go into one set with no repeat.
TEST(StarterBudget, KeepsAnyCurrencyTextAndNeverSharesIds)
{
    const Budget a = Budget::starter("not a code");
    const Budget b = Budget::starter("not a code");
    EXPECT_EQ(a.currency, "not a code");
    std::set<Uuid> ids;
    for (const auto* budget : {&a, &b}) {
        for (const auto& g : budget->groups)
            EXPECT_TRUE(ids.insert(g.id).second);
        for (const auto& c : budget->categories)
            EXPECT_TRUE(ids.insert(c.id).second);
    }
}

// Equal copies must hash equal, and each of the six single-field variants must give a hash
// distinct from the original and from one another; a trailing space in the payee, an empty
// importKey and a split that loses its category all count.
TEST(Model, EqualRecordsHashAlikeAndEveryFieldCounts)
{
    Transaction line;
    line.accountID = groceries;
    line.payee = "Corner shop";
    line.amount = -4200;
    line.splits = {Split{Uuid::random(), rent, -4200, ""}};
    const Transaction copy = line;
    EXPECT_EQ(std::hash<Transaction>()(line), std::hash<Transaction>()(copy));

    // Changing any one field, absent versus present included, changes the hash.
    std::vector<Transaction> variants(6, line);
    variants[0].id = Uuid::random();
    variants[1].payee = "Corner shop ";
    variants[2].splits[0].categoryID.reset();
    variants[3].importKey = "";
    variants[4].cleared = Cleared::cleared;
    variants[5].splits.clear();
    std::set<std::size_t> hashes{std::hash<Transaction>()(line)};
    for (const auto& variant : variants)
        EXPECT_TRUE(hashes.insert(std::hash<Transaction>()(variant)).second);

    // A target's optional month counts the same way: present versus absent changes the hash.
    const Target saved{TargetKind::byDate, 5000, Month{2025, 1}};
    EXPECT_EQ(std::hash<Target>()(saved), std::hash<Target>()(Target{TargetKind::byDate, 5000, Month{2025, 1}}));
    EXPECT_NE(std::hash<Target>()(saved), std::hash<Target>()(Target{TargetKind::byDate, 5000, std::nullopt}));
}

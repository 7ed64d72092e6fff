/*
 * Tests for CategoryPicker, each run over the fixture's built budget. The fixture builds a budget
 * with the awkward cases: a hidden group, hidden categories, an empty group, a duplicated name and
 * a credit card account. The row helper builds a fresh picker for a given selection and lists its
 * rows. The id helper finds a category's id by group and name. The tests check the order of rows,
 * which row selectedRow reports, and how choose changes or keeps the selection for hidden or
 * unlisted values.
 */
#include "ui/transactions/CategoryPicker.h"

#include "support/ScreenFixture.h"

#include <gtest/gtest.h>

using namespace zentavo;
using namespace zentavo::testing;
using Row = CategoryPicker::Row;

namespace zentavo {
// Declared in namespace zentavo so googletest finds it through argument-dependent lookup and
// prints failing rows as kind number, title and tag text, or "-" when there is no tag.
void PrintTo(const Row& row, std::ostream* out)
{
    *out << int(row.kind) << " " << row.title << " " << (row.tag ? row.tag->text() : "-");
}
} // namespace zentavo

namespace {

// A hidden group, a hidden category, an empty group, a group of hidden ones only,
// a name used twice, and a credit card whose payment category is never offered.
class CategoryPickerTest : public ::testing::Test {
protected:
    CategoryPickerTest()
    {
        b.category("Bills", "Rent");
        b.category("Bills", "Old rent");
        b.category("Bills", "Power");
        b.category("Fun", "Games");
        // Added through the budget directly so that Fun gets a second "Power", which is why id()
        // must match on the group as well as the name.
        b.budget().addCategory("Power", b.groupNamed("Fun")); // same name, other group
        b.group("Empty");
        b.category("Retired", "Gone");
        b.account("Visa", AccountKind::creditCard);
        // The hidden flags are set on the builder's budget before build() is called, so the rows
        // below see them.
        for (auto& category : b.budget().categories)
            if (category.name == "Old rent" || category.name == "Gone")
                category.hidden = true;
        for (auto& group : b.budget().groups)
            if (group.name == "Fun")
                group.hidden = true;
        budget = b.build();
    }

    // A new picker per call, titled "Category"; only the selection varies, and it decides whether
    // a hidden category appears.
    std::vector<Row> rows(std::optional<Uuid> selection) const
    {
        return CategoryPicker("Category", selection).rows(budget);
    }
    // Returns a default-constructed Uuid when no category has both this group and this name; every
    // call in these tests names an existing pair.
    Uuid id(const std::string& group, const std::string& name) const
    {
        for (const auto& category : budget.categories)
            if (category.name == name && budget.group(category.groupID)->name == group)
                return category.id;
        return {};
    }

    BudgetBuilder b;
    Budget budget;
};

} // namespace

TEST_F(CategoryPickerTest, RowsAreNoneToAssignAndOneSectionPerNormalGroup)
{
    // "Old rent" and "Gone" are missing because they are hidden and unselected, and the Visa
    // account's payment category never appears.
    const std::vector<Row> expected{
        {Row::Kind::needsCategory, "Needs a category", std::nullopt},
        {Row::Kind::toAssign, "To assign (income)", BudgetCategory::toAssign},
        {Row::Kind::section, "Bills", std::nullopt},
        {Row::Kind::category, "Rent", id("Bills", "Rent")},
        {Row::Kind::category, "Power", id("Bills", "Power")},
        {Row::Kind::section, "Fun", std::nullopt}, // hidden groups are offered like others
        {Row::Kind::category, "Games", id("Fun", "Games")},
        {Row::Kind::category, "Power", id("Fun", "Power")},
        {Row::Kind::section, "Empty", std::nullopt},
        {Row::Kind::section, "Retired", std::nullopt}, // only hidden ones: an empty section
    };
    EXPECT_EQ(rows(std::nullopt), expected);
    // Index 0 for no selection, 1 for toAssign, and 7 for Fun's "Power" rather than Bills' "Power"
    // at index 4, so the match goes by id, not by title.
    EXPECT_EQ(CategoryPicker("Category", std::nullopt).selectedRow(expected), 0u);
    EXPECT_EQ(CategoryPicker("Category", BudgetCategory::toAssign).selectedRow(expected), 1u);
    EXPECT_EQ(CategoryPicker("Category", id("Fun", "Power")).selectedRow(expected), 7u);
}

TEST_F(CategoryPickerTest, AHiddenCategoryIsListedAtItsPlaceOnlyWhileSelected)
{
    const Uuid oldRent = id("Bills", "Old rent");
    CategoryPicker picker("Category", oldRent);
    const std::vector<Row> shown = picker.rows(budget);
    // Selected, "Old rent" sits at index 4 right after "Rent" at 3, inside Bills, pushing "Power"
    // one row down.
    ASSERT_EQ(picker.selectedRow(shown), 4u);
    EXPECT_EQ(shown[3].title, "Rent");
    EXPECT_EQ(shown[4], (Row{Row::Kind::category, "Old rent", oldRent}));

    // Choosing a category row returns true and replaces the selection, after which the hidden
    // category drops out of the list again.
    EXPECT_TRUE(picker.choose(shown[3]));
    EXPECT_EQ(picker.selection(), id("Bills", "Rent"));
    for (const Row& row : picker.rows(budget))
        EXPECT_NE(row.tag, oldRent);
}

TEST_F(CategoryPickerTest, AValueNoRowCarriesIsKeptUntilARowIsChosen)
{
    const Uuid payment = budget.paymentCategory(b["Visa"])->id;
    // Two values no row carries: the credit card's payment category and a random id that matches
    // no category at all.
    for (Uuid held : {payment, Uuid::random()}) {
        CategoryPicker picker("Category", held);
        const std::vector<Row> shown = picker.rows(budget);
        EXPECT_EQ(picker.selectedRow(shown), std::nullopt);
        for (const Row& row : shown)
            EXPECT_NE(row.tag, held);
        // shown[2] is the "Bills" section header.
        EXPECT_FALSE(picker.choose(shown[2])); // a section header is no choice
        EXPECT_EQ(picker.selection(), held);
        // "Needs a category" at index 0 is a valid choice and clears the selection to nullopt.
        EXPECT_TRUE(picker.choose(shown[0]));
        EXPECT_EQ(picker.selection(), std::nullopt);
    }
}

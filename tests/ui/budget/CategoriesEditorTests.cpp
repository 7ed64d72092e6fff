/*
 * Tests CategoriesEditor, which lists the budget's groups and categories with a menu for each row,
 * and NameSheet, which takes the names the editor asks for. Menu entries carry actions that change
 * the budget through the store. The tests find entries by title with entry(), run them, and read
 * the budget back. Naming actions instead leave a request in editor.naming, which a NameSheet
 * saves. The card payments group and its categories get no menus.
 */
#include "MarchBudget.h"
#include "ui/budget/CategoriesEditor.h"

#include <gtest/gtest.h>

#include <limits>

using namespace zentavo;
using namespace zentavo::testing;

namespace {

// Flattens a menu into titles, marking destructive entries with " !" and indenting submenu
// entries.
std::vector<std::string> titles(const std::vector<MenuEntry>& menu)
{
    std::vector<std::string> out;
    for (const MenuEntry& entry : menu) {
        out.push_back(entry.title + (entry.destructive ? " !" : ""));
        for (const MenuEntry& inner : entry.entries)
            out.push_back("  " + inner.title);
    }
    return out;
}

// Returns the entry with the given title, or with inner given, the matching entry beneath it. It
// throws when nothing matches, which fails the test.
const MenuEntry& entry(const std::vector<MenuEntry>& menu, const std::string& title,
                       const std::string& inner = std::string())
{
    for (const MenuEntry& candidate : menu)
        if (candidate.title == title) {
            if (inner.empty())
                return candidate;
            for (const MenuEntry& item : candidate.entries)
                if (item.title == inner)
                    return item;
        }
    throw std::runtime_error("no menu entry " + title + " " + inner);
}

// The budget's categories as "group/name" in stored order.
std::vector<std::string> layout(const Budget& budget)
{
    std::vector<std::string> out;
    // "?" marks a category whose group cannot be found.
    for (const BudgetCategory& category : budget.categories)
        out.push_back((budget.group(category.groupID) ? budget.group(category.groupID)->name : "?") + "/" +
                      category.name);
    return out;
}

// Members are initialised in declaration order, so the fixture exists before the editor is built
// over its context.
struct Editor {
    explicit Editor(const Budget& budget) : fixture(budget), editor(*fixture.context) {}
    const Budget& budget() const { return fixture.budget(); }
    Uuid category(const std::string& name) const { return categoryNamed(budget(), name); }
    Uuid group(const std::string& name) const { return groupNamed(budget(), name); }
    ScreenFixture fixture;
    CategoriesEditor editor;
};

// The March budget plus a credit card, which brings the card payments group and its Visa category.
Budget withCard()
{
    BudgetBuilder b = marchBuilder();
    b.account("Visa", AccountKind::creditCard);
    return b.build();
}

} // namespace

// The card group lists first and is marked not normal; its Visa category has no menu, and both
// menus come back empty. Hidden state shows for groups and categories alike. Each group's add
// identifier is built from its name, and Empty is listed here although it has no categories.
TEST(CategoriesEditor, ListsEveryGroupAndCategoryWithWhatEachMayDo)
{
    Budget budget = withCard();
    budget.setHidden(categoryNamed(budget, "Visa"), true);
    Editor e(budget);
    std::vector<std::string> rows;
    for (const EditorGroupSection& section : e.editor.sections()) {
        rows.push_back(section.name + (section.hidden ? " [hidden]" : "") + (section.normal ? "" : " [card]") + " " +
                       section.addIdentifier);
        for (const EditorCategoryRow& row : section.rows)
            rows.push_back("  " + row.name + (row.hidden ? " hidden" : "") + (row.hasMenu ? "" : " [no menu]"));
    }
    EXPECT_EQ(rows, (std::vector<std::string>{
                        "Credit card payments [card] addCategory-Credit card payments", "  Visa hidden [no menu]",
                        "Bills addCategory-Bills", "  Rent", "  Power", "Fun addCategory-Fun", "  Games hidden",
                        "Empty addCategory-Empty", "Old [hidden] addCategory-Old", "  Stuff"}));
    EXPECT_TRUE(e.editor.categoryMenu(e.category("Visa")).empty());
    EXPECT_TRUE(e.editor.groupMenu(e.group("Credit card payments")).empty());
}

// Move to group offers the other normal groups, so Bills is left out for Rent. Merge offers every
// other spending category, hidden ones included, but never the card's. Deleting Old offers the
// other normal groups, and Show or Hide follows each flag.
TEST(CategoriesEditor, MenusOfferTheOtherNormalGroupsAndSpendingCategories)
{
    Editor e(withCard());
    // Rent is used (a line and money), Games only has money, a fresh category nothing.
    EXPECT_EQ(titles(e.editor.categoryMenu(e.category("Rent"))),
              (std::vector<std::string>{"Rename", "Hide", "Move to group", "  Fun", "  Empty", "  Old",
                                        "Merge into (moves its money and transactions)", "  Power", "  Games",
                                        "  Stuff"}));
    EXPECT_EQ(titles(e.editor.categoryMenu(e.category("Games")))[1], "Show");
    EXPECT_EQ(titles(e.editor.groupMenu(e.group("Old"))),
              (std::vector<std::string>{"Rename", "Show group", "Delete group, moving its categories to", "  Bills",
                                        "  Fun", "  Empty"}));
    EXPECT_EQ(titles(e.editor.groupMenu(e.group("Bills")))[1], "Hide group");

    // A category added through the store is unused, so after refresh its menu ends with the
    // destructive Delete.
    e.fixture.store->change([](Budget& budget) { budget.addCategory("Fresh", budget.groups[1].id); });
    e.editor.refresh();
    EXPECT_EQ(titles(e.editor.categoryMenu(e.category("Fresh"))).back(), "Delete !");
}

// With a single group the move and delete submenus have no entries, so their headers stand alone.
// Alone is unused, so Delete is offered.
TEST(CategoriesEditor, WithOneNormalGroupTheMoveAndDeleteListsAreEmpty)
{
    BudgetBuilder b;
    b.category("Only", "Alone");
    Editor e(b.build());
    EXPECT_EQ(titles(e.editor.categoryMenu(e.category("Alone"))),
              (std::vector<std::string>{"Rename", "Hide", "Move to group",
                                        "Merge into (moves its money and transactions)", "Delete !"}));
    EXPECT_EQ(titles(e.editor.groupMenu(e.group("Only"))),
              (std::vector<std::string>{"Rename", "Hide group", "Delete group, moving its categories to"}));
}

// Each kind of use hides Delete: a categorised line, one split part, a schedule, or any assigned
// money, even negative money in a past month. Merging into Target still works, removes Used and
// leaves Target used.
TEST(CategoriesEditor, DeleteIsOfferedOnlyWhileTheCategoryIsUnused)
{
    struct Case {
        const char* name;
        std::function<void(Budget&, Uuid)> use;
    };
    const Case cases[] = {
        {"a line",
         [](Budget& b, Uuid c) {
             Transaction line;
             line.categoryID = c;
             b.transactions.push_back(line);
         }},
        {"a split part",
         [](Budget& b, Uuid c) {
             Transaction line;
             line.splits = {Split{Uuid::random(), c, -1, ""}, Split{Uuid::random(), std::nullopt, -1, ""}};
             b.transactions.push_back(line);
         }},
        {"a schedule",
         [](Budget& b, Uuid c) {
             Scheduled schedule;
             schedule.categoryID = c;
             schedule.accountID = b.accounts.front().id;
             schedule.next = Day{2030, 1, 1}; // not due, so the store posts nothing
             b.scheduled.push_back(schedule);
         }},
        {"money in a month", [](Budget& b, Uuid c) { b.setAssigned(Month{2019, 1}, c, -1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BudgetBuilder b;
        b.account("Checking");
        b.category("Bills", "Target");
        b.category("Bills", "Used");
        c.use(b.budget(), b["Used"]);
        Editor e(b.build());
        const auto menu = e.editor.categoryMenu(e.category("Used"));
        EXPECT_NE(menu.back().title, "Delete");
        // It can still be merged.
        entry(menu, "Merge into (moves its money and transactions)", "Target").action();
        EXPECT_EQ(e.budget().category(b["Used"]), nullptr);
        EXPECT_TRUE(e.budget().isUsed(b["Target"]));
    }
}

// Each request fills editor.naming with its title and starting text. Saving the sheet makes
// exactly one store change, and the typed text is trimmed of surrounding spaces and newlines, as
// the Savings and Monthly bills cases show.
TEST(CategoriesEditor, NamingRequestsCarryTheirTitleTextAndChange)
{
    Editor e(marchBuilder().build());
    struct Case {
        std::function<void()> request;
        std::string title, text, typed;
        std::function<bool(const Budget&)> applied;
    };
    const Uuid bills = e.group("Bills"), rent = e.category("Rent");
    const Case cases[] = {
        {[&] { e.editor.addGroup(); }, "New group", "", "  Savings  ",
         [](const Budget& b) { return b.groups.back().name == "Savings"; }},
        {[&] { e.editor.addCategory(bills); }, "New category in Bills", "", "Water",
         [&](const Budget& b) { return b.categories.back().name == "Water" && b.categories.back().groupID == bills; }},
        {[&] { e.editor.renameCategory(rent); }, "Rename category", "Rent", "Housing",
         [&](const Budget& b) { return b.category(rent)->name == "Housing"; }},
        {[&] { e.editor.renameGroup(bills); }, "Rename group", "Bills", "Monthly bills\n",
         [&](const Budget& b) { return b.group(bills)->name == "Monthly bills"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        c.request();
        ASSERT_TRUE(e.editor.naming);
        EXPECT_EQ(e.editor.naming->title, c.title);
        NameSheet sheet(*e.editor.naming);
        EXPECT_EQ(sheet.title(), c.title);
        EXPECT_EQ(sheet.text, c.text);
        const auto revision = e.fixture.store->revision();
        sheet.text = c.typed;
        EXPECT_TRUE(sheet.save());
        EXPECT_EQ(e.fixture.store->revision(), revision + 1);
        EXPECT_TRUE(c.applied(e.budget()));
        // The new category is known, once, for the list to show the keyboard there.
        const bool addedCategory = c.title == "New category in Bills";
        EXPECT_EQ(e.editor.takeAddedCategory(),
                  addedCategory ? std::optional<Uuid>(e.budget().categories.back().id) : std::nullopt);
        EXPECT_FALSE(e.editor.takeAddedCategory());
    }
    // Each request is a fresh one.
    e.editor.addGroup();
    const Uuid first = e.editor.naming->id;
    e.editor.addGroup();
    EXPECT_NE(e.editor.naming->id, first);
}

// Empty or whitespace-only text cannot be saved and leaves the revision unchanged. The unchanged
// name still saves, as a new revision.
TEST(CategoriesEditor, TheNameSheetRefusesABlankNameAndSavesAnUnchangedOne)
{
    Editor e(marchBuilder().build());
    e.editor.renameCategory(e.category("Rent"));
    NameSheet sheet(*e.editor.naming);
    const auto revision = e.fixture.store->revision();
    for (const char* blank : {"", "   ", " \n\t "}) {
        sheet.text = blank;
        EXPECT_FALSE(sheet.canSave());
        EXPECT_FALSE(sheet.save());
    }
    EXPECT_EQ(e.fixture.store->revision(), revision);
    sheet.text = "Rent";
    EXPECT_TRUE(sheet.save());
    EXPECT_EQ(e.fixture.store->revision(), revision + 1);
}

TEST(CategoriesEditor, HidingMovingAndDeletingKeepTheStoredOrder)
{
    Editor e(marchBuilder().build());
    const Uuid rent = e.category("Rent"), games = e.category("Games");

    // Hide and Show swap places in the menu according to the current flag.
    entry(e.editor.categoryMenu(rent), "Hide").action();
    EXPECT_TRUE(e.budget().category(rent)->hidden);
    entry(e.editor.categoryMenu(rent), "Show").action();
    EXPECT_FALSE(e.budget().category(rent)->hidden);

    // Hiding a group flips only the group's own flag.
    entry(e.editor.groupMenu(e.group("Fun")), "Hide group").action();
    EXPECT_TRUE(e.budget().group(e.group("Fun"))->hidden);
    // Games was hidden from the start and Stuff belongs to Old, so neither changes.
    EXPECT_TRUE(e.budget().category(games)->hidden);
    EXPECT_FALSE(e.budget().category(e.category("Stuff"))->hidden);
    // refresh rebuilds the sections before the group's new flag is read.
    e.editor.refresh();
    EXPECT_TRUE(e.editor.sections()[1].hidden);

    // A moved category keeps its place in the stored list.
    entry(e.editor.categoryMenu(e.category("Stuff")), "Move to group", "Bills").action();
    EXPECT_EQ(layout(e.budget()), (std::vector<std::string>{"Bills/Rent", "Bills/Power", "Fun/Games", "Bills/Stuff"}));
    // Deleting Bills moves Rent, Power and Stuff to Empty in place and leaves three groups.
    entry(e.editor.groupMenu(e.group("Bills")), "Delete group, moving its categories to", "Empty").action();
    EXPECT_EQ(layout(e.budget()), (std::vector<std::string>{"Empty/Rent", "Empty/Power", "Fun/Games", "Empty/Stuff"}));
    EXPECT_EQ(e.budget().groups.size(), 3u);
}

// Merging Power into Rent adds its 100 to Rent's 600, giving 700 for March, and points Power's
// line at index 2 to Rent. Power is removed, and the stored order of the rest is kept. The added
// Spare is unused, so its Delete entry is present and removes it.
TEST(CategoriesEditor, MergeMovesMoneyAndLinesAndDeleteRemovesAnUnusedCategory)
{
    Editor e(marchBuilder().build());
    const Uuid power = e.category("Power"), rent = e.category("Rent");
    entry(e.editor.categoryMenu(power), "Merge into (moves its money and transactions)", "Rent").action();
    EXPECT_EQ(e.budget().category(power), nullptr);
    EXPECT_EQ(e.budget().assignedAmount(march, rent), 700'000);
    EXPECT_EQ(e.budget().transactions[2].categoryID, rent);
    EXPECT_EQ(layout(e.budget()), (std::vector<std::string>{"Bills/Rent", "Fun/Games", "Old/Stuff"}));

    e.fixture.store->change([](Budget& budget) { budget.addCategory("Spare", budget.groups[0].id); });
    const Uuid spare = e.category("Spare");
    entry(e.editor.categoryMenu(spare), "Delete").action();
    EXPECT_EQ(e.budget().category(spare), nullptr);
}

// Rent holds the Amount maximum in January 2024, so adding Power's 1 would leave the range.
// mergeCategory refuses: no new revision, Power still exists and its money stays put.
TEST(CategoriesEditor, AMergeWhoseMoneyWouldLeaveTheAmountRangeIsRefused)
{
    BudgetBuilder b = marchBuilder();
    b.assign(Month{2024, 1}, "Rent", std::numeric_limits<Amount>::max());
    b.assign(Month{2024, 1}, "Power", 1);
    Editor e(b.build());
    const auto revision = e.fixture.store->revision();
    EXPECT_FALSE(e.editor.mergeCategory(e.category("Power"), e.category("Rent")));
    EXPECT_EQ(e.fixture.store->revision(), revision);
    EXPECT_NE(e.budget().category(b["Power"]), nullptr);
    EXPECT_EQ(e.budget().assignedAmount(Month{2024, 1}, b["Power"]), 1);
    // The other way round within range it works.
    EXPECT_TRUE(e.editor.mergeCategory(e.category("Games"), e.category("Rent")));
}

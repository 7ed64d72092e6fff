/*
 * Checks UIState's starting navigation and its change notifications, plus the small value types it
 * relies on. These are SidebarItem equality and hashing, PhoneTab's raw-text mapping, and
 * EditorRequest identifiers. UIState is built over a real AppLock using the fakes with the
 * preference off, so editing is allowed.
 */
#include "FakeLock.h"
#include "ui/UIState.h"

#include <gtest/gtest.h>

using namespace zentavo;
using namespace zentavo::testing;

// showHelp jumps to settings with the rules shown, and switching the phone tab keeps that.
// Choosing settings from the sidebar clears it. Each setter announces one Change of its own kind,
// so the four calls yield section, section, phoneTab, section.
TEST(UIState, StartsWithNoEditorTheBudgetSectionAndTheBudgetTab)
{
    FakePreferences preferences;
    FakeAuthenticator authenticator;
    AppLock lock(preferences, authenticator);
    UIState ui(lock);
    EXPECT_FALSE(ui.editor().has_value());
    EXPECT_EQ(ui.section(), SidebarItem::budget());
    EXPECT_EQ(ui.phoneTab(), PhoneTab::budget);
    EXPECT_EQ(shownSection(std::nullopt), SidebarItem::budget());

    std::vector<UIState::Change> changes;
    const Subscription subscription = ui.subscribe([&](UIState::Change c) { changes.push_back(c); });
    ui.setSection(SidebarItem::reports());
    EXPECT_FALSE(ui.showsRules());
    ui.showHelp();
    EXPECT_EQ(ui.section(), SidebarItem::settings());
    EXPECT_TRUE(ui.showsRules());
    ui.setPhoneTab(PhoneTab::more);
    EXPECT_TRUE(ui.showsRules());
    ui.setSection(SidebarItem::settings()); // chosen in the sidebar: the settings themselves
    EXPECT_FALSE(ui.showsRules());
    EXPECT_EQ(changes, (std::vector{UIState::Change::section, UIState::Change::section, UIState::Change::phoneTab,
                                    UIState::Change::section}));
}

// Two account items are equal, and hash alike, only when their ids match. An account never equals
// a fixed section.
TEST(SidebarItem, AccountsAreEqualByIdAndNeverEqualOtherSections)
{
    Uuid a = Uuid::random(), b = Uuid::random();
    EXPECT_EQ(SidebarItem::account(a), SidebarItem::account(a));
    EXPECT_EQ(std::hash<SidebarItem>()(SidebarItem::account(a)), std::hash<SidebarItem>()(SidebarItem::account(a)));
    EXPECT_NE(SidebarItem::account(a), SidebarItem::account(b));
    EXPECT_NE(SidebarItem::account(a), SidebarItem::budget());
    EXPECT_NE(SidebarItem::budget(), SidebarItem::settings());
}

// phoneTabFromRaw matches exactly: a change of case or empty text gives no tab, and rawValue goes
// the other way.
TEST(PhoneTab, IsMadeOnlyFromItsExactRawText)
{
    EXPECT_EQ(phoneTabFromRaw("more"), PhoneTab::more);
    EXPECT_EQ(phoneTabFromRaw("accounts"), PhoneTab::accounts);
    EXPECT_EQ(phoneTabFromRaw("More"), std::nullopt);
    EXPECT_EQ(phoneTabFromRaw(""), std::nullopt);
    EXPECT_EQ(rawValue(PhoneTab::reports), "reports");
}

// Each request gets a fresh id even when it asks for the same thing. The account overload carries
// its account, and addSchedule sets newSchedule.
TEST(EditorRequest, EveryRequestHasItsOwnId)
{
    auto first = EditorRequest::newTransaction();
    auto second = EditorRequest::newTransaction();
    EXPECT_NE(first.id, second.id);
    Uuid account = Uuid::random();
    EXPECT_EQ(EditorRequest::newTransaction(account).accountID, account);
    EXPECT_TRUE(EditorRequest::addSchedule().newSchedule);
}

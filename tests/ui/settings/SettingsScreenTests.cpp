/*
 * Checks the settings screen and the list of automatic backup copies against a real folder kept by
 * ScreenFixture. The tests cover saving the budget name on return and on leaving, export dialogs
 * and their notes, and restoring a picked file behind a confirmation step. They also cover
 * starting over, the currency and lock rows, and the static help texts. Before a restore or a
 * start over, a copy of the current budget is written to the backups folder. If that copy cannot
 * be made, the budget stays as it was, and a locked store refuses these actions outright.
 */
#include "core/Errors.h"
#include "store/Backups.h"
#include "store/Support.h"
#include "support/ScreenFixture.h"
#include "ui/settings/AutoBackupsView.h"
#include "ui/settings/SettingsScreen.h"

#include <gtest/gtest.h>


using namespace zentavo;
using namespace zentavo::testing;

namespace {

namespace fs = std::filesystem;

// A budget with an account, a category and one transaction, so a start over has something to empty
// and a CSV export has a line to write.
Budget named(const std::string& name, const std::string& currency = "USD")
{
    BudgetBuilder b(currency);
    b.budget().name = name;
    b.account("Bank");
    b.category("Home", "Rent");
    b.line("Bank", dayOf(2025, 3, 1), -12'500, "Rent", "Landlord");
    return b.build();
}

// Reads a file under the fixture's folder, giving empty text when the file is missing.
std::string fileText(const ScreenFixture& f, const fs::path& name) { return f.readFile(name).value_or(""); }

std::vector<std::string> backupNames(const ScreenFixture& f) { return f.names(Backups::folderName); }

// Writes a file straight into the backups folder, beside the copies the store makes itself.
void putCopy(const ScreenFixture& f, const std::string& name, const std::string& bytes)
{
    f.writeFile(fs::path(Backups::folderName) / name, bytes);
}

// Members initialise in declaration order, so fixture must stay above screen, which is built on
// its context. appear fills the name field from the budget.
struct Settings {
    explicit Settings(const Budget& budget, Day today = dayOf(2025, 3, 7)) : fixture(budget, today), screen(*fixture.context)
    {
        screen.appear();
    }
    ScreenFixture fixture;
    SettingsScreen screen;
};

} // namespace

TEST(SettingsScreen, ReturnSavesATrimmedNewNameInOneChangeAndNothingElse)
{
    Settings s(named("Home"));
    EXPECT_EQ(s.screen.name, "Home");
    const auto revision = s.fixture.store->revision();

    // Blank, whitespace-only, or equal to the stored name once trimmed: none of these is a change,
    // so the revision stays. The field itself is never trimmed back.
    for (const char* unchanged : {"   ", "", " Home\t", "Home"}) {
        s.screen.name = unchanged;
        s.screen.saveName();
        EXPECT_EQ(s.fixture.store->revision(), revision) << unchanged;
        EXPECT_EQ(s.screen.name, unchanged); // the field keeps what was typed
    }

    // Trimmed to "Family", this is one change, and it also reaches budget.json.
    s.screen.name = "  Family \n";
    s.screen.saveName();
    EXPECT_EQ(s.fixture.store->revision(), revision + 1);
    EXPECT_EQ(s.fixture.budget().name, "Family");
    EXPECT_EQ(BudgetCodec::decode(fileText(s.fixture, "budget.json")).name, "Family");
    s.screen.disappear(); // nothing new typed since
    EXPECT_EQ(s.fixture.store->revision(), revision + 1);

    // A stray byte that is not UTF-8 is replaced; the name is saved all the same.
    s.screen.name = "Family \xFF";
    s.screen.saveName();
    EXPECT_EQ(s.fixture.budget().name, "Family \uFFFD");
    EXPECT_EQ(BudgetCodec::decode(fileText(s.fixture, "budget.json")).name, "Family \uFFFD");
}

TEST(SettingsScreen, LeavingSavesAnEditedNameAndNeverWritesAnUneditedOneOverANewerBudget)
{
    {
        Settings s(named("Home"));
        // Leaving the screen saves a name that was typed into the field.
        s.screen.name = "Holiday";
        s.screen.disappear();
        EXPECT_EQ(s.fixture.budget().name, "Holiday");
    }
    {
        // The budget is replaced while the field still shows the old name, then the screen goes.
        Settings s(named("Home"));
        // restore replaces the budget while the field still holds "Home". That text was never
        // edited, so leaving must not write it over the newer name.
        s.fixture.store->restore(BudgetCodec::encode(named("Restored")));
        s.screen.disappear();
        EXPECT_EQ(s.fixture.budget().name, "Restored");
        // appear reloads the field from the current budget.
        s.screen.appear();
        EXPECT_EQ(s.screen.name, "Restored");
    }
}

TEST(SettingsScreen, ReturningFromAnAutomaticCopyShowsTheRestoredNameAndKeepsIt)
{
    Settings s(named("Home"));
    // A copy named "Last year" in the backups folder.
    putCopy(s.fixture, "budget-2024-01-01.json", BudgetCodec::encode(named("Last year")));

    s.screen.name = "Typed";
    s.screen.disappear(); // the page is left for the list of copies: what was typed is saved
    EXPECT_EQ(s.fixture.budget().name, "Typed");

    // The copies view reads the backups folder when it appears. The wanted copy is found among the
    // listed files by its file name.
    AutoBackupsView copies(*s.fixture.context);
    copies.appear();
    const auto copy = std::find_if(copies.files().begin(), copies.files().end(),
                                   [](const fs::path& p) { return p.filename() == "budget-2024-01-01.json"; });
    ASSERT_NE(copy, copies.files().end());
    copies.choose(*copy);
    // choose marks the copy, and replaceWithCopy restores it over the budget.
    copies.replaceWithCopy();
    EXPECT_EQ(s.fixture.budget().name, "Last year");

    s.screen.appear(); // back on the settings page
    EXPECT_EQ(s.screen.name, "Last year");
    // The field now equals the budget's name, so leaving writes nothing over the restored name.
    s.screen.disappear();
    EXPECT_EQ(s.fixture.budget().name, "Last year");
}

TEST(SettingsScreen, ExportsProposeDatedNamesAndHandTheDialogTheBudgetsBytes)
{
    // Today is March 5, 2025, which gives the dates in the proposed file names.
    Settings s(named("Home"), dayOf(2025, 3, 5));
    // Opening an export sets exporting and hands the dialog the encoded budget. The note stays
    // empty until the dialog ends.
    s.screen.exportFile(SettingsScreen::ExportKind::backup);
    ASSERT_TRUE(s.screen.exporting());
    ASSERT_TRUE(s.screen.exportDoc());
    EXPECT_EQ(s.screen.exportDoc()->fileName, "Zentavo backup 2025-03-05.json");
    EXPECT_EQ(s.screen.exportDoc()->bytes, BudgetCodec::encode(s.fixture.budget()));
    EXPECT_EQ(s.screen.note(), "");

    // A saved dialog closes the export and leaves "Saved." in the note.
    s.screen.exportSaved();
    EXPECT_FALSE(s.screen.exporting());
    EXPECT_EQ(s.screen.note(), "Saved.");

    s.screen.exportFile(SettingsScreen::ExportKind::csv);
    EXPECT_EQ(s.screen.exportDoc()->fileName, "Zentavo transactions 2025-03-05.csv");
    EXPECT_EQ(s.screen.exportDoc()->kind, SettingsScreen::ExportKind::csv);
    EXPECT_EQ(s.screen.exportDoc()->bytes, s.fixture.budget().exportCSV(s.fixture.store->format()));
    // The CSV export starts with its fixed header row.
    EXPECT_TRUE(s.screen.exportDoc()->bytes.starts_with("Date,Account,Payee,Category group,Category,Memo,Outflow,"
                                                        "Inflow,Cleared"));
    s.screen.exportCancelled();
    EXPECT_FALSE(s.screen.exporting());
    EXPECT_EQ(s.screen.note(), "Saved."); // a cancelled dialog leaves the note

    s.screen.exportFile(SettingsScreen::ExportKind::csv);
    // A failed save puts the system's message after "Not saved: ".
    s.screen.exportFailed("Permission denied");
    EXPECT_EQ(s.screen.note(), "Not saved: Permission denied");
}

TEST(SettingsScreen, ABudgetThatCannotBeEncodedOpensNoDialog)
{
    // A run that may not write (a newer version's file) keeps such a change in memory.
    Budget newer = named("Home");
    newer.format = 2;
    Settings s(newer);
    // A first CSV export, cancelled, leaves its document in place for the check at the end.
    s.screen.exportFile(SettingsScreen::ExportKind::csv);
    s.screen.exportCancelled();
    s.fixture.store->change([](Budget& budget) { // a day that does not exist: the writer refuses it
        Scheduled broken;
        broken.next = Day{2025, 2, 30};
        budget.scheduled.push_back(broken);
    });
    // Encoding fails on the impossible day, so no dialog opens and the note reports that the
    // backup could not be made.
    s.screen.exportFile(SettingsScreen::ExportKind::backup);
    EXPECT_EQ(s.screen.note(), "The backup could not be made.");
    EXPECT_FALSE(s.screen.exporting());
    EXPECT_EQ(s.screen.exportDoc()->kind, SettingsScreen::ExportKind::csv); // the last export's file stays
}

TEST(SettingsScreen, APickedFileThatIsNoUsableBackupOnlySetsTheNote)
{
    Settings s(named("Home"));
    std::string newer = BudgetCodec::encode(named("Future"));
    // Rewrites the encoded format 1 as format 2. The replaced text is 12 characters: the quoted
    // key is 8, " : " is 3, and the digit is 1.
    newer.replace(newer.find("\"format\" : 1"), 12, "\"format\" : 2");
    struct Case {
        std::function<std::string()> read;
        const char* note;
    };
    // Each reader either throws or returns bytes. Size errors, JSON that is not a budget, a newer
    // format, system errors and exhausted memory each become a note.
    const std::vector<Case> cases{
        {[]() -> std::string { throw ZentavoError::tooLarge(); }, "The file is larger than 30 MB."},
        {[] { return std::string("[1, 2]"); }, "That file is not a Zentavo backup."},
        {[] { return std::string("{\"name\": \"x\"}"); }, "That file is not a Zentavo backup."},
        {[newer] { return newer; }, "That backup was made by a newer version of Zentavo. Update the app first."},
        {[]() -> std::string { throw std::system_error(EACCES, std::generic_category()); }, "Permission denied"},
        {[]() -> std::string { throw std::bad_alloc(); }, "There was not enough memory"},
    };
    for (const Case& c : cases) {
        s.screen.chooseRestoreFile();
        EXPECT_TRUE(s.screen.restoring());
        // Every failed pick ends restoring without asking for a confirmation.
        s.screen.picked(c.read);
        EXPECT_FALSE(s.screen.restoring());
        EXPECT_EQ(s.screen.note(), c.note);
        EXPECT_FALSE(s.screen.confirmsRestore());
    }
    // No failed pick touched the budget.
    EXPECT_EQ(s.fixture.budget().name, "Home");
}

TEST(SettingsScreen, AValidBackupWaitsForTheConfirmationThenReplacesTheBudgetKeepingACopy)
{
    Settings s(named("Home"));
    const std::string backup = BudgetCodec::encode(named("Backup", "EUR"));
    const std::string before = fileText(s.fixture, "budget.json");

    // The CSV export leaves "Saved." in the note, which shows that picking a backup does not clear
    // it.
    s.screen.exportFile(SettingsScreen::ExportKind::csv);
    s.screen.exportSaved();
    s.screen.chooseRestoreFile();
    s.screen.picked([&] { return backup; });
    EXPECT_TRUE(s.screen.confirmsRestore());
    EXPECT_EQ(s.screen.note(), "Saved."); // untouched until the restore ends

    // Cancelled: nothing changes, and the same file asks again.
    s.screen.cancelRestore();
    EXPECT_FALSE(s.screen.confirmsRestore());
    EXPECT_EQ(s.fixture.budget().name, "Home");
    EXPECT_EQ(s.screen.note(), "Saved.");
    // After a cancel, the same bytes can be picked and confirmed again.
    s.screen.picked([&] { return backup; });
    ASSERT_TRUE(s.screen.confirmsRestore());

    // Unsaved typing is dropped: the field takes the restored name.
    s.screen.name = "Typed but not saved";
    s.screen.replaceWithBackup();
    EXPECT_FALSE(s.screen.confirmsRestore());
    EXPECT_EQ(s.fixture.budget().name, "Backup");
    EXPECT_EQ(s.fixture.store->format().code(), "EUR");
    EXPECT_EQ(s.screen.name, "Backup");
    EXPECT_EQ(s.screen.note(), "The backup was restored. The budget before it is kept in the app's backups.");
    // The safety copy is named before-restore with today's date and a time part, and its bytes
    // equal budget.json from before the restore.
    const auto names = backupNames(s.fixture);
    const auto copy = std::find_if(names.begin(), names.end(),
                                   [](const std::string& n) { return n.starts_with("before-restore-2025-03-07-"); });
    ASSERT_NE(copy, names.end());
    EXPECT_EQ(fileText(s.fixture, fs::path(Backups::folderName) / *copy), before);

    // A second restore in the same second cannot keep its copy: nothing changes.
    s.screen.picked([&] { return BudgetCodec::encode(named("Other")); });
    s.screen.replaceWithBackup();
    // The second copy's name is already taken, so the system's "File exists" message ends the
    // restore unchanged.
    EXPECT_EQ(s.screen.note(), "The backup was not restored: File exists");
    EXPECT_EQ(s.fixture.budget().name, "Backup");
    EXPECT_FALSE(s.screen.confirmsRestore());
}

TEST(SettingsScreen, ARestoreOrAStartOverThatCouldKeepNoCopyOfTheBudgetBeforeNeverSaysItDid)
{
    // A budget file from a newer version: this run shows a budget but writes nothing.
    Budget newer = named("Future");
    newer.format = 2;
    Settings s(newer);
    // persist() is false: this run writes nothing, so no copy of the budget from before can be
    // kept.
    ASSERT_FALSE(s.fixture.store->persist());
    const std::string onDisk = fileText(s.fixture, "budget.json");

    s.screen.picked([] { return BudgetCodec::encode(named("Backup")); });
    s.screen.replaceWithBackup();
    EXPECT_EQ(s.fixture.budget().name, "Backup");
    // The note leaves out the sentence about a kept copy, since none was written.
    EXPECT_EQ(s.screen.note(), "The backup was restored.");
    s.screen.askStartOver();
    s.screen.startOver();
    EXPECT_EQ(s.fixture.budget().name, "My Budget");
    EXPECT_EQ(s.screen.note(), "Started over with a new, empty budget.");

    putCopy(s.fixture, "budget-2025-03-01.json", BudgetCodec::encode(named("Earlier")));
    AutoBackupsView copies(*s.fixture.context);
    copies.appear();
    // Only the placed copy is listed, because this run wrote no daily copy either.
    ASSERT_EQ(copies.files().size(), 1u);
    copies.choose(copies.files().front());
    copies.replaceWithCopy();
    EXPECT_EQ(s.fixture.budget().name, "Earlier");
    EXPECT_EQ(copies.note(), "Restored.");
    // Still one file: the restore wrote no safety copy.
    EXPECT_EQ(copies.files().size(), 1u);
    // budget.json keeps the bytes it had before every replacement.
    EXPECT_EQ(fileText(s.fixture, "budget.json"), onDisk);
}

// A copy larger than a budget file may be is refused by its size, before it is read.
TEST(SettingsScreen, AnAutomaticCopyOverTheFileLimitIsNotRestored)
{
    const std::string home = BudgetCodec::encode(named("Home"));
    // The last argument sets the file limit ten bytes above the encoded Home budget. The large
    // copy's name is 100 bytes longer, so its file is over the limit.
    ScreenFixture f(named("Home"), dayOf(2025, 3, 7), {}, home.size() + 10);
    Budget large = named("Large");
    large.name.append(100, 'x');
    putCopy(f, "budget-2025-03-01.json", BudgetCodec::encode(large));
    AutoBackupsView copies(*f.context);
    copies.appear();
    copies.choose(f.folder() / Backups::folderName / "budget-2025-03-01.json");
    copies.replaceWithCopy();
    EXPECT_EQ(copies.note(), "This copy was not restored: File too large");
    EXPECT_EQ(f.budget().name, "Home");
}

TEST(SettingsScreen, WhileLockedRestoreAndStartOverDoNothing)
{
    Settings s(named("Home"));
    // picked reaches the confirmation even without chooseRestoreFile.
    s.screen.picked([] { return BudgetCodec::encode(named("Backup")); });
    ASSERT_TRUE(s.screen.confirmsRestore());
    s.fixture.engageLock();
    const auto revision = s.fixture.store->revision();

    // While locked, the file dialog does not open, the open confirmation closes without restoring,
    // and start over is neither asked nor done.
    s.screen.chooseRestoreFile();
    EXPECT_FALSE(s.screen.restoring());
    s.screen.replaceWithBackup(); // a confirmation left open when the lock engaged
    EXPECT_FALSE(s.screen.confirmsRestore());
    s.screen.askStartOver();
    EXPECT_FALSE(s.screen.confirmsStartOver());
    s.screen.startOver();
    EXPECT_EQ(s.fixture.store->revision(), revision);
    EXPECT_EQ(s.fixture.budget().name, "Home");
    // A refused action writes no note.
    EXPECT_EQ(s.screen.note(), "");
}

TEST(SettingsScreen, StartingOverKeepsTheCurrencyACopyAndShowsTheNewName)
{
    Settings s(named("Home", "EUR"));
    s.screen.askStartOver();
    EXPECT_TRUE(s.screen.confirmsStartOver());
    // Cancelling the question leaves the budget as it was.
    s.screen.cancelStartOver();
    EXPECT_EQ(s.fixture.budget().name, "Home");

    s.screen.askStartOver();
    s.screen.startOver();
    EXPECT_FALSE(s.screen.confirmsStartOver());
    EXPECT_EQ(s.fixture.budget().name, "My Budget");
    EXPECT_EQ(s.screen.name, "My Budget");
    // The new, empty budget keeps the old currency, EUR.
    EXPECT_EQ(s.screen.currencyCode(), "EUR");
    EXPECT_TRUE(s.fixture.budget().accounts.empty());
    EXPECT_EQ(s.screen.note(),
              "Started over with a new, empty budget. The budget before it is kept in the app's backups.");
    const auto names = backupNames(s.fixture);
    // A start over keeps its own safety copy, named with a before-start-over prefix.
    EXPECT_TRUE(std::any_of(names.begin(), names.end(),
                            [](const std::string& n) { return n.starts_with("before-start-over-"); }));

    // A second start over in the same second cannot keep its copy: nothing changes, nothing is said.
    s.fixture.store->change([](Budget& budget) { budget.name = "Second"; });
    s.screen.askStartOver();
    s.screen.startOver();
    // The refused start over leaves the renamed budget and sets no note.
    EXPECT_EQ(s.fixture.budget().name, "Second");
    EXPECT_EQ(s.screen.note(), "");
}

TEST(SettingsScreen, TheCurrencyRowShowsTheCodeAndASampleInItsOwnFormat)
{
    struct Case {
        const char* code;
        const char* sample;
    };
    // The sample is 1'234'500 thousandths in each currency's own format. USD and EUR show two
    // decimals and JPY none, rounded to 1,235. BHD shows three decimals, with its code and a
    // non-breaking space in place of a symbol.
    for (const Case& c : {Case{"USD", "$1,234.50"}, Case{"JPY", "\u00a51,235"}, Case{"EUR", "\u20ac1,234.50"},
                          Case{"BHD", "BHD\u00a01,234.500"}}) {
        Settings s(named("Home", c.code));
        EXPECT_EQ(s.screen.currencyCode(), c.code);
        EXPECT_EQ(s.screen.currencySample(), c.sample);
    }
}

TEST(SettingsScreen, TheLockSwitchShowsThePreferenceAndTurnsOnOnlyAfterTheOwnerSaidSo)
{
    Settings s(named("Home"));
    auto& auth = s.fixture.authenticator;
    EXPECT_EQ(s.screen.lockLabel(), "Lock with your login password");
    EXPECT_FALSE(s.screen.lockSwitch());

    // Turning the switch on first asks the authenticator with a reason, and the switch stays off
    // until the answer.
    s.screen.setLockSwitch(true);
    EXPECT_EQ(auth.reasons, std::vector<std::string>{"Turn on the lock for Zentavo"});
    EXPECT_FALSE(s.screen.lockSwitch());
    // A refusal keeps the switch off, and a second attempt that is approved turns it on.
    ASSERT_TRUE(auth.answer(false));
    EXPECT_FALSE(s.screen.lockSwitch());
    s.screen.setLockSwitch(true);
    ASSERT_TRUE(auth.answer(true));
    EXPECT_TRUE(s.screen.lockSwitch());
    EXPECT_FALSE(s.fixture.lock.locked()); // turning it on never locks at once

    // Turning the switch off takes effect at once.
    s.screen.setLockSwitch(false);
    EXPECT_FALSE(s.screen.lockSwitch());

    // With no authenticator available, the switch stays off and a message says what to set up. The
    // message is empty before any attempt.
    auth.available = false;
    EXPECT_EQ(s.screen.lockMessage(), "");
    s.screen.setLockSwitch(true);
    EXPECT_FALSE(s.screen.lockSwitch());
    EXPECT_EQ(s.screen.lockMessage(), "Set a passcode or password on this device first.");
}

TEST(SettingsScreen, ThePrivacyNoteNamesTheStoresOwnFileAndTheWayToKeepACopy)
{
    Settings s(named("Home"));
    // The privacy text names the real path of the store's budget file in the fixture's folder.
    const std::string file = (s.fixture.folder() / "budget.json").string();
    EXPECT_EQ(s.screen.privacyText(),
              "Your budget is kept only on this computer, in one file: " + file +
                  ". No account, no bank login, no servers, no tracking. \"Back up to a file\" writes a copy that "
                  "you can keep elsewhere. To move the budget to another computer, back it up to a file and restore "
                  "it there.");
    // The text speaks of this computer and never uses the word device.
    EXPECT_EQ(s.screen.privacyText().find("device"), std::string::npos);
}

TEST(SettingsScreen, HelpTextsNameTheSupportAddressAndTheVersion)
{
    // The help texts are built from Support's address and version, and the request link is a
    // mailto link to that address with a query.
    EXPECT_EQ(SettingsScreen::supportText(), "Support: " + Support::address());
    EXPECT_EQ(SettingsScreen::versionText(), "Zentavo " + Support::version() + " \u00b7 Vellmark");
    EXPECT_EQ(SettingsScreen::featureRequestURL(), Support::featureRequestURL());
    EXPECT_TRUE(SettingsScreen::featureRequestURL().starts_with("mailto:" + Support::address() + "?"));
}

TEST(AutoBackupsView, ListsJsonCopiesNewestNameFirstByTheirNamesWithoutExtension)
{
    ScreenFixture f(named("Home"), dayOf(2025, 3, 7));
    // Only files ending in .json count, whatever the case of the extension, so notes.txt is not
    // listed.
    for (const char* name : {"budget-2025-03-05.json", "budget-2025-03-04.json", "Manual.JSON", "notes.txt"})
        putCopy(f, name, "{}");
    AutoBackupsView view(*f.context);
    EXPECT_TRUE(view.files().empty()); // read when the page appears
    view.appear();
    std::vector<std::string> titles;
    for (const auto& file : view.files())
        titles.push_back(AutoBackupsView::rowTitle(file));
    // Today's own daily copy was made when the store started.
    EXPECT_EQ(titles, (std::vector<std::string>{"budget-2025-03-07", "budget-2025-03-05", "budget-2025-03-04",
                                                "Manual"}));

    // With the folder gone, appear gives an empty list rather than failing.
    f.removeAll(Backups::folderName);
    view.appear();
    EXPECT_TRUE(view.files().empty());
}

TEST(AutoBackupsView, RestoringACopyReplacesTheBudgetAndListsTheNewSafetyCopy)
{
    ScreenFixture f(named("Home"), dayOf(2025, 3, 7));
    const fs::path folder = f.folder() / Backups::folderName;
    putCopy(f, "budget-2025-03-01.json", BudgetCodec::encode(named("Earlier")));
    // Valid JSON that is not a budget.
    putCopy(f, "budget-2025-02-01.json", "{\"name\": 1}");
    AutoBackupsView view(*f.context);
    view.appear();
    // The two placed copies plus today's daily copy.
    ASSERT_EQ(view.files().size(), 3u);

    // Cancelled: nothing changes.
    view.choose(folder / "budget-2025-03-01.json");
    // choose sets the pick that waits for confirmation, and cancel clears it.
    ASSERT_TRUE(view.pick());
    view.cancel();
    EXPECT_FALSE(view.pick());
    EXPECT_EQ(f.budget().name, "Home");

    view.choose(folder / "budget-2025-02-01.json");
    view.replaceWithCopy();
    // A copy that is not a budget is refused with the reason in the note, and the budget stays.
    EXPECT_EQ(view.note(), "This copy was not restored: That file is not a Zentavo backup.");
    EXPECT_EQ(f.budget().name, "Home");

    view.choose(folder / "budget-2025-03-01.json");
    view.replaceWithCopy();
    // A successful restore clears the pick and lists the folder again. The list now includes the
    // safety copy, which sorts last because names run newest first and "before" comes before
    // "budget".
    EXPECT_FALSE(view.pick());
    EXPECT_EQ(view.note(), "Restored. The budget before it was kept as another copy.");
    EXPECT_EQ(f.budget().name, "Earlier");
    ASSERT_EQ(view.files().size(), 4u);
    EXPECT_TRUE(AutoBackupsView::rowTitle(view.files().back()).starts_with("before-restore-2025-03-07-"));

    view.choose(folder / "gone.json");
    view.replaceWithCopy();
    // A missing file reports the system's error.
    EXPECT_EQ(view.note(), "This copy was not restored: No such file or directory");

    f.engageLock();
    view.choose(folder / "budget-2025-03-01.json");
    // While locked, choose sets no pick.
    EXPECT_FALSE(view.pick());
}

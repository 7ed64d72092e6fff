// The register, its reconcile and import sheets on the real window: controls
// are there by name, a click or two reaches the logic and changes the store.
#include "AppTest.h"
#include "AppHarness.h"

#include "app/LockCover.h"
#include "app/MainWindow.h"
#include "app/RootView.h"
#include "app/SplitRoot.h"
#include "app/transactions/ImportViewDialog.h"
#include "app/transactions/ReconcileSheetDialog.h"
#include "app/transactions/RegisterModel.h"
#include "app/transactions/RegisterViewWidget.h"
#include "support/ScreenFixture.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

#include <memory>

using namespace zentavo;
using namespace zentavo::testing;

namespace {

// The fixture for every register test except the card one: one account and three lines dated Mar 1
// to 3, 2025, written before start() so the app opens on them. They are a cleared 100,000 pay to
// To assign, a 12,500 spend at Corner shop in Groceries with a memo, and a 4,000 spend at Kiosk
// with no category. The register shows -4,000 as -$4.00, so a dollar is 1,000 units.
struct Register {
    AppHarness harness;
    BudgetBuilder b;
    // The account's id, kept so tests can open its own register through SidebarItem::account.
    Uuid bank;

    Register()
    {
        bank = b.account("Main bank");
        b.category("Everyday", "Groceries");
        b.line("Main bank", dayOf(2025, 3, 1), 100'000, "To assign", "Employer", Cleared::cleared);
        b.line("Main bank", dayOf(2025, 3, 2), -12'500, "Groceries", "Corner shop").memo = "milk";
        b.line("Main bank", dayOf(2025, 3, 3), -4'000, "", "Kiosk");
        harness.writeBudget(b.build());
        harness.start();
    }

    // Sets the section, then waits until the split root's screen is a register whose view belongs
    // to that section's account. The account check matters when the previous section's register is
    // still on screen: after All transactions, a screen with the wrong account id keeps the wait
    // going. On timeout it returns whatever was last seen, which may be null.
    RegisterViewWidget* open(const SidebarItem& section)
    {
        harness.ui().setSection(section);
        RegisterViewWidget* shown = nullptr;
        const auto shows = [&] {
            shown = qobject_cast<RegisterViewWidget*>(harness.window().root()->splitRoot()->screen());
            return shown && shown->view().accountID() == section.accountID;
        };
        // QTRY_VERIFY leaves its function with a bare return when it fails, so it runs inside a
        // void lambda and the helper can still return a pointer.
        [&] { QTRY_VERIFY(shows()); }();
        return shown;
    }

    // Searches depth-first by exact text, going into submenus, so items that sit in a filter
    // submenu are found too. It returns the first match, or null, which tests use to check that an
    // item is gone.
    static QAction* entry(QMenu* menu, const QString& text)
    {
        for (QAction* action : menu->actions()) {
            if (action->text() == text)
                return action;
            if (action->menu())
                if (QAction* inner = entry(action->menu(), text))
                    return inner;
        }
        return nullptr;
    }

    // Waits until the harness finds an open sheet of type T with that object name. It is wrapped
    // the same way as open() and gives null on timeout.
    template <class T> T* sheet(const char* name)
    {
        T* found = nullptr;
        [&] { QTRY_VERIFY((found = harness.openSheet<T>(name))); }();
        return found;
    }
};

} // namespace

class RegisterViewWidgetTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { redirectSettings(); }

    void theRegisterNamesItsControlsAndListsItsLinesNewestFirst()
    {
        Register r;
        RegisterViewWidget* screen = r.open(SidebarItem::allTransactions());
        // Each control is looked up by object name, and that name is the failure message, so a
        // missing one is reported by name.
        for (const char* name : {"addTransaction", "filterMenu", "search", "registerList", "summaryCard"})
            QVERIFY2(screen->findChild<QWidget*>(QString::fromLatin1(name)), name);
        // All transactions has no single account, so the account button is hidden there. The
        // account's own register below shows it.
        QVERIFY(!screen->accountButton()->isVisibleTo(screen));
        // The tester keeps checking the model's consistency for as long as it lives, that is, for
        // the rest of this test.
        QAbstractItemModelTester tester(screen->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(screen->model()->rowCount(), 3);
        // Newest first: Kiosk, dated Mar 3, is row 0 of the three lines.
        const QModelIndex first = screen->model()->index(0);
        QCOMPARE(first.data(RegisterModel::IdentifierRole).toString(), QStringLiteral("txn-Kiosk"));
        // The spoken text gives payee, date, category, account, amount and cleared state in that
        // order. An empty category reads "Needs a category".
        QCOMPARE(first.data(Qt::AccessibleTextRole).toString(),
                 QStringLiteral("Kiosk, Mar 3, 2025, Needs a category, Main bank, -$4.00, Not cleared"));

        RegisterViewWidget* account = r.open(SidebarItem::account(r.bank));
        QVERIFY(account->accountButton()->isVisibleTo(account));
        QCOMPARE(account->findChild<QLabel*>("screenTitle")->text(), QStringLiteral("Main bank"));
    }

    void aClickOpensTheEditorAndTheLineMenuClearsTheLine()
    {
        Register r;
        RegisterViewWidget* screen = r.open(SidebarItem::account(r.bank));
        const QModelIndex kiosk = screen->model()->index(0);
        // A click at the centre of row 0's rectangle goes through the list's viewport, just as a
        // real click would, and sets the UI's editor request.
        QTest::mouseClick(screen->list()->viewport(), Qt::LeftButton, {}, screen->list()->visualRect(kiosk).center());
        QVERIFY(r.harness.ui().editor());
        QCOMPARE(r.harness.ui().editor()->transaction->payee, std::string("Kiosk"));
        // The editor request is dropped so the menu part starts with no editor open.
        r.harness.ui().setEditor(std::nullopt);

        // The menu returned here is deleted by the test at the end.
        QMenu* menu = screen->lineMenu(kiosk);
        QCOMPARE(menu->actions().size(), 3);
        Register::entry(menu, QStringLiteral("Mark cleared"))->trigger();
        // Kiosk is the third line in the store, in insertion order, but row 0 in the newest-first
        // list. The store changes at once; the list follows later, hence QTRY.
        QCOMPARE(r.harness.store().budget().transactions[2].cleared, Cleared::cleared);
        QTRY_COMPARE(screen->model()->index(0).data(RegisterModel::ClearedRole).toString(), QStringLiteral("Cleared"));
        delete menu;
    }

    // The item used to carry a check-mark icon, which a menu draws where a
    // checked state goes: an uncleared line looked cleared already.
    void markClearedInTheLineMenuIsACommandWithoutACheckMark()
    {
        Register r;
        RegisterViewWidget* screen = r.open(SidebarItem::account(r.bank));
        const struct {
            int row;
            const char* title;
        } lines[] = {{0, "Mark cleared"}, {2, "Mark not cleared"}}; // Kiosk, then the cleared pay
        for (const auto& line : lines) {
            // Owned per pass, so each menu is freed before the next one is made.
            std::unique_ptr<QMenu> menu(screen->lineMenu(screen->model()->index(line.row)));
            QAction* mark = menu->actions().at(1);
            QCOMPARE(mark->text(), QString::fromLatin1(line.title));
            // Not checkable, not checked and with no icon, so nothing draws a mark beside the
            // command.
            QVERIFY(!mark->isCheckable());
            QVERIFY(!mark->isChecked());
            QVERIFY(mark->icon().isNull());
        }
    }

    // The card's figures used to be those of the month the register was made or
    // last changed in: left open past the month's end, it showed last month's.
    void aCardsFiguresFollowTheMonthWhenTheRegisterStaysOpenPastItsEnd()
    {
        // Uses its own harness instead of Register, because it needs a credit card and a chosen
        // today.
        AppHarness harness;
        BudgetBuilder b;
        const Uuid visa = b.account("Visa", AccountKind::creditCard);
        b.category("Everyday", "Groceries");
        // 25,000 is spent in March and 10,000 in April, which gives $25.00 with March alone and
        // $35.00 once April counts.
        b.line("Visa", dayOf(2025, 3, 3), -25'000, "Groceries", "Shop");
        b.line("Visa", dayOf(2025, 4, 2), -10'000, "Groceries", "Shop");
        // With today set to Mar 31, only the March spend shows on the card: $25.00.
        harness.today = {2025, 3, 31};
        harness.writeBudget(b.build());
        harness.start();
        auto* screen = harness.showSection<RegisterViewWidget>(SidebarItem::account(visa));
        QVERIFY(screen);
        auto* debt = screen->findChild<QLabel*>("uncoveredDebt");
        QCOMPARE(debt->text(), QStringLiteral("Debt not covered by the budget: $25.00"));

        // Only the day moves; the store is unchanged. The repaint makes the card read the current
        // month again, so the Apr 2 spend joins: 25 + 10 = $35.00.
        harness.today = {2025, 4, 1};
        screen->findChild<QWidget*>("summaryCard")->repaint();
        QTRY_COMPARE(debt->text(), QStringLiteral("Debt not covered by the budget: $35.00"));
    }

    void searchAndTheFilterMenuNarrowTheList()
    {
        Register r;
        RegisterViewWidget* screen = r.open(SidebarItem::account(r.bank));
        // "shop" matches only Corner shop among Employer, Corner shop and Kiosk, so one row is
        // left.
        QTest::keyClicks(screen->searchField(), QStringLiteral("shop"));
        QCOMPARE(screen->model()->rowCount(), 1);
        screen->searchField()->clear();
        // Only Kiosk lacks a category, so one row is left.
        Register::entry(screen->filterMenu(), QStringLiteral("Only lines that need a category"))->trigger();
        QCOMPARE(screen->model()->rowCount(), 1);
        // "Clear filters" exists only while a filter is on. The menu is rebuilt later, not at
        // once, hence QTRY both for its appearing and for its going.
        QTRY_VERIFY(Register::entry(screen->filterMenu(), QStringLiteral("Clear filters")));
        Register::entry(screen->filterMenu(), QStringLiteral("Clear filters"))->trigger();
        QCOMPARE(screen->model()->rowCount(), 3);
        QTRY_VERIFY(!Register::entry(screen->filterMenu(), QStringLiteral("Clear filters")));
        // Made again after every change, the menu keeps its two submenus and no more.
        for (int i = 0; i < 3; ++i)
            r.harness.store().change([](Budget&) {});
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(screen->filterMenu()->findChildren<QMenu*>(Qt::FindDirectChildrenOnly).size(), 2);
        // A search with no match shows the empty label in place of the list.
        screen->searchField()->setText(QStringLiteral("nothing like it"));
        QVERIFY(screen->findChild<QLabel*>("registerEmpty")->isVisibleTo(screen));
        QCOMPARE(screen->findChild<QLabel*>("registerEmpty")->text(), QStringLiteral("Nothing matches."));
    }

    void theAccountMenuRenamesAndDeletesThroughItsDialogs()
    {
        Register r;
        // A QPointer, because deleting the account destroys this screen; the pointer turns null
        // instead of dangling.
        QPointer<RegisterViewWidget> screen = r.open(SidebarItem::account(r.bank));
        Register::entry(screen->accountMenu(), QStringLiteral("Rename account"))->trigger();
        QInputDialog* rename = screen->renameAlert();
        QVERIFY(rename && rename->isVisible());
        QCOMPARE(rename->windowModality(), Qt::WindowModal);
        QCOMPARE(rename->textValue(), QStringLiteral("Main bank"));
        // The spaces around the new name are trimmed in the store: "  Daily bank " is stored as
        // "Daily bank".
        rename->setTextValue(QStringLiteral("  Daily bank "));
        rename->accept();
        QCOMPARE(r.harness.store().budget().accounts[0].name, std::string("Daily bank"));
        // The store takes the name when the dialog is accepted; the title catches up later.
        QTRY_COMPARE(screen->findChild<QLabel*>("screenTitle")->text(), QStringLiteral("Daily bank"));

        Register::entry(screen->accountMenu(), QStringLiteral("Delete account"))->trigger();
        QMessageBox* confirm = screen->deleteDialog();
        QVERIFY(confirm && confirm->isVisible());
        QCOMPARE(confirm->text(), QStringLiteral("Delete Daily bank and all its transactions?"));
        // Confirming removes the only account, sends the UI back to the budget section and
        // destroys the register screen.
        confirm->findChild<QPushButton*>("deleteAccount")->click();
        QVERIFY(r.harness.store().budget().accounts.empty());
        QCOMPARE(r.harness.ui().section(), SidebarItem::budget());
        QTRY_VERIFY(screen.isNull());
    }

    void reconcileSheetIsWindowModalCoveredAndLocksTheClearedLines()
    {
        Register r;
        RegisterViewWidget* screen = r.open(SidebarItem::account(r.bank));
        Register::entry(screen->accountMenu(), QStringLiteral("Reconcile"))->trigger();
        auto* sheet = r.sheet<ReconcileSheetDialog>("reconcileSheet");
        QVERIFY(sheet);
        QCOMPARE(sheet->windowModality(), Qt::WindowModal);
        QCOMPARE(sheet->minimumSize(), QSize(440, 460));
        QVERIFY(sheet->findChild<LockCover*>());
        // The difference row is hidden until a statement balance has been typed.
        QVERIFY(!sheet->findChild<QWidget*>("reconcileDifference")->isVisibleTo(sheet));
        // 100.00 equals the total of the cleared lines, which is the 100,000 pay alone. After
        // that, the finish button shows.
        QTest::keyClicks(sheet->findChild<QLineEdit*>("statementField"), QStringLiteral("100.00"));
        QVERIFY(sheet->findChild<QWidget*>("reconcileDifference")->isVisibleTo(sheet));
        auto* finish = sheet->findChild<QPushButton*>("finishReconcile");
        QVERIFY(finish->isVisibleTo(sheet));
        finish->click();
        // Finishing turns the cleared pay, the first line in the store, from cleared into
        // reconciled.
        QCOMPARE(r.harness.store().budget().transactions[0].cleared, Cleared::reconciled);
        QTRY_VERIFY(!r.harness.openSheet<ReconcileSheetDialog>("reconcileSheet"));
        // The date of the last reconciliation shown here is the harness's day, not the date of any
        // line.
        QTRY_COMPARE(screen->findChild<QLabel*>("lastReconciled")->text(),
                     QStringLiteral("Last reconciled Mar 7, 2025"));
    }

    void importSheetReadsAPickedFileAndAppendsTheTickedLines()
    {
        Register r;
        RegisterViewWidget* screen = r.open(SidebarItem::account(r.bank));
        Register::entry(screen->accountMenu(), QStringLiteral("Import bank statement (CSV)"))->trigger();
        auto* sheet = r.sheet<ImportViewDialog>("importSheet");
        QVERIFY(sheet);
        QCOMPARE(sheet->windowModality(), Qt::WindowModal);
        QCOMPARE(sheet->minimumSize(), QSize(760, 640));
        QVERIFY(sheet->findChild<LockCover*>());
        auto* import = sheet->findChild<QPushButton*>("doImport");
        // Import stays off until a file has been read.
        QVERIFY(!import->isEnabled());
        QVERIFY(sheet->findChild<QPushButton*>("chooseCSV"));

        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("march.csv"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Corner shop at -12.50 on Mar 2 is already in the register, so its row starts unticked.
        // Bakery and Cinema start ticked, which gives "Import 2". Unticking row 2, Cinema, gives
        // "Import 1", and the store grows from 3 lines to 4, with Bakery last.
        file.write("Date,Description,Amount\n2025-03-02,Corner shop,-12.50\n2025-03-05,Bakery,-3.20\n"
                   "2025-03-06,Cinema,-9.00\n");
        file.close();
        sheet->openFile(path);
        QAbstractItemModelTester tester(sheet->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(sheet->model()->rowCount(), 3);
        QCOMPARE(sheet->model()->index(0).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked)); // already there
        QCOMPARE(import->text(), QStringLiteral("Import 2"));
        QVERIFY(sheet->model()->setData(sheet->model()->index(2), Qt::Unchecked, Qt::CheckStateRole));
        QCOMPARE(import->text(), QStringLiteral("Import 1"));
        import->click();
        const Budget& budget = r.harness.store().budget();
        QCOMPARE(budget.transactions.size(), std::size_t(4));
        QCOMPARE(budget.transactions.back().payee, std::string("Bakery"));
        // One column mapping is saved under the account's id text, so the next import of this
        // account can reuse it.
        QCOMPARE(budget.csvMappings.count(r.bank.text()), std::size_t(1));
        QTRY_VERIFY(!r.harness.openSheet<ImportViewDialog>("importSheet"));

        // The pointer is reset so that the assertion below proves a new sheet was found.
        sheet = nullptr;
        Register::entry(screen->accountMenu(), QStringLiteral("Import bank statement (CSV)"))->trigger();
        QVERIFY((sheet = r.sheet<ImportViewDialog>("importSheet")));
        // An unreadable file shows the system's reason in the error label instead of the rows.
        sheet->openFile(folder.filePath(QStringLiteral("missing.csv")));
        QCOMPARE(sheet->findChild<QLabel*>("importError")->text(),
                 QStringLiteral("The file could not be read: No such file or directory"));
        sheet->reject();
    }

    void whileLockedTheRegistersActionsDoNothingAndItsAlertsClose()
    {
        Register r;
        RegisterViewWidget* screen = r.open(SidebarItem::account(r.bank));
        Register::entry(screen->accountMenu(), QStringLiteral("Rename account"))->trigger();
        QPointer<QInputDialog> rename = screen->renameAlert();
        QVERIFY(rename);
        // Turning the lock on and engaging it closes the open rename alert.
        r.harness.preferences.setLockEnabled(true);
        r.harness.lock().engageAtStart();
        QTRY_VERIFY(rename.isNull());
        // While locked, Add and Reconcile do nothing: no editor request is set and no sheet opens.
        screen->findChild<QToolButton*>("addTransaction")->click();
        Register::entry(screen->accountMenu(), QStringLiteral("Reconcile"))->trigger();
        QVERIFY(!r.harness.ui().editor());
        // Queued events get a turn first, so a sheet posted to open later would be caught.
        QCoreApplication::processEvents();
        QVERIFY(!r.harness.openSheet<ReconcileSheetDialog>("reconcileSheet"));
        // The rename never went through, so the name is unchanged.
        QCOMPARE(r.harness.store().budget().accounts[0].name, std::string("Main bank"));
    }
};

ZENTAVO_APP_TEST(RegisterViewWidgetTest)
#include "RegisterViewWidgetTest.moc"

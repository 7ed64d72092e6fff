// The real window on a real store: sidebar, sections, menu commands, sheets,
// the problem alert and the lock.
#include "AppTest.h"
#include "AppHarness.h"

#include "app/AddAccountSheetDialog.h"
#include "app/Brand.h"
#include "app/LockCover.h"
#include "app/RootView.h"
#include "app/Screens.h"
#include "app/SidebarModel.h"
#include "app/SplitRoot.h"
#include "app/transactions/TransactionEditorDialog.h"
#include "app/NavigationStack.h"
#include "app/settings/RulesViewWidget.h"
#include "app/settings/SettingsScreenWidget.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

using namespace zentavo;
using namespace zentavo::testing;

namespace {

// Fills only the name, kind and closed flag; every other field, the id included, keeps whatever a
// default-built Account holds, and later tests find each account again through that id.
Account makeAccount(const char* name, AccountKind kind, bool closed = false)
{
    Account account;
    account.name = name;
    account.kind = kind;
    account.closed = closed;
    return account;
}

// Builds one transaction on the given account, filed under BudgetCategory::toAssign and dated
// 2024-05-01 unless a date is passed. Amounts are in thousandths of a dollar, so 1'250'000 is
// shown as $1,250.00.
Transaction makeLine(const Account& account, Amount amount, Day date = {2024, 5, 1})
{
    Transaction line;
    line.accountID = account.id;
    line.amount = amount;
    line.date = date;
    line.categoryID = BudgetCategory::toAssign;
    return line;
}


// Every screen is named for screen readers by its title.
QString screenTitle(const AppHarness& harness)
{
    // Yields an empty string when the split root has no screen, so a QTRY comparison keeps polling
    // instead of dereferencing null.
    QWidget* screen = harness.splitRoot()->screen();
    return screen ? screen->accessibleName() : QString();
}

// Matches on the button's visible text among every QToolButton under the sidebar and returns the
// first match; the null result lets callers fail with QVERIFY instead of crashing.
QToolButton* addAccountButton(const AppHarness& harness)
{
    for (auto* button : harness.splitRoot()->sidebar()->findChildren<QToolButton*>())
        if (button->text() == QLatin1String("Add account"))
            return button;
    return nullptr;
}

// Reads the default display role, which is the row's label.
QString text(SidebarModel* model, const QModelIndex& index) { return model->data(index).toString(); }

// Reads the formatted balance from the model's own BalanceRole; an empty string means the row
// shows no balance.
QString balanceText(SidebarModel* model, const QModelIndex& index)
{
    return model->data(index, SidebarModel::BalanceRole).toString();
}

} // namespace

// Each test slot builds its own AppHarness and calls start() on it (start(true) begins locked, as
// the cover checks show), so no state carries over from one slot to the next.
class WindowTest : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls initTestCase once before the first test slot, so redirectSettings() is already
    // in effect for every harness below.
    void initTestCase() { redirectSettings(); }

    void theWindowIsTheOneMainWindowWithRoomForItsContent()
    {
        AppHarness harness;
        harness.start();
        QCOMPARE(harness.window().objectName(), QStringLiteral("main"));
        QCOMPARE(harness.window().windowTitle(), QStringLiteral("Zentavo"));
        // The window promises at least 860 by 560 for its content; a layout change that shrinks
        // the root below either bound fails here.
        QVERIFY(harness.window().root()->minimumWidth() >= 860);
        QVERIFY(harness.window().root()->minimumHeight() >= 560);
        QVERIFY(!harness.lock().locked());
        QVERIFY(harness.app->started());
        QCOMPARE(screenTitle(harness), QStringLiteral("Budget"));
    }

    void theSidebarListsAccountsWithBalancesAndTheClosedOnesApart()
    {
        AppHarness harness;
        harness.start();
        Account bank = makeAccount("Main bank", AccountKind::checking);
        Account card = makeAccount("Visa", AccountKind::creditCard);
        Account old = makeAccount("Old savings", AccountKind::savings, true);
        // Accounts go in as bank, old, card. The sidebar is still expected to list Main bank then
        // Visa, because the closed account moves under the closed group instead of taking its
        // place in the flat list.
        harness.store().change([&](Budget& budget) {
            budget.accounts = {bank, old, card};
            // The second bank line is dated tomorrow and carries zero, so it cannot move any
            // balance; the closed account's 50'000 line is still counted in the all-transactions
            // total.
            budget.transactions = {makeLine(bank, 1'250'000), makeLine(bank, 0, Day::fromSerial(harness.today.serial() + 1)),
                                   makeLine(card, -300'000), makeLine(old, 50'000)};
        });

        SidebarModel* model = harness.splitRoot()->sidebarModel();
        // The tester checks the model's structural rules on every change for as long as it lives,
        // and reports any breach as a QtTest failure of this slot.
        QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The store change reaches the sidebar model asynchronously, so QTRY_VERIFY spins the
        // event loop until the account row exists or the timeout fails the test.
        QTRY_VERIFY(model->indexOf(SidebarItem::account(bank.id)).isValid());

        QStringList texts;
        // rowCount() with no parent counts top-level rows only, so rows nested under "Closed
        // accounts" do not appear in this list.
        for (int row = 0; row < model->rowCount(); ++row)
            texts << text(model, model->index(row, 0));
        QCOMPARE(texts, (QStringList{"Budget", "Reports", "Scheduled", "Accounts", "All transactions", "Main bank",
                                     "Visa", "", "Closed accounts", "Settings"}));

        const QModelIndex all = model->indexOf(SidebarItem::allTransactions());
        // Worked total: 1,250,000 + 0 - 300,000 + 50,000 = 1,000,000 thousandths, which is shown
        // as $1,000.00.
        QCOMPARE(balanceText(model, all), QStringLiteral("$1,000.00"));
        const QModelIndex visa = model->indexOf(SidebarItem::account(card.id));
        QCOMPARE(balanceText(model, visa), QStringLiteral("-$300.00"));
        // A negative balance takes Brand::negative() and a positive one Brand::positive(); the
        // empty-budget test below shows that zero gets no colour at all.
        QCOMPARE(model->data(visa, SidebarModel::BalanceColorRole).value<QColor>(), Brand::negative());
        QCOMPARE(model->data(model->indexOf(SidebarItem::account(bank.id)), SidebarModel::BalanceColorRole)
                     .value<QColor>(),
                 Brand::positive());

        const QModelIndex closed = model->indexOf(SidebarItem::account(old.id));
        QCOMPARE(closed.parent(), model->closedGroupIndex());
        // A closed account sits under the closed group and shows no balance text, even though its
        // line is counted in the total above.
        QVERIFY(balanceText(model, closed).isEmpty());
        QVERIFY(!harness.splitRoot()->sidebar()->isExpanded(model->closedGroupIndex()));
        // The add-account row never takes the selection, yet a separate "Add account" tool button
        // must still exist in the sidebar.
        QVERIFY(!(model->flags(model->addAccountIndex()) & Qt::ItemIsSelectable));
        QVERIFY(addAccountButton(harness));
    }

    void anEmptyBudgetShowsAZeroNetWorthAndNoClosedGroup()
    {
        AppHarness harness;
        harness.start();
        harness.store().change([](Budget& budget) {
            budget.accounts.clear();
            budget.transactions.clear();
        });
        SidebarModel* model = harness.splitRoot()->sidebarModel();
        QTRY_COMPARE(balanceText(model, model->indexOf(SidebarItem::allTransactions())), QStringLiteral("$0.00"));
        // With no closed accounts there is no closed group, and a zero net worth carries no colour
        // value (an invalid QVariant) rather than either brand colour.
        QVERIFY(!model->closedGroupIndex().isValid());
        QVERIFY(!model->data(model->indexOf(SidebarItem::allTransactions()), SidebarModel::BalanceColorRole)
                     .isValid());
    }

    void choosingRowsShowsEachSectionsScreenAndAFreshRegisterPerAccount()
    {
        AppHarness harness;
        harness.start();
        Account bank = makeAccount("Main bank", AccountKind::checking);
        harness.store().change([&](Budget& budget) { budget.accounts = {bank}; });
        SidebarModel* model = harness.splitRoot()->sidebarModel();
        QTRY_VERIFY(model->indexOf(SidebarItem::account(bank.id)).isValid());

        QTreeView* sidebar = harness.splitRoot()->sidebar();
        // Setting the current index changes the UI section at once, which is why that check has no
        // TRY; the screen is rebuilt later, so its title has to be polled.
        sidebar->setCurrentIndex(model->indexOf(SidebarItem::reports()));
        QCOMPARE(harness.ui().section(), SidebarItem::reports());
        QTRY_COMPARE(screenTitle(harness), QStringLiteral("Reports"));

        sidebar->setCurrentIndex(model->indexOf(SidebarItem::account(bank.id)));
        QTRY_COMPARE(screenTitle(harness), QStringLiteral("Main bank"));
        // A QPointer turns null when its QObject is deleted, so it can watch the account register
        // without keeping it alive.
        QPointer<QWidget> first = harness.splitRoot()->screen();

        harness.ui().setSection(SidebarItem::allTransactions());
        QTRY_COMPARE(screenTitle(harness), QStringLiteral("All transactions"));
        // Leaving a section deletes its screen, and each visit to an account builds a new
        // register; the pointer only becomes null once that deletion has actually run.
        QTRY_VERIFY(first.isNull()); // deleted once its turn was over

        // With no section at all, the window falls back to the Budget screen and clears the
        // sidebar selection.
        harness.ui().setSection(std::nullopt);
        QTRY_COMPARE(screenTitle(harness), QStringLiteral("Budget"));
        QVERIFY(sidebar->selectionModel()->selectedRows().isEmpty());
    }

    void headersAndTheClosedGroupNeverTakeTheSelection()
    {
        AppHarness harness;
        harness.start();
        Account bank = makeAccount("Main bank", AccountKind::checking);
        Account old = makeAccount("Old savings", AccountKind::savings, true);
        harness.store().change([&](Budget& budget) { budget.accounts = {bank, old}; });
        SidebarModel* model = harness.splitRoot()->sidebarModel();
        QTRY_VERIFY(model->closedGroupIndex().isValid());
        QTreeView* sidebar = harness.splitRoot()->sidebar();

        // Arrowing down from Scheduled passes the "Accounts" header by: it takes no focus.
        harness.ui().setSection(SidebarItem::scheduled());
        // Key presses move from the view's current index, so the test first waits until that index
        // has followed the section change.
        QTRY_COMPARE(sidebar->currentIndex(), model->indexOf(SidebarItem::scheduled()));
        // Scheduled is followed by the "Accounts" header; because the header is not selectable,
        // Down lands on All transactions, and Up returns straight past the header again.
        QTest::keyClick(sidebar, Qt::Key_Down);
        QCOMPARE(harness.ui().section(), SidebarItem::allTransactions());
        QTest::keyClick(sidebar, Qt::Key_Up);
        QCOMPARE(harness.ui().section(), SidebarItem::scheduled());
        QTest::keyClick(sidebar, Qt::Key_Down);
        QCOMPARE(harness.ui().section(), SidebarItem::allTransactions());
        QTRY_COMPARE(screenTitle(harness), QStringLiteral("All transactions"));

        // Opening "Closed accounts" keeps the register on screen.
        QPointer<QWidget> shown = harness.splitRoot()->screen();
        // The click targets the centre of the group's row in viewport coordinates, which is where
        // QTest mouse events on a tree view must be aimed.
        const QRect group = sidebar->visualRect(model->closedGroupIndex());
        QTest::mouseClick(sidebar->viewport(), Qt::LeftButton, {}, group.center());
        QVERIFY(sidebar->isExpanded(model->closedGroupIndex()));
        QCOMPARE(harness.ui().section(), SidebarItem::allTransactions());
        // Any deferred screen swap would run during this pass, so the identical screen pointer
        // afterwards shows that expanding the group did not replace the register.
        QCoreApplication::processEvents();
        QCOMPARE(harness.splitRoot()->screen(), shown.data());

        // A click closes it again; a double click opens it as its first click does.
        QTest::mouseClick(sidebar->viewport(), Qt::LeftButton, {}, group.center());
        QVERIFY(!sidebar->isExpanded(model->closedGroupIndex()));
        QTest::mouseClick(sidebar->viewport(), Qt::LeftButton, {}, group.center());
        // After the single click and then the double click, the group must end up expanded; the
        // double click must not undo the opening.
        QTest::mouseDClick(sidebar->viewport(), Qt::LeftButton, {}, group.center());
        QVERIFY(sidebar->isExpanded(model->closedGroupIndex()));
    }

    void addAccountWritesTheAccountAndItsStartingBalanceToTheFile()
    {
        AppHarness harness;
        harness.start();
        QToolButton* button = addAccountButton(harness);
        QVERIFY(button);
        button->click();
        AddAccountSheetDialog* sheet = nullptr;
        // The sheet opens asynchronously after the click; openSheet looks it up by object name and
        // returns null until it exists.
        QTRY_VERIFY((sheet = harness.openSheet<AddAccountSheetDialog>("addAccountSheet")));
        QCOMPARE(sheet->windowModality(), Qt::WindowModal);
        QCOMPARE(sheet->minimumSize(), QSize(420, 380));
        // The window's tint reaches its sheets.
        QCOMPARE(sheet->palette().color(QPalette::Highlight), Brand::accent());
        // Both the sheet and the window root must carry Brand::accent() as their highlight colour.
        QCOMPARE(harness.window().root()->palette().color(QPalette::Highlight), Brand::accent());

        auto* name = sheet->findChild<QLineEdit*>("accountName");
        auto* balance = sheet->findChild<QLineEdit*>("accountBalance");
        auto* type = sheet->findChild<QComboBox*>("accountType");
        auto* owed = sheet->findChild<QCheckBox*>("accountOwed");
        auto* add = sheet->findChild<QPushButton*>("saveAccount");
        QVERIFY(name && balance && type && owed && add);
        // The owed checkbox stays hidden until an account type that needs it is chosen.
        QVERIFY(owed->isHidden());
        QCOMPARE(balance->placeholderText(), QStringLiteral("Balance today"));

        // Combo entry 3 switches the placeholder to the amount-owed wording and shows the owed
        // box, checked by default; entry 0 then restores the ordinary form for the rest of the
        // test.
        type->setCurrentIndex(3);
        QCOMPARE(balance->placeholderText(), QStringLiteral("Amount owed today"));
        QVERIFY(!owed->isHidden());
        QVERIFY(owed->isChecked());
        type->setCurrentIndex(0);

        // Unparseable balance text disables Add, while an empty balance re-enables it, so a blank
        // starting balance is accepted.
        QTest::keyClicks(balance, "abc");
        QVERIFY(!add->isEnabled());
        balance->clear();
        QVERIFY(add->isEnabled());
        // The surrounding spaces are typed on purpose: the stored name must come back trimmed to
        // "Everyday".
        QTest::keyClicks(name, "  Everyday  ");
        // "1,234.50" is parsed with its thousands separator into 1,234,500 thousandths, the value
        // checked below.
        QTest::keyClicks(balance, "1,234.50");
        QVERIFY(add->isEnabled());
        // Capturing the revision shows that the account and its starting-balance line are written
        // as one store change: exactly one revision is added.
        const auto revision = harness.store().revision();
        add->click();

        QTRY_VERIFY(!harness.openSheet<AddAccountSheetDialog>("addAccountSheet"));
        QCOMPARE(harness.store().revision(), revision + 1);
        const Budget& budget = harness.store().budget();
        const Account& account = budget.accounts.back();
        QCOMPARE(QString::fromStdString(account.name), QStringLiteral("Everyday"));
        const Transaction& line = budget.transactions.back();
        QCOMPARE(line.accountID, account.id);
        QCOMPARE(line.amount, Amount(1'234'500));
        QCOMPARE(QString::fromStdString(line.payee), QStringLiteral("Starting balance"));

        // readFile returns an optional; value_or("") turns a missing file into failed searches
        // instead of an exception.
        const std::string written = harness.readFile("budget.json").value_or("");
        QVERIFY(written.find("\"Everyday\"") != std::string::npos);
        // The new account's id must appear in the file as well, so the starting line written
        // beside it can refer to that account on disk.
        QVERIFY(written.find(account.id.text()) != std::string::npos);

        SidebarModel* model = harness.splitRoot()->sidebarModel();
        QTRY_VERIFY(model->indexOf(SidebarItem::account(account.id)).isValid());
        // The new account's sidebar balance is its starting line alone: 1,234,500 thousandths,
        // shown as $1,234.50.
        QCOMPARE(balanceText(model, model->indexOf(SidebarItem::account(account.id))), QStringLiteral("$1,234.50"));
    }

    void theProblemAlertShowsAnUndecodableFileAndOkClearsIt()
    {
        AppHarness harness;
        harness.writeBudgetFile("this is not json");
        harness.start();
        QMessageBox* alert = nullptr;
        QTRY_VERIFY((alert = harness.window().root()->alert()));
        QCOMPARE(alert->windowTitle(), QStringLiteral("Zentavo"));
        // Only a prefix is compared because the name of the set-aside file goes on past
        // "budget-unreadable-".
        QVERIFY(alert->text().startsWith("The saved budget could not be read, so it was kept aside as budget-unreadable-"));
        // Plain text keeps file names and error wording from being read as rich-text markup.
        QCOMPARE(alert->textFormat(), Qt::PlainText); // shown as it is, never as markup
        QCOMPARE(alert->buttons().size(), 1);
        QCOMPARE(alert->buttons().first()->text().remove('&'), QStringLiteral("OK"));
        alert->buttons().first()->click();
        // Pressing OK must clear the store's problem; the window only reacts to that through the
        // event loop, hence the polling.
        QTRY_VERIFY(!harness.store().problem().has_value());
    }

    void theProblemAlertShowsANewerFormatAboveTheLockAndClosingItClearsIt()
    {
        AppHarness harness;
        harness.writeBudgetFile(R"({"format": 2})");
        // The locked start shows the problem alert even while the cover hides the window.
        harness.start(true);
        QVERIFY(harness.window().root()->cover()->covered());
        QMessageBox* alert = nullptr;
        QTRY_VERIFY((alert = harness.window().root()->alert()));
        QVERIFY(alert->isVisible());
        QCOMPARE(alert->text(), QStringLiteral("This budget was saved by a newer version of Zentavo. Update the app "
                                               "to make changes: until then nothing you change here is saved, so "
                                               "the file stays as it is."));
        // reject() is what Escape or the title-bar close does, and it must clear the problem just
        // as OK does.
        alert->reject(); // closed without its button
        QTRY_VERIFY(!harness.store().problem().has_value());
    }

    // A budget that a failed save left only in memory is tried once more when the
    // window closes (quitting closes it too); when that fails as well, the window
    // asks before anything is lost, and stays open on Cancel.
    void closingWithAnUnsavedBudgetSavesItOrAsksBeforeQuitting()
    {
        AppHarness harness;
        harness.start();
        // A file where the data folder should be: no save can succeed.
        harness.files.removeAll(harness.path());
        harness.files.put(harness.path(), "in the way");
        harness.store().change([](Budget& b) { b.name = "Typed"; });
        QVERIFY(harness.store().unsaved());

        // close() returns false when the window refuses to close; here the retried save fails, so
        // a question is shown instead.
        QVERIFY(!harness.window().close());
        QMessageBox* question = harness.window().quitQuestion();
        QVERIFY(question);
        QTRY_VERIFY(question->isVisible());
        QCOMPARE(question->text(), QStringLiteral("Quit without saving your changes?"));
        QCOMPARE(question->informativeText(), QStringLiteral("The budget could not be saved: Not a directory\n\nIf "
                                                             "you quit now, what you changed since it was last saved "
                                                             "is lost."));
        // A second close while the question is open is refused again without creating another
        // question.
        QVERIFY(!harness.window().close()); // asked once
        question->button(QMessageBox::Cancel)->click();
        QTRY_VERIFY(!harness.window().quitQuestion());
        QVERIFY(harness.window().isVisible());

        // The cause gone, closing saves it and asks nothing.
        harness.files.removeAll(harness.path());
        QVERIFY(harness.window().close());
        QVERIFY(!harness.window().quitQuestion());
        // The name written to disk is decoded back from the file, proving the save really happened
        // and did not just clear a flag.
        QCOMPARE(BudgetCodec::decode(harness.readFile("budget.json").value_or("")).name, std::string("Typed"));
        QVERIFY(!harness.store().unsaved());
    }

    // File -> Quit asks as closing the window does: quitting closes the window first,
    // and a window that stays open keeps the program running. Quitting only acts
    // in the running event loop, so the test runs one until the question is answered.
    void theQuitCommandAsksLikeClosingTheWindow()
    {
        AppHarness harness;
        harness.start();
        harness.files.removeAll(harness.path());
        harness.files.put(harness.path(), "in the way");
        harness.store().change([](Budget& b) { b.name = "Typed"; });
        QString asked;
        QTimer watch;
        // The window is the connection's context object, so this watcher stops running if the
        // window is destroyed. Cancel is answered from inside the loop because the question only
        // appears while exec() runs.
        connect(&watch, &QTimer::timeout, &harness.window(), [&] {
            QMessageBox* question = harness.window().quitQuestion();
            if (!question || !question->isVisible())
                return;
            asked = question->text();
            question->button(QMessageBox::Cancel)->click();
            QCoreApplication::exit(0);
        });
        // Polling every 10 ms catches the question as soon as it becomes visible.
        watch.start(10);
        // A ten-second guard leaves the loop with code 1, so a question that never appears fails
        // the comparison below instead of hanging the run.
        QTimer::singleShot(10'000, qApp, [] { QCoreApplication::exit(1); });
        // The zero-delay shot fires the quit action only once exec() below has started the loop,
        // which is where quitting takes effect.
        QTimer::singleShot(0, harness.window().findChild<QAction*>(QStringLiteral("quit")), &QAction::trigger);
        // Exit code 0 can only come from the watcher, so this proves the question was shown and
        // answered.
        QCOMPARE(QCoreApplication::exec(), 0);
        QCOMPARE(asked, QStringLiteral("Quit without saving your changes?"));
        QTRY_VERIFY(!harness.window().quitQuestion());
        QVERIFY(harness.window().isVisible());
        // Cancelling a quit keeps both the window and the unsaved budget.
        QVERIFY(harness.store().unsaved());
    }

    void quitAnywayClosesTheWindowWithTheBudgetUnsaved()
    {
        AppHarness harness;
        harness.start();
        harness.files.removeAll(harness.path());
        harness.files.put(harness.path(), "in the way");
        harness.store().change([](Budget& b) { b.name = "Typed"; });
        QVERIFY(!harness.window().close());
        QMessageBox* question = harness.window().quitQuestion();
        QVERIFY(question);
        // Quit anyway closes the window while the store still holds the budget as unsaved; nothing
        // is written on the way out.
        child<QPushButton>(question, "quitAnywayButton")->click();
        QTRY_VERIFY(!harness.window().isVisible());
        QVERIFY(harness.store().unsaved());
    }

    void newTransactionAsksCanEditAndOpensAFreshEditorPerRequest()
    {
        AppHarness harness;
        harness.start(true);
        QAction* command = harness.action("newTransaction");
        QVERIFY(command);
        // Expected shortcut: Ctrl+Shift+N.
        QCOMPARE(command->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N));
        command->trigger();
        // While locked, the command opens no editor.
        QVERIFY(!harness.ui().editor().has_value());

        // The single pending prompt is the one the lock screen raised by itself; the command added
        // none.
        QTRY_COMPARE(harness.authenticator.pending.size(), std::size_t(1)); // the lock screen's own prompt
        QVERIFY(harness.authenticator.answer(true));
        // The command becomes enabled again only once the unlock has gone through the event loop.
        QTRY_VERIFY(command->isEnabled());
        command->trigger();
        QVERIFY(harness.ui().editor().has_value());
        // A new transaction started from the command has no preset account.
        QVERIFY(!harness.ui().editor()->accountID);
        TransactionEditorDialog* first = nullptr;
        QTRY_VERIFY((first = harness.openSheet<TransactionEditorDialog>("transactionEditor")));
        QCOMPARE(first->requestID(), harness.ui().editor()->id);

        QPointer<TransactionEditorDialog> old = first;
        // A new editor request replaces the open editor: the old dialog is deleted and a new one
        // opens carrying the new request's id.
        harness.ui().setEditor(EditorRequest::newTransaction());
        QTRY_VERIFY(old.isNull());
        TransactionEditorDialog* second = nullptr;
        QTRY_VERIFY((second = harness.openSheet<TransactionEditorDialog>("transactionEditor")));
        QCOMPARE(second->requestID(), harness.ui().editor()->id);

        // Dismissing the editor must clear the UI's editor request as well.
        second->reject();
        QTRY_VERIFY(!harness.ui().editor().has_value());
    }

    void howTheMoneyWorksOpensTheRulesPageOfTheSettings()
    {
        AppHarness harness;
        harness.start();
        harness.ui().setSection(SidebarItem::reports());
        QTRY_COMPARE(screenTitle(harness), QStringLiteral("Reports"));
        harness.action("howTheMoneyWorks")->trigger();
        QCOMPARE(harness.ui().section(), SidebarItem::settings());
        QTRY_COMPARE(screenTitle(harness), QStringLiteral("Settings"));
        auto* settings = qobject_cast<SettingsScreenWidget*>(harness.splitRoot()->screen());
        QVERIFY(settings);
        // pages() is the settings screen's navigation stack; the command pushes the rules page on
        // top of it.
        QTRY_VERIFY(qobject_cast<RulesViewWidget*>(settings->pages()->top()));

        // Back on the settings, the command opens the rules again on the same screen.
        settings->pages()->pop();
        QVERIFY(!qobject_cast<RulesViewWidget*>(settings->pages()->top()));
        harness.action("howTheMoneyWorks")->trigger();
        QTRY_VERIFY(qobject_cast<RulesViewWidget*>(settings->pages()->top()));
        // When Settings is already showing, the command reuses the same screen instead of building
        // a new one.
        QCOMPARE(harness.splitRoot()->screen(), settings);

        // Choosing Settings in the sidebar shows the settings themselves.
        QPointer<SettingsScreenWidget> first = settings;
        harness.ui().setSection(SidebarItem::budget());
        // Leaving Settings deletes that screen, so the next visit builds one whose stack holds
        // only its root page (depth 1).
        QTRY_VERIFY(first.isNull());
        harness.ui().setSection(SidebarItem::settings());
        QTRY_VERIFY((settings = qobject_cast<SettingsScreenWidget*>(harness.splitRoot()->screen())));
        // One event pass lets any page pushes that are still queued run before the depth is
        // checked.
        QCoreApplication::processEvents();
        QCOMPARE(settings->pages()->depth(), 1);
        QVERIFY(harness.action("requestFeature"));
    }

    void theLockCoversTheWindowAndEverySheetUntilUnlocked()
    {
        AppHarness harness;
        harness.start();
        addAccountButton(harness)->click();
        harness.ui().newTransaction();
        AddAccountSheetDialog* sheet = nullptr;
        TransactionEditorDialog* editor = nullptr;
        QTRY_VERIFY((sheet = harness.openSheet<AddAccountSheetDialog>("addAccountSheet")));
        QTRY_VERIFY((editor = harness.openSheet<TransactionEditorDialog>("transactionEditor")));

        harness.preferences.setLockEnabled(true);
        // Engaging the lock covers the main window and every open sheet, each through its own
        // LockCover child.
        harness.lock().engageAtStart();
        const QList<LockCover*> covers{harness.window().root()->cover(), sheet->findChild<LockCover*>(),
                                       editor->findChild<LockCover*>()};
        for (LockCover* cover : covers)
            QTRY_VERIFY(cover->covered());
        QVERIFY(!sheet->findChild<QLineEdit*>("accountName")->isVisible());
        QVERIFY(!harness.splitRoot()->sidebar()->isVisible());
        // The cover asked by itself, once.
        QCOMPARE(harness.authenticator.reasons, std::vector<std::string>{"Open your budget"});
        QVERIFY(harness.authenticator.answer(false));
        auto* message = harness.window().root()->cover()->findChild<QLabel*>("lockMessage");
        // A refused prompt leaves the window locked and shows this retry message.
        QTRY_COMPARE(message->text(), QStringLiteral("Not unlocked. Try again."));

        auto* unlock = harness.window().root()->cover()->findChild<QPushButton*>("unlock");
        QCOMPARE(unlock->text(), QStringLiteral("Unlock with your login password"));
        unlock->click();
        // While a prompt is pending, a further click on Unlock starts no second prompt.
        unlock->click(); // while asking: nothing more
        QCOMPARE(harness.authenticator.pending.size(), std::size_t(1));
        QVERIFY(harness.authenticator.answer(true));
        for (LockCover* cover : covers)
            QTRY_VERIFY(!cover->covered());
        QVERIFY(sheet->findChild<QLineEdit*>("accountName")->isVisible());
    }

    void activatingTheApplicationPostsEachDueScheduleOnce()
    {
        AppHarness harness;
        harness.start();
        Account bank = makeAccount("Main bank", AccountKind::checking);
        Scheduled rent;
        rent.accountID = bank.id;
        rent.payee = "Rent";
        // -900'000 thousandths is a $900.00 payment, due today and set to occur once.
        rent.amount = -900'000;
        rent.frequency = Frequency::once;
        rent.next = harness.today;
        harness.store().change([&](Budget& budget) {
            budget.accounts = {bank};
            budget.scheduled = {rent};
        });
        const auto revision = harness.store().revision();
        const auto lines = harness.store().budget().transactions.size();
        // Activation fires twice in a row: the due schedule must be posted by the first one only,
        // giving one new line and one new revision.
        harness.app->applicationStateChanged(Qt::ApplicationActive);
        harness.app->applicationStateChanged(Qt::ApplicationActive);
        QCOMPARE(harness.store().revision(), revision + 1);
        QCOMPARE(harness.store().budget().transactions.size(), lines + 1);
        QCOMPARE(QString::fromStdString(harness.store().budget().transactions.back().payee), QStringLiteral("Rent"));
    }

    void aLockedStartAsksByItselfOnceAndTheStartUpStepRunsOnlyOnTheFirstShow()
    {
        AppHarness harness;
        harness.start(true);
        QVERIFY(harness.window().root()->cover()->covered());
        QTRY_COMPARE(harness.authenticator.reasons, std::vector<std::string>{"Open your budget"});
        QVERIFY(harness.authenticator.answer(false));

        // Shown again (as after a minimize): the automatic prompt was used up.
        harness.window().hide();
        harness.window().show();
        QCoreApplication::processEvents();
        QCOMPARE(harness.authenticator.reasons.size(), std::size_t(1));
        QVERIFY(!harness.lock().autoPrompt());

        // The manual unlock adds the second recorded reason; once unlocked, showing the window
        // again neither locks it nor prompts.
        harness.window().root()->cover()->findChild<QPushButton*>("unlock")->click();
        QVERIFY(harness.authenticator.answer(true));
        QTRY_VERIFY(!harness.window().root()->cover()->covered());
        harness.window().hide();
        harness.window().show();
        QCoreApplication::processEvents();
        QVERIFY(!harness.lock().locked());
        QCOMPARE(harness.authenticator.reasons.size(), std::size_t(2));
    }
};

ZENTAVO_APP_TEST(WindowTest)
#include "WindowTest.moc"

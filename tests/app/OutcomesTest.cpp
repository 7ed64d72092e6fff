// What an action did reaches a screen reader, read through the accessibility
// layer as assistive technology reads it: told as a note is told (once, as it
// appears, with the keyboard back in its window), or by the control the
// keyboard lands on: "Assign what targets need", a split that does not add up,
// a new line or schedule saved, the register's search, the account menu, a
// category added in the groups editor, and the sidebar's closed accounts folded
// and unfolded.
#include "AppTest.h"
#include "AppHarness.h"
#include "AccessibleNews.h"
#include "ui/budget/MarchBudget.h"

#include "app/SegmentedControl.h"
#include "app/SidebarModel.h"
#include "app/budget/BudgetScreenWidget.h"
#include "app/budget/CategoriesEditorDialog.h"
#include "app/budget/CategoriesEditorModel.h"
#include "app/transactions/RegisterModel.h"
#include "app/transactions/RegisterViewWidget.h"
#include "app/transactions/TransactionEditorDialog.h"

#include <QAccessible>
#include <QComboBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>
#include <QTreeView>

#include <functional>

using namespace zentavo;
using namespace zentavo::testing;

namespace {

// Whether `note` is told, reading `text`, and then no more.
bool toldOnce(QWidget* note, const QString& text)
{
    return QTest::qWaitFor([&] { return toldOfShowing(note, text); }) && !toldOfShowing(note, text);
}

// Starts the window on `budget` and waits until it has the keyboard.
bool start(AppHarness& harness, const Budget& budget)
{
    harness.writeBudget(budget);
    harness.start();
    return QTest::qWaitForWindowActive(&harness.window());
}

// Opens the editor of a new transaction, as File → New Transaction does, once
// it has the keyboard; null when it does not open.
TransactionEditorDialog* newTransaction(AppHarness& harness)
{
    harness.ui().newTransaction();
    TransactionEditorDialog* editor = nullptr;
    const bool opened = QTest::qWaitFor([&] {
        editor = harness.openSheet<TransactionEditorDialog>("transactionEditor");
        return editor && QApplication::activeWindow() == editor;
    });
    return opened ? editor : nullptr;
}

// The fields of the split's parts on show.
QList<QLineEdit*> partAmounts(QWidget* editor)
{
    QList<QLineEdit*> shown;
    for (auto* field : editor->findChildren<QLineEdit*>(QStringLiteral("splitAmount")))
        if (field->isVisible())
            shown << field;
    return shown;
}

// The number of times the layer told news of that type of `name`'s node.
qsizetype newsOf(QAccessible::Event type, const QString& name)
{
    return std::count_if(heard().begin(), heard().end(),
                         [&](const Heard& news) { return news.type == type && news.name == name; });
}

// The entry of the register's account menu whose text starts with `entry`.
QAction* accountEntry(RegisterViewWidget* screen, const QString& entry)
{
    for (QAction* action : screen->accountMenu()->actions())
        if (action->text().startsWith(entry))
            return action;
    return nullptr;
}

} // namespace

class OutcomesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        redirectSettings();
        // Before any screen is made: the layer then passes its news on to hear().
        QVERIFY(!QAccessible::installUpdateHandler(&hear));
    }

    // "Assign what targets need" runs from "Budget options", where the keyboard
    // stays: the window's note tells what it assigned in all, or that nothing
    // was needed, and goes with the budget's screen.
    void assigningWhatTargetsNeedTellsWhatItAssigned()
    {
        BudgetBuilder builder = marchBuilder();
        builder.target("Power", Target{TargetKind::monthly, 150'000, std::nullopt});
        AppHarness harness;
        QVERIFY(start(harness, builder.build()));
        auto* screen = harness.showSection<BudgetScreenWidget>(SidebarItem::budget());
        QVERIFY(screen);
        auto* options = child<QToolButton>(screen, "budgetMenu");
        options->setFocus(Qt::TabFocusReason);
        QAction* assign = options->menu()->findChild<QAction*>(QStringLiteral("assignTargets"));
        QLabel* note = harness.splitRoot()->note();
        QVERIFY(note->isHidden());

        // Power has $100.00 of a $150.00 target.
        assign->trigger();
        QVERIFY(toldOnce(note, QStringLiteral("Assigned $50.00 to Power.")));
        QCOMPARE(note->text(), QStringLiteral("Assigned $50.00 to Power."));
        QCOMPARE(QApplication::focusWidget(), options);
        assign->trigger();
        QVERIFY(toldOnce(note, QStringLiteral("Nothing to assign: every target has what it needs.")));

        // Another section's screen: the note goes with the budget's.
        QVERIFY(harness.showSection<RegisterViewWidget>(SidebarItem::allTransactions()));
        QVERIFY(note->isHidden());
    }

    // A split whose parts do not add up: the reason shows at the sheet's first
    // size, Save carries it as its description, Return tells it, and typing a
    // part's amount tells what is left to split as it changes.
    void aSplitThatDoesNotAddUpSaysWhy()
    {
        AppHarness harness;
        QVERIFY(start(harness, marchBuilder().build()));
        TransactionEditorDialog* editor = newTransaction(harness);
        QVERIFY(editor);
        const QSize firstSize = editor->size();
        QTest::keyClicks(child<QLineEdit>(editor, "amountField"), QStringLiteral("100"));
        child<SegmentedControl>(editor, "typePicker")->segment(1)->click();
        auto* problem = child<QLabel>(editor, "problemLine");
        auto* save = child<QPushButton>(editor, "saveTransaction");
        auto* left = child<QLabel>(editor, "leftToSplit");
        QTRY_COMPARE(partAmounts(editor).size(), 2);
        QLineEdit* second = partAmounts(editor)[1];

        const QString noAmount = QStringLiteral("Type an amount in every part.");
        QVERIFY(problem->isVisible());
        QCOMPARE(problem->text(), noAmount);
        QCOMPARE(editor->size(), firstSize);
        // Wholly in sight, not under the fold of the form.
        QCOMPARE(problem->visibleRegion().boundingRect(), problem->rect());
        QVERIFY(!save->isEnabled());
        QCOMPARE(descriptionOf(save), noAmount);

        second->setFocus(Qt::TabFocusReason);
        QTest::keyClick(second, Qt::Key_Return);
        QVERIFY(toldOnce(problem, noAmount));
        QVERIFY(editor->isVisible());
        QCOMPARE(QApplication::focusWidget(), second);

        // $1.00, then $10.00 too much: each rest told as it comes.
        QTest::keyClick(second, Qt::Key_1);
        QVERIFY(toldOnce(left, QStringLiteral("Left to split: $1.00")));
        QTest::keyClick(second, Qt::Key_0);
        QVERIFY(toldOnce(left, QStringLiteral("Left to split: $10.00")));
        const QString tooMuch = QStringLiteral("The parts must add up to the total: $10.00 too much.");
        QCOMPARE(problem->text(), tooMuch);
        QCOMPARE(descriptionOf(save), tooMuch);
        QTest::keyClick(second, Qt::Key_Return);
        QVERIFY(toldOnce(problem, tooMuch));
        // A key that leaves the rest as it was tells nothing of it.
        QTest::keyClick(second, Qt::Key_Home);
        QCoreApplication::processEvents();
        QVERIFY(!toldOfShowing(left, QStringLiteral("Left to split: $10.00")));

        // Made to add up: Save has nothing to say, and Return saves.
        second->selectAll();
        QTest::keyClicks(second, QStringLiteral("0"));
        QVERIFY(save->isEnabled());
        QCOMPARE(descriptionOf(save), QString());
        QVERIFY(!problem->isVisible());
        QTest::keyClick(second, Qt::Key_Return);
        QTRY_VERIFY(!harness.openSheet<TransactionEditorDialog>("transactionEditor"));
        QCOMPARE(harness.store().budget().transactions.back().splits.size(), 2u);
    }

    // A new line or schedule saved, from a register line with the keyboard: the
    // keyboard comes back to that line, and the window's note names the new
    // line (a plain one, a transfer) or the schedule made and what it wrote.
    void savingANewEntryTellsTheLineOrTheScheduleMade()
    {
        BudgetBuilder builder = marchBuilder();
        builder.account("Savings", AccountKind::savings);
        AppHarness harness;
        QVERIFY(start(harness, builder.build()));
        auto* screen = harness.showSection<RegisterViewWidget>(
            SidebarItem::account(harness.store().budget().accounts.front().id));
        QVERIFY(screen);
        QListView* list = screen->list();
        QLabel* note = harness.splitRoot()->note();

        struct Case {
            const char* what;
            std::function<void(TransactionEditorDialog*)> fill;
            QString told;
        };
        const Case cases[] = {
            {"a plain line",
             [](TransactionEditorDialog* editor) {
                 QTest::keyClicks(child<QLineEdit>(editor, "payeeField"), QStringLiteral("Corner shop"));
             },
             QStringLiteral("Added to Checking: Corner shop, Mar 7, 2025, Needs a category, -$12.50.")},
            {"a transfer",
             [](TransactionEditorDialog* editor) {
                 child<SegmentedControl>(editor, "typePicker")->segment(2)->click();
                 auto* to = child<QComboBox>(editor, "transferPicker");
                 to->setCurrentIndex(to->findText(QStringLiteral("Savings")));
                 emit to->activated(to->currentIndex());
             },
             QStringLiteral("Added to Checking: Transfer: Savings, Mar 7, 2025, Transfer to Savings, -$12.50.")},
            {"a repeating one",
             [](TransactionEditorDialog* editor) {
                 QTest::keyClicks(child<QLineEdit>(editor, "payeeField"), QStringLiteral("Landlord"));
                 auto* repeat = child<QComboBox>(editor, "repeatPicker");
                 repeat->setCurrentIndex(repeat->findText(QStringLiteral("Every month")));
                 emit repeat->activated(repeat->currentIndex());
             },
             QStringLiteral("Scheduled every month: Landlord, Rent, -$12.50, in Checking. Written into the account "
                            "today; next on Apr 7, 2025.")},
        };
        for (const Case& c : cases) {
            list->setFocus(Qt::TabFocusReason);
            list->setCurrentIndex(list->model()->index(1, 0));
            const QString line = list->currentIndex().data(RegisterModel::IdRole).toString();
            TransactionEditorDialog* editor = newTransaction(harness);
            QVERIFY2(editor, c.what);
            QTest::keyClicks(child<QLineEdit>(editor, "amountField"), QStringLiteral("12.50"));
            c.fill(editor);
            QVERIFY2(child<QPushButton>(editor, "saveTransaction")->isEnabled(), c.what);
            QTest::keyClick(child<QLineEdit>(editor, "amountField"), Qt::Key_Return);
            QTRY_VERIFY2(!harness.openSheet<TransactionEditorDialog>("transactionEditor"), c.what);
            QVERIFY2(!toldOfShowing(note, c.told), c.what); // not while the keyboard is away
            harness.window().activateWindow(); // as the window system does
            QTRY_COMPARE(QApplication::focusWidget(), list);
            QVERIFY2(toldOnce(note, c.told), qPrintable(note->text()));
            QCOMPARE(list->currentIndex().data(RegisterModel::IdRole).toString(), line);
        }
    }

    // The register's search tells how many lines match as the count changes,
    // and "Nothing matches." in the list's place when none do.
    void theRegisterSearchTellsHowManyLinesMatch()
    {
        AppHarness harness;
        QVERIFY(start(harness, marchBuilder().build()));
        auto* screen = harness.showSection<RegisterViewWidget>(SidebarItem::allTransactions());
        QVERIFY(screen);
        QLineEdit* search = screen->searchField();
        auto* matches = child<QLabel>(screen, "searchMatches");
        auto* empty = child<QLabel>(screen, "registerEmpty");
        QVERIFY(matches->isHidden());
        search->setFocus(Qt::TabFocusReason);

        // Salary, Landlord and Utility; then two, one, none.
        const struct {
            Qt::Key key;
            QWidget* note;
            const char* told;
        } steps[] = {{Qt::Key_L, matches, "3 lines match."},
                     {Qt::Key_A, matches, "2 lines match."},
                     {Qt::Key_N, matches, "1 line matches."},
                     {Qt::Key_X, empty, "Nothing matches."}};
        for (const auto& step : steps) {
            QTest::keyClick(search, step.key);
            QVERIFY2(toldOnce(step.note, QString::fromLatin1(step.told)), step.told);
            QVERIFY(step.note->isVisible());
            QCOMPARE(QApplication::focusWidget(), search);
        }
        QVERIFY(matches->isHidden());
        // One more key finds nothing still: nothing new to tell.
        QTest::keyClick(search, Qt::Key_Y);
        QCoreApplication::processEvents();
        QVERIFY(!toldOfShowing(empty, QStringLiteral("Nothing matches.")));
        // The search cleared: every line again, nothing told.
        search->clear();
        QCoreApplication::processEvents();
        QVERIFY(matches->isHidden());
        QVERIFY(!toldOfShowing(matches, matches->text()));
    }

    // The account menu's Rename, Close and Reopen are told in the register's
    // note with the keyboard back on "Account"; Delete takes the register away:
    // the keyboard goes to the sidebar, on the budget now shown, and the
    // window's note tells what was deleted.
    void theAccountMenuTellsWhatItDid()
    {
        AppHarness harness;
        QVERIFY(start(harness, marchBuilder().build()));
        tellCurrentCellsAsQtDoes(harness.splitRoot()->sidebar());
        tellFocusAsQtDoes(&harness.window());
        auto* screen = harness.showSection<RegisterViewWidget>(
            SidebarItem::account(harness.store().budget().accounts.front().id));
        QVERIFY(screen);
        auto* note = child<QLabel>(screen, "registerNote");
        QToolButton* account = screen->accountButton();
        account->setFocus(Qt::TabFocusReason);
        // Told once the keyboard is back on "Account" (the window system gives
        // it back after an alert; offscreen, the test does).
        const auto toldBack = [&](const QString& text) {
            harness.window().activateWindow();
            return QTest::qWaitFor([&] { return QApplication::focusWidget() == account; }) && toldOnce(note, text);
        };

        accountEntry(screen, QStringLiteral("Rename account"))->trigger();
        QPointer<QInputDialog> rename = screen->renameAlert();
        QVERIFY(rename);
        rename->setTextValue(QStringLiteral("Everyday"));
        rename->accept();
        QVERIFY(toldBack(QStringLiteral("Renamed the account Everyday.")));

        accountEntry(screen, QStringLiteral("Close account"))->trigger();
        QVERIFY(toldBack(QStringLiteral("Closed the account. It is listed under Closed accounts.")));
        QTRY_VERIFY(accountEntry(screen, QStringLiteral("Reopen account")));
        accountEntry(screen, QStringLiteral("Reopen account"))->trigger();
        QVERIFY(toldBack(QStringLiteral("Reopened the account.")));

        accountEntry(screen, QStringLiteral("Delete account"))->trigger();
        QPointer<QMessageBox> confirm = screen->deleteDialog();
        QVERIFY(confirm);
        QTRY_VERIFY(confirm->isVisible());
        QLabel* windowNote = harness.splitRoot()->note();
        ShowCounter noteShown(windowNote);
        // The window has the keyboard back as the confirmation goes, as on a desktop.
        connect(confirm, &QDialog::finished, &harness.window(), [&] { harness.window().activateWindow(); });
        heard().clear();
        child<QPushButton>(confirm, "deleteAccount")->click();
        QTRY_VERIFY(qobject_cast<BudgetScreenWidget*>(harness.splitRoot()->screen()));
        QTreeView* sidebar = harness.splitRoot()->sidebar();
        QTRY_COMPARE(QApplication::focusWidget(), sidebar);
        QVERIFY(harness.store().budget().accounts.empty());
        QCOMPARE(sidebar->currentIndex(), harness.splitRoot()->sidebarModel()->indexOf(SidebarItem::budget()));
        // Shown, then shown anew as news: after the sidebar's row, told once as
        // it stands after the account went (the keyboard passed by "Account" as
        // the confirmation went).
        QTRY_VERIFY(noteShown.shown >= 2);
        QCOMPARE(noteShown.focusHeard.count(QStringLiteral("Budget")), 1);
        QCOMPARE(noteShown.focusHeard.constLast(), QStringLiteral("Budget"));
        QCOMPARE(heardFocus(), noteShown.focusHeard);
        QVERIFY(toldOnce(windowNote, QStringLiteral("Deleted the account Everyday.")));
    }

    // A category added in the groups editor takes the list's current row: the
    // keyboard comes back from the naming sheet to it, heard by its name.
    void aCategoryAddedInTheGroupsEditorIsWhereTheKeyboardComesBack()
    {
        AppHarness harness;
        QVERIFY(start(harness, marchBuilder().build()));
        auto* screen = harness.showSection<BudgetScreenWidget>(SidebarItem::budget());
        QVERIFY(screen);
        child<QToolButton>(screen, "budgetMenu")->menu()->findChild<QAction*>(QStringLiteral("editCategories"))->trigger();
        CategoriesEditorDialog* editor = nullptr;
        QTRY_VERIFY((editor = harness.openSheet<CategoriesEditorDialog>("categoriesEditor")));
        QTRY_COMPARE(QApplication::activeWindow(), editor);
        QTreeView* list = editor->list();
        tellCurrentCellsAsQtDoes(list);
        tellFocusAsQtDoes(editor);
        list->setFocus(Qt::TabFocusReason);
        const Uuid bills = groupNamed(harness.store().budget(), "Bills");
        list->setCurrentIndex(editor->model()->find(CategoriesEditorModel::Kind::addCategory, bills));

        QTest::keyClick(list, Qt::Key_Return);
        QDialog* naming = nullptr;
        QTRY_VERIFY((naming = harness.openSheet<QDialog>("nameSheet")) && QApplication::activeWindow() == naming);
        QTest::keyClicks(child<QLineEdit>(naming, "nameField"), QStringLiteral("Water"));
        heard().clear();
        // Drawn once: a second drawing, after the keyboard is back, would tell the row again.
        int drawn = 0;
        connect(editor->model(), &QAbstractItemModel::modelReset, editor, [&] { ++drawn; });
        QTest::keyClick(child<QLineEdit>(naming, "nameField"), Qt::Key_Return);
        QTRY_VERIFY(!harness.openSheet<QDialog>("nameSheet"));
        editor->activateWindow(); // as the window system does
        QTRY_COMPARE(QApplication::focusWidget(), list);
        QTRY_VERIFY(!heardFocus().isEmpty());
        QCOMPARE(heardFocus(), QStringList{"Water"});
        QCOMPARE(drawn, 1);
        QCOMPARE(list->currentIndex(),
                 editor->model()->find(CategoriesEditorModel::Kind::category,
                                       categoryNamed(harness.store().budget(), "Water")));
    }

    // "Closed accounts" folds and unfolds by Right and Left and by Return and
    // Space, each time told once as its expanded state changing, and once as
    // its description, which says what it holds and whether it shows it (the
    // desktop's bridge passes no news of an expanded state on); the sidebar
    // made again keeps the fold and tells nothing of it.
    void foldingClosedAccountsIsToldAndReturnAndSpaceFoldIt()
    {
        BudgetBuilder builder = marchBuilder();
        builder.account("Old savings", AccountKind::savings);
        builder.budget().accounts.back().closed = true;
        AppHarness harness;
        QVERIFY(start(harness, builder.build()));
        QTreeView* sidebar = harness.splitRoot()->sidebar();
        const QModelIndex group = harness.splitRoot()->sidebarModel()->closedGroupIndex();
        QVERIFY(group.isValid());
        tellCurrentCellsAsQtDoes(sidebar);
        tellFocusAsQtDoes(&harness.window());
        sidebar->setFocus(Qt::TabFocusReason);
        heard().clear();
        sidebar->setCurrentIndex(group);
        QCOMPARE(heardFocus(), QStringList{"Closed accounts"});
        QAccessibleInterface* row = QAccessible::queryAccessibleInterface(sidebar)->focusChild();
        QVERIFY(row);
        QVERIFY(row->state().expandable && row->state().collapsed);
        QCOMPARE(row->text(QAccessible::Description), QStringLiteral("1 account, folded away"));

        const struct {
            Qt::Key key;
            bool expanded;
        } steps[] = {{Qt::Key_Right, true}, {Qt::Key_Left, false}, {Qt::Key_Return, true},
                     {Qt::Key_Space, false}, {Qt::Key_Enter, true}};
        for (const auto& step : steps) {
            heard().clear();
            QTest::keyClick(sidebar, step.key);
            QCOMPARE(sidebar->isExpanded(group), step.expanded);
            QCOMPARE(newsOf(QAccessible::StateChanged, QStringLiteral("Closed accounts")), 1);
            QCOMPARE(newsOf(QAccessible::DescriptionChanged, QStringLiteral("Closed accounts")), 1);
            QCOMPARE(heard().size(), 2);
            QCOMPARE(row->state().expanded, step.expanded);
            QCOMPARE(row->state().collapsed, !step.expanded);
            QCOMPARE(row->text(QAccessible::Description),
                     step.expanded ? QStringLiteral("1 account, shown below") : QStringLiteral("1 account, folded away"));
        }
        QCOMPARE(sidebar->currentIndex(), group);
        QCOMPARE(harness.ui().section(), std::optional<SidebarItem>(SidebarItem::budget()));

        // Balances change: the sidebar is read again, the group stays open, unheard.
        heard().clear();
        harness.store().change([](Budget& budget) { budget.accounts.front().name = "Main"; });
        QTRY_COMPARE(harness.splitRoot()->sidebarModel()->index(5, 0).data().toString(), QStringLiteral("Main"));
        QVERIFY(sidebar->isExpanded(harness.splitRoot()->sidebarModel()->closedGroupIndex()));
        QCOMPARE(newsOf(QAccessible::StateChanged, QStringLiteral("Closed accounts")), 0);
        QCOMPARE(newsOf(QAccessible::DescriptionChanged, QStringLiteral("Closed accounts")), 0);
    }
};

ZENTAVO_APP_TEST(OutcomesTest)
#include "OutcomesTest.moc"

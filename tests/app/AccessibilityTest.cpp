// The window as a screen reader meets it: every screen's controls reachable
// in the accessible tree, each named, with the role it plays, and each
// accessible action doing what a click does.
#include "AppTest.h"
#include "AppHarness.h"
#include "AccessibleNews.h"
#include "AccessibleTree.h"
#include "ui/budget/MarchBudget.h"

#include "app/Accessibility.h"
#include "app/LockCover.h"
#include "app/NavigationStack.h"
#include "app/RootView.h"
#include "app/SplitRoot.h"
#include "app/budget/BudgetScreenWidget.h"
#include "app/budget/CategoriesEditorDialog.h"
#include "app/budget/CategoriesEditorModel.h"
#include "app/budget/CategorySheetDialog.h"
#include "app/reports/ReportsScreenWidget.h"
#include "app/settings/CurrencyPickerWidget.h"
#include "app/settings/SettingsScreenWidget.h"
#include "app/transactions/CategoryPickerWidget.h"
#include "app/transactions/RegisterViewWidget.h"
#include "app/transactions/TransactionEditorDialog.h"

#include <QAction>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

using namespace zentavo;
using namespace zentavo::testing;

namespace {

// The nodes a screen reader reaches under `widget`.
QList<AccessibleNode> nodesOf(QWidget* widget) { return accessibleTree(widget); }

// Collects, as hexadecimal role numbers, the roles of visible nodes that have no name. Tests
// compare the result with an empty list, so a failure message shows which kinds of element lack a
// name. Invisible nodes are skipped.
QStringList unnamedRoles(const QList<AccessibleNode>& nodes)
{
    QStringList roles;
    for (const AccessibleNode& node : nodes)
        if (node.name.isEmpty() && !node.invisible)
            roles << QString::number(node.role, 16);
    return roles;
}

// The lines that the chart on show reads.
QStringList chartLines(const QList<AccessibleNode>& nodes)
{
    // Stays empty when no visible node has the Chart role, so comparing with an expected list then
    // fails rather than crashing.
    QStringList lines;
    // The chart's lines are its children, read in child order by their Name text.
    if (QAccessibleInterface* chart = accessibleWhere(
            nodes, [](const AccessibleNode& node) { return node.role == QAccessible::Chart && !node.invisible; }))
        for (int i = 0; i < chart->childCount(); ++i)
            lines << chart->child(i)->text(QAccessible::Name);
    return lines;
}

// Runs `action` on a menu button's node and answers the menu it opened (closed again).
QMenu* menuOpenedBy(QAccessibleInterface* node, const QString& action)
{
    // ran records whether runAccessibleAction carried the action out. A menu seen while a refused
    // action ran is not returned, so the caller gets null both when no menu opened and when the
    // action was refused.
    bool ran = false;
    QMenu* menu = menuOpenedWhile([&] { ran = runAccessibleAction(node, action); });
    return ran ? menu : nullptr;
}

} // namespace

// Most slots build their own AppHarness, so one test's budget, window and open sheets do not carry
// into the next. initTestCase runs once, before all of them.
class AccessibilityTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Called before any harness starts, so every test's settings go where redirectSettings
        // sends them.
        redirectSettings();
        // Before any screen is made: the layer then passes its news on to hear().
        QVERIFY(!QAccessible::installUpdateHandler(&hear));
    }

    // Tab walks every screen's focus stops, and the transaction editor's, round
    // and round: each stop has a name for a screen reader to say.
    void everyFocusStopThatTabReachesHasAName()
    {
        AppHarness harness;
        harness.writeBudget(marchBuilder().build());
        harness.start();
        // The walk below reads QApplication::focusWidget, which stays null until the window is
        // active. Without this wait the walk could end at its first step with nothing checked.
        QTRY_COMPARE(QApplication::activeWindow(), &harness.window());
        // The stored budget's first account supplies the account section in the list below.
        const Uuid account = harness.store().budget().accounts.front().id;
        // From the focus stop `from`, or from where the focus is.
        const auto unnamedStops = [](QWidget* from) {
            QStringList unnamed;
            if (from)
                from->setFocus(Qt::TabFocusReason);
            // Tab cycles back round to the first stop, so the cap of 40 presses is what ends the
            // loop, and removeDuplicates drops the stops met a second time. The loop also ends
            // early if no widget holds focus.
            for (int step = 0; step < 40 && QApplication::focusWidget(); ++step) {
                QWidget* stop = QApplication::focusWidget();
                QAccessibleInterface* node = QAccessible::queryAccessibleInterface(stop);
                // A stop with no accessible interface counts as unnamed too. It is reported by
                // class and object name so that the failure says which widget it was.
                if (!node || node->text(QAccessible::Name).isEmpty())
                    unnamed << QStringLiteral("%1 %2").arg(stop->metaObject()->className(), stop->objectName());
                QTest::keyClick(stop, Qt::Key_Tab);
            }
            unnamed.removeDuplicates();
            return unnamed;
        };
        // Each section is shown in turn, and every walk starts from the sidebar tree, so each
        // screen is reached from the same first stop.
        for (const SidebarItem& section : {SidebarItem::allTransactions(), SidebarItem::account(account),
                                           SidebarItem::reports(), SidebarItem::scheduled(), SidebarItem::settings(),
                                           SidebarItem::budget()}) {
            // The screen widget is replaced when the section changes. Waiting for a different
            // pointer ensures the new screen is in place before its stops are walked. For this to
            // work, each section in the list must differ from the one shown before it.
            QWidget* before = harness.splitRoot()->screen();
            harness.ui().setSection(section);
            QTRY_VERIFY(harness.splitRoot()->screen() != before);
            QWidget* screen = harness.splitRoot()->screen();
            const QStringList unnamed = unnamedStops(harness.window().findChild<QTreeView*>(QStringLiteral("sidebar")));
            QVERIFY2(unnamed.isEmpty(), qPrintable(screen->accessibleName() + ": " + unnamed.join(", ")));
        }
        // The transaction editor is a window of its own. Once it is active, the walk starts from
        // wherever focus already sits in it, which is why nullptr is passed.
        harness.ui().newTransaction();
        QDialog* editor = nullptr;
        QTRY_VERIFY((editor = harness.openSheet<QDialog>("transactionEditor")));
        QTRY_COMPARE(QApplication::activeWindow(), editor);
        QStringList unnamed = unnamedStops(nullptr);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(", ")));
        // Rejected so that the main window takes input again for the category sheet opened below.
        editor->reject();

        auto* budget = harness.window().findChild<BudgetScreenWidget*>(QStringLiteral("BudgetScreen"));
        // Pressing the Power row through its accessible action opens that category's sheet, just
        // as a click on the row would.
        QVERIFY(runAccessibleAction(
            accessibleWhere(nodesOf(budget->list()),
                            [](const AccessibleNode& node) { return node.name.startsWith("Power, "); }),
            QAccessibleActionInterface::pressAction()));
        CategorySheetDialog* sheet = nullptr;
        QTRY_VERIFY((sheet = harness.openSheet<CategorySheetDialog>("categorySheet")));
        QTRY_COMPARE(QApplication::activeWindow(), sheet);
        // The sheet's stops are walked from its own first focus, as with the editor above.
        unnamed = unnamedStops(nullptr);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(", ")));
    }

    void theBudgetScreensTopRowsAreNodesOfTheirOwn()
    {
        BudgetBuilder builder = marchBuilder();
        // A line on 6 March with an empty category. It gives the warning text checked below a
        // transaction to count.
        builder.line("Checking", dayOf(2025, 3, 6), -5'000, "", "Kiosk");
        AppHarness harness;
        harness.writeBudget(builder.build());
        harness.start();
        auto* screen = harness.window().findChild<BudgetScreenWidget*>(QStringLiteral("BudgetScreen"));
        QVERIFY(screen);

        QList<AccessibleNode> nodes = nodesOf(screen->list());
        // Kept in a variable because it is pressed further down, after the static checks.
        QAccessibleInterface* previous = accessibleNamed(nodes, "Previous month", QAccessible::Button);
        QVERIFY(previous);
        QVERIFY(accessibleNamed(nodes, "Next month", QAccessible::Button));
        QVERIFY(accessibleNamed(nodes, "March 2025", QAccessible::StaticText));
        // The card is one element holding the amount and what it means, and nothing else.
        QAccessibleInterface* card = accessibleWhere(nodes, [](const AccessibleNode& node) {
            return node.name.startsWith("$230.00 To assign");
        });
        // Childless and StaticText: the amount and its meaning are read in one go, never as
        // separate nodes a reader steps through.
        QVERIFY(card);
        QCOMPARE(card->role(), QAccessible::StaticText);
        QCOMPARE(card->childCount(), 0);
        QVERIFY(accessibleNamed(nodes, "1 transaction still needs a category. Until then it does not count in any "
                                       "category.",
                                QAccessible::StaticText));
        // The column headings are a heading the keyboard passes by.
        QAccessibleInterface* headings =
            accessibleNamed(nodes, "Category, Assigned, Activity, Available", QAccessible::Heading);
        QVERIFY(headings);
        // Neither focusable nor disabled. A disabled heading would be read as a greyed-out
        // control, and a focusable one would take a Tab stop.
        QVERIFY(!headings->state().focusable && !headings->state().disabled);
        // Groups are headings; a category reads as its name and figures.
        QVERIFY(accessibleWhere(nodes, [](const AccessibleNode& node) {
            return node.role == QAccessible::Heading && node.name.startsWith("Bills, assigned $700.00");
        }));
        QAccessibleInterface* power =
            accessibleNamed(nodes, "Power, assigned $100.00, activity -$120.00, available -$20.00", QAccessible::ListItem);
        QVERIFY(power);
        // No visible node anywhere in the screen's list is left without a name.
        QCOMPARE(unnamedRoles(nodes), QStringList());

        // Each node's action does what a click does.
        QVERIFY(runAccessibleAction(previous, QAccessibleActionInterface::pressAction()));
        QTRY_COMPARE(harness.store().month(), (Month{2025, 2}));
        // The tree is fetched again rather than reused, because the list now shows February's
        // rows.
        QTRY_VERIFY(accessibleNamed(nodesOf(screen->list()), "February 2025", QAccessible::StaticText));
        // The way back is through the screen's own Back to this month button, which returns the
        // store to march.
        QVERIFY(runAccessibleAction(accessibleNamed(nodesOf(screen->list()), "Back to this month",
                                                    QAccessible::Button),
                                    QAccessibleActionInterface::pressAction()));
        QTRY_COMPARE(harness.store().month(), march);
        // Power is looked up again, so the node pressed belongs to the list as it stands after the
        // month changed twice.
        power = accessibleWhere(nodesOf(screen->list()),
                                [](const AccessibleNode& node) { return node.name.startsWith("Power, "); });
        QVERIFY(runAccessibleAction(power, QAccessibleActionInterface::pressAction()));
        QTRY_VERIFY(harness.openSheet<CategorySheetDialog>("categorySheet"));
    }

    void anEmptyBudgetOffersItsEmptyStateAsTextAndAButton()
    {
        // No budget is written, so the screen shows its empty state of a text and a button.
        AppHarness harness;
        harness.start();
        auto* screen = harness.window().findChild<BudgetScreenWidget*>(QStringLiteral("BudgetScreen"));
        QVERIFY(screen);
        const QList<AccessibleNode> nodes = nodesOf(screen->list());
        QVERIFY(accessibleNamed(nodes, "Start with your accounts", QAccessible::StaticText));
        QAccessibleInterface* add = accessibleNamed(nodes, "Add an account", QAccessible::Button);
        QVERIFY(add);
        // The button's press action opens the add-account sheet, as a click does.
        QVERIFY(runAccessibleAction(add, QAccessibleActionInterface::pressAction()));
        QTRY_VERIFY(harness.openSheet<QDialog>("addAccountSheet"));
    }

    void theGroupsEditorsRowMenusAreButtonsAndAHiddenGroupIsNotMarked()
    {
        AppHarness harness;
        harness.writeBudget(marchBuilder().build());
        harness.start();
        auto* screen = harness.window().findChild<BudgetScreenWidget*>(QStringLiteral("BudgetScreen"));
        // The editor is opened by triggering the screen's editCategories action directly, without
        // going through the menu.
        screen->findChild<QAction*>(QStringLiteral("editCategories"))->trigger();
        CategoriesEditorDialog* editor = nullptr;
        QTRY_VERIFY((editor = harness.openSheet<CategoriesEditorDialog>("categoriesEditor")));

        const QList<AccessibleNode> nodes = nodesOf(editor->list());
        QVERIFY(accessibleNamed(nodes, "Bills", QAccessible::Heading));
        // "Old" is a hidden group: its row reads and shows its name alone.
        QVERIFY(accessibleNamed(nodes, "Old", QAccessible::Heading));
        // The model's HiddenRole is false for the Old group, so a hidden group's row carries no
        // hidden mark. A category row such as Games still reads its hidden state in its name.
        const QModelIndex old = editor->model()->find(CategoriesEditorModel::Kind::group,
                                                      groupNamed(harness.store().budget(), "Old"));
        QVERIFY(!old.data(CategoriesEditorModel::HiddenRole).toBool());
        QVERIFY(accessibleNamed(nodes, "Games, hidden", QAccessible::ListItem));
        // Every visible node in the editor's list has a name.
        QCOMPARE(unnamedRoles(nodes), QStringList());

        // Each painted menu button is a button of its own, and pressing it opens the row's menu.
        QAccessibleInterface* menu = accessibleNamed(nodes, "Rent options", QAccessible::ButtonMenu);
        QVERIFY(menu);
        QCOMPARE(menu->parent()->text(QAccessible::Name), QStringLiteral("Rent"));
        QVERIFY(accessibleNamed(nodes, "Bills options", QAccessible::ButtonMenu));
        // The press action opens the row's menu. The menu is then found as the application's
        // active popup, and its first entry, Rename, identifies it.
        QVERIFY(runAccessibleAction(menu, QAccessibleActionInterface::pressAction()));
        QMenu* popup = nullptr;
        QTRY_VERIFY((popup = qobject_cast<QMenu*>(QApplication::activePopupWidget())));
        QCOMPARE(popup->actions().value(0)->text(), QStringLiteral("Rename"));
        // Closed so that the popup stops grabbing input before the harness is torn down.
        popup->close();
    }

    void reportChoicesAreRadioButtonsWhoseToggleSwitchesAndChartsReadTheirFigures()
    {
        BudgetBuilder builder;
        builder.account("Bank");
        builder.account("Visa", AccountKind::creditCard);
        // Amounts are in thousandths of a unit, so 1'000'000 is $1,000.00. January ends at
        // $1,000.00. February ends at $900.00 after the -100'000 line. March's -50'000 on the
        // credit card is $50.00 owed, which leaves a net worth of $850.00, as the chart reads
        // below.
        builder.line("Bank", dayOf(2025, 1, 1), 1'000'000, "To assign");
        builder.line("Bank", dayOf(2025, 2, 1), -100'000, "To assign");
        builder.line("Visa", dayOf(2025, 3, 1), -50'000, "To assign");
        AppHarness harness;
        harness.writeBudget(builder.build());
        harness.start();
        auto* reports = harness.showSection<ReportsScreenWidget>(SidebarItem::reports());
        QVERIFY(reports);

        QList<AccessibleNode> nodes = nodesOf(reports);
        QAccessibleInterface* worth = accessibleNamed(nodes, "Report: Net worth", QAccessible::RadioButton);
        QVERIFY(worth);
        QVERIFY(accessibleNamed(nodes, "Period: 3 months", QAccessible::RadioButton));
        // A screen reader's Toggle chooses the report as a click would.
        QVERIFY(runAccessibleAction(worth, QAccessibleActionInterface::toggleAction()));
        QTRY_COMPARE(reports->screen().report(), ReportsScreen::Report::worth);
        QVERIFY(worth->state().checked);

        // The chart reads its figures, month by month.
        nodes = nodesOf(reports);
        QAccessibleInterface* chart = accessibleWhere(nodes, [](const AccessibleNode& node) {
            return node.role == QAccessible::Chart && !node.invisible;
        });
        QVERIFY(chart);
        QStringList figures;
        for (int i = 0; i < chart->childCount(); ++i)
            figures << chart->child(i)->text(QAccessible::Name);
        // The chart has six months. Only the last three, January to March 2025, are compared,
        // through mid(3).
        QCOMPARE(figures.size(), 6);
        QCOMPARE(figures.mid(3), (QStringList{"January 2025: net worth $1,000.00, owed $0.00",
                                              "February 2025: net worth $900.00, owed $0.00",
                                              "March 2025: net worth $850.00, owed $50.00"}));
        // The last month's line is a plain StaticText node.
        QCOMPARE(chart->child(5)->role(), QAccessible::StaticText);

        // Found by name alone, with no role given, then toggled to switch to the age-of-money
        // report.
        QVERIFY(runAccessibleAction(accessibleNamed(nodesOf(reports), "Report: Age of money"),
                                    QAccessibleActionInterface::toggleAction()));
        QTRY_COMPARE(reports->screen().report(), ReportsScreen::Report::age);
    }

    void theEditorsChoicesAreRadioButtonsAndThePickersGroupsAreHeadings()
    {
        BudgetBuilder builder = marchBuilder();
        // A second Rent category, in a group named Fun, so two picker rows share the name Rent and
        // can only be told apart by their group.
        builder.category("Fun", "Rent");
        AppHarness harness;
        harness.writeBudget(builder.build());
        harness.start();
        harness.ui().newTransaction();
        TransactionEditorDialog* editor = nullptr;
        QTRY_VERIFY((editor = harness.openSheet<TransactionEditorDialog>("transactionEditor")));

        const QList<AccessibleNode> nodes = nodesOf(editor);
        // Each choice is checked on its own, and its name is passed as the failure message so a
        // missing one is named.
        for (const char* name : {"Direction: Money out", "Direction: Money in", "Type: Category", "Type: Split",
                                 "Type: Transfer"})
            QVERIFY2(accessibleNamed(nodes, name, QAccessible::RadioButton), name);
        // A new transaction starts as money out.
        QVERIFY(accessibleNamed(nodes, "Direction: Money out")->state().checked);

        // The category picker's rows: its groups head their categories.
        auto* picker = editor->findChild<CategoryPickerWidget*>(QStringLiteral("categoryPicker"));
        const QList<AccessibleNode> rows = nodesOf(picker->view());
        QAccessibleInterface* bills = accessibleNamed(rows, "Bills", QAccessible::Heading);
        QVERIFY(bills);
        // The keyboard passes a heading by: it offers nothing to do.
        QVERIFY(!bills->state().focusable && !bills->state().disabled);
        QVERIFY(bills->actionInterface()->actionNames().isEmpty());
        // A category says its group, which the keyboard never lands on.
        QVERIFY(accessibleNamed(rows, "Rent, in Bills", QAccessible::ListItem));
        QVERIFY(accessibleNamed(rows, "Rent, in Fun", QAccessible::ListItem));
        // Choosing "Needs a category" is itself a row in the picker.
        QVERIFY(accessibleNamed(rows, "Needs a category", QAccessible::ListItem));

        // Toggle on a segment chooses it as a click does.
        QVERIFY(runAccessibleAction(accessibleNamed(nodes, "Type: Split"), QAccessibleActionInterface::toggleAction()));
        QTRY_COMPARE(editor->editor().kind(), TransactionEditor::Kind::split);
    }

    void registerLinesAreItemsAndPressingOneOpensItInTheEditor()
    {
        AppHarness harness;
        harness.writeBudget(marchBuilder().build());
        harness.start();
        auto* screen = harness.showSection<RegisterViewWidget>(SidebarItem::allTransactions());
        QVERIFY(screen);
        QAbstractItemView* list = screen->findChild<QAbstractItemView*>(QStringLiteral("registerList"));
        // Waits until the register's model holds the three lines of the March budget before the
        // accessible tree is read.
        QTRY_VERIFY(list && list->model()->rowCount() == 3);
        const QList<AccessibleNode> nodes = nodesOf(list);
        QAccessibleInterface* rent = accessibleWhere(nodes, [](const AccessibleNode& node) {
            return node.role == QAccessible::ListItem && node.name.startsWith("Landlord");
        });
        // On failure, the second node's name is printed to show what the rows read instead.
        QVERIFY2(rent, qPrintable(nodes.value(1).name));
        QCOMPARE(unnamedRoles(nodes), QStringList());
        QVERIFY(runAccessibleAction(rent, QAccessibleActionInterface::pressAction()));
        // Pressing a line opens the editor on that existing transaction, so the editor's
        // transaction is set and its payee can be compared.
        QTRY_VERIFY(harness.ui().editor() && harness.ui().editor()->transaction);
        QCOMPARE(harness.ui().editor()->transaction->payee, std::string("Landlord"));
    }

    void keyboardMovesInAListAreToldOfTheirRowWithoutQtsWarning()
    {
        // Any Qt warning matching this pattern fails the test. It catches a focus event whose
        // child number Qt cannot map to an accessible child.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("Cannot create accessible child interface")));
        AppHarness harness;
        harness.writeBudget(marchBuilder().build());
        harness.start();
        auto* screen = harness.window().findChild<BudgetScreenWidget*>(QStringLiteral("BudgetScreen"));
        QVERIFY(screen);

        // The list's focus moves below need an active window to happen at all.
        QVERIFY(QTest::qWaitForWindowActive(&harness.window()));

        // The budget's four columns, and the sidebar's one (whose last row Qt numbers past the rows).
        QStringList rows;
        for (QTreeView* view : {screen->list(), harness.splitRoot()->sidebar()}) {
            QAccessibleInterface* list = QAccessible::queryAccessibleInterface(view);
            // The keyboard is in the list: its moves are told.
            view->setFocus();
            // Focus is confirmed before moving, since the events checked below concern the list
            // that holds the keyboard.
            QTRY_VERIFY(view->hasFocus());
            // Starting from the top row, the current index is what drives the loop.
            view->setCurrentIndex(view->model()->index(0, 0));
            // Down, row by row, until the last.
            for (QModelIndex current = view->currentIndex(), before; current != before;
                 before = current, current = view->currentIndex()) {
                // The loop ends when Key_Down no longer moves the current index, which happens on
                // the last row. On each pass the news heard so far is cleared, then Focus and
                // SelectionAdd events are sent carrying Qt's own child number for the cell
                // (qtCellNumber), as Qt itself would send them.
                heard().clear();
                for (QAccessible::Event type : {QAccessible::Focus, QAccessible::SelectionAdd}) {
                    QAccessibleEvent event(view, type);
                    event.setChild(qtCellNumber(view, current));
                    tellAsQtDoes(event);
                }
                // placeOf gives the row's place among the list's accessible children. That need
                // not equal the child number the events above carried.
                QAccessibleInterface* row = list->child(placeOf(view, current));
                QVERIFY(row && !row->text(QAccessible::Name).isEmpty());
                if (QWidget* onRow = view->indexWidget(current); onRow && onRow->hasFocus()) {
                    // A widget on the row took the keyboard (the sidebar's Add account):
                    // the focus is told of that widget itself, the row's node, not of the list.
                    QCOMPARE(row->object(), onRow);
                    QCOMPARE(heardFocus(), QStringList());
                } else {
                    // The focus is told of the node screen readers find for the row.
                    QCOMPARE(heard().value(0).type, QAccessible::Focus);
                    QCOMPARE(heard().value(0).name, row->text(QAccessible::Name));
                }
                // Each row's name is kept so the checks after the loop can confirm that rows from
                // both lists were reached.
                rows << row->text(QAccessible::Name);
                // Where the keyboard is, as a key press goes.
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
            }
        }
        // A budget row and the sidebar's last row, Settings, must both have been reached and
        // named. Otherwise the joined names are printed.
        QVERIFY2(rows.contains("Power, assigned $100.00, activity -$120.00, available -$20.00"),
                 qPrintable(rows.join('|')));
        QVERIFY2(rows.contains("Settings"), qPrintable(rows.join('|')));
    }

    void reportRowsAndChartsReadWhatTheyShow()
    {
        BudgetBuilder builder;
        builder.account("Bank");
        builder.category("Home", "Rent");
        builder.category("Fun", "Games");
        // One line of income, $1,000.00, then $600.00 on Rent and $200.00 on Games: $800.00 of
        // spending in March.
        builder.line("Bank", dayOf(2025, 3, 1), 1'000'000, "To assign");
        builder.line("Bank", dayOf(2025, 3, 2), -600'000, "Rent");
        builder.line("Bank", dayOf(2025, 3, 3), -200'000, "Games");
        AppHarness harness;
        harness.writeBudget(builder.build());
        harness.start();
        auto* reports = harness.showSection<ReportsScreenWidget>(SidebarItem::reports());
        QVERIFY(reports);

        // Each category reads its group, share and amount; the chart its bars.
        QList<AccessibleNode> nodes = nodesOf(reports);
        // The shares are taken of spending: 600 of 800 is 75 %, and 200 of 800 is 25 %.
        QVERIFY(accessibleNamed(nodes, "Rent, Home: 75 %, $600.00", QAccessible::ListItem));
        QVERIFY(accessibleNamed(nodes, "Games, Fun: 25 %, $200.00", QAccessible::ListItem));
        // The spending chart's lines read each category and its amount, in the same order as the
        // list.
        QCOMPARE(chartLines(nodes), (QStringList{"Rent: $600.00", "Games: $200.00"}));

        // Each month reads its income and spending, in the list and in the chart.
        QVERIFY(runAccessibleAction(accessibleNamed(nodes, "Report: Cash flow"),
                                    QAccessibleActionInterface::toggleAction()));
        // The toggle switches to the cash-flow report, whose list and chart are then read afresh.
        QTRY_COMPARE(reports->screen().report(), ReportsScreen::Report::flow);
        nodes = nodesOf(reports);
        QVERIFY(accessibleNamed(nodes, "March 2025: income $1,000.00, spending $800.00", QAccessible::ListItem));
        const QStringList lines = chartLines(nodes);
        // The chart spans six months, October 2024 to March 2025. Months with no lines read $0.00
        // for both income and spending.
        QCOMPARE(lines.size(), 6);
        QCOMPARE(lines.first(), QStringLiteral("October 2024: income $0.00, spending $0.00"));
        QCOMPARE(lines.last(), QStringLiteral("March 2025: income $1,000.00, spending $800.00"));
    }

    void budgetRowsWithTargetsSayTheirProgressAndTheirPillsWarning()
    {
        BudgetBuilder builder = marchBuilder();
        // Targets are in thousandths too: 600'000 is $600.00 a month, 150'000 is $150.00, and
        // 10'000 is $10.00.
        builder.target("Rent", Target{TargetKind::monthly, 600'000, std::nullopt});
        builder.target("Power", Target{TargetKind::monthly, 150'000, std::nullopt});
        builder.category("Bills", "Holiday");
        builder.target("Holiday", Target{TargetKind::monthly, 10'000, std::nullopt});
        AppHarness harness;
        harness.writeBudget(builder.build());
        harness.start();
        auto* screen = harness.window().findChild<BudgetScreenWidget*>(QStringLiteral("BudgetScreen"));
        QVERIFY(screen);

        const QList<AccessibleNode> nodes = nodesOf(screen->list());
        // Each row is looked up by its full name, so every part of the reading is checked at once.
        const auto named = [&](const char* name) { return accessibleNamed(nodes, name, QAccessible::ListItem); };
        // Rent is assigned its whole $600.00 target, which is 100 percent. Power has $100.00 of
        // its $150.00 target: 100/150 is 0.666…, read as 66 percent, with $50.00 more needed.
        QVERIFY(named("Rent, assigned $600.00, activity -$600.00, available $0.00, Target progress 100 percent, "
                      "Target met: $600.00 a month"));
        // Overspent, the pill shows the amount below zero rather than the warning.
        QVERIFY(named("Power, assigned $100.00, activity -$120.00, available -$20.00, Target progress 66 percent, "
                      "$50.00 more needed this month"));
        // Holiday, a new category with nothing assigned, is at 0 percent of its $10.00 target. It
        // also carries "needs attention" before the target text.
        QVERIFY(named("Holiday, assigned $0.00, activity $0.00, available $0.00, needs attention, "
                      "Target progress 0 percent, $10.00 more needed this month"));
    }

    void currencyRowsReadCodeAndNameAndTheBudgetsCurrencyIsChecked()
    {
        AppHarness harness;
        harness.writeBudget(marchBuilder().build());
        harness.start();
        auto* settings = harness.showSection<SettingsScreenWidget>(SidebarItem::settings());
        QVERIFY(settings);
        // The currency link pushes the picker page onto the settings screen's page stack. The page
        // is taken from the top of that stack.
        settings->findChild<QPushButton*>(QStringLiteral("currencyLink"))->click();
        auto* page = qobject_cast<CurrencyPickerWidget*>(settings->pages()->top());
        QVERIFY(page);

        const QList<AccessibleNode> nodes = nodesOf(page->findChild<QTreeView*>(QStringLiteral("currencyList")));
        // The trailing ", " stops a code from matching a row whose name merely starts with the
        // same letters.
        const auto row = [&](const char* code) {
            return accessibleWhere(nodes, [&](const AccessibleNode& node) {
                return node.role == QAccessible::ListItem && node.name.startsWith(QLatin1String(code) + ", ");
            });
        };
        QAccessibleInterface* dollar = row("USD");
        QAccessibleInterface* yen = row("JPY");
        QVERIFY(dollar && yen);
        QVERIFY2(yen->text(QAccessible::Name).contains("Yen"), qPrintable(yen->text(QAccessible::Name)));
        // Every currency row is checkable, and only the budget's own currency, USD, is checked.
        QVERIFY(dollar->state().checkable && dollar->state().checked);
        QVERIFY(yen->state().checkable && !yen->state().checked);

        // Pressing a row chooses its currency, and the check moves with it,
        // told as it moves: the row chosen first.
        const auto toldChecked = [] {
            QStringList told;
            for (const Heard& news : heard())
                if (news.type == QAccessible::StateChanged)
                    told << news.name.section(QLatin1Char(','), 0, 0);
            return told;
        };
        heard().clear();
        // The store's currency changes as soon as the action runs, so it is compared at once
        // rather than waited for.
        QVERIFY(runAccessibleAction(yen, QAccessibleActionInterface::pressAction()));
        QCOMPARE(harness.store().budget().currency, std::string("JPY"));
        QTRY_VERIFY(yen->state().checked);
        QVERIFY(!dollar->state().checked);
        // The model's own news of the change, which comes later, tells nothing more.
        QCoreApplication::processEvents();
        // JPY comes before USD: the newly checked row is told first, then the row that lost its
        // check.
        QCOMPARE(toldChecked(), (QStringList{"JPY", "USD"}));

        // Return on the row the keyboard is on chooses it; on the row already
        // checked it tells nothing.
        auto* list = page->findChild<QTreeView*>(QStringLiteral("currencyList"));
        // Makes USD's row current by asking the page's model for the code of each row in turn.
        for (int at = 0; at < list->model()->rowCount(); ++at)
            if (page->model()->code(list->model()->index(at, 0)) == QLatin1String("USD"))
                list->setCurrentIndex(list->model()->index(at, 0));
        list->setFocus();
        heard().clear();
        // Return on USD picks it back, told as USD first and then JPY.
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(harness.store().budget().currency, std::string("USD"));
        QCoreApplication::processEvents();
        QCOMPARE(toldChecked(), (QStringList{"USD", "JPY"}));
        heard().clear();
        // A second Return on the row that is already checked tells nothing.
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(toldChecked(), QStringList());
    }

    void menuButtonsOpenTheirMenusByEveryActionTheyOffer()
    {
        AppHarness harness;
        harness.writeBudget(marchBuilder().build());
        harness.start();
        // Both the show-menu action and the press action must open the button's own menu, not some
        // other one.
        const auto opensItsMenu = [](QToolButton* button) {
            QAccessibleInterface* node = QAccessible::queryAccessibleInterface(button);
            QCOMPARE(node->role(), QAccessible::ButtonMenu);
            for (const QString& action :
                 {QAccessibleActionInterface::showMenuAction(), QAccessibleActionInterface::pressAction()}) {
                QMenu* menu = menuOpenedBy(node, action);
                QVERIFY2(menu, qPrintable(node->text(QAccessible::Name) + ": " + action));
                QCOMPARE(menu, button->menu());
            }
        };
        auto* budget = harness.window().findChild<BudgetScreenWidget*>(QStringLiteral("BudgetScreen"));
        QVERIFY(budget);
        // The budget screen's menu button is checked first. The account register's two buttons are
        // checked after the section is shown.
        opensItsMenu(budget->findChild<QToolButton*>(QStringLiteral("budgetMenu")));
        auto* register_ = harness.showSection<RegisterViewWidget>(
            SidebarItem::account(harness.store().budget().accounts.front().id));
        QVERIFY(register_);
        auto* filterButton = register_->findChild<QToolButton*>(QStringLiteral("filterMenu"));
        for (QToolButton* button : {filterButton, register_->accountButton()}) {
            opensItsMenu(button);
            // A failed QCOMPARE inside opensItsMenu only leaves the lambda, so the test stops here
            // itself instead of going on.
            if (QTest::currentTestFailed())
                return;
        }

        // The filter button says when a filter is on, as its filled symbol does.
        QAccessibleInterface* filter = QAccessible::queryAccessibleInterface(filterButton);
        // With no filter set, the description says nothing about a filter.
        QVERIFY(!filter->text(QAccessible::Description).contains("filter is on"));
        // The filter is set through the button's own menu entry, found by its text.
        for (QAction* entry : filterButton->menu()->actions())
            if (entry->text() == QStringLiteral("Only lines that need a category"))
                entry->trigger();
        QTRY_COMPARE(filter->text(QAccessible::Description), QStringLiteral("A filter is on"));
    }

    void headingsTakeNoFocusAndEveryListAndItemIsToldApart()
    {
        AppHarness harness;
        harness.writeBudget(marchBuilder().build());
        harness.start();

        // The sidebar's heading is passed by: no focus, nothing to do, and not a disabled control.
        QAccessibleInterface* accounts =
            accessibleNamed(nodesOf(harness.splitRoot()->sidebar()), "Accounts", QAccessible::Heading);
        QVERIFY(accounts);
        QVERIFY(!accounts->state().focusable && !accounts->state().disabled);
        // The heading offers no actions at all, so pressing it through a screen reader does
        // nothing.
        QCOMPARE(accounts->actionInterface()->actionNames(), QStringList());

        // The category sheet's lines are a list with the sheet's own heading for a name.
        auto* screen = harness.window().findChild<BudgetScreenWidget*>(QStringLiteral("BudgetScreen"));
        // The Power row's press opens its category sheet.
        QVERIFY(runAccessibleAction(accessibleWhere(nodesOf(screen->list()),
                                                    [](const AccessibleNode& node) {
                                                        return node.name.startsWith("Power, ");
                                                    }),
                                    QAccessibleActionInterface::pressAction()));
        CategorySheetDialog* sheet = nullptr;
        QTRY_VERIFY((sheet = harness.openSheet<CategorySheetDialog>("categorySheet")));
        // The sheet's list takes the sheet's heading, "Transactions in March 2025", as its name.
        QVERIFY(accessibleNamed(nodesOf(sheet), "Transactions in March 2025", QAccessible::List));
        sheet->reject();

        // Each "Add category" says its group.
        screen->findChild<QAction*>(QStringLiteral("editCategories"))->trigger();
        CategoriesEditorDialog* editor = nullptr;
        QTRY_VERIFY((editor = harness.openSheet<CategoriesEditorDialog>("categoriesEditor")));
        QStringList adds;
        for (const AccessibleNode& node : nodesOf(editor->list()))
            if (node.name.startsWith("Add category"))
                adds << node.name;
        // There is one add entry for each group, in list order, including Empty and the hidden Old
        // group.
        QCOMPARE(adds, (QStringList{"Add category to Bills", "Add category to Fun", "Add category to Empty",
                                    "Add category to Old"}));
        editor->reject();

        // The lock screen's icon is no unnamed image: screen readers do not meet it.
        harness.preferences.setLockEnabled(true);
        harness.lock().engageAtStart();
        LockCover* cover = harness.window().root()->cover();
        QTRY_VERIFY(cover->covered());
        const QList<AccessibleNode> locked = nodesOf(cover);
        QVERIFY(accessibleNamed(locked, "Zentavo is locked"));
        // There is no Graphic node anywhere under the cover, so the icon is not met as an unnamed
        // image.
        QVERIFY(!accessibleWhere(locked, [](const AccessibleNode& node) { return node.role == QAccessible::Graphic; }));
    }

    void theDatePickersDaysReadTheirWholeDate()
    {
        AppHarness harness;
        harness.writeBudget(marchBuilder().build());
        harness.start();
        harness.ui().newTransaction();
        TransactionEditorDialog* editor = nullptr;
        QTRY_VERIFY((editor = harness.openSheet<TransactionEditorDialog>("transactionEditor")));
        auto* field = editor->findChild<QDateEdit*>(QStringLiteral("datePicker"));
        QCalendarWidget* calendar = field->calendarWidget();
        QVERIFY(calendar);
        // Opened by a click on its arrow.
        QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(field->width() - 6, field->height() / 2));
        QTRY_VERIFY(calendar->isVisible());

        // Expected names come from the calendar's own locale, so the checks do not depend on the
        // language the test runs in.
        const QLocale locale = calendar->locale();
        const auto day = [&](int month, int date) {
            return locale.toString(QDate(2025, month, date), QLocale::LongFormat);
        };
        const QList<AccessibleNode> nodes = nodesOf(calendar);
        QAccessibleInterface* eighteenth = accessibleNamed(nodes, day(3, 18), QAccessible::Cell);
        QVERIFY2(eighteenth, qPrintable(day(3, 18)));
        // No node is named with the bare day number.
        QVERIFY(!accessibleNamed(nodes, "18"));
        // The days of the months around read their own month; the weekdays head the columns.
        QVERIFY(accessibleNamed(nodes, day(2, 28), QAccessible::Cell));
        QVERIFY(accessibleNamed(nodes, day(4, 1), QAccessible::Cell));
        QVERIFY(accessibleNamed(nodes, locale.dayName(Qt::Tuesday), QAccessible::ColumnHeader));
        // The month arrows, drawn as symbols, say which way they go.
        QVERIFY(accessibleNamed(nodes, "Previous month", QAccessible::Button));
        QVERIFY(accessibleNamed(nodes, "Next month", QAccessible::Button));
        QCOMPARE(eighteenth->tableCellInterface()->columnHeaderCells().value(0)->text(QAccessible::Name),
                 locale.dayName(Qt::Tuesday));
        // A day's parent is named after the month shown, here March 2025 in "MMMM yyyy" form.
        QCOMPARE(eighteenth->parent()->text(QAccessible::Name), locale.toString(QDate(2025, 3, 1), "MMMM yyyy"));
        // With week numbers shown, each week's row is headed by its number.
        calendar->setVerticalHeaderFormat(QCalendarWidget::ISOWeekNumbers);
        const QList<AccessibleNode> weeks = nodesOf(calendar);
        QVERIFY(accessibleNamed(weeks, "Week 12", QAccessible::RowHeader));
        QVERIFY(accessibleNamed(weeks, day(3, 18), QAccessible::Cell));
        // Turned back off, so the focus numbering below sees the grid without a column of week
        // numbers.
        calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);

        // Qt's news of the focus names the chosen day's cell by Qt's own number.
        auto* grid = calendar->findChild<QTableView*>();
        const QModelIndex today = grid->currentIndex();
        heard().clear();
        QAccessibleEvent focus(grid, QAccessible::Focus);
        // Qt counts the header row and header column among the cells and numbers them from 1. With
        // 8 model columns, the cell at row 2, column 3 is (2+1)×(8+1)+3+1 = 31.
        focus.setChild((today.row() + 1) * (grid->model()->columnCount() + 1) + today.column() + 1);
        tellAsQtDoes(focus);
        // The heard name is the whole date of the current cell, 7 March 2025, not its bare number.
        QCOMPARE(heard().value(0).name, day(3, 7));

        // Pressing a day picks it, as a click does.
        QVERIFY(runAccessibleAction(eighteenth, QAccessibleActionInterface::pressAction()));
        QTRY_COMPARE(editor->editor().date(), (Day{2025, 3, 18}));
    }

    // A piece a widget paints (a row's button, a chart's line, a calendar's day)
    // is a childless node under its widget's node, in that widget's window,
    // where it is painted, and hidden with the widget.
    void paintedPiecesAreChildlessNodesWhereTheyArePainted()
    {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        // Frames and a header: the rows and days are painted on viewports set apart from their views' corners.
        auto* list = new QTreeView;
        QStandardItemModel model;
        model.setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Amount")});
        for (const char* name : {"Rent", "Power", "Water"})
            model.appendRow({new QStandardItem(QString::fromLatin1(name)), new QStandardItem(QStringLiteral("$1"))});
        list->setModel(&model);
        // A 12×12 square placed 4 pixels right of and 2 pixels below the row's top left, in
        // viewport coordinates.
        const auto buttonRect = [list](const QModelIndex& row) {
            return QRect(list->visualRect(row).topLeft() + QPoint(4, 2), QSize(12, 12));
        };
        // Each row gets one painted button, named from the row's text plus " options". The third
        // callback does nothing when pressed.
        readRowByRow(list, {[](const QModelIndex& row) { return row.data().toString() + QStringLiteral(" options"); },
                            buttonRect, [](const QModelIndex&) {}});
        auto* chart = new QWidget;
        chart->setMinimumSize(120, 60);
        setAccessibleLines(chart, {QStringLiteral("Rent $1"), QStringLiteral("Power $2")});
        auto* calendar = new QCalendarWidget;
        const QDate chosen(2025, 3, 18);
        calendar->setSelectedDate(chosen);
        auto* grid = calendar->findChild<QTableView*>();
        // A box frame on the calendar's grid moves its viewport off the grid's corner, as the
        // tree's frame and header do for the list.
        grid->setFrameStyle(QFrame::Box | QFrame::Plain);
        for (QWidget* widget : {static_cast<QWidget*>(list), chart, static_cast<QWidget*>(calendar)})
            layout->addWidget(widget);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Both viewports are confirmed to be offset. A rect computed from the view rather than its
        // viewport would then come out wrong.
        QVERIFY(list->viewport()->pos() != QPoint(0, 0) && grid->viewport()->pos() != QPoint(0, 0));

        // Maps a rect in a widget's own coordinates to global screen coordinates, the coordinates
        // in which QAccessibleInterface::rect reports.
        const auto onScreen = [](const QWidget* canvas, const QRect& local) {
            return QRect(canvas->mapToGlobal(local.topLeft()), local.size());
        };
        const QModelIndex power = model.index(1, 0);
        QAccessibleInterface* powerRow = QAccessible::queryAccessibleInterface(list)->child(1);
        QAccessibleInterface* chartNode = QAccessible::queryAccessibleInterface(chart);
        QAccessibleInterface* gridNode = QAccessible::queryAccessibleInterface(grid);
        const QModelIndex day = grid->currentIndex();
        QVERIFY(powerRow && gridNode && gridNode->tableInterface());
        struct Leaf {
            const char* what;
            QAccessibleInterface* node;
            QAccessibleInterface* parent;
            QString name;
            QRect rect;
        };
        // The row's button is the row's last child. A chart's line covers the whole chart. A day
        // sits where the grid's viewport paints it.
        const QList<Leaf> leaves = {
            {"a row's button", powerRow->child(powerRow->childCount() - 1), powerRow,
             QStringLiteral("Power options"), onScreen(list->viewport(), buttonRect(power))},
            {"a chart's line", chartNode->child(1), chartNode, QStringLiteral("Power $2"),
             onScreen(chart, chart->rect())},
            {"a calendar's day", gridNode->tableInterface()->cellAt(day.row(), day.column()), gridNode,
             calendar->locale().toString(chosen, QLocale::LongFormat),
             onScreen(grid->viewport(), grid->visualRect(day))},
        };
        for (const Leaf& leaf : leaves) {
            QVERIFY2(leaf.node && leaf.node->isValid(), leaf.what);
            QCOMPARE(leaf.node->parent(), leaf.parent);
            QCOMPARE(leaf.node->text(QAccessible::Name), leaf.name);
            QCOMPARE(leaf.node->window(), window.windowHandle());
            QCOMPARE(leaf.node->rect(), leaf.rect);
            // A leaf has no QObject, no children, no child at its own centre, and does not find
            // its parent among its children.
            QVERIFY2(!leaf.node->object() && leaf.node->childCount() == 0 && !leaf.node->child(0) &&
                         leaf.node->indexOfChild(leaf.parent) == -1 &&
                         !leaf.node->childAt(leaf.rect.center().x(), leaf.rect.center().y()),
                     leaf.what);
            QVERIFY2(!leaf.node->state().invisible, leaf.what);
        }
        // Hiding the window must mark every leaf invisible too, even though the leaves have no
        // widgets of their own.
        window.hide();
        for (const Leaf& leaf : leaves)
            QVERIFY2(leaf.node->state().invisible, leaf.what);
    }
};

// Registers the test class with the app's test runner.
ZENTAVO_APP_TEST(AccessibilityTest)
#include "AccessibilityTest.moc"

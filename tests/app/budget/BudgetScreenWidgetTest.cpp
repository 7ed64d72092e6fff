// The budget screen and its sheets on the real window: names, a click or two
// through to the store, and the sheets' presentation.
#include "AppTest.h"
#include "AppHarness.h"
#include "ui/budget/MarchBudget.h"

#include "app/AddAccountSheetDialog.h"
#include "app/Controls.h"
#include "app/LockCover.h"
#include "app/budget/BudgetListModel.h"
#include "app/budget/BudgetScreenWidget.h"
#include "app/budget/BudgetTopRows.h"
#include "app/budget/CategoriesEditorDialog.h"
#include "app/budget/CategoriesEditorModel.h"
#include "app/budget/CategoryLinesModel.h"
#include "app/budget/CategorySheetDialog.h"

#include <QAbstractItemModelTester>
#include <QPainter>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QTreeView>

using namespace zentavo;
using namespace zentavo::testing;

namespace {

// Searches every descendant of the main window for the object named "BudgetScreen" and returns
// nullptr if there is none, which the first test checks with QVERIFY before it uses the result.
BudgetScreenWidget* budgetScreen(const AppHarness& harness)
{
    return harness.window().findChild<BudgetScreenWidget*>(QStringLiteral("BudgetScreen"));
}

// Starts the window on `budget`; the budget screen it shows.
BudgetScreenWidget* startWith(AppHarness& harness, const Budget& budget)
{
    // The budget is written before start() is called, so the window that starts already has it.
    harness.writeBudget(budget);
    harness.start();
    return budgetScreen(harness);
}

// Clicks the centre of a row as a user would, so the selection and any opening go through the
// view's own mouse handling and not through a direct setCurrentIndex.
void clickRow(QAbstractItemView* view, const QModelIndex& index)
{
    // visualRect is in viewport coordinates and can lie outside the viewport for a row that is
    // scrolled out of view. Scrolling to the row first keeps the click from landing on empty space
    // or on another row.
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
}

// Every sheet in these tests must pass three checks: it is window-modal, its minimum size equals
// the given size exactly, and it holds a LockCover among its descendants.
void checkSheet(QDialog* sheet, QSize size)
{
    QCOMPARE(sheet->windowModality(), Qt::WindowModal);
    QCOMPARE(sheet->minimumSize(), size);
    QVERIFY(sheet->findChild<LockCover*>());
}

// Depth-first search by exact text. Each action is tested before its submenu is searched, and a
// submenu is searched before the later actions of its parent, so the first match in that order
// wins. It returns nullptr when no action has the text.
QAction* menuAction(QMenu* menu, const QString& text)
{
    for (QAction* action : menu->actions()) {
        if (action->text() == text)
            return action;
        if (action->menu())
            if (QAction* inner = menuAction(action->menu(), text))
                return inner;
    }
    return nullptr;
}

} // namespace

// QtTest runs each private slot below as a separate test function. Every one except the card test
// builds its own AppHarness, so window and store state do not carry over from one test to the
// next.
class BudgetScreenWidgetTest : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls initTestCase once, before the first test function.
    void initTestCase() { redirectSettings(); }

    void theScreenNamesItsControlsAndListsTheMonth()
    {
        AppHarness harness;
        BudgetScreenWidget* screen = startWith(harness, marchBuilder().build());
        QVERIFY(screen);
        QCOMPARE(screen->accessibleName(), QStringLiteral("Budget"));
        for (const char* name :
             {"addTransaction", "budgetMenu", "budgetList", "toAssignCard", "previousMonth", "nextMonth"})
            QVERIFY2(screen->findChild<QWidget*>(QString::fromLatin1(name)), name);
        // For as long as it lives, the tester checks the list model's signals and structure
        // against QAbstractItemModel's rules and reports any breach as a QtTest failure.
        QAbstractItemModelTester tester(screen->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);

        // Rows are found by a stable identifier ("category-" plus the name), not by their
        // position.
        const QModelIndex power = screen->model()->identifierIndex(QStringLiteral("category-Power"));
        QVERIFY(power.isValid());
        // Available is assigned plus activity: 100.00 + (−120.00) = −20.00.
        QCOMPARE(power.data(Qt::AccessibleTextRole).toString(),
                 QStringLiteral("Power, assigned $100.00, activity -$120.00, available -$20.00"));
        // The card reads each figure with its label.
        auto* card = child<ToAssignCardWidget>(screen, "toAssignCard");
        // 1,000.00 income − 770.00 assigned = 230.00 to assign, which is positive and so matches
        // Brand::positive() on the next line.
        QCOMPARE(card->accessibleName(),
                 QStringLiteral("$230.00 To assign. Income this month $1,000.00, assigned this month $770.00"));
        QCOMPARE(card->cardColor(), Brand::positive());
        QCOMPARE(child<QLabel>(screen, "monthTitle")->text(), QStringLiteral("March 2025"));
        // The button is hidden while March is shown and appears once the test moves to April.
        QVERIFY(child<QWidget>(screen, "backToThisMonth")->isHidden());
    }

    void theArrowsSwitchTheStoresMonthAndTheListFollows()
    {
        AppHarness harness;
        BudgetScreenWidget* screen = startWith(harness, marchBuilder().build());
        // The store's month changes during the click itself, so it is compared at once. The title
        // and the rows update later, which is why they are checked with QTRY.
        QTest::mouseClick(child<QToolButton>(screen, "nextMonth"), Qt::LeftButton);
        QCOMPARE(harness.store().month(), april);
        QTRY_COMPARE(child<QLabel>(screen, "monthTitle")->text(), QStringLiteral("April 2025"));
        QVERIFY(!child<QWidget>(screen, "backToThisMonth")->isHidden());
        const QModelIndex power = screen->model()->identifierIndex(QStringLiteral("category-Power"));
        // In April nothing has been assigned yet, so Power's assigned column reads zero.
        QCOMPARE(power.siblingAtColumn(BudgetListModel::assignedColumn).data().toString(), QStringLiteral("$0.00"));
        // The 230.00 left at the end of March, minus March's 20.00 overspending on Power, gives
        // 210.00. This text uses the minus sign U+2212, while the row text in the first test uses
        // an ASCII hyphen.
        QCOMPARE(child<ToAssignCardWidget>(screen, "toAssignCard")->accessibleName(),
                 QStringLiteral("$210.00 To assign. Income this month $0.00, assigned this month $0.00, "
                                "overspent last month \u2212$20.00"));

        QTest::mouseClick(child<QPushButton>(screen, "backToThisMonth"), Qt::LeftButton);
        QCOMPARE(harness.store().month(), march);
        QTRY_VERIFY(child<QWidget>(screen, "backToThisMonth")->isHidden());
    }

    void aRowOpensItsSheetWhoseSaveChangesTheStore()
    {
        AppHarness harness;
        BudgetScreenWidget* screen = startWith(harness, marchBuilder().build());
        // The row keeps its selection by id across a redraw.
        clickRow(screen->list(), screen->model()->identifierIndex(QStringLiteral("category-Power")));
        CategorySheetDialog* sheet = nullptr;
        // The sheet opens after the click has returned, so the test polls for it.
        QTRY_VERIFY((sheet = harness.openSheet<CategorySheetDialog>("categorySheet")));
        checkSheet(sheet, QSize(520, 640));
        QCOMPARE(sheet->windowTitle(), QStringLiteral("Power"));
        // The screen's state records the open category while the sheet is up. The test checks that
        // the record is cleared again after closing.
        QVERIFY(screen->screen().openCategory);

        auto* field = child<QLineEdit>(sheet, "assignField");
        QCOMPARE(field->text(), QStringLiteral("100.00"));
        field->clear();
        QTest::keyClicks(field, QStringLiteral("12.5"));
        QTest::mouseClick(child<QPushButton>(sheet, "saveAssign"), Qt::LeftButton);
        const Uuid power = categoryNamed(harness.store().budget(), "Power");
        // Amounts are stored in thousandths: 12.5 typed becomes 12'500, and the old 100.00 would
        // be 100'000.
        QCOMPARE(harness.store().budget().assignedAmount(march, power), 12'500);
        // After the save, the field is reformatted to two decimals.
        QTRY_COMPARE(field->text(), QStringLiteral("12.50"));
        QTRY_COMPARE(screen->model()->category(screen->list()->currentIndex()), std::optional<Uuid>(power));

        // Move 5 from here to Rent through the pickers.
        auto* other = child<QComboBox>(sheet, "moveOther");
        // The picker's entries read "name (balance)". Rent shows $0.00 here even though 600'000 is
        // assigned to it, as the next sum shows.
        other->setCurrentIndex(other->findText(QStringLiteral("Rent ($0.00)")));
        QTest::keyClicks(child<QLineEdit>(sheet, "moveField"), QStringLiteral("5"));
        QTest::mouseClick(child<QPushButton>(sheet, "moveButton"), Qt::LeftButton);
        // The move subtracts 5'000 from Power (12'500 − 5'000 = 7'500) and adds it to Rent
        // (600'000 + 5'000 = 605'000).
        QCOMPARE(harness.store().budget().assignedAmount(march, power), 7'500);
        QCOMPARE(harness.store().budget().assignedAmount(march, categoryNamed(harness.store().budget(), "Rent")),
                 605'000);

        QTest::mouseClick(child<QPushButton>(sheet, "closeCategory"), Qt::LeftButton);
        QTRY_VERIFY(!harness.openSheet<CategorySheetDialog>("categorySheet"));
        QVERIFY(!screen->screen().openCategory);
    }

    void aLineOfTheSheetClosesItAndOpensTheEditorAfterwards()
    {
        AppHarness harness;
        startWith(harness, marchBuilder().build());
        const Uuid power = categoryNamed(harness.store().budget(), "Power");
        // This builds the sheet directly on the harness's bridge, with the window as its parent,
        // so the test skips the click path.
        auto* sheet = new CategorySheetDialog(harness.app->bridge(), power, &harness.window());
        sheet->present();
        // QPointer becomes null when the sheet object is destroyed. This lets the test see that
        // the sheet is deleted, not just hidden.
        QPointer<CategorySheetDialog> alive = sheet;
        auto* lines = child<QListView>(sheet, "categoryLines");
        QAbstractItemModelTester tester(sheet->linesModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Power has exactly one line in the fixture, the Utility payment.
        QCOMPARE(sheet->linesModel()->rowCount(), 1);
        clickRow(lines, sheet->linesModel()->index(0));
        // The order matters here: the sheet hides during the click, but the editor is not open
        // yet. The editor only appears on a later pass of the event loop.
        QVERIFY(!sheet->isVisible()); // closed at once
        QVERIFY(!harness.ui().editor());
        QTRY_VERIFY(harness.ui().editor());
        QCOMPARE(harness.ui().editor()->transaction->payee, std::string("Utility"));
        QTRY_VERIFY(alive.isNull());
    }

    void aDeletedCategoryLeavesOnlyItsCloseButton()
    {
        AppHarness harness;
        startWith(harness, marchBuilder().build());
        const Uuid power = categoryNamed(harness.store().budget(), "Power");
        auto* sheet = new CategorySheetDialog(harness.app->bridge(), power, &harness.window());
        sheet->present();
        // The category is deleted through the store while its sheet is open, and the sheet must
        // switch to its deleted state on its own.
        harness.store().change([&](Budget& budget) { budget.deleteCategory(power, std::nullopt); });
        auto* close = child<QPushButton>(sheet, "closeDeleted");
        QTRY_VERIFY(close->isVisible());
        QVERIFY(!child<QWidget>(sheet, "assignField")->isVisible());
        QTest::mouseClick(close, Qt::LeftButton);
        // The close button hides the sheet at once, within the click.
        QVERIFY(!sheet->isVisible());
    }

    void menuActionsAskCanEditAndReachTheStore()
    {
        BudgetBuilder b = marchBuilder();
        // This gives Power a monthly target of 150'000 (150.00), above the 100'000 already
        // assigned, so the target action makes a visible change.
        b.target("Power", Target{TargetKind::monthly, 150'000, std::nullopt});
        AppHarness harness;
        BudgetScreenWidget* screen = startWith(harness, b.build());
        const Uuid power = categoryNamed(harness.store().budget(), "Power");
        QMenu* menu = child<QToolButton>(screen, "budgetMenu")->menu();

        harness.preferences.setLockEnabled(true);
        // With the lock engaged, none of the three actions below may take effect. Each one must
        // instead ask the authenticator.
        harness.lock().engageAtStart();
        const auto revision = harness.store().revision();
        child<QAction>(screen, "addTransactionAction")->trigger();
        menu->findChild<QAction*>(QStringLiteral("assignTargets"))->trigger();
        menu->findChild<QAction*>(QStringLiteral("editCategories"))->trigger();
        // Deferred work from the triggers runs here. Without this call, the negative checks could
        // pass only because an open or a change had not run yet.
        QCoreApplication::processEvents();
        QVERIFY(!harness.ui().editor());
        // An unchanged revision shows that the store was not written at all.
        QCOMPARE(harness.store().revision(), revision);
        QVERIFY(!harness.openSheet<CategoriesEditorDialog>("categoriesEditor"));
        QTRY_VERIFY(!harness.authenticator.pending.empty());
        // Answering the pending request with true unlocks the window, as the polled check below
        // confirms.
        QVERIFY(harness.authenticator.answer(true));
        QTRY_VERIFY(!harness.lock().locked());

        menu->findChild<QAction*>(QStringLiteral("assignTargets"))->trigger();
        // Assigning targets sets Power's assigned amount to the 150'000 target.
        QCOMPARE(harness.store().budget().assignedAmount(march, power), 150'000);
        QTRY_VERIFY(screen->isVisible()); // the cover has stepped aside
        // The window must be active before the Ctrl+N keys are sent to the list. The key sends an
        // editor open with no transaction, for a new one.
        QVERIFY(QTest::qWaitForWindowActive(&harness.window()));
        QTest::keyClick(screen->list(), Qt::Key_N, Qt::ControlModifier);
        QVERIFY(harness.ui().editor());
        QVERIFY(!harness.ui().editor()->transaction);

        auto* showHidden = menu->findChild<QAction*>(QStringLiteral("showHidden"));
        showHidden->trigger();
        // Games stays out of the model until hidden categories are shown. Once shown, it is marked
        // with " (hidden)".
        QVERIFY(screen->model()->identifierIndex(QStringLiteral("category-Games")).isValid());
        QCOMPARE(screen->model()->identifierIndex(QStringLiteral("category-Games")).data().toString(),
                 QStringLiteral("Games (hidden)"));
    }

    void theEditorAddsAGroupThroughItsNamingSheet()
    {
        AppHarness harness;
        BudgetScreenWidget* screen = startWith(harness, marchBuilder().build());
        // The editor opens from the screen's menu, and the test polls for it because it appears
        // after the trigger.
        child<QToolButton>(screen, "budgetMenu")->menu()->findChild<QAction*>(QStringLiteral("editCategories"))->trigger();
        CategoriesEditorDialog* editor = nullptr;
        QTRY_VERIFY((editor = harness.openSheet<CategoriesEditorDialog>("categoriesEditor")));
        checkSheet(editor, QSize(520, 600));
        QAbstractItemModelTester tester(editor->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Each group in the editor's model has an "addCategory-" row, which is how the new group
        // is detected below.
        QVERIFY(editor->model()->identifierIndex(QStringLiteral("addCategory-Bills")).isValid());

        clickRow(editor->list(), editor->model()->find(CategoriesEditorModel::Kind::addGroup, std::nullopt));
        NameSheetDialog* naming = nullptr;
        QTRY_VERIFY((naming = editor->findChild<NameSheetDialog*>(QStringLiteral("nameSheet"))));
        checkSheet(naming, QSize(380, 200));
        QCOMPARE(naming->windowTitle(), QStringLiteral("New group"));
        auto* save = child<QPushButton>(naming, "saveName");
        // Saving stays disabled while the name is empty.
        QVERIFY(!save->isEnabled());
        QTest::keyClicks(child<QLineEdit>(naming, "nameField"), QStringLiteral(" Savings "));
        QVERIFY(save->isEnabled());
        QTest::mouseClick(save, Qt::LeftButton);
        // The surrounding spaces are trimmed, and the new group is appended as the last group.
        QCOMPARE(harness.store().budget().groups.back().name, std::string("Savings"));
        QTRY_VERIFY(editor->model()->identifierIndex(QStringLiteral("addCategory-Savings")).isValid());
        // The editor's naming state is cleared once the name has been saved.
        QVERIFY(!editor->editor().naming);

        // A category's menu hides it at once.
        const Uuid rent = categoryNamed(harness.store().budget(), "Rent");
        // The test takes ownership of the menu that menuFor returns, and unique_ptr deletes it at
        // the end of the scope.
        std::unique_ptr<QMenu> menu(editor->menuFor(editor->model()->find(CategoriesEditorModel::Kind::category, rent)));
        QVERIFY(menu);
        menuAction(menu.get(), QStringLiteral("Hide"))->trigger();
        // Hide changes the store during the trigger, with no confirmation step.
        QVERIFY(harness.store().budget().category(rent)->hidden);
        QCOMPARE(menu->findChildren<QMenu*>().size(), qsizetype(2)); // move to group, merge into
    }

    void renameInARowsMenuOpensTheNamingSheet()
    {
        AppHarness harness;
        startWith(harness, marchBuilder().build());
        // The editor is built and presented directly, so the row menu can be asked for without
        // going through the screen's menu.
        auto* editor = new CategoriesEditorDialog(harness.app->bridge(), &harness.window());
        editor->present();
        const Uuid bills = groupNamed(harness.store().budget(), "Bills");
        std::unique_ptr<QMenu> menu(editor->menuFor(editor->model()->find(CategoriesEditorModel::Kind::group, bills)));
        QVERIFY(menu);
        menuAction(menu.get(), QStringLiteral("Rename"))->trigger();
        NameSheetDialog* naming = nullptr;
        QTRY_VERIFY((naming = editor->findChild<NameSheetDialog*>(QStringLiteral("nameSheet"))));
        QTRY_VERIFY(naming->isVisible());
        QCOMPARE(naming->windowTitle(), QStringLiteral("Rename group"));
        auto* field = child<QLineEdit>(naming, "nameField");
        // Renaming prefills the field with the current name.
        QCOMPARE(field->text(), QStringLiteral("Bills"));
        field->clear();
        QTest::keyClicks(field, QStringLiteral("Monthly"));
        QTest::mouseClick(child<QPushButton>(naming, "saveName"), Qt::LeftButton);
        // The group is looked up again by its old id, which shows that renaming keeps the id.
        QCOMPARE(harness.store().budget().group(bills)->name, std::string("Monthly"));
        QTRY_VERIFY(!editor->editor().naming);
    }

    void aLongToAssignAmountShrinksToHalfItsSizeOnOneLine()
    {
        // A standalone card with no harness. It is 300 px wide, and that width bounds the text fit
        // checked at the end.
        ToAssignCardWidget card;
        card.resize(300, 160);
        ToAssignCard view;
        view.amountText = "$1.00";
        card.setView(view);
        auto* amount = child<QLabel>(&card, "toAssignAmount");
        // 34 px is the full size that a short amount keeps.
        QCOMPARE(amount->font().pixelSize(), 34);
        view.amountText = "-$9,223,372,036,854,775.81 and then some more";
        card.setView(view);
        // 17 px, half of 34, is the floor. Text still too long at that size stays on one line
        // instead of wrapping.
        QCOMPARE(amount->font().pixelSize(), 17);
        QVERIFY(!amount->wordWrap());
        view.amountText = "$123,456,789.00";
        card.setView(view);
        // An amount of middling length shrinks only as far as it needs to, to fit within the
        // card's width less 24 px (276 px here).
        QVERIFY(amount->font().pixelSize() > 17 && amount->font().pixelSize() <= 34);
        QVERIFY(QFontMetrics(amount->font()).horizontalAdvance(amount->text()) <= card.width() - 24);
    }

    void amountColumnsFitTheWidestAmountAndASelectedRowKeepsItsPillReadable()
    {
        // KWD amounts show three decimals, which matches amounts stored in thousandths:
        // 987'654'321'123 reads 987,654,321.123.
        BudgetBuilder b("KWD");
        b.account("Bank");
        b.category("Bills", "Rent");
        b.category("Bills", "Savings");
        b.line("Bank", dayOf(2025, 3, 1), 999'999'999'999, "To assign");
        b.assign(march, "Rent", 1'300'000);
        b.assign(march, "Savings", 987'654'321'123);
        AppHarness harness;
        BudgetScreenWidget* screen = startWith(harness, b.build());
        QTreeView* list = screen->list();
        const QModelIndex savings = screen->model()->identifierIndex(QStringLiteral("category-Savings"));
        const QString widest = savings.siblingAtColumn(BudgetListModel::availableColumn).data().toString();
        // Savings has no activity, so its available amount equals its assigned amount. A
        // non-breaking space joins the currency code to the number.
        QCOMPARE(widest, QStringLiteral("KWD\u00A0987,654,321.123"));
        const QFont pill = AvailablePill::fontFor(list->font());
        // The available column must fit the pill drawn around the widest amount, plus 8 px.
        QVERIFY(screen->amountColumnWidth(BudgetListModel::availableColumn) >=
                AvailablePill::sizeFor(widest, pill).width() + 8);
        // The assigned column, which has no pill, must fit the plain text width of the same
        // amount.
        QVERIFY(screen->amountColumnWidth(BudgetListModel::assignedColumn) >=
                list->fontMetrics().horizontalAdvance(widest));
        // The standard widths are the least a column takes.
        QCOMPARE(screen->amountColumnWidth(BudgetListModel::activityColumn), 110);

        // A selected row: the pill is filled with the highlighted text's colour, not the highlight's.
        const QModelIndex rent = screen->model()->identifierIndex(QStringLiteral("category-Rent"));
        list->setCurrentIndex(rent);
        QStyleOptionViewItem option;
        option.initFrom(list);
        // The delegate is painted straight into an image, with the state set to selected, on a
        // background already filled with the highlight colour.
        option.state |= QStyle::State_Selected;
        option.rect = QRect(0, 0, 140, 40);
        option.font = list->font();
        option.widget = list;
        QImage image(option.rect.size(), QImage::Format_ARGB32);
        image.fill(list->palette().color(QPalette::Highlight));
        {
            // The painter is scoped so that it ends, and finishes painting, before pixels are read
            // from the image.
            QPainter painter(&image);
            list->itemDelegate()->paint(&painter, option, rent.siblingAtColumn(BudgetListModel::availableColumn));
        }
        // This samples the point (129, 14) inside the 140×40 cell, within the pill to the right of
        // the centre. There it must show HighlightedText, not the highlight it was drawn over.
        const QColor fill = image.pixelColor(option.rect.right() - 10, option.rect.center().y() - 5);
        QCOMPARE(fill, list->palette().color(QPalette::HighlightedText));
    }

    // The arrow keys stop on the rows that read something: the card, the groups
    // and the categories; never on the month switcher's row or the column headings.
    void theArrowKeysWalkFromTheCardToTheCategoriesAndPassTheRowsThatDoNothing()
    {
        BudgetBuilder builder = marchBuilder();
        // Twenty extra categories make the list taller than the window, so the bottom row starts
        // scrolled away from the top.
        for (int n = 1; n <= 20; ++n)
            builder.category("Many", "Thing " + std::to_string(n));
        AppHarness harness;
        BudgetScreenWidget* screen = startWith(harness, builder.build());
        QVERIFY(QTest::qWaitForWindowActive(&harness.window()));
        QTreeView* list = screen->list();
        list->setFocus();
        const QModelIndex card = screen->model()->topIndex(BudgetListModel::Kind::card);
        using Kind = BudgetListModel::Kind;
        QList<Kind> passed;
        // Sends each key to whatever widget has focus, not to a fixed widget, so a key that moved
        // focus out of the list would be caught. After every press, it records the kind of the
        // current row.
        const auto press = [&](Qt::Key key, int times) {
            for (int i = 0; i < times; ++i) {
                QTest::keyClick(QApplication::focusWidget(), key);
                passed << screen->model()->kind(list->currentIndex().siblingAtColumn(0));
            }
        };

        // Up from the bottom stops on the card, outlined while the keyboard is on
        // it, and the list shows its top: the switcher's row above it too.
        list->setCurrentIndex(screen->model()->identifierIndex(QStringLiteral("category-Thing 20")));
        QVERIFY(list->verticalScrollBar()->value() > 0);
        // Thirty presses is more than the rows between Thing 20 and the card, so the card has to
        // be where the movement stops.
        press(Qt::Key_Up, 30);
        QCOMPARE(QApplication::focusWidget(), list);
        QCOMPARE(list->currentIndex().siblingAtColumn(0), card);
        QVERIFY(child<ToAssignCardWidget>(screen, "toAssignCard")->current());
        // The scroll value is 0 even though the card is not the first row: the switcher's row
        // above it is brought into view too.
        QCOMPARE(list->verticalScrollBar()->value(), 0);
        // And down again, past the headings, to the groups and categories.
        press(Qt::Key_Down, 3);
        QCOMPARE(QApplication::focusWidget(), list);
        QVERIFY(screen->model()->category(list->currentIndex()).has_value());
        QVERIFY(!child<ToAssignCardWidget>(screen, "toAssignCard")->current());
        // Since the kind is recorded after every press in both directions, the switcher or a
        // heading becoming current at any point would show up here.
        QVERIFY(!passed.contains(Kind::switcher));
        QVERIFY(!passed.contains(Kind::headings));
        QVERIFY(passed.contains(Kind::group));
    }

    void theEmptyStateOpensTheAddAccountSheet()
    {
        AppHarness harness;
        // No budget is written before start, so the screen shows its empty state with the
        // add-account button.
        harness.start();
        BudgetScreenWidget* screen = budgetScreen(harness);
        auto* add = child<QPushButton>(screen, "addAnAccount");
        QVERIFY(add);
        QTest::mouseClick(add, Qt::LeftButton);
        AddAccountSheetDialog* sheet = nullptr;
        QTRY_VERIFY((sheet = harness.openSheet<AddAccountSheetDialog>("addAccountSheet")));
        checkSheet(sheet, QSize(420, 380));
        // The screen's state is marked as adding an account while the sheet is open.
        QVERIFY(screen->screen().addingAccount);
        sheet->reject();
        // Rejecting the sheet clears the flag on a later pass of the event loop, not within
        // reject().
        QTRY_VERIFY(!screen->screen().addingAccount);
    }
};

// The test class is declared in this .cpp file with Q_OBJECT, so its moc output is included by the
// line after this one.
ZENTAVO_APP_TEST(BudgetScreenWidgetTest)
#include "BudgetScreenWidgetTest.moc"

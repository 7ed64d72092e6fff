// Sheets and the keyboard: a sheet opens active with the keyboard in its first
// field, and keeps the activation while it is open, also when the window under
// it is handed the focus (as a window manager does when a menu or another
// dialog closes, or when the window is first shown). Return presses the button
// that has the focus, else the sheet's one obvious action, and nothing in a
// sheet that has none.
#include "AppTest.h"
#include "AppHarness.h"
#include "ui/budget/MarchBudget.h"

#include "app/AddAccountSheetDialog.h"
#include "app/SegmentedControl.h"
#include "app/budget/CategoriesEditorDialog.h"
#include "app/budget/CategoriesEditorModel.h"
#include "app/budget/CategorySheetDialog.h"
#include "app/transactions/ImportViewDialog.h"
#include "app/transactions/ReconcileSheetDialog.h"
#include "app/transactions/TransactionEditorDialog.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTreeView>
#include <QWindow>

#include <algorithm>

using namespace zentavo;
using namespace zentavo::testing;

namespace {

// Hands the focus to `window` the way the window system does, and waits until
// the application has seen it arrive there (whatever happens next).
bool focusArrivesAt(QWidget& window)
{
    bool arrived = false;
    const QMetaObject::Connection watch =
        QObject::connect(qApp, &QGuiApplication::focusWindowChanged, [&](QWindow* focused) {
            arrived = arrived || focused == window.windowHandle();
        });
    window.activateWindow();
    const bool seen = QTest::qWaitFor([&] { return arrived; });
    QObject::disconnect(watch);
    return seen;
}

// The sheet is the active window and a control of its own has the keyboard.
bool hasTheKeyboard(const QDialog* sheet)
{
    const QWidget* focused = QApplication::focusWidget();
    return QApplication::activeWindow() == sheet && focused && sheet->isAncestorOf(focused);
}

// Waits until `sheet` has the keyboard, puts it on `control` and presses Return there.
void pressReturnIn(QDialog* sheet, QWidget* control)
{
    QTRY_VERIFY(hasTheKeyboard(sheet));
    control->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), control);
    QTest::keyClick(control, Qt::Key_Return);
}

// Replaces the field's text as typed.
void retype(QLineEdit* field, const QString& text)
{
    field->setFocus(Qt::TabFocusReason);
    field->selectAll();
    QTest::keyClicks(field, text);
}

// The March budget in the real window, which has the keyboard.
bool startOnMarch(AppHarness& harness)
{
    harness.writeBudget(marchBuilder().build());
    harness.start();
    return QTest::qWaitFor([&] { return QApplication::activeWindow() == &harness.window(); });
}

template <class T> T* opened(const AppHarness& harness, const char* name)
{
    T* sheet = nullptr;
    return QTest::qWaitFor([&] { return (sheet = harness.openSheet<T>(name)) != nullptr; }) ? sheet : nullptr;
}

} // namespace

class SheetTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { redirectSettings(); }

    void theAddAccountSheetOpensWithTheKeyboardInTheAccountName()
    {
        AppHarness harness;
        harness.start();
        harness.splitRoot()->addAccount();
        AddAccountSheetDialog* sheet = nullptr;
        QTRY_VERIFY((sheet = harness.openSheet<AddAccountSheetDialog>("addAccountSheet")));
        QTRY_VERIFY(hasTheKeyboard(sheet));
        auto* name = sheet->findChild<QLineEdit*>("accountName");
        QCOMPARE(QApplication::focusWidget(), name);
        QCOMPARE(sheet->firstField(), name);

        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Holiday fund"));
        QCOMPARE(name->text(), QStringLiteral("Holiday fund"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!harness.openSheet<AddAccountSheetDialog>("addAccountSheet"));
        QVERIFY(harness.store().budget().accounts.empty());
    }

    void aSheetOpenedFromAMenuTakesTheKeyboardBackFromTheWindow()
    {
        AppHarness harness;
        harness.start();
        QTRY_COMPARE(QApplication::activeWindow(), &harness.window());

        // File > New Transaction, chosen in the open menu.
        QAction* command = harness.action("newTransaction");
        QMenu* file = nullptr;
        for (QMenu* menu : harness.window().menuBar()->findChildren<QMenu*>())
            if (menu->actions().contains(command))
                file = menu;
        QVERIFY(file);
        file->popup(harness.window().mapToGlobal(QPoint(10, 10)));
        QTRY_VERIFY(file->isVisible());
        QTest::mouseClick(file, Qt::LeftButton, {}, file->actionGeometry(command).center());
        TransactionEditorDialog* editor = nullptr;
        QTRY_VERIFY((editor = harness.openSheet<TransactionEditorDialog>("transactionEditor")));
        QTRY_VERIFY(hasTheKeyboard(editor));

        // The focus handed to the window under it comes back to the sheet, and
        // the keys with it: Escape closes it.
        QVERIFY(focusArrivesAt(harness.window()));
        QTRY_VERIFY(hasTheKeyboard(editor));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!harness.ui().editor().has_value());
    }

    void aSheetOpenedRightAfterAnotherClosesKeepsTheKeyboard()
    {
        AppHarness harness;
        harness.start();
        harness.splitRoot()->addAccount();
        QPointer<AddAccountSheetDialog> first;
        QTRY_VERIFY((first = harness.openSheet<AddAccountSheetDialog>("addAccountSheet")));
        QTRY_VERIFY(hasTheKeyboard(first));

        first->reject();
        harness.ui().newTransaction();
        TransactionEditorDialog* editor = nullptr;
        QTRY_VERIFY((editor = harness.openSheet<TransactionEditorDialog>("transactionEditor")));
        // The window gets the focus back from the closed sheet after the new one took it.
        QVERIFY(focusArrivesAt(harness.window()));
        QTRY_VERIFY(hasTheKeyboard(editor));
        QTRY_VERIFY(first.isNull());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!harness.ui().editor().has_value());
    }

    void tabFromTheEditorsLastFieldReachesBothOfItsButtons()
    {
        AppHarness harness;
        harness.writeBudget(marchBuilder().build());
        harness.start();
        harness.ui().newTransaction();
        auto* editor = opened<TransactionEditorDialog>(harness, "transactionEditor");
        QVERIFY(editor);
        QTRY_VERIFY(hasTheKeyboard(editor));
        retype(child<QLineEdit>(editor, "amountField"), QStringLiteral("12")); // Save is enabled
        child<QComboBox>(editor, "repeatPicker")->setFocus(Qt::TabFocusReason);
        QSet<QWidget*> reached;
        for (int step = 0; step < 2; ++step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            reached.insert(QApplication::focusWidget());
        }
        QCOMPARE(reached, (QSet<QWidget*>{child<QPushButton>(editor, "saveTransaction"),
                                          child<QPushButton>(editor, "cancel")}));
    }

    // Return presses each sheet's own action, or nothing while it cannot act.

    void returnInTheCategorySheetSavesTheTargetThenPressesDone()
    {
        AppHarness harness;
        QVERIFY(startOnMarch(harness));
        const BudgetStore& store = harness.store();
        // The category sheet has three forms: Return in the target's amount saves the target.
        const Uuid power = categoryNamed(store.budget(), "Power");
        auto* category = new CategorySheetDialog(harness.app->bridge(), power, &harness.window());
        category->present();
        auto* kind = child<QComboBox>(category, "targetKind");
        kind->setCurrentIndex(kind->findText(QStringLiteral("Assign every month")));
        const std::int64_t revision = store.revision();
        pressReturnIn(category, kind);
        QCOMPARE(store.revision(), revision);
        retype(child<QLineEdit>(category, "targetField"), QStringLiteral("40"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(store.budget().category(power)->target.has_value());
        QCOMPARE(store.budget().category(power)->target->amount, 40'000);
        QVERIFY(category->isVisible());
        // Done has the focus: Return presses it.
        pressReturnIn(category, child<QPushButton>(category, "closeCategory"));
        QTRY_VERIFY(!category->isVisible());
    }

    void returnInTheAddAccountSheetAddsOnlyOnceItCan()
    {
        AppHarness harness;
        QVERIFY(startOnMarch(harness));
        const BudgetStore& store = harness.store();
        harness.splitRoot()->addAccount();
        auto* account = opened<AddAccountSheetDialog>(harness, "addAccountSheet");
        QVERIFY(account);
        retype(child<QLineEdit>(account, "accountName"), QStringLiteral("Wallet"));
        auto* balance = child<QLineEdit>(account, "accountBalance");
        retype(balance, QStringLiteral("lots"));
        const std::int64_t revision = store.revision();
        pressReturnIn(account, balance);
        QCOMPARE(store.revision(), revision);
        QVERIFY(account->isVisible());
        retype(balance, QStringLiteral("25"));
        QTest::keyClick(balance, Qt::Key_Return);
        QCOMPARE(store.budget().accounts.back().name, std::string("Wallet"));
        QTRY_VERIFY(!harness.openSheet<AddAccountSheetDialog>("addAccountSheet"));
    }

    // The transaction editor saves, also after the focus has passed over its other
    // buttons; Return on one of those presses that one.
    void returnInTheTransactionEditorSavesOrPressesTheFocusedButton()
    {
        AppHarness harness;
        QVERIFY(startOnMarch(harness));
        const BudgetStore& store = harness.store();
        harness.ui().newTransaction();
        auto* editor = opened<TransactionEditorDialog>(harness, "transactionEditor");
        QVERIFY(editor);
        retype(child<QLineEdit>(editor, "amountField"), QStringLiteral("12"));
        auto* type = child<SegmentedControl>(editor, "typePicker");
        type->segment(1)->click();
        pressReturnIn(editor, child<QPushButton>(editor, "addPart"));
        QCOMPARE(editor->editor().splits().size(), std::size_t(3));
        QVERIFY(editor->isVisible());
        type->segment(0)->click();
        child<QPushButton>(editor, "cancel")->setFocus(Qt::TabFocusReason);
        const std::size_t lines = store.budget().transactions.size();
        pressReturnIn(editor, child<QLineEdit>(editor, "memoField"));
        QCOMPARE(store.budget().transactions.size(), lines + 1);
        QCOMPARE(store.budget().transactions.back().amount, -12'000);
        QTRY_VERIFY(!harness.ui().editor().has_value());
    }

    // Nothing while the statement differs (no adjustment), Finish once it matches.
    void returnInTheReconcileSheetFinishesOnlyOnceTheStatementMatches()
    {
        AppHarness harness;
        QVERIFY(startOnMarch(harness));
        const BudgetStore& store = harness.store();
        auto* reconcile =
            ReconcileSheetDialog::present(harness.app->bridge(), &harness.window(), store.budget().accounts.front());
        auto* statement = child<QLineEdit>(reconcile, "statementField");
        retype(statement, QStringLiteral("5"));
        const std::int64_t revision = store.revision();
        pressReturnIn(reconcile, statement);
        QCOMPARE(store.revision(), revision);
        QVERIFY(reconcile->isVisible());
        retype(statement, QStringLiteral("0"));
        QTest::keyClick(statement, Qt::Key_Return);
        QCOMPARE(store.budget().accounts.front().lastReconciled, std::optional<Day>(harness.today));
        QTRY_VERIFY(!harness.openSheet<ReconcileSheetDialog>("reconcileSheet"));
    }

    // It opens on the file button, where Return chooses a file; in the columns,
    // Return imports.
    void returnInTheImportSheetChoosesAFileThenImports()
    {
        AppHarness harness;
        QVERIFY(startOnMarch(harness));
        const BudgetStore& store = harness.store();
        auto* import = ImportViewDialog::present(harness.app->bridge(), &harness.window(), store.budget().accounts.front());
        QTRY_VERIFY(hasTheKeyboard(import));
        QCOMPARE(QApplication::focusWidget(), child<QPushButton>(import, "chooseCSV"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(import->chooser());
        import->chooser()->reject();
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("march.csv"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Date,Description,Amount\n2025-03-06,Bakery,-3.20\n");
        file.close();
        import->openFile(path);
        pressReturnIn(import, child<QComboBox>(import, "dateColumn"));
        QCOMPARE(store.budget().transactions.back().payee, std::string("Bakery"));
        QTRY_VERIFY(!harness.openSheet<ImportViewDialog>("importSheet"));
    }

    // The groups editor has no default: Return on a row does what the row does and
    // leaves the editor open; its naming sheet saves.
    void returnInTheGroupsEditorActsOnTheRowAndItsNamingSheetSaves()
    {
        AppHarness harness;
        QVERIFY(startOnMarch(harness));
        const BudgetStore& store = harness.store();
        auto* groups = new CategoriesEditorDialog(harness.app->bridge(), &harness.window());
        groups->present();
        const Uuid bills = groupNamed(store.budget(), "Bills");
        groups->list()->setCurrentIndex(groups->model()->find(CategoriesEditorModel::Kind::addCategory, bills));
        pressReturnIn(groups, groups->list());
        NameSheetDialog* naming = nullptr;
        QTRY_VERIFY((naming = groups->findChild<NameSheetDialog*>(QStringLiteral("nameSheet"))));
        QVERIFY(groups->isVisible());
        QTRY_VERIFY(hasTheKeyboard(naming));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Water"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        const auto& categories = store.budget().categories;
        QVERIFY(std::any_of(categories.begin(), categories.end(), [&](const BudgetCategory& added) {
            return added.name == "Water" && added.groupID == bills;
        }));
        QTRY_VERIFY(!groups->editor().naming);
        QVERIFY(groups->isVisible());
        groups->reject();
    }
};

ZENTAVO_APP_TEST(SheetTest)
#include "SheetTest.moc"

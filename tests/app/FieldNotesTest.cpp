// What a screen reader is given beside a field, read through the accessibility
// layer as assistive technology reads it: the notes under fields as their
// descriptions, the parts of a split told apart, a date field's date as its
// value, and what an action did: a note that appears after it told once, as it
// appears, or the field the keyboard lands on, read with what it now holds.
#include "AppTest.h"
#include "AppHarness.h"
#include "AccessibleNews.h"
#include "AccessibleTree.h"
#include "ui/budget/MarchBudget.h"

#include "app/Accessibility.h"
#include "app/AddAccountSheetDialog.h"
#include "app/NavigationStack.h"
#include "app/budget/CategorySheetDialog.h"
#include "app/settings/SettingsScreenWidget.h"
#include "app/transactions/CategoryPickerWidget.h"
#include "app/transactions/ImportViewDialog.h"
#include "app/transactions/ReconcileSheetDialog.h"
#include "app/transactions/RegisterViewWidget.h"
#include "app/transactions/TransactionEditorDialog.h"
#include "app/SegmentedControl.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

using namespace zentavo;
using namespace zentavo::testing;

namespace {

// Whether `note`, on show, is shown anew as news (once the keyboard is back in
// its window) and then told once, reading `text`.
bool toldAnew(QWidget* note, ShowCounter& counter, int shownBefore, const QString& text)
{
    return QTest::qWaitFor([&] { return counter.shown > shownBefore; }) && note->isVisible() &&
           toldOfShowing(note, text) && !toldOfShowing(note, text);
}

// Starts the window on the March budget and opens the editor of a new
// transaction; null when it does not open.
TransactionEditorDialog* startWithANewTransaction(AppHarness& harness)
{
    harness.writeBudget(marchBuilder().build());
    harness.start();
    harness.ui().newTransaction();
    TransactionEditorDialog* editor = nullptr;
    const bool opened =
        QTest::qWaitFor([&] { return (editor = harness.openSheet<TransactionEditorDialog>("transactionEditor")); });
    return opened ? editor : nullptr;
}

} // namespace

class FieldNotesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        redirectSettings();
        // Before any screen is made: the layer then passes its news on to hear().
        QVERIFY(!QAccessible::installUpdateHandler(&hear));
    }

    // The notes under the add-account sheet's balance, the category sheet's
    // assign field and the reconcile sheet's fields are read with them, and
    // follow what the note shows.
    void theNotesUnderFieldsAreTheirDescriptions()
    {
        BudgetBuilder builder = marchBuilder();
        builder.account("Visa", AccountKind::creditCard);
        AppHarness harness;
        harness.writeBudget(builder.build());
        harness.start();

        harness.splitRoot()->addAccount();
        AddAccountSheetDialog* add = nullptr;
        QTRY_VERIFY((add = harness.openSheet<AddAccountSheetDialog>("addAccountSheet")));
        auto* balance = child<QLineEdit>(add, "accountBalance");
        QCOMPARE(descriptionOf(balance),
                 QStringLiteral("This balance is added to To assign, ready to give to categories."));
        auto* kind = child<QComboBox>(add, "accountType");
        kind->setCurrentIndex(kind->findText(QStringLiteral("Credit card")));
        QCOMPARE(descriptionOf(balance), QStringLiteral("A card's balance is debt you already have. It is not "
                                                        "budgeted again; cover it bit by bit in its payment "
                                                        "category."));
        add->reject();

        auto* category =
            new CategorySheetDialog(harness.app->bridge(), categoryNamed(harness.store().budget(), "Power"),
                                    &harness.window());
        category->present();
        auto* assign = child<QLineEdit>(category, "assignField");
        QCOMPARE(descriptionOf(assign), QStringLiteral("To assign now: $230.00"));
        assign->selectAll();
        QTest::keyClicks(assign, QStringLiteral("130"));
        QTest::keyClick(assign, Qt::Key_Return);
        QTRY_COMPARE(descriptionOf(assign), QStringLiteral("To assign now: $200.00"));
        category->accept();

        // The reconcile sheet's result, as typed, for a card with its owed switch
        // too; the statement's field, where the sheet opens, then reads the
        // cleared balance it is compared with.
        const Account visa = harness.store().budget().accounts.back();
        ReconcileSheetDialog* reconcile = ReconcileSheetDialog::present(harness.app->bridge(), &harness.window(), visa);
        auto* statement = child<QLineEdit>(reconcile, "statementField");
        auto* owed = child<QCheckBox>(reconcile, "statementOwed");
        QCOMPARE(descriptionOf(statement), QStringLiteral("Cleared balance in Zentavo $0.00."));
        struct Step {
            const char* typed;
            bool owed;
            const char* note;
            const char* statement;
        };
        for (const Step& step :
             {Step{"12", true, "Difference -$12.00", "Difference -$12.00. Cleared balance in Zentavo $0.00."},
              Step{"12", false, "Difference $12.00", "Difference $12.00. Cleared balance in Zentavo $0.00."},
              Step{"0", false, "Difference $0.00. They match.",
                   "Difference $0.00. They match. Cleared balance in Zentavo $0.00."}}) {
            statement->selectAll();
            QTest::keyClicks(statement, QString::fromLatin1(step.typed));
            owed->setChecked(step.owed);
            QCOMPARE(descriptionOf(statement), QString::fromLatin1(step.statement));
            QCOMPARE(descriptionOf(owed), QString::fromLatin1(step.note));
        }
        reconcile->reject();
    }

    // So are the editor's note under Repeat, the import sheet's notes beside
    // its file button (the file read, a failure, the guidance) and under its
    // columns (read where the keyboard comes to them), and the settings' notes
    // under Currency and Start over.
    void theNotesBesideRepeatTheImportAndTheSettingsAreTheirDescriptions()
    {
        AppHarness harness;
        TransactionEditorDialog* editor = startWithANewTransaction(harness);
        QVERIFY(editor);
        auto* repeat = child<QComboBox>(editor, "repeatPicker");
        QCOMPARE(descriptionOf(repeat), QString());
        repeat->setCurrentIndex(repeat->findText(QStringLiteral("Every month")));
        emit repeat->activated(repeat->currentIndex());
        QCOMPARE(descriptionOf(repeat), QStringLiteral("Written into the account today, then on each date as it comes."));
        child<SegmentedControl>(editor, "typePicker")->segment(1)->click();
        QCOMPARE(descriptionOf(repeat),
                 QStringLiteral("A split is saved once, on its date. Choose Category or Transfer to repeat it."));
        editor->reject();

        const QString guidance = QStringLiteral(
            "Download the statement from your bank's website as CSV. Columns are found by their names (date, "
            "description, amount, or debit and credit). Nothing leaves this device.");
        // Two imports of a line each: the second finds the columns the first remembered.
        QTemporaryDir folder;
        for (const auto& [line, columns] :
             {std::pair{"2025-03-02,Corner shop,-12.50",
                        QStringLiteral("The columns are remembered for the next import into this account.")},
              std::pair{"2025-03-06,Cinema,-9.00",
                        QStringLiteral("These columns were remembered from the last import into this account.")}}) {
            auto* sheet = ImportViewDialog::present(harness.app->bridge(), &harness.window(),
                                                    harness.store().budget().accounts.front());
            auto* choose = child<QPushButton>(sheet, "chooseCSV");
            QCOMPARE(descriptionOf(choose), guidance);
            sheet->openFile(folder.filePath(QStringLiteral("missing.csv")));
            QCOMPARE(descriptionOf(choose),
                     QStringLiteral("The file could not be read: No such file or directory ") + guidance);
            QFile statement(folder.filePath(QStringLiteral("march.csv")));
            QVERIFY(statement.open(QIODevice::WriteOnly));
            statement.write(QByteArray("Date,Description,Amount\n") + line);
            statement.close();
            sheet->openFile(statement.fileName());
            QCOMPARE(descriptionOf(choose), QStringLiteral("march.csv"));
            QCOMPARE(descriptionOf(child<QComboBox>(sheet, "dateColumn")), columns);
            child<QPushButton>(sheet, "doImport")->click();
            QTRY_VERIFY(!harness.openSheet<ImportViewDialog>("importSheet"));
        }

        auto* settings = harness.showSection<SettingsScreenWidget>(SidebarItem::settings());
        QVERIFY(settings);
        QCOMPARE(descriptionOf(child<QPushButton>(settings, "currencyLink")),
                 QStringLiteral("One currency for the whole budget. Amounts are not converted; there are no live "
                                "exchange rates."));
        QCOMPARE(descriptionOf(child<QPushButton>(settings, "startOverButton")),
                 QStringLiteral("The current budget is copied to the app's backups first."));
    }

    // Starting over is told as a restore is, with the keyboard back on its button.
    void startingOverIsToldWithTheKeyboardBackOnItsButton()
    {
        AppHarness harness;
        harness.writeBudget(marchBuilder().build());
        harness.start();
        auto* settings = harness.showSection<SettingsScreenWidget>(SidebarItem::settings());
        QVERIFY(settings);
        auto* button = child<QPushButton>(settings, "startOverButton");
        button->setFocus(Qt::TabFocusReason);
        QTest::keyClick(button, Qt::Key_Space);
        QPointer<QDialog> confirmation = settings->dialog();
        QVERIFY(confirmation);
        QTRY_VERIFY(confirmation->isVisible());
        child<QPushButton>(confirmation, "startOverConfirmationButton")->click();
        QTRY_VERIFY(!confirmation);
        QCOMPARE(harness.store().budget().name, std::string("My Budget"));
        harness.window().activateWindow(); // as the window system does
        QTRY_COMPARE(QApplication::focusWidget(), button);
        auto* note = child<QWidget>(settings, "settingsNote");
        const QString told = QStringLiteral(
            "Started over with a new, empty budget. The budget before it is kept in the app's backups.");
        QVERIFY(QTest::qWaitFor([&] { return toldOfShowing(note, told); }));
        QVERIFY(!toldOfShowing(note, told));
    }

    // The category sheet's actions leave the keyboard where the user goes on,
    // told what they did: covering the overspending and meeting the target give
    // the keyboard to "Assigned this month", heard with the amount it now holds
    // (the keyboard jumped to the next section as the button hid); a move and a
    // saved target keep it in their field and tell the outcome as it appears.
    void theCategorySheetsActionsTellTheirOutcomeWhereTheKeyboardIs()
    {
        AppHarness harness;
        harness.writeBudget(marchBuilder().build());
        harness.start();
        QVERIFY(QTest::qWaitForWindowActive(&harness.window()));
        auto* sheet = new CategorySheetDialog(harness.app->bridge(),
                                              categoryNamed(harness.store().budget(), "Power"), &harness.window());
        sheet->present();
        auto* assign = child<QLineEdit>(sheet, "assignField");
        QTRY_COMPARE(QApplication::focusWidget(), assign);
        QAccessibleInterface* assignNode = QAccessible::queryAccessibleInterface(assign);
        QStringList focused;
        QObject watching;
        connect(qApp, &QApplication::focusChanged, &watching, [&](QWidget*, QWidget* now) {
            focused << (now ? now->objectName() : QString());
        });
        const auto pressed = [&](const char* button) {
            auto* pressed = child<QPushButton>(sheet, button);
            pressed->setFocus(Qt::TabFocusReason);
            focused.clear();
            QTest::keyClick(pressed, Qt::Key_Space);
            return pressed;
        };

        // Power is $20.00 overspent.
        QPushButton* cover = pressed("coverOverspending");
        QTRY_VERIFY(!cover->isVisible());
        QCOMPARE(QApplication::focusWidget(), assign);
        QCOMPARE(focused, QStringList{"assignField"});
        QCOMPARE(assignNode->text(QAccessible::Value), QStringLiteral("120.00"));
        QCOMPARE(assignNode->text(QAccessible::Description), QStringLiteral("To assign now: $210.00"));

        // A move by Return in its amount, then by its button.
        auto* amount = child<QLineEdit>(sheet, "moveField");
        auto* moved = child<QLabel>(sheet, "moveNote");
        ShowCounter movesShown(moved);
        amount->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(amount, QStringLiteral("20"));
        QTest::keyClick(amount, Qt::Key_Return);
        QCOMPARE(amount->text(), QString());
        QVERIFY(toldAnew(moved, movesShown, 0, QStringLiteral("Moved $20.00 from Power to To assign.")));
        QCOMPARE(QApplication::focusWidget(), amount);
        QTest::keyClicks(amount, QStringLiteral("5"));
        const int shownBefore = movesShown.shown;
        pressed("moveButton");
        QVERIFY(toldAnew(moved, movesShown, shownBefore, QStringLiteral("Moved $5.00 from Power to To assign.")));
        QCOMPARE(QApplication::focusWidget(), amount);
        QCOMPARE(focused, QStringList{"moveField"});

        // A monthly target of $100.00, saved by Return: $5.00 more is needed.
        child<QComboBox>(sheet, "targetKind")->setCurrentIndex(1);
        auto* target = child<QLineEdit>(sheet, "targetField");
        auto* status = child<QLabel>(sheet, "targetStatus");
        ShowCounter statusShown(status);
        target->setFocus(Qt::TabFocusReason);
        target->clear();
        QTest::keyClicks(target, QStringLiteral("100"));
        QTest::keyClick(target, Qt::Key_Return);
        QVERIFY(toldAnew(status, statusShown, 0, QStringLiteral("$5.00 more needed this month")));
        QCOMPARE(QApplication::focusWidget(), target);

        QPushButton* meet = pressed("meetTarget");
        QTRY_VERIFY(!meet->isVisible());
        QCOMPARE(QApplication::focusWidget(), assign);
        QCOMPARE(focused, QStringList{"assignField"});
        QCOMPARE(assignNode->text(QAccessible::Value), QStringLiteral("100.00"));
        QCOMPARE(assignNode->text(QAccessible::Description), QStringLiteral("To assign now: $230.00"));
        sheet->accept();
    }

    // Reconciling and importing close their sheet with the keyboard back on
    // "Account", where they were opened; the register then tells what they did.
    void theRegisterTellsWhatReconcilingAndImportingDid()
    {
        AppHarness harness;
        harness.writeBudget(marchBuilder().build());
        harness.start();
        QVERIFY(QTest::qWaitForWindowActive(&harness.window()));
        auto* screen = harness.showSection<RegisterViewWidget>(
            SidebarItem::account(harness.store().budget().accounts.front().id));
        QVERIFY(screen);
        auto* note = child<QLabel>(screen, "registerNote");
        QVERIFY(note && note->isHidden());
        QTemporaryDir folder;
        const QString statement = folder.filePath(QStringLiteral("march.csv"));
        QFile file(statement);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Date,Description,Amount\n2025-03-06,Bakery,-3.20\n");
        file.close();

        const auto run = [&](const QString& entry) {
            screen->accountButton()->setFocus(Qt::TabFocusReason);
            for (QAction* action : screen->accountMenu()->actions())
                if (action->text() == entry)
                    action->trigger();
        };
        // Told once, after the sheet has gone, with the keyboard back on
        // "Account" (the window system gives it back; offscreen, the test does).
        const auto toldOnceBack = [&](QPointer<Sheet> sheet, const QString& text) {
            if (!QTest::qWaitFor([&] { return sheet.isNull(); }))
                return false;
            harness.window().activateWindow();
            return QTest::qWaitFor([&] { return QApplication::focusWidget() == screen->accountButton(); }) &&
                   QTest::qWaitFor([&] { return toldOfShowing(note, text); }) && !toldOfShowing(note, text);
        };

        // Nothing is cleared yet: a statement of $0.00 matches, and Return finishes.
        run(QStringLiteral("Reconcile"));
        QPointer<Sheet> sheet;
        QTRY_VERIFY((sheet = harness.openSheet<Sheet>("reconcileSheet")));
        auto* balance = child<QLineEdit>(sheet, "statementField");
        QTRY_COMPARE(QApplication::focusWidget(), balance);
        QTest::keyClicks(balance, QStringLiteral("0"));
        QTest::keyClick(balance, Qt::Key_Return);
        QVERIFY(toldOnceBack(sheet, QStringLiteral("Reconciled: the cleared lines are locked.")));

        run(QStringLiteral("Import bank statement (CSV)"));
        ImportViewDialog* import = nullptr;
        QTRY_VERIFY((import = harness.openSheet<ImportViewDialog>("importSheet")));
        import->openFile(statement);
        child<QPushButton>(import, "doImport")->click();
        QVERIFY(toldOnceBack(import, QStringLiteral("1 line imported.")));
    }

    // Each field of a split's part says which part it is, and the numbers
    // follow the parts as they are added and removed.
    void thePartsOfASplitSayWhichPartTheyAre()
    {
        AppHarness harness;
        TransactionEditorDialog* editor = startWithANewTransaction(harness);
        QVERIFY(editor);
        QTest::keyClicks(child<QLineEdit>(editor, "amountField"), QStringLiteral("100"));
        child<SegmentedControl>(editor, "typePicker")->segment(1)->click();
        QTRY_VERIFY(child<QWidget>(editor, "splitBlock")->isVisible());

        // What each part's fields read by name (the category's, whose choice
        // is its value, too).
        const auto partFields = [editor] {
            QStringList read;
            for (const AccessibleNode& node : accessibleTree(child<QWidget>(editor, "splitBlock")))
                if (!node.invisible && node.node->object() && node.node->object()->objectName() != "addPart" &&
                    (node.role == QAccessible::EditableText || node.role == QAccessible::Button ||
                     node.role == QAccessible::ComboBox))
                    read << node.name;
            return read;
        };
        const auto partOf = [](int part) {
            const QString title = QStringLiteral("Part %1").arg(part);
            return QStringList{title + ": Amount", title + ": Remove this part", title + ": Category",
                               title + ": Memo for this part"};
        };
        QCOMPARE(partFields(), partOf(1) + partOf(2));
        child<QPushButton>(editor, "addPart")->click();
        QTRY_COMPARE(partFields(), partOf(1) + partOf(2) + partOf(3));
        // The first part goes: the others move up, and so do their numbers.
        child<QToolButton>(editor, "removePart")->click();
        QTRY_COMPARE(partFields(), partOf(1) + partOf(2));
        QCOMPARE(editor->editor().splits().size(), 2u);
    }

    // A date field gives screen readers its date: as the value's text, as its
    // text, and as a value (yyyymmdd) that changes with the date, so that a
    // reader hears each new date rather than "0.0", and steps by days.
    void dateFieldsGiveTheirDateAsTheirValue()
    {
        AppHarness harness;
        TransactionEditorDialog* editor = startWithANewTransaction(harness);
        QVERIFY(editor);
        auto* field = child<QDateEdit>(editor, "datePicker");
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(field);
        QCOMPARE(node->role(), QAccessible::SpinBox);
        QCOMPARE(node->text(QAccessible::Name), QStringLiteral("Date"));
        QCOMPARE(node->text(QAccessible::Value), QStringLiteral("Mar 7, 2025"));
        QVERIFY(node->textInterface());
        QCOMPARE(node->textInterface()->text(0, node->textInterface()->characterCount()),
                 QStringLiteral("Mar 7, 2025"));
        QAccessibleValueInterface* value = node->valueInterface();
        QVERIFY(value);
        QCOMPARE(value->currentValue().toDouble(), 20250307.0);
        QCOMPARE(node->childCount(), 0);

        // A day later by the keyboard: the value moves with it.
        field->setFocus(Qt::TabFocusReason);
        field->setCurrentSection(QDateTimeEdit::DaySection);
        QTest::keyClick(field, Qt::Key_Up);
        QCOMPARE(editor->editor().date(), (Day{2025, 3, 8}));
        QCOMPARE(value->currentValue().toDouble(), 20250308.0);
        QCOMPARE(node->text(QAccessible::Value), QStringLiteral("Mar 8, 2025"));

        // A reader that sets the value sets the date; a step of one is a day,
        // over a month's and a year's end too, never a day that is none.
        value->setCurrentValue(20250401);
        QCOMPARE(editor->editor().date(), (Day{2025, 4, 1}));
        const double step = value->minimumStepSize().toDouble();
        const struct {
            double from, by;
            Day to;
        } steps[] = {{20250401, -step, Day{2025, 3, 31}},
                     {20250331, step, Day{2025, 4, 1}},
                     {20251231, step, Day{2026, 1, 1}},
                     {20260101, -step, Day{2025, 12, 31}},
                     {20250228, step, Day{2025, 3, 1}}};
        for (const auto& [from, by, to] : steps) {
            value->setCurrentValue(from);
            value->setCurrentValue(value->currentValue().toDouble() + by);
            QCOMPARE(editor->editor().date(), to);
        }
    }

    // "Saved." after a backup reaches a screen reader as a notification that
    // appears, each time, also when it reads as before, and only once the
    // keyboard is back on the window (news of the focus would cut it short).
    // Shown again with the settings, back from a page, it is no news.
    void theBackupsSavedNoteIsToldAsItAppears()
    {
        AppHarness harness;
        harness.writeBudget(marchBuilder().build());
        harness.start();
        auto* settings = harness.showSection<SettingsScreenWidget>(SidebarItem::settings());
        QVERIFY(settings);
        auto* note = child<QWidget>(settings, "settingsNote");
        auto* backup = child<QPushButton>(settings, "backupButton");
        const auto toldOfShowing = [note] { return ::toldOfShowing(note, QStringLiteral("Saved.")); };
        ShowCounter counter(note);
        QTemporaryDir out;
        for (int time = 1; time <= 2; ++time) {
            backup->setFocus();
            backup->click();
            auto* dialog = qobject_cast<QFileDialog*>(settings->dialog());
            QVERIFY(dialog);
            QVERIFY(QTest::qWaitForWindowActive(dialog)); // as when the user picks the file
            dialog->selectFile(out.filePath(QStringLiteral("backup %1.json").arg(time)));
            static_cast<QDialog*>(dialog)->accept();
            const int shownBefore = counter.shown;
            QVERIFY(note->isVisible());
            QVERIFY(!toldOfShowing()); // the keyboard is not back yet
            QTRY_VERIFY(counter.shown > shownBefore); // shown anew once it is
            QCOMPARE(QApplication::focusWidget(), backup);
            QVERIFY(toldOfShowing());
            QVERIFY(!toldOfShowing()); // told once
        }
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(note);
        QCOMPARE(node->role(), QAccessible::Notification);
        QCOMPARE(node->text(QAccessible::Name), QStringLiteral("Saved."));

        // Back from a page, the note shows again with the settings, as no news.
        heard().clear();
        child<QPushButton>(settings, "currencyLink")->click();
        QTRY_VERIFY(!note->isVisible());
        settings->pages()->pop();
        QTRY_VERIFY(note->isVisible());
        QVERIFY(!toldOfShowing());

        // A backup that is cancelled brings no news.
        backup->click();
        settings->dialog()->reject();
        QCoreApplication::processEvents();
        QVERIFY(!toldOfShowing());
    }

    // A note waiting for the keyboard to come back to its window is told once,
    // even when the focus moves on at once from where it lands.
    void aWaitingNoteIsToldOnceHoweverOftenTheFocusMovesFirst()
    {
        AppHarness harness;
        harness.writeBudget(marchBuilder().build());
        harness.start();
        auto* settings = harness.showSection<SettingsScreenWidget>(SidebarItem::settings());
        QVERIFY(settings);
        QVERIFY(QTest::qWaitForWindowActive(&harness.window()));
        child<QPushButton>(settings, "backupButton")->setFocus();
        auto* restore = child<QPushButton>(settings, "restoreButton");
        auto* note = child<QLabel>(settings, "settingsNote");
        note->setText(QStringLiteral("Saved."));
        note->show();

        // Another window has the keyboard when the note is to be told.
        QWidget elsewhere;
        elsewhere.show();
        elsewhere.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&elsewhere));
        ShowCounter counter(note);
        announce(note);
        QCoreApplication::processEvents();
        QCOMPARE(counter.shown, 0);

        // Back in the window, the keyboard lands on Back up and goes straight on to Restore.
        const QMetaObject::Connection onwards =
            connect(qApp, &QApplication::focusChanged, restore, [restore](QWidget*, QWidget* now) {
                if (now && now != restore)
                    restore->setFocus();
            });
        harness.window().activateWindow();
        QTRY_COMPARE(QApplication::focusWidget(), restore);
        disconnect(onwards);
        QTRY_COMPARE(counter.shown, 1);
        QCoreApplication::processEvents();
        QCOMPARE(counter.shown, 1);
    }
};

ZENTAVO_APP_TEST(FieldNotesTest)
#include "FieldNotesTest.moc"

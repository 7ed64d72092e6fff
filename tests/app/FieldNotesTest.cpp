// What a screen reader is given beside a field, read through the accessibility
// layer as assistive technology reads it: the notes under fields as their
// descriptions, the parts of a split told apart, a date field's date as its
// value, and a note that appears after an action told as it appears.
#include "AppTest.h"
#include "AppHarness.h"
#include "AccessibleNews.h"
#include "AccessibleTree.h"
#include "ui/budget/MarchBudget.h"

#include "app/AddAccountSheetDialog.h"
#include "app/NavigationStack.h"
#include "app/budget/CategorySheetDialog.h"
#include "app/settings/SettingsScreenWidget.h"
#include "app/transactions/CategoryPickerWidget.h"
#include "app/transactions/ReconcileSheetDialog.h"
#include "app/transactions/TransactionEditorDialog.h"
#include "app/SegmentedControl.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

using namespace zentavo;
using namespace zentavo::testing;

namespace {

// Counts the times a widget is shown.
class ShowCounter : public QObject {
public:
    explicit ShowCounter(QWidget* widget) { widget->installEventFilter(this); }
    int shown = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        shown += event->type() == QEvent::Show;
        return false;
    }
};

QString descriptionOf(QWidget* widget)
{
    return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Description);
}

// Starts the window on the March budget and opens the editor of a new
// transaction; null when it does not open.
TransactionEditorDialog* newTransaction(AppHarness& harness)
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

        // The reconcile sheet's result, as typed, for a card with its owed switch too.
        const Account visa = harness.store().budget().accounts.back();
        ReconcileSheetDialog* reconcile = ReconcileSheetDialog::present(harness.app->bridge(), &harness.window(), visa);
        auto* statement = child<QLineEdit>(reconcile, "statementField");
        auto* owed = child<QCheckBox>(reconcile, "statementOwed");
        struct Step {
            const char* typed;
            bool owed;
            const char* note;
        };
        for (const Step& step : {Step{"12", true, "Difference -$12.00"}, Step{"12", false, "Difference $12.00"},
                                 Step{"0", false, "Difference $0.00. They match."}}) {
            statement->selectAll();
            QTest::keyClicks(statement, QString::fromLatin1(step.typed));
            owed->setChecked(step.owed);
            QCOMPARE(descriptionOf(statement), QString::fromLatin1(step.note));
            QCOMPARE(descriptionOf(owed), QString::fromLatin1(step.note));
        }
        reconcile->reject();
    }

    // Each field of a split's part says which part it is, and the numbers
    // follow the parts as they are added and removed.
    void thePartsOfASplitSayWhichPartTheyAre()
    {
        AppHarness harness;
        TransactionEditorDialog* editor = newTransaction(harness);
        QVERIFY(editor);
        QTest::keyClicks(child<QLineEdit>(editor, "amountField"), QStringLiteral("100"));
        child<SegmentedControl>(editor, "typePicker")->segment(1)->click();
        QTRY_VERIFY(child<QWidget>(editor, "splitBlock")->isVisible());

        // What each part's fields read, by name, or for the category (whose
        // name is the category it shows) by description.
        const auto partFields = [editor] {
            QStringList read;
            for (const AccessibleNode& node : accessibleTree(child<QWidget>(editor, "splitBlock")))
                if (!node.invisible && node.node->object() && node.node->object()->objectName() != "addPart" &&
                    (node.role == QAccessible::EditableText || node.role == QAccessible::Button ||
                     node.role == QAccessible::ComboBox))
                    read << (node.role == QAccessible::ComboBox ? node.node->text(QAccessible::Description)
                                                                 : node.name);
            return read;
        };
        const auto partOf = [](int part) {
            const QString title = QStringLiteral("Part %1").arg(part);
            return QStringList{title + ": Amount", title + ": Remove this part", title, title + ": Memo for this part"};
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
        TransactionEditorDialog* editor = newTransaction(harness);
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
        // Offscreen Qt tells the layer nothing of its own: told here as Qt tells a
        // screen reader of the note's appearance; whether the layer passes it on.
        const auto toldOfShowing = [note] {
            heard().clear();
            QAccessibleEvent shown(note, QAccessible::ObjectShow);
            tellAsQtDoes(shown);
            return heard().size() == 1 && heard()[0].type == QAccessible::ObjectShow
                && heard()[0].name == QStringLiteral("Saved.");
        };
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
};

ZENTAVO_APP_TEST(FieldNotesTest)
#include "FieldNotesTest.moc"

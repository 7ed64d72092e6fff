// The transaction editor's sheet in the real window: its controls, a save and a
// delete reaching the store, the payee suggestions and the lock cover.
#include "AppTest.h"
#include "AppHarness.h"

#include "app/LockCover.h"
#include "app/RootView.h"
#include "app/transactions/CategoryPickerWidget.h"
#include "app/SegmentedControl.h"
#include "app/transactions/EditorControls.h"
#include "app/transactions/TransactionEditorDialog.h"
#include "support/ScreenFixture.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>

using namespace zentavo;
using namespace zentavo::testing;

namespace {

// The fixture for the editor: two accounts, Groceries and Fun under Everyday, and three spends.
// Corner Market appears twice in Groceries and Cinema once in Fun. The payee suggestions and the
// category each payee brings back come from these lines.
struct Started {
    BudgetBuilder b;
    AppHarness harness;

    Started()
    {
        b.account("Checking");
        b.account("Savings", AccountKind::savings);
        b.category("Everyday", "Groceries");
        b.category("Everyday", "Fun");
        b.line("Checking", {2025, 3, 1}, -20'000, "Groceries", "Corner Market");
        b.line("Checking", {2025, 3, 2}, -20'000, "Groceries", "Corner Market");
        b.line("Checking", {2025, 3, 3}, -8'000, "Fun", "Cinema");
        harness.writeBudget(b.build());
        harness.start();
    }

    // Puts the request into the UI state and waits for the sheet named transactionEditor. It is
    // wrapped in a void lambda for QTRY_VERIFY and gives null on timeout.
    TransactionEditorDialog* open(EditorRequest request)
    {
        harness.ui().setEditor(std::move(request));
        TransactionEditorDialog* sheet = nullptr;
        [&] { QTRY_VERIFY((sheet = harness.openSheet<TransactionEditorDialog>("transactionEditor"))); }();
        return sheet;
    }
};

} // namespace

class TransactionEditorDialogTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { redirectSettings(); }

    void theSheetIsWindowModalAtItsSizeWithItsControlsAndTheLockCover()
    {
        Started s;
        TransactionEditorDialog* sheet = s.open(EditorRequest::newTransaction());
        QVERIFY(sheet);
        QCOMPARE(sheet->windowModality(), Qt::WindowModal);
        // Opened at its minimum size, which is 540 by 680.
        QCOMPARE(sheet->size(), QSize(540, 680));
        QCOMPARE(sheet->minimumSize(), QSize(540, 680));
        QVERIFY(sheet->findChild<LockCover*>());
        QCOMPARE(child<QLabel>(sheet, "editorTitle")->text(), QStringLiteral("New transaction"));
        for (const char* name : {"directionPicker", "amountField", "payeeField", "accountPicker", "typePicker",
                                 "categoryPicker", "datePicker", "memoField", "clearedToggle", "repeatPicker",
                                 "saveTransaction", "cancel"}) {
            QWidget* control = child<QWidget>(sheet, name);
            // Every listed control must be visible and have an accessible name; a failure names
            // the control.
            QVERIFY2(control && control->isVisible(), name);
            QVERIFY2(!control->accessibleName().isEmpty(), name);
        }
        auto* category = child<QComboBox>(sheet, "categoryPicker");
        QStringList rows;
        for (int i = 0; i < category->count(); ++i)
            rows << category->itemText(i);
        // The two special rows come first. Then each group is a header followed by its categories.
        // A new line starts on "Needs a category".
        QCOMPARE(rows, (QStringList{QStringLiteral("Needs a category"), QStringLiteral("To assign (income)"),
                                    QStringLiteral("Everyday"), QStringLiteral("Groceries"), QStringLiteral("Fun")}));
        QCOMPARE(category->currentIndex(), 0);
        // Row 2, the Everyday header, is not enabled, so it cannot be chosen as a category.
        QVERIFY(!(category->model()->flags(category->model()->index(2, 0)) & Qt::ItemIsEnabled)); // a header
        // For a new line, Delete is hidden, the end toggle waits for a repeat to be chosen, no
        // problem is shown and Save is off until there is an amount.
        QVERIFY(!child<QWidget>(sheet, "deleteTransaction")->isVisible());
        QVERIFY(!child<QWidget>(sheet, "endsToggle")->isVisible());
        QVERIFY(!child<QWidget>(sheet, "problemLine")->isVisible());
        QVERIFY(!child<QPushButton>(sheet, "saveTransaction")->isEnabled());

        // Engaging the lock covers the open sheet, and the amount field is hidden under the cover.
        s.harness.preferences.setLockEnabled(true);
        s.harness.lock().engageAtStart();
        QTRY_VERIFY(sheet->findChild<LockCover*>()->covered());
        QVERIFY(!child<QWidget>(sheet, "amountField")->isVisible());
    }

    void typingAndSavingAddsTheLineAndClosesTheSheet()
    {
        Started s;
        TransactionEditorDialog* sheet = s.open(EditorRequest::newTransaction());
        QVERIFY(sheet);
        // 12.50 is stored as -12,500: 1,000 units to the dollar, and negative for money going out.
        QTest::keyClicks(child<QLineEdit>(sheet, "amountField"), QStringLiteral("12.50"));
        QTest::keyClicks(child<QLineEdit>(sheet, "payeeField"), QStringLiteral("Cinema"));
        auto* category = child<CategoryPickerWidget>(sheet, "categoryPicker");
        // Typing a payee seen before takes that payee's category: Cinema's earlier line was in
        // Fun.
        QCOMPARE(category->currentText(), QStringLiteral("Fun")); // the payee memory
        auto* save = child<QPushButton>(sheet, "saveTransaction");
        QVERIFY(save->isEnabled());
        save->click();
        // The sheet closes by clearing the UI's editor request.
        QTRY_VERIFY(!s.harness.ui().editor().has_value());
        const Transaction& line = s.harness.store().budget().transactions.back();
        QCOMPARE(line.amount, Amount(-12'500));
        QCOMPARE(line.payee, std::string("Cinema"));
        QCOMPARE(line.categoryID, std::optional<Uuid>(s.b["Fun"]));
    }

    void aSplitIsDrawnPartByPartAndSaved()
    {
        Started s;
        TransactionEditorDialog* sheet = s.open(EditorRequest::newTransaction());
        QVERIFY(sheet);
        QTest::keyClicks(child<QLineEdit>(sheet, "amountField"), QStringLiteral("100"));
        // Segment 1 is Split. It starts with two parts, the first holding the whole 100.00 and the
        // second empty, so the problem line asks for every amount. Repeat is turned off for a
        // split.
        child<SegmentedControl>(sheet, "typePicker")->segment(1)->click();
        QCOMPARE(child<QLabel>(sheet, "problemLine")->text(), QStringLiteral("Type an amount in every part."));
        QVERIFY(!child<QComboBox>(sheet, "repeatPicker")->isEnabled());
        // Only visible fields count, because part widgets that have been removed may still be
        // children.
        auto amounts = [sheet] {
            QList<QLineEdit*> shown;
            for (QLineEdit* field : sheet->findChildren<QLineEdit*>(QStringLiteral("splitAmount")))
                if (field->isVisible())
                    shown << field;
            return shown;
        };
        QTRY_COMPARE(amounts().size(), 2);
        QCOMPARE(amounts()[0]->text(), QStringLiteral("100.00"));
        amounts()[0]->clear();
        QTest::keyClicks(amounts()[0], QStringLiteral("70"));
        // Adding a part fills it with what is still unsplit: 100 - 70 = 30.00.
        child<QPushButton>(sheet, "addPart")->click();
        QTRY_COMPARE(amounts().size(), 3);
        QCOMPARE(amounts()[2]->text(), QStringLiteral("30.00"));
        // The empty second part goes with its own remove button.
        QList<QToolButton*> removes;
        for (QToolButton* button : sheet->findChildren<QToolButton*>(QStringLiteral("removePart")))
            if (button->isVisible())
                removes << button;
        removes[1]->click();
        QTRY_COMPARE(amounts().size(), 2);
        // With 70 and 30 the parts match the total, so the problem line hides.
        QVERIFY(!child<QLabel>(sheet, "problemLine")->isVisible());
        child<QPushButton>(sheet, "saveTransaction")->click();
        QTRY_VERIFY(!s.harness.ui().editor().has_value());
        const Transaction& line = s.harness.store().budget().transactions.back();
        QCOMPARE(line.splits.size(), std::size_t(2));
        // The second saved part is the 30.00, stored as an outflow of 30,000 units.
        QCOMPARE(line.splits[1].amount, Amount(-30'000));
    }

    void aSuggestionButtonTakesNoFocusAndFillsThePayee()
    {
        Started s;
        TransactionEditorDialog* sheet = s.open(EditorRequest::newTransaction());
        QVERIFY(sheet);
        // The window has to be active for the focus to land in the payee field.
        sheet->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(sheet));
        auto* payee = child<QLineEdit>(sheet, "payeeField");
        payee->setFocus(Qt::MouseFocusReason);
        QTRY_VERIFY(payee->hasFocus());
        auto* strip = child<SuggestionStrip>(sheet, "payeeSuggestions");
        QTRY_VERIFY(strip->isVisible());
        // With an empty payee, the strip lists the fixture's payees; typing "ci" narrows it to
        // Cinema.
        QCOMPARE(strip->suggestions(), (QStringList{QStringLiteral("Corner Market"), QStringLiteral("Cinema")}));
        QTest::keyClicks(payee, QStringLiteral("ci"));
        QTRY_COMPARE(strip->suggestions(), QStringList{QStringLiteral("Cinema")});
        QPushButton* button = nullptr;
        for (QPushButton* candidate : strip->findChildren<QPushButton*>())
            if (candidate->isVisible())
                button = candidate;
        QVERIFY(button);
        // The button takes no focus, so a click leaves the focus on the payee field while the pick
        // fills the payee, hides the strip and brings back Cinema's category, Fun.
        QCOMPARE(button->focusPolicy(), Qt::NoFocus);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(payee->text(), QStringLiteral("Cinema"));
        QVERIFY(!strip->isVisible());
        QCOMPARE(child<CategoryPickerWidget>(sheet, "categoryPicker")->currentText(), QStringLiteral("Fun"));
    }

    // The sheet used to open with the focus on its first control, the direction.
    void theAmountHasTheFocusWhenTheEditorOpens()
    {
        Started s;
        // A copy of the first line in the store, so the same focus check runs for editing as for a
        // new line.
        const Transaction line = s.harness.store().budget().transactions.front();
        for (const EditorRequest& request : {EditorRequest::newTransaction(), EditorRequest::edit(line)}) {
            TransactionEditorDialog* sheet = s.open(request);
            QVERIFY(sheet);
            QVERIFY(QTest::qWaitForWindowActive(sheet));
            QTRY_COMPARE(QApplication::focusWidget(), child<QWidget>(sheet, "amountField"));
            // Rejecting clears the request, so the next pass opens a fresh sheet.
            sheet->reject();
            QTRY_VERIFY(!s.harness.ui().editor().has_value());
        }
    }

    // The suggestions used to be out of the keyboard's reach.
    void theSuggestionsAreReachedFromThePayeeWithTheArrowKeysAndSpokenByName()
    {
        Started s;
        TransactionEditorDialog* sheet = s.open(EditorRequest::newTransaction());
        QVERIFY(sheet);
        QVERIFY(QTest::qWaitForWindowActive(sheet));
        // Save is enabled, so the Return check below shows that Return picks a suggestion instead
        // of saving.
        QTest::keyClicks(child<QLineEdit>(sheet, "amountField"), QStringLiteral("9")); // Save is on
        auto* payee = child<QLineEdit>(sheet, "payeeField");
        payee->setFocus(Qt::TabFocusReason);
        auto* strip = child<SuggestionStrip>(sheet, "payeeSuggestions");
        QTRY_VERIFY(strip->isVisible());
        QVERIFY(!payee->accessibleDescription().isEmpty());
        // What a screen reader is told of the control that has the focus.
        const auto spoken = [] {
            QAccessibleInterface* focused = QAccessible::queryAccessibleInterface(QApplication::focusWidget());
            return focused && focused->state().focused ? focused->text(QAccessible::Name) : QString();
        };

        // Down moves into the strip's first item, yet the editor still counts the payee as
        // focused, so the strip stays open.
        QTest::keyClick(payee, Qt::Key_Down);
        QCOMPARE(spoken(), QStringLiteral("Corner Market"));
        QVERIFY(strip->isVisible()); // moving into the strip is no leaving of the payee
        QVERIFY(sheet->editor().payeeFocused());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QCOMPARE(spoken(), QStringLiteral("Cinema"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right); // the last stays
        QCOMPARE(spoken(), QStringLiteral("Cinema"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
        QCOMPARE(spoken(), QStringLiteral("Corner Market"));
        // Escape, Up and Backtab each go back to the payee with the strip still shown. Down then
        // starts again at item 0.
        for (Qt::Key back : {Qt::Key_Escape, Qt::Key_Up, Qt::Key_Backtab}) {
            QTest::keyClick(QApplication::focusWidget(), back);
            QCOMPARE(QApplication::focusWidget(), payee);
            QVERIFY(strip->isVisible());
            QVERIFY(sheet->isVisible()); // Escape did not cancel the sheet
            QTest::keyClick(payee, Qt::Key_Down);
            QCOMPARE(strip->current(), 0);
        }
        // A change of the budget that changes the list leaves the keyboard in it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        const Uuid checking = s.b["Checking"];
        s.harness.store().change([checking](Budget& budget) {
            Transaction line;
            line.accountID = checking;
            line.date = {2025, 3, 4};
            line.payee = "Bakery";
            line.amount = -3'000;
            budget.addTransaction(line);
        });
        QTRY_COMPARE(strip->suggestions().size(), 3);
        QCOMPARE(strip->current(), 1);
        QVERIFY(strip->isVisible());
        QVERIFY(sheet->editor().payeeFocused());

        // Tab goes on as from the field; the strip goes with the payee's focus.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), child<QWidget>(sheet, "accountPicker"));
        QVERIFY(!strip->isVisible());
        QVERIFY(!sheet->editor().payeeFocused());

        // Return picks, as a click does, and does not save.
        payee->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(strip->isVisible());
        QTest::keyClick(payee, Qt::Key_Down);
        // Bakery's place in the list is not fixed, so the loop steps right until Cinema is
        // reached. It is bounded by the last index.
        while (spoken() != QStringLiteral("Cinema") && strip->current() < strip->suggestions().size() - 1)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(payee->text(), QStringLiteral("Cinema"));
        QCOMPARE(child<CategoryPickerWidget>(sheet, "categoryPicker")->currentText(), QStringLiteral("Fun"));
        QVERIFY(!strip->isVisible());
        QCOMPARE(QApplication::focusWidget(), child<QWidget>(sheet, "accountPicker"));
        QVERIFY(sheet->isVisible());
        // Four lines: the three from the fixture and Bakery, but no new one from the editor.
        QCOMPARE(s.harness.store().budget().transactions.size(), std::size_t(4)); // no save

        // And Space.
        payee->setFocus(Qt::TabFocusReason);
        // The payee is emptied, then "co" leaves only Corner Market, which Space picks; that
        // brings back Groceries.
        payee->selectAll();
        QTest::keyClick(payee, Qt::Key_Backspace);
        QTest::keyClicks(payee, QStringLiteral("co"));
        QTRY_COMPARE(strip->suggestions(), QStringList{QStringLiteral("Corner Market")});
        QTest::keyClick(payee, Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(payee->text(), QStringLiteral("Corner Market"));
        QCOMPARE(child<CategoryPickerWidget>(sheet, "categoryPicker")->currentText(), QStringLiteral("Groceries"));
        QVERIFY(!strip->isVisible());
    }

    void aSplitsRestIsSpokenWithItsAmountAndEachPartsMemoIsNamed()
    {
        Started s;
        TransactionEditorDialog* sheet = s.open(EditorRequest::newTransaction());
        QVERIFY(sheet);
        QTest::keyClicks(child<QLineEdit>(sheet, "amountField"), QStringLiteral("100"));
        // Split again: the first part holds the whole 100, so nothing is left, and the label says
        // $0.00.
        child<SegmentedControl>(sheet, "typePicker")->segment(1)->click();
        auto* left = child<QLabel>(sheet, "leftToSplit");
        QCOMPARE(left->accessibleName(), QStringLiteral("Left to split: $0.00"));
        QLineEdit* first = nullptr;
        QTRY_VERIFY((first = child<QLineEdit>(sheet, "splitAmount")) && first->isVisible());
        first->clear();
        QTest::keyClicks(first, QStringLiteral("60"));
        // 100 - 60 = 40 is still unsplit. It is shown negative, like the outflow itself.
        QCOMPARE(left->text(), QStringLiteral("-$40.00"));
        QCOMPARE(left->accessibleName(), QStringLiteral("Left to split: -$40.00"));

        int part = 0;
        // Only visible memo fields are counted. Each one must be named after its part number and
        // have a visible form label with the plain text.
        for (QLineEdit* memo : sheet->findChildren<QLineEdit*>(QStringLiteral("partMemo"))) {
            if (!memo->isVisible())
                continue;
            // Named with the part it belongs to; its label reads as shown.
            QCOMPARE(memo->accessibleName(), QStringLiteral("Part %1: Memo for this part").arg(++part));
            auto* form = qobject_cast<QFormLayout*>(memo->parentWidget()->layout());
            QVERIFY(form);
            QCOMPARE(qobject_cast<QLabel*>(form->labelForField(memo))->text(), QStringLiteral("Memo for this part"));
        }
        QCOMPARE(part, 2);
    }

    // Split used to set the repeat to "Never": back on Category, a schedule the
    // user had chosen was saved as a one-off line.
    void aSplitShowsTheChosenRepeatGreyedAndGivesItBack()
    {
        Started s;
        TransactionEditorDialog* sheet = s.open(EditorRequest::newTransaction());
        QVERIFY(sheet);
        QTest::keyClicks(child<QLineEdit>(sheet, "amountField"), QStringLiteral("100"));
        auto* repeat = child<QComboBox>(sheet, "repeatPicker");
        repeat->setCurrentIndex(repeat->findText(QStringLiteral("Every month")));
        // setCurrentIndex does not emit activated, so the signal is emitted by hand, as a user's
        // pick would. That makes the end toggle appear.
        emit repeat->activated(repeat->currentIndex());
        auto* ends = child<QCheckBox>(sheet, "endsToggle");
        QVERIFY(ends->isVisible());
        ends->click();
        auto* type = child<SegmentedControl>(sheet, "typePicker");
        // In Split mode the monthly repeat and the ticked end toggle are kept but greyed out, and
        // a note says why.
        type->segment(1)->click();
        QCOMPARE(repeat->currentText(), QStringLiteral("Every month"));
        QVERIFY(!repeat->isEnabled());
        QVERIFY(ends->isVisible() && !ends->isEnabled() && ends->isChecked());
        QVERIFY(!child<QWidget>(sheet, "lastDatePicker")->isEnabled());
        QCOMPARE(child<QLabel>(sheet, "scheduleNote")->text(),
                 QStringLiteral("A split is saved once, on its date. Choose Category or Transfer to repeat it."));

        // Back on Category, the same repeat is active again, so saving makes one monthly schedule.
        type->segment(0)->click();
        QCOMPARE(repeat->currentText(), QStringLiteral("Every month"));
        QVERIFY(repeat->isEnabled() && ends->isEnabled());
        QCOMPARE(child<QLabel>(sheet, "scheduleNote")->text(),
                 QStringLiteral("Written into the account today, then on each date as it comes."));
        child<QPushButton>(sheet, "saveTransaction")->click();
        QTRY_VERIFY(!s.harness.ui().editor().has_value());
        QCOMPARE(s.harness.store().budget().scheduled.size(), std::size_t(1));
        QCOMPARE(s.harness.store().budget().scheduled[0].frequency, Frequency::monthly);
    }

    // The editor's dates used to follow Qt's default locale ("7 Mar 2025"), apart
    // from the add-account sheet's short date and the register's day.
    void theDatesReadAsTheRegisterWritesADay()
    {
        Started s;
        TransactionEditorDialog* sheet = s.open(EditorRequest::newTransaction());
        QVERIFY(sheet);
        // A new line starts on the harness's today, and its last date is one year later.
        QCOMPARE(child<QDateEdit>(sheet, "datePicker")->text(), QStringLiteral("Mar 7, 2025"));
        QCOMPARE(child<QDateEdit>(sheet, "lastDatePicker")->text(), QStringLiteral("Mar 7, 2026"));
    }

    void deletingAsksFirstInAWindowModalBox()
    {
        Started s;
        const Transaction line = s.harness.store().budget().transactions.front();
        // Editing the first line shows the edit title and a visible Delete.
        TransactionEditorDialog* sheet = s.open(EditorRequest::edit(line));
        QVERIFY(sheet);
        QCOMPARE(child<QLabel>(sheet, "editorTitle")->text(), QStringLiteral("Edit transaction"));
        auto* remove = child<QPushButton>(sheet, "deleteTransaction");
        QVERIFY(remove->isVisible());
        QCOMPARE(remove->text(), QStringLiteral("Delete transaction"));

        // The first click only asks: the box is window-modal and the editor's state records that a
        // delete is being confirmed. Cancel keeps the line and the sheet.
        remove->click();
        QMessageBox* box = sheet->deleteConfirmation();
        QVERIFY(box && box->isVisible());
        QCOMPARE(box->windowModality(), Qt::WindowModal);
        QCOMPARE(box->windowTitle(), QStringLiteral("Delete?"));
        QVERIFY(sheet->editor().confirmDelete());
        box->button(QMessageBox::Cancel)->click();
        QTRY_VERIFY(!sheet->deleteConfirmation());
        QVERIFY(s.harness.store().budget().transaction(line.id));
        QVERIFY(sheet->isVisible());

        remove->click();
        QTRY_VERIFY(sheet->deleteConfirmation());
        // The second click is confirmed, which removes the line and closes the sheet.
        child<QPushButton>(sheet->deleteConfirmation(), "confirmDeleteButton")->click();
        QTRY_VERIFY(!s.harness.ui().editor().has_value());
        QVERIFY(!s.harness.store().budget().transaction(line.id));
    }
};

ZENTAVO_APP_TEST(TransactionEditorDialogTest)
#include "TransactionEditorDialogTest.moc"

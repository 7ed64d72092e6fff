// The transaction editor's sheet in the real window: its controls, a save and a
// delete reaching the store, the payee suggestions and the lock cover.
#include "AppTest.h"
#include "AppHarness.h"

#include "app/LockCover.h"
#include "app/RootView.h"
#include "app/transactions/CategoryPickerCombo.h"
#include "app/SegmentedControl.h"
#include "app/transactions/EditorControls.h"
#include "app/transactions/TransactionEditorDialog.h"
#include "support/ScreenFixture.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>

using namespace zentavo;
using namespace zentavo::testing;

namespace {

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

    TransactionEditorDialog* open(EditorRequest request)
    {
        harness.ui().setEditor(std::move(request));
        TransactionEditorDialog* sheet = nullptr;
        [&] { QTRY_VERIFY((sheet = harness.openSheet<TransactionEditorDialog>("transactionEditor"))); }();
        return sheet;
    }
};

template <class T> T* child(QWidget* sheet, const char* name)
{
    return sheet->findChild<T*>(QString::fromLatin1(name));
}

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
        QCOMPARE(sheet->size(), QSize(540, 680));
        QCOMPARE(sheet->minimumSize(), QSize(540, 680));
        QVERIFY(sheet->findChild<LockCover*>());
        QCOMPARE(child<QLabel>(sheet, "editorTitle")->text(), QStringLiteral("New transaction"));
        for (const char* name : {"directionPicker", "amountField", "payeeField", "accountPicker", "typePicker",
                                 "categoryPicker", "datePicker", "memoField", "clearedToggle", "repeatPicker",
                                 "saveTransaction", "cancel"}) {
            QWidget* control = child<QWidget>(sheet, name);
            QVERIFY2(control && control->isVisible(), name);
            QVERIFY2(!control->accessibleName().isEmpty(), name);
        }
        auto* category = child<QComboBox>(sheet, "categoryPicker");
        QStringList rows;
        for (int i = 0; i < category->count(); ++i)
            rows << category->itemText(i);
        QCOMPARE(rows, (QStringList{QStringLiteral("Needs a category"), QStringLiteral("To assign (income)"),
                                    QStringLiteral("Everyday"), QStringLiteral("Groceries"), QStringLiteral("Fun")}));
        QCOMPARE(category->currentIndex(), 0);
        QVERIFY(!(category->model()->flags(category->model()->index(2, 0)) & Qt::ItemIsEnabled)); // a header
        QVERIFY(!child<QWidget>(sheet, "deleteTransaction")->isVisible());
        QVERIFY(!child<QWidget>(sheet, "endsToggle")->isVisible());
        QVERIFY(!child<QWidget>(sheet, "problemLine")->isVisible());
        QVERIFY(!child<QPushButton>(sheet, "saveTransaction")->isEnabled());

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
        QTest::keyClicks(child<QLineEdit>(sheet, "amountField"), QStringLiteral("12.50"));
        QTest::keyClicks(child<QLineEdit>(sheet, "payeeField"), QStringLiteral("Cinema"));
        auto* category = child<CategoryPickerCombo>(sheet, "categoryPicker");
        QCOMPARE(category->currentText(), QStringLiteral("Fun")); // the payee memory
        auto* save = child<QPushButton>(sheet, "saveTransaction");
        QVERIFY(save->isEnabled());
        save->click();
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
        child<SegmentedControl>(sheet, "typePicker")->segment(1)->click();
        QCOMPARE(child<QLabel>(sheet, "problemLine")->text(), QStringLiteral("Type an amount in every part."));
        QVERIFY(!child<QComboBox>(sheet, "repeatPicker")->isEnabled());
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
        QVERIFY(!child<QLabel>(sheet, "problemLine")->isVisible());
        child<QPushButton>(sheet, "saveTransaction")->click();
        QTRY_VERIFY(!s.harness.ui().editor().has_value());
        const Transaction& line = s.harness.store().budget().transactions.back();
        QCOMPARE(line.splits.size(), std::size_t(2));
        QCOMPARE(line.splits[1].amount, Amount(-30'000));
    }

    void aSuggestionButtonTakesNoFocusAndFillsThePayee()
    {
        Started s;
        TransactionEditorDialog* sheet = s.open(EditorRequest::newTransaction());
        QVERIFY(sheet);
        sheet->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(sheet));
        auto* payee = child<QLineEdit>(sheet, "payeeField");
        payee->setFocus(Qt::MouseFocusReason);
        QTRY_VERIFY(payee->hasFocus());
        auto* strip = child<SuggestionStrip>(sheet, "payeeSuggestions");
        QTRY_VERIFY(strip->isVisible());
        QCOMPARE(strip->suggestions(), (QStringList{QStringLiteral("Corner Market"), QStringLiteral("Cinema")}));
        QTest::keyClicks(payee, QStringLiteral("ci"));
        QTRY_COMPARE(strip->suggestions(), QStringList{QStringLiteral("Cinema")});
        QPushButton* button = nullptr;
        for (QPushButton* candidate : strip->findChildren<QPushButton*>())
            if (candidate->isVisible())
                button = candidate;
        QVERIFY(button);
        QCOMPARE(button->focusPolicy(), Qt::NoFocus);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(payee->text(), QStringLiteral("Cinema"));
        QVERIFY(!strip->isVisible());
        QCOMPARE(child<CategoryPickerCombo>(sheet, "categoryPicker")->currentText(), QStringLiteral("Fun"));
    }

    void deletingAsksFirstInAWindowModalBox()
    {
        Started s;
        const Transaction line = s.harness.store().budget().transactions.front();
        TransactionEditorDialog* sheet = s.open(EditorRequest::edit(line));
        QVERIFY(sheet);
        QCOMPARE(child<QLabel>(sheet, "editorTitle")->text(), QStringLiteral("Edit transaction"));
        auto* remove = child<QPushButton>(sheet, "deleteTransaction");
        QVERIFY(remove->isVisible());
        QCOMPARE(remove->text(), QStringLiteral("Delete transaction"));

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
        child<QPushButton>(sheet->deleteConfirmation(), "confirmDeleteButton")->click();
        QTRY_VERIFY(!s.harness.ui().editor().has_value());
        QVERIFY(!s.harness.store().budget().transaction(line.id));
    }
};

ZENTAVO_APP_TEST(TransactionEditorDialogTest)
#include "TransactionEditorDialogTest.moc"

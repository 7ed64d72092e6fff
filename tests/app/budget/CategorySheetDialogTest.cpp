// The category sheet from the keyboard: it opens in "Assigned this month", and
// Return in a field confirms that field's own action.
#include "AppTest.h"
#include "AppHarness.h"
#include "ui/budget/MarchBudget.h"

#include "app/budget/CategorySheetDialog.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

using namespace zentavo;
using namespace zentavo::testing;

namespace {

CategorySheetDialog* openSheet(AppHarness& harness, const char* category)
{
    harness.writeBudget(marchBuilder().build());
    harness.start();
    const Uuid id = categoryNamed(harness.store().budget(), category);
    auto* sheet = new CategorySheetDialog(harness.app->bridge(), id, &harness.window());
    sheet->present();
    return sheet;
}

// Replaces the field's text as typed, then presses `key` in it.
void type(QLineEdit* field, const QString& text, Qt::Key key)
{
    field->selectAll();
    QTest::keyClicks(field, text);
    QTest::keyClick(field, key);
}

} // namespace

class CategorySheetDialogTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { redirectSettings(); }

    void returnInAssignedThisMonthSavesTheAmount()
    {
        AppHarness harness;
        CategorySheetDialog* sheet = openSheet(harness, "Power");
        auto* field = child<QLineEdit>(sheet, "assignField");
        QTRY_COMPARE(QApplication::focusWidget(), field);
        const Uuid power = categoryNamed(harness.store().budget(), "Power");

        type(field, QStringLiteral("12.5"), Qt::Key_Return);
        QCOMPARE(harness.store().budget().assignedAmount(march, power), 12'500);
        QTRY_COMPARE(field->text(), QStringLiteral("12.50"));
        // Enter on the keypad does the same; the sheet stays open.
        type(field, QStringLiteral("20"), Qt::Key_Enter);
        QCOMPARE(harness.store().budget().assignedAmount(march, power), 20'000);
        QVERIFY(sheet->isVisible());

        // Text that is no amount saves nothing.
        const std::int64_t revision = harness.store().revision();
        type(field, QStringLiteral("lots"), Qt::Key_Return);
        QCOMPARE(harness.store().revision(), revision);
        QCOMPARE(field->text(), QStringLiteral("lots"));
    }

    void returnInTheMoveAmountMovesOnlyWhenMoveIsEnabled()
    {
        AppHarness harness;
        CategorySheetDialog* sheet = openSheet(harness, "Power");
        const Budget& budget = harness.store().budget();
        const Uuid power = categoryNamed(budget, "Power");
        const Uuid rent = categoryNamed(budget, "Rent");
        auto* other = child<QComboBox>(sheet, "moveOther");
        other->setCurrentIndex(other->findText(QStringLiteral("Rent ($0.00)")));
        auto* amount = child<QLineEdit>(sheet, "moveField");
        auto* move = child<QPushButton>(sheet, "moveButton");
        // An amount typed in "Assigned this month" and not saved is not saved by the move.
        child<QLineEdit>(sheet, "assignField")->setFocus();
        type(child<QLineEdit>(sheet, "assignField"), QStringLiteral("99"), Qt::Key_Tab);

        const std::int64_t revision = harness.store().revision();
        for (const QString& text : {QStringLiteral(""), QStringLiteral("0"), QStringLiteral("five")}) {
            type(amount, text, Qt::Key_Return);
            QVERIFY2(!move->isEnabled(), qPrintable(text));
        }
        QCOMPARE(harness.store().revision(), revision);

        type(amount, QStringLiteral("5"), Qt::Key_Return);
        QCOMPARE(harness.store().revision(), revision + 1);
        QCOMPARE(harness.store().budget().assignedAmount(march, power), 95'000);
        QCOMPARE(harness.store().budget().assignedAmount(march, rent), 605'000);
        QTRY_COMPARE(amount->text(), QString());
        QVERIFY(sheet->isVisible());
    }
};

ZENTAVO_APP_TEST(CategorySheetDialogTest)
#include "CategorySheetDialogTest.moc"

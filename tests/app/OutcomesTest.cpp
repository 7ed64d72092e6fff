// What an action did reaches a screen reader, read through the accessibility
// layer as assistive technology reads it: told as a note is told (once, as it
// appears, with the keyboard back in its window), or by the control the
// keyboard lands on: "Assign what targets need".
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

// Whether the layer passes on news of `note` appearing, reading `text`: offscreen
// Qt tells the layer nothing of its own, so the news is told here as Qt tells a
// screen reader of the note's appearance.
bool toldOfShowing(QWidget* note, const QString& text)
{
    heard().clear();
    QAccessibleEvent shown(note, QAccessible::ObjectShow);
    tellAsQtDoes(shown);
    return heard().size() == 1 && heard()[0].type == QAccessible::ObjectShow && heard()[0].name == text;
}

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
};

ZENTAVO_APP_TEST(OutcomesTest)
#include "OutcomesTest.moc"

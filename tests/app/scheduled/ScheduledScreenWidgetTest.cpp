// The scheduled-transactions screen on a real store: rows open the editor, the
// add button starts a schedule, Delete removes one.
#include "AppTest.h"
#include "AppHarness.h"
#include "support/ScreenFixture.h"

#include "app/scheduled/ScheduledScreenWidget.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QTimer>
#include <QToolButton>

using namespace zentavo;
using namespace zentavo::testing;

namespace {

// Builds two schedules on one account, Rent due 20 April and Salary due 10 April, each with an
// amount of -5,000. Salary is added second, yet the tests expect it in row 0, because it falls due
// sooner.
Budget withSchedules()
{
    BudgetBuilder b;
    const Uuid bank = b.account("Bank");
    for (const auto& [payee, day] : {std::pair{"Rent", 20}, std::pair{"Salary", 10}}) {
        Scheduled s;
        s.accountID = bank;
        s.payee = payee;
        s.amount = -5'000;
        s.next = dayOf(2025, 4, day);
        s.anchorDay = day;
        b.budget().scheduled.push_back(s);
    }
    return b.build();
}

// The screen over the two schedules.
ScheduledScreenWidget* showSchedules(AppHarness& harness)
{
    // The budget must be written before start() so the store loads it.
    harness.writeBudget(withSchedules());
    harness.start();
    return harness.showSection<ScheduledScreenWidget>(SidebarItem::scheduled());
}

} // namespace

// Each test makes its own harness on the stack, so every test starts from the two schedules.
class ScheduledScreenWidgetTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { redirectSettings(); }

    void rowsOpenTheEditorTheButtonAddsAndDeleteRemoves()
    {
        AppHarness harness;
        auto* widget = showSchedules(harness);
        QVERIFY(widget);
        QListView* list = widget->findChild<QListView*>(QStringLiteral("scheduledList"));
        // The tester fails the test if the list's model breaks the item-model rules while rows are
        // added or removed.
        QAbstractItemModelTester tester(list->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(list->model()->rowCount(), 2);
        QCOMPARE(list->model()->index(0, 0).data(ScheduledModel::PayeeRole).toString(), QStringLiteral("Salary"));
        QVERIFY(!widget->findChild<QLabel*>(QStringLiteral("scheduledEmpty"))->isVisible());

        // Clicks the middle of row 0, which is Salary; that should open the editor on the Salary
        // schedule.
        const QRect first = list->visualRect(list->model()->index(0, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, first.center());
        QVERIFY(harness.ui().editor());
        QCOMPARE(harness.ui().editor()->scheduled->payee, std::string("Salary"));
        // The editor is cleared after each check, so the next check can only pass if the next
        // action opens it.
        harness.ui().setEditor(std::nullopt);

        widget->findChild<QToolButton*>(QStringLiteral("addScheduled"))->click();
        QVERIFY(harness.ui().editor() && harness.ui().editor()->newSchedule);
        harness.ui().setEditor(std::nullopt);

        // Row 1 is Rent. Delete removes it from the store at once, while the model's row count is
        // polled with QTRY because it may update later.
        list->setCurrentIndex(list->model()->index(1, 0));
        QTest::keyClick(list, Qt::Key_Delete);
        QCOMPARE(harness.store().budget().scheduled.size(), std::size_t(1));
        QTRY_COMPARE(list->model()->rowCount(), 1);
        QCOMPARE(list->model()->index(0, 0).data(ScheduledModel::PayeeRole).toString(), QStringLiteral("Salary"));

        // Locked: nothing opens and nothing is deleted.
        harness.preferences.setLockEnabled(true);
        // With the lock engaged, open() and remove() are called directly on the widget, because
        // the list itself may be hidden behind the lock.
        harness.lock().engageAtStart();
        widget->open(list->model()->index(0, 0));
        widget->remove(list->model()->index(0, 0));
        QVERIFY(!harness.ui().editor());
        QCOMPARE(harness.store().budget().scheduled.size(), std::size_t(1));
        // Unlocking waits for the authenticator, so answer(true) is what shows the list again.
        harness.lock().unlock();
        QVERIFY(harness.authenticator.answer(true));
        QTRY_VERIFY(list->isVisible());

        list->setCurrentIndex(list->model()->index(0, 0));
        QTest::keyClick(list, Qt::Key_Delete);
        // Deleting the last schedule swaps the list for the empty-state label.
        QTRY_VERIFY(widget->findChild<QLabel*>(QStringLiteral("scheduledEmpty"))->isVisible());
        QVERIFY(!list->isVisible());
    }

    void theContextMenuDeletesTheScheduleItWasOpenedOnEvenAfterARedraw()
    {
        AppHarness harness;
        auto* widget = showSchedules(harness);
        QVERIFY(widget);
        QListView* list = widget->findChild<QListView*>(QStringLiteral("scheduledList"));
        // The point over Salary is taken before the redraw, so the menu is asked for at a spot
        // that will show a different row afterwards.
        const QPoint onSalary = list->visualRect(list->model()->index(0, 0)).center();
        QCOMPARE(list->indexAt(onSalary).data(ScheduledModel::PayeeRole).toString(), QStringLiteral("Salary"));

        // While the menu is open a schedule due sooner arrives and the list is redrawn under it.
        bool chosen = false;
        // The single-shot timer runs the callback while the menu is open. chosen is checked
        // straight after the emit, so the emit must not return until the callback has chosen
        // Delete.
        QTimer::singleShot(0, widget, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QVERIFY(menu);
            harness.store().change([](Budget& budget) {
                // The copy of the first stored schedule gets a new id, so it counts as a separate
                // schedule. Due on 1 April, it sorts to row 0 and pushes Salary down one row.
                Scheduled sooner = budget.scheduled.front();
                sooner.id = Uuid::random();
                sooner.payee = "Insurance";
                sooner.next = dayOf(2025, 4, 1);
                budget.scheduled.push_back(sooner);
            });
            QTRY_COMPARE(list->model()->rowCount(), 3);
            QCOMPARE(list->model()->index(0, 0).data(ScheduledModel::PayeeRole).toString(),
                     QStringLiteral("Insurance"));
            // Chooses Delete from the open menu by setting it active and pressing Return.
            menu->setActiveAction(menu->findChild<QAction*>(QStringLiteral("deleteScheduled")));
            QTest::keyClick(menu, Qt::Key_Return);
            chosen = true;
        });
        emit list->customContextMenuRequested(onSalary);
        QVERIFY(chosen);

        std::vector<std::string> left;
        for (const Scheduled& schedule : harness.store().budget().scheduled)
            left.push_back(schedule.payee);
        // Salary is deleted although Insurance now sits in row 0, under the place where the menu
        // was opened; Rent and the new Insurance schedule remain.
        QCOMPARE(left, (std::vector<std::string>{"Rent", "Insurance"}));
    }
};

ZENTAVO_APP_TEST(ScheduledScreenWidgetTest)
#include "ScheduledScreenWidgetTest.moc"

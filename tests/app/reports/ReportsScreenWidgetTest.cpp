// The reports screen on a real store: pickers, and charts drawn from the
// points the screen's logic works out.
#include "AppTest.h"
#include "AppHarness.h"
#include "AccessibleTree.h"
#include "support/ReportBudgets.h"

#include "app/reports/ReportCharts.h"
#include "app/reports/ReportRowsModel.h"
#include "app/reports/ReportsScreenWidget.h"
#include "app/SegmentedControl.h"

#include <QAbstractButton>
#include <QAbstractItemModelTester>
#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChartView>
#include <QHorizontalBarSeries>
#include <QLabel>
#include <QLineSeries>
#include <QTreeView>
#include <QValueAxis>

using namespace zentavo;
using namespace zentavo::testing;

namespace {

// Returns null when the view is missing or hidden as well as when it has no chart, so a null
// result is how the tests check that a report's chart is not on screen.
QChart* chartOf(ReportsScreenWidget* widget, const char* name)
{
    auto* view = widget->findChild<QChartView*>(QLatin1String(name));
    return view && view->isVisible() ? view->chart() : nullptr;
}

// Scans the chart's series in order and returns the first of type Series, or null if there is
// none; callers dereference the result directly, so a chart without that series fails the test by
// crashing rather than by comparison.
template <class Series> Series* seriesOf(QChart* chart)
{
    for (QAbstractSeries* series : chart->series())
        if (auto* found = qobject_cast<Series*>(series))
            return found;
    return nullptr;
}

// Reads the labels of the first bar-category axis found on the chart; a chart with no such axis
// gives an empty list.
QStringList categories(QChart* chart)
{
    for (QAbstractAxis* axis : chart->axes())
        if (auto* bars = qobject_cast<QBarCategoryAxis*>(axis))
            return bars->categories();
    return {};
}

} // namespace

// Each test gets a new harness, store and window from init(), and cleanup() destroys them, so no
// state carries from one test to the next.
class ReportsScreenWidgetTest : public QObject {
    Q_OBJECT

    // Each test starts on the reports screen of the hand-worked budget.
    std::unique_ptr<AppHarness> harness_;
    // These point into widgets owned by the harness's window, so they are valid only between
    // init() and cleanup().
    ReportsScreenWidget* widget = nullptr;
    SegmentedControl* reports = nullptr;
    SegmentedControl* period = nullptr;

private slots:
    void initTestCase() { redirectSettings(); }

    // The budget is written before start() so the store loads it; the reports section is shown
    // next, and the two pickers are found by object name.
    void init()
    {
        harness_ = std::make_unique<AppHarness>();
        harness_->writeBudget(handWorkedReportsBudget());
        harness_->start();
        widget = harness_->showSection<ReportsScreenWidget>(SidebarItem::reports());
        QVERIFY(widget);
        reports = widget->findChild<SegmentedControl*>(QStringLiteral("reportPicker"));
        period = widget->findChild<SegmentedControl*>(QStringLiteral("periodPicker"));
        QVERIFY(reports && period);
    }

    // Resetting the harness destroys the window, which leaves widget, reports and period dangling
    // until the next init() sets them.
    void cleanup() { harness_.reset(); }

    void theSpendingChartHasOneBarPerRowEvenWhenTwoCategoriesShareAName()
    {
        QCOMPARE(reports->accessibleName(), QStringLiteral("Report"));
        QCOMPARE(reports->current(), 0);
        // With no choice made yet, the period picker starts on its third segment.
        QCOMPARE(period->current(), 2); // 6 months
        // Choosing the second segment sets the screen's span to three months, which the chart and
        // rows below are drawn from.
        period->segment(1)->click();
        QCOMPARE(widget->screen().span(), 3);

        // The expected points come from the screen's own logic, so the test checks that the chart
        // draws what the logic works out rather than checking the sums themselves.
        const auto expected = widget->screen().spending();
        auto* chart = qobject_cast<SpendingChart*>(chartOf(widget, "spendingChart"));
        QVERIFY(chart);
        QBarSet* bars = seriesOf<QHorizontalBarSeries>(chart)->barSets().front();
        // There is exactly one bar per spending row.
        QCOMPARE(std::size_t(bars->count()), expected.chart.size());
        // The bar axis counts from the bottom: the first row is the last bar.
        for (std::size_t i = 0; i < expected.chart.size(); ++i)
            QCOMPARE(bars->at(bars->count() - 1 - int(i)), expected.chart[i].spent);
        // Two rows share the name Food, yet the axis still has four entries, one per bar, as the
        // annotations show.
        QCOMPARE(categories(chart).size(), 4);
        QCOMPARE(chart->annotations(), (QStringList{"Rent  $3,000.00", "Food  $250.00", "Games  $250.00",
                                                    "Food  $200.00"}));
        auto* spent = qobject_cast<QValueAxis*>(chart->axes(Qt::Horizontal).front());
        QCOMPARE(spent->max(), expected.domainEnd);
        // The chart view's height is taken from the screen's logic rather than fixed, so the
        // number of rows sets how tall the chart is.
        QCOMPARE(widget->findChild<QChartView*>(QStringLiteral("spendingChart"))->height(), expected.chartHeight);

        auto* list = widget->findChild<QTreeView*>(QStringLiteral("spendingRows"));
        // The tester watches the model while the test runs and fails the test if the model breaks
        // the item-model rules.
        QAbstractItemModelTester tester(list->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(list->model()->rowCount(), 4);
        // The last Food row is told apart from the other Food row by its group column.
        QCOMPARE(list->model()->index(3, 0).data().toString(), QStringLiteral("Food"));
        QCOMPARE(list->model()->index(3, 1).data().toString(), QStringLiteral("Home"));
        // Rent's share is 3,000 of the 3,700 total (3,000 + 250 + 250 + 200), which is 81.08 per
        // cent and shows as "81 %".
        QCOMPARE(list->model()->index(0, 2).data().toString(), QStringLiteral("81 %"));

        // A change of the budget draws the report again.
        harness_->store().change([](Budget& budget) { budget.transactions.clear(); });
        // QTRY is used because the redraw that follows a store change may not have happened when
        // change() returns.
        QTRY_VERIFY(widget->findChild<QLabel*>(QStringLiteral("spendingEmpty"))->isVisible());
        QVERIFY(!chartOf(widget, "spendingChart"));
        QVERIFY(!list->isVisible());
    }

    void onAFreshVisitTabReachesTheChosenPeriodAndTheArrowsChoose()
    {
        // Key clicks go to the focused widget, so the window must be active before focus moves can
        // be tested.
        QTRY_COMPARE(QApplication::activeWindow(), &harness_->window());
        reports->segment(0)->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // Tab lands on the selected period segment (6 months), not on the picker's first segment.
        QCOMPARE(QApplication::focusWidget(), period->segment(2)); // 6 months
        // The Right arrow changes the choice and moves the focus together, from 6 months to 12
        // months.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QCOMPARE(widget->screen().span(), 12);
        QCOMPARE(QApplication::focusWidget(), period->segment(3));
    }

    void eachReportDrawsItsPointsAndTheAgeOfMoneyKeepsThePeriod()
    {
        // Three months is chosen first so the end of the test can check that the choice survives a
        // visit to the age of money.
        period->segment(1)->click();

        reports->segment(1)->click();
        QCOMPARE(widget->screen().report(), ReportsScreen::Report::flow);
        const auto flow = widget->screen().flow();
        QChart* chart = chartOf(widget, "flowChart");
        QVERIFY(chart);
        const QList<QBarSet*> sets = seriesOf<QBarSeries>(chart)->barSets();
        QCOMPARE(sets.size(), 2);
        QCOMPARE(sets[0]->label(), QStringLiteral("Income"));
        QCOMPARE(sets[1]->label(), QStringLiteral("Spending"));
        for (std::size_t i = 0; i < flow.chart.size(); ++i) {
            QCOMPARE(sets[0]->at(int(i)), flow.chart[i].income);
            QCOMPARE(sets[1]->at(int(i)), flow.chart[i].spending);
        }
        // Because the span is three months, the bars have three month labels.
        QCOMPARE(categories(chart), (QStringList{"Jan 25", "Feb 25", "Mar 25"}));
        QCOMPARE(widget->findChild<QTreeView*>(QStringLiteral("flowRows"))->model()->rowCount(), 3);

        reports->segment(2)->click();
        const auto worth = widget->screen().worth();
        chart = chartOf(widget, "worthChart");
        QVERIFY(chart);
        // The net worth chart is built from three series: a line of net worth, bars of debts, and
        // an area whose upper edge follows net worth.
        const QList<QPointF> line = seriesOf<QLineSeries>(chart)->points();
        QCOMPARE(line.size(), 3);
        for (std::size_t i = 0; i < worth.chart.size(); ++i) {
            QCOMPARE(line[int(i)].y(), worth.chart[i].net);
            QCOMPARE(seriesOf<QBarSeries>(chart)->barSets().front()->at(int(i)), worth.chart[i].debts);
            QCOMPARE(seriesOf<QAreaSeries>(chart)->upperSeries()->at(int(i)).y(), worth.chart[i].net);
        }

        reports->segment(3)->click();
        // The age of money has no period, so the picker is hidden.
        QVERIFY(!period->isVisible());
        QCOMPARE(widget->findChild<QLabel*>(QStringLiteral("ageText"))->text(),
                 QString::fromStdString(widget->screen().age().ageText));
        reports->segment(0)->click();
        QVERIFY(period->isVisible());
        // Coming back to spending still shows the three-month period chosen earlier.
        QCOMPARE(period->current(), 1);
        QCOMPARE(widget->screen().span(), 3);
    }

    // Net worth and the age of money list their months as cash flow does: Tab
    // reaches the list, and each row reads its month's figures.
    void netWorthAndAgeOfMoneyListTheirMonthsForTheKeyboard()
    {
        QTRY_COMPARE(QApplication::activeWindow(), &harness_->window());
        const auto worth = widget->screen().worth();
        // The age report is chosen before its figures are read; worth was read above, while the
        // spending report was still showing.
        widget->chooseReport(ReportsScreen::Report::age);
        const auto ages = widget->screen().age();
        struct Case {
            ReportsScreen::Report report;
            const char* list;
            std::string title;
            QStringList spoken;
        };
        QStringList worthLines, ageLines;
        for (const auto& row : worth.rows)
            worthLines << QString::fromStdString(row.spoken);
        for (const auto& row : ages.rows)
            ageLines << QString::fromStdString(row.spoken);
        // An example of a worth row's spoken text, as a screen reader would read it.
        QVERIFY(worthLines.contains(QStringLiteral("February 2025: net worth $581.00, owed $370.00")));
        QVERIFY(ageLines.size() >= 2);
        for (const Case& c : {Case{ReportsScreen::Report::worth, "worthRows", worth.title, worthLines},
                              Case{ReportsScreen::Report::age, "ageRows", ages.title, ageLines}}) {
            widget->chooseReport(c.report);
            auto* list = widget->findChild<QTreeView*>(QLatin1String(c.list));
            QVERIFY2(list && list->isVisible(), c.list);
            QAbstractItemModelTester tester(list->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
            QStringList read;
            // Reads the names of the list's rows as accessibility exposes them; this must match
            // each row's spoken text in order.
            for (const AccessibleNode& node : accessibleTree(list))
                if (node.role == QAccessible::ListItem)
                    read << node.name;
            QCOMPARE(read, c.spoken);
            // The list's own accessible name is the report's title.
            QCOMPARE(QAccessible::queryAccessibleInterface(list)->text(QAccessible::Name),
                     QString::fromStdString(c.title));

            // From the chosen report, Tab passes the period (when shown) and the chart to the list.
            reports->segment(reports->current())->setFocus(Qt::TabFocusReason);
            // At most three Tabs: the period picker (when shown), then the chart, then the list.
            // The loop stops as soon as the list has the focus, so the age report, which has no
            // period, needs fewer presses.
            for (int step = 0; step < 3 && QApplication::focusWidget() != list; ++step)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), list);
        }
    }
};

ZENTAVO_APP_TEST(ReportsScreenWidgetTest)
#include "ReportsScreenWidgetTest.moc"

// The window as a desktop user and a screen reader meet it: named sidebar rows,
// long names that end in "…", the window's place kept between runs, alerts and
// sheets centred on the window, and the add-account sheet's form.
#include "AppHarness.h"

#include "app/AddAccountDialog.h"
#include "app/Controls.h"
#include "app/RootView.h"
#include "app/Screens.h"
#include "app/SidebarModel.h"
#include "app/SplitRoot.h"
#include "support/ScreenFixture.h"

#include <QAccessible>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTreeView>

using namespace zentavo;
using namespace zentavo::testing;

namespace {

SplitRoot* split(const AppHarness& harness) { return harness.window().root()->splitRoot(); }

const QString longName = QStringLiteral("The joint household account we share for groceries, rent and the car");

Budget budgetWithLongName()
{
    BudgetBuilder builder;
    builder.account(longName.toStdString());
    builder.account("Old savings", AccountKind::savings);
    builder.line(longName.toStdString(), dayOf(2025, 3, 1), 1'234'567'000, "To assign");
    Budget budget = builder.build();
    budget.accounts.back().closed = true;
    return budget;
}

} // namespace

class LayoutTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { redirectSettings(); }
    void init() { QSettings().remove(QStringLiteral("window")); }

    void everySidebarRowIsNamedForScreenReaders()
    {
        AppHarness harness;
        harness.writeBudget(budgetWithLongName());
        harness.start();
        QTreeView* sidebar = split(harness)->sidebar();
        sidebar->expandAll(); // the closed accounts too
        QAccessibleInterface* tree = QAccessible::queryAccessibleInterface(sidebar);
        QVERIFY(tree && tree->tableInterface());
        QAccessibleTableInterface* table = tree->tableInterface();
        QStringList names;
        for (int row = 0; row < table->rowCount(); ++row) {
            QAccessibleInterface* cell = table->cellAt(row, 0);
            QVERIFY(cell);
            names << cell->text(QAccessible::Name);
        }
        QCOMPARE(names, (QStringList{"Budget", "Reports", "Scheduled", "Accounts", "All transactions", longName,
                                     "Add account", "Closed accounts", "Old savings", "Settings"}));
    }

    void aLongNameEndsInAnEllipsisAndTheSidebarKeepsItsWidth()
    {
        AppHarness harness;
        harness.writeBudget(budgetWithLongName());
        harness.start();
        SplitRoot* root = split(harness);
        QTRY_VERIFY(root->sidebar()->isVisible());
        const int sidebarWidth = root->sizes().first();
        const int windowWidth = harness.window().width();

        const Uuid id = harness.store().budget().accounts.front().id;
        harness.ui().setSection(SidebarItem::account(id));
        ElidedLabel* title = nullptr;
        QTRY_VERIFY((title = root->screen()->findChild<ElidedLabel*>("screenTitle")) && title->text() == longName);
        QCoreApplication::processEvents();
        QCOMPARE(root->sizes().first(), sidebarWidth);
        QCOMPARE(harness.window().width(), windowWidth);

        // The title is cut with "…", within the width it has, and read in full.
        QVERIFY(title->shownText().endsWith(QStringLiteral("…")));
        QVERIFY(title->fontMetrics().horizontalAdvance(title->shownText()) <= title->contentsRect().width());
        QCOMPARE(title->accessibleName(), longName);

        // The sidebar row ends in "…" too, with its balance in full beside it.
        QTreeView* sidebar = root->sidebar();
        const QModelIndex row = root->sidebarModel()->indexOf(SidebarItem::account(id));
        const QRect name = sidebar->visualRect(row);
        const QRect balance = sidebar->visualRect(row.siblingAtColumn(1));
        QVERIFY(sidebar->fontMetrics().horizontalAdvance(longName) > name.width());
        QVERIFY(balance.right() <= sidebar->viewport()->width());
        QVERIFY(sidebar->fontMetrics().horizontalAdvance(QStringLiteral("$1,234,567.00")) <= balance.width());
        QCOMPARE(sidebar->textElideMode(), Qt::ElideRight);
    }
};

QTEST_MAIN(LayoutTest)
#include "LayoutTest.moc"

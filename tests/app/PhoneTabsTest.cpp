// The compact tab layout, built on its own: the desktop window never shows it.
#include "AppTest.h"
#include "AppHarness.h"

#include "app/NavigationStack.h"
#include "app/PhoneTabs.h"

#include <QLabel>
#include <QToolButton>
#include <QTreeWidget>

using namespace zentavo;
using namespace zentavo::testing;

namespace {

// Collects the first-column text of each top-level row, top to bottom, so a whole list can be
// compared in one step.
QStringList rows(QTreeWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        texts << list->topLevelItem(i)->text(0);
    return texts;
}

} // namespace

class PhoneTabsTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once before any test slot, so every harness below starts on redirected settings.
    void initTestCase() { redirectSettings(); }

    void tabsFollowTheNavigationStateAndAccountsAreGroupedByKind()
    {
        AppHarness harness;
        harness.start();
        // Emptying accounts and transactions leaves the accounts list with only its fixed rows.
        harness.store().change([](Budget& budget) {
            budget.accounts.clear();
            budget.transactions.clear();
        });
        PhoneTabs tabs(harness.app->bridge());
        QCOMPARE(tabs.count(), 4);
        QCOMPARE(tabs.tabText(3), QStringLiteral("More"));
        QCOMPARE(tabs.currentIndex(), 0);
        // The tab follows the navigation state in both directions: reports maps to index 2 and
        // index 1 maps back to accounts.
        harness.ui().setPhoneTab(PhoneTab::reports);
        // QTRY because the tab widget may apply the new state only once the event loop runs.
        QTRY_COMPARE(tabs.currentIndex(), 2);
        tabs.setCurrentIndex(1);
        QCOMPARE(harness.ui().phoneTab(), PhoneTab::accounts);

        auto* list = tabs.findChild<AccountsList*>();
        QVERIFY(list);
        QTRY_VERIFY(list->findChildren<QLabel*>().size() > 1);
        // With no accounts, the last label stays visible; once accounts exist it is hidden.
        QCOMPARE(rows(list->list()).size(), 2); // all transactions and its footer
        QVERIFY(!list->findChildren<QLabel*>().last()->isHidden());

        Account card, cash, closed;
        card.name = "Visa";
        card.kind = AccountKind::creditCard;
        cash.name = "Wallet";
        cash.kind = AccountKind::cash;
        closed.name = "Old";
        closed.closed = true;
        // Accounts go in as card, closed, cash, yet the rows come out grouped under Cash, then
        // Credit card, then Closed: grouping, not insertion order, decides the row order.
        harness.store().change([&](Budget& budget) { budget.accounts = {card, closed, cash}; });
        QTRY_COMPARE(rows(list->list()),
                     (QStringList{"All transactions",
                                  "Net worth: everything in your accounts added together, card debt taken off.",
                                  "Cash", "Wallet", "Credit card", "Visa", "Closed", "Old"}));
        QVERIFY(list->findChildren<QLabel*>().last()->isHidden());

        harness.lock().engageAtStart(); // no effect: the preference is off
        list->findChild<QToolButton*>("addAccount")->click();
        QTRY_VERIFY(harness.openSheet<QDialog>("addAccountSheet"));
    }

    void aClickADoubleClickOrReturnOpensOneScreenOverTheAccountsList()
    {
        AppHarness harness;
        harness.start();
        PhoneTabs tabs(harness.app->bridge());
        tabs.setCurrentIndex(1);
        tabs.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tabs));
        auto* list = tabs.findChild<AccountsList*>();
        // The accounts tab is a NavigationStack with the list at depth 1, so each opened screen
        // raises the depth to 2.
        auto* stack = qobject_cast<NavigationStack*>(tabs.currentWidget());
        QVERIFY(list && stack);
        QTreeWidget* rowsView = list->list();
        QWidget* viewport = rowsView->viewport();
        const QPoint all = rowsView->visualItemRect(rowsView->topLevelItem(0)).center();

        QTest::mouseClick(viewport, Qt::LeftButton, {}, all);
        QCOMPARE(stack->depth(), 2);
        stack->pop();
        // A click followed by a double-click on the same row still leaves depth 2, so the
        // double-click's press does not push a second register.
        QTest::mouseClick(viewport, Qt::LeftButton, {}, all);
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, all);
        QCOMPARE(stack->depth(), 2);
        stack->pop();
        // Return needs a current item to act on, so the row is made current before the key is
        // sent.
        rowsView->setCurrentItem(rowsView->topLevelItem(0));
        QTest::keyClick(rowsView, Qt::Key_Return);
        QCOMPARE(stack->depth(), 2);
        QCOMPARE(stack->top()->objectName(), QStringLiteral("RegisterView"));
    }
};

ZENTAVO_APP_TEST(PhoneTabsTest)
#include "PhoneTabsTest.moc"

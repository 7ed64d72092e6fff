// What the keyboard reaches of what the window shows, read as a screen reader
// reads it, without a review mode: the help page section by section, and the
// transfer's account as where the money goes.
#include "AppTest.h"
#include "AppHarness.h"
#include "AccessibleNews.h"
#include "AccessibleTree.h"
#include "ui/budget/MarchBudget.h"

#include "app/NavigationStack.h"
#include "app/TextStyles.h"
#include "app/SegmentedControl.h"
#include "app/budget/CategorySheetDialog.h"
#include "app/reports/ReportsScreenWidget.h"
#include "app/settings/RulesViewWidget.h"
#include "app/settings/SettingsScreenWidget.h"
#include "app/transactions/ReconcileSheetDialog.h"
#include "app/transactions/RegisterViewWidget.h"
#include "app/transactions/TransactionEditorDialog.h"
#include "ui/settings/RulesView.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

using namespace zentavo;
using namespace zentavo::testing;

namespace {

// Whether all of `widget` is in sight in the page `scroll` shows.
bool inSight(const QScrollArea* scroll, const QWidget* widget)
{
    const QRect place(widget->mapTo(scroll->viewport(), QPoint(0, 0)), widget->size());
    return scroll->viewport()->rect().contains(place);
}

// Presses `key` where the keyboard is.
void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
}

// The March budget with a card: Visa spent $30.00 on Cinema, which had $40.00
// (ready to pay the card), and $25.00 on Rent, which had nothing (card debt the
// budget does not cover). Checking's salary is cleared, and it was reconciled
// on March 2.
BudgetBuilder cardBuilder()
{
    BudgetBuilder builder = marchBuilder();
    builder.card("Visa");
    builder.category("Fun", "Cinema");
    builder.assign(march, "Cinema", 40'000);
    builder.line("Visa", dayOf(2025, 3, 4), -30'000, "Cinema", "Odeon");
    builder.line("Visa", dayOf(2025, 3, 6), -25'000, "Rent", "Landlord");
    builder.budget().transactions.front().cleared = Cleared::cleared;
    builder.budget().accounts.front().lastReconciled = dayOf(2025, 3, 2);
    return builder;
}

} // namespace

class ReadByKeyboardTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        redirectSettings();
        // Before any screen is made: the layer then passes its news on to hear().
        QVERIFY(!QAccessible::installUpdateHandler(&hear));
    }

    // "How the money works" is twelve headings, the title and the eleven
    // rules, each read with its text. Opened from its link, the keyboard is on
    // the title; Down goes on section by section, Page Down a screenful at a
    // time, End and Home to the last and the first, and the page, larger than
    // the smallest window, scrolls to each.
    void theHelpPageIsTwelveHeadingsThatTheKeysReadAndScrollTo()
    {
        AppHarness harness;
        harness.writeBudget(marchBuilder().build());
        harness.start();
        harness.window().resize(harness.window().minimumSize());
        QVERIFY(QTest::qWaitForWindowActive(&harness.window()));
        auto* settings = harness.showSection<SettingsScreenWidget>(SidebarItem::settings());
        QVERIFY(settings);
        QObject told;
        tellFocusAsQtDoes(&told);
        child<QPushButton>(settings, "rulesLink")->setFocus(Qt::TabFocusReason);
        heard().clear();
        press(Qt::Key_Space);
        RulesViewWidget* page = nullptr;
        QTRY_VERIFY((page = qobject_cast<RulesViewWidget*>(settings->pages()->top())));
        const QList<QWidget*> sections = page->sections();
        QCOMPARE(sections.size(), 12);
        QTRY_COMPARE(QApplication::focusWidget(), sections[0]);
        QCOMPARE(heardFocus(), QStringList{"How the money works"});

        QStringList titles{"How the money works"};
        for (int i = 0; i < sections.size(); ++i) {
            QAccessibleInterface* node = QAccessible::queryAccessibleInterface(sections[i]);
            QCOMPARE(node->role(), QAccessible::Heading);
            QVERIFY(node->state().focusable);
            QCOMPARE(node->childCount(), 0); // the heading and its text are read as one
            if (i == 0)
                continue;
            const auto& rule = RulesView::rules()[std::size_t(i - 1)];
            QCOMPARE(node->text(QAccessible::Name), qtext(rule.title));
            QCOMPARE(node->text(QAccessible::Description), qtext(rule.body));
            titles << qtext(rule.title);
        }

        // The smallest window shows a part of the page.
        QScrollBar* bar = page->verticalScrollBar();
        QVERIFY(bar->maximum() > 0);
        heard().clear();
        for (int i = 1; i < sections.size(); ++i) {
            press(Qt::Key_Down);
            QCOMPARE(QApplication::focusWidget(), sections[i]);
            QVERIFY2(inSight(page, sections[i]), qPrintable(titles[i]));
        }
        QCOMPARE(heardFocus(), titles.mid(1));
        QVERIFY(bar->value() > 0);
        // Past the last there is nothing more: the keyboard stays, unheard.
        heard().clear();
        press(Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), sections.last());
        QCOMPARE(heardFocus(), QStringList());

        press(Qt::Key_Home);
        QCOMPARE(QApplication::focusWidget(), sections[0]);
        QCOMPARE(bar->value(), 0);
        // Page Down: more than one section at a time, always on, to the last.
        qsizetype at = 0;
        int presses = 0;
        while (at < sections.size() - 1) {
            press(Qt::Key_PageDown);
            const qsizetype now = sections.indexOf(QApplication::focusWidget());
            QVERIFY(now > at);
            QVERIFY(inSight(page, sections[now]));
            at = now;
            ++presses;
        }
        QVERIFY2(presses < sections.size() - 1, qPrintable(QString::number(presses)));
        press(Qt::Key_PageUp);
        QVERIFY(sections.indexOf(QApplication::focusWidget()) < sections.size() - 2);
        QVERIFY(inSight(page, QApplication::focusWidget()));
        press(Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(QApplication::focusWidget(), sections.last());
        press(Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), sections[sections.size() - 2]);
        // Tab goes the same way.
        press(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), sections.last());
    }

    // The transfer's account box reads as the account the money goes to, or
    // comes from for money in, by its name and its label alike, with the
    // account chosen as its value; its list opens as Qt's own boxes' do.
    void theTransfersAccountIsHeardAsWhereTheMoneyGoes()
    {
        AppHarness harness;
        harness.writeBudget(cardBuilder().build());
        harness.start();
        harness.ui().newTransaction();
        TransactionEditorDialog* editor = nullptr;
        QTRY_VERIFY((editor = harness.openSheet<TransactionEditorDialog>("transactionEditor")));
        QTRY_COMPARE(QApplication::activeWindow(), editor);
        QObject told;
        tellFocusAsQtDoes(&told);
        auto* type = child<SegmentedControl>(editor, "typePicker");
        type->segment(int(TransactionEditor::Kind::category))->setFocus(Qt::TabFocusReason);
        press(Qt::Key_Right);
        press(Qt::Key_Right);
        QCOMPARE(type->current(), int(TransactionEditor::Kind::transfer));
        auto* transfer = child<QComboBox>(editor, "transferPicker");
        QTRY_VERIFY(transfer->isVisible());

        heard().clear();
        press(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), transfer);
        QCOMPARE(heardFocus(), QStringList{"To account"});
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(transfer);
        QCOMPARE(node->role(), QAccessible::ComboBox);
        QCOMPARE(node->text(QAccessible::Value), QStringLiteral("Choose…"));
        const auto labels = [node] {
            QStringList names;
            for (const auto& [label, relation] : node->relations(QAccessible::Label))
                names << label->text(QAccessible::Name);
            return names;
        };
        QCOMPARE(labels(), QStringList{"To account"});

        // Down chooses the next account: it is the value, the name stays.
        press(Qt::Key_Down);
        QCOMPARE(transfer->currentText(), QStringLiteral("Visa"));
        QCOMPARE(node->text(QAccessible::Value), QStringLiteral("Visa"));
        QCOMPARE(node->text(QAccessible::Name), QStringLiteral("To account"));

        // Money in comes from the account.
        child<SegmentedControl>(editor, "directionPicker")->segment(1)->click();
        QTRY_COMPARE(node->text(QAccessible::Name), QStringLiteral("From account"));
        QCOMPARE(labels(), QStringList{"From account"});
        QCOMPARE(node->text(QAccessible::Value), QStringLiteral("Visa"));

        // Its list is its child, opened and closed by its actions.
        QCOMPARE(node->childCount(), 1);
        QCOMPARE(node->child(0)->object(), transfer->view());
        QCOMPARE(node->indexOfChild(node->child(0)), 0);
        QVERIFY(runAccessibleAction(node, QAccessibleActionInterface::showMenuAction()));
        QTRY_VERIFY(transfer->view()->isVisible());
        QVERIFY(runAccessibleAction(node, QAccessibleActionInterface::pressAction()));
        QTRY_VERIFY(!transfer->view()->isVisible());
        editor->reject();
    }

};

ZENTAVO_APP_TEST(ReadByKeyboardTest)
#include "ReadByKeyboardTest.moc"

// What the keyboard reaches of what the window shows, read as a screen reader
// reads it, without a review mode: the help page section by section, the
// transfer's account as where the money goes, and every figure a screen shows
// (a register's card, a category's figures, a report's summary, the reconcile
// sheet's cleared balance), each a stop of its own or the description of the
// control the keyboard lands on, told again as it changes.
#include "AppTest.h"
#include "AppHarness.h"
#include "AccessibleNews.h"
#include "AccessibleTree.h"
#include "ui/budget/MarchBudget.h"

#include "app/NavigationStack.h"
#include "app/SplitRoot.h"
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

QString textOf(QWidget* widget, QAccessible::Text text)
{
    return QAccessible::queryAccessibleInterface(widget)->text(text);
}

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

// Shows the register of `section` in place of `shown`, and answers it once it is there.
RegisterViewWidget* otherRegister(AppHarness& harness, RegisterViewWidget* shown, const SidebarItem& section)
{
    harness.ui().setSection(section);
    RegisterViewWidget* screen = nullptr;
    const bool there = QTest::qWaitFor([&] {
        screen = qobject_cast<RegisterViewWidget*>(harness.splitRoot()->screen());
        return screen && screen != shown;
    });
    return there ? screen : nullptr;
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

    // Help > How the money works puts the keyboard on the help's title,
    // wherever it was, and a screen reader hears it last.
    void theHelpCommandPutsTheKeyboardOnTheHelpsTitle()
    {
        AppHarness harness;
        harness.writeBudget(marchBuilder().build());
        harness.start();
        QVERIFY(QTest::qWaitForWindowActive(&harness.window()));
        QObject told;
        tellFocusAsQtDoes(&told);
        // From another screen, and from the settings themselves.
        for (const bool fromSettings : {false, true}) {
            if (fromSettings)
                QVERIFY(harness.showSection<SettingsScreenWidget>(SidebarItem::settings()));
            else
                QVERIFY(harness.showSection<ReportsScreenWidget>(SidebarItem::reports()));
            harness.splitRoot()->sidebar()->setFocus(Qt::TabFocusReason);
            heard().clear();
            harness.action("howTheMoneyWorks")->trigger();
            SettingsScreenWidget* settings = nullptr;
            RulesViewWidget* page = nullptr;
            QTRY_VERIFY((settings = qobject_cast<SettingsScreenWidget*>(harness.splitRoot()->screen())) &&
                        (page = qobject_cast<RulesViewWidget*>(settings->pages()->top())));
            QTRY_COMPARE(QApplication::focusWidget(), page->sections().first());
            QCOMPARE(heardFocus().value(heardFocus().size() - 1), QStringLiteral("How the money works"));
            settings->pages()->pop();
        }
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

        // Down chooses the next account: it is the value, the name stays. The
        // desktop's bridge reads no value of a combo box, and tells a new choice
        // as a new name: the choice is told as the description.
        QCOMPARE(node->text(QAccessible::Description), QStringLiteral("Choose…"));
        press(Qt::Key_Down);
        QCOMPARE(transfer->currentText(), QStringLiteral("Visa"));
        QCOMPARE(node->text(QAccessible::Value), QStringLiteral("Visa"));
        QCOMPARE(node->text(QAccessible::Name), QStringLiteral("To account"));
        QCOMPARE(node->text(QAccessible::Description), QStringLiteral("Visa"));
        heard().clear();
        QAccessibleValueChangeEvent chosen(transfer, transfer->currentText());
        tellAsQtDoes(chosen);
        QCOMPARE(heard().size(), 1);
        QCOMPARE(heard()[0].type, QAccessible::DescriptionChanged);
        QCOMPARE(heard()[0].name, QStringLiteral("To account"));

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

    // A register's card is a stop between the search and the lines: named by
    // the balance, described by the figures under it, for a card also what is
    // ready to pay it and the debt the budget does not cover; the figures are
    // told again as they change. All transactions' card reads the net worth.
    void aRegistersCardIsAStopThatReadsEveryFigure()
    {
        AppHarness harness;
        harness.writeBudget(cardBuilder().build());
        harness.start();
        QVERIFY(QTest::qWaitForWindowActive(&harness.window()));
        const Budget& budget = harness.store().budget();
        auto* checking = harness.showSection<RegisterViewWidget>(SidebarItem::account(budget.accounts[0].id));
        QVERIFY(checking);
        QObject told;
        tellFocusAsQtDoes(&told);
        auto* card = child<QWidget>(checking, "summaryCard");
        checking->searchField()->setFocus(Qt::TabFocusReason);
        heard().clear();
        press(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), card);
        QCOMPARE(heardFocus(), QStringList{"Bank account, balance $280.00"});
        QCOMPARE(textOf(card, QAccessible::Description),
                 QStringLiteral("Cleared $1,000.00, not cleared -$720.00. Last reconciled Mar 2, 2025."));
        press(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), checking->list());

        // Clearing a line changes the figures: the new ones are told.
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(card);
        harness.store().change([](Budget& changed) {
            for (Transaction& line : changed.transactions)
                if (line.payee == "Utility")
                    line.cleared = Cleared::cleared;
        });
        QTRY_COMPARE(node->text(QAccessible::Description),
                     QStringLiteral("Cleared $880.00, not cleared -$600.00. Last reconciled Mar 2, 2025."));

        auto* visa = otherRegister(harness, checking, SidebarItem::account(budget.accounts[1].id));
        QVERIFY(visa);
        node = QAccessible::queryAccessibleInterface(child<QWidget>(visa, "summaryCard"));
        QCOMPARE(node->text(QAccessible::Name), QStringLiteral("Credit card, balance -$55.00"));
        QCOMPARE(node->text(QAccessible::Description),
                 QStringLiteral("Cleared $0.00, not cleared -$55.00. Ready to pay the card $30.00. Debt not covered by "
                                "the budget: $25.00."));
        QVERIFY(node->state().focusable);
        QCOMPARE(node->childCount(), 0);

        auto* all = otherRegister(harness, visa, SidebarItem::allTransactions());
        QVERIFY(all);
        node = QAccessible::queryAccessibleInterface(child<QWidget>(all, "summaryCard"));
        QCOMPARE(node->text(QAccessible::Name), QStringLiteral("Net worth $225.00"));
        QCOMPARE(node->text(QAccessible::Description), QString());
    }

    // A category sheet's figures are a stop just before its assign field, where
    // the sheet opens: Available, with what makes it up and the overspending or
    // the card's debt not covered, as they change.
    void aCategorySheetsFiguresAreAStopBeforeItsAssignField()
    {
        AppHarness harness;
        harness.writeBudget(cardBuilder().build());
        harness.start();
        QObject told;
        tellFocusAsQtDoes(&told);
        const auto open = [&](const std::string& name) -> CategorySheetDialog* {
            harness.window().activateWindow();
            if (!QTest::qWaitForWindowActive(&harness.window()))
                return nullptr;
            const Uuid id = categoryNamed(harness.store().budget(), name);
            auto* sheet = new CategorySheetDialog(harness.app->bridge(), id, &harness.window());
            sheet->present();
            return QTest::qWaitFor([&] { return QApplication::activeWindow() == sheet; }) ? sheet : nullptr;
        };

        CategorySheetDialog* power = open("Power");
        QVERIFY(power);
        auto* assign = child<QLineEdit>(power, "assignField");
        QTRY_COMPARE(QApplication::focusWidget(), assign);
        auto* figures = child<QWidget>(power, "categoryFigures");
        heard().clear();
        press(Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), figures);
        QCOMPARE(heardFocus(), QStringList{"Available -$20.00"});
        QCOMPARE(textOf(figures, QAccessible::Description),
                 QStringLiteral("From last month $0.00. Assigned in March 2025 $100.00. Activity -$120.00. Overspent by "
                                "$20.00. Cover it by moving money here, or it comes out of next month's To assign."));
        press(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), assign);
        // Covered: the figures say so.
        assign->selectAll();
        QTest::keyClicks(assign, QStringLiteral("120"));
        QTest::keyClick(assign, Qt::Key_Return);
        QTRY_COMPARE(textOf(figures, QAccessible::Name), QStringLiteral("Available $0.00"));
        QCOMPARE(textOf(figures, QAccessible::Description),
                 QStringLiteral("From last month $0.00. Assigned in March 2025 $120.00. Activity -$120.00."));
        power->reject();

        CategorySheetDialog* rent = open("Rent");
        QVERIFY(rent);
        QCOMPARE(textOf(child<QWidget>(rent, "categoryFigures"), QAccessible::Description),
                 QStringLiteral("From last month $0.00. Assigned in March 2025 $600.00. Activity -$625.00. Overspent on a "
                                "credit card by $25.00. Cover it, or it stays as card debt that nothing has paid for."));
        rent->reject();

        CategorySheetDialog* payment = open("Visa");
        QVERIFY(payment);
        figures = child<QWidget>(payment, "categoryFigures");
        QCOMPARE(textOf(figures, QAccessible::Name), QStringLiteral("Available $30.00"));
        QCOMPARE(textOf(figures, QAccessible::Description),
                 QStringLiteral("From last month $0.00. Assigned in March 2025 $0.00. Activity $30.00. Card balance -$55.00. "
                                "$25.00 of the card's debt is not covered yet. Assign it here to plan paying it off."));
        payment->reject();
    }

    // A report's summary is heard with the choice the keyboard is on, and
    // again as another report or period brings another: the spending and the
    // period it covers, the net worth owned and owed, the age of money's days
    // with what they mean.
    void aReportsSummaryIsHeardWithTheChoiceThatBroughtIt()
    {
        AppHarness harness;
        harness.writeBudget(cardBuilder().build());
        harness.start();
        QVERIFY(QTest::qWaitForWindowActive(&harness.window()));
        auto* reports = harness.showSection<ReportsScreenWidget>(SidebarItem::reports());
        QVERIFY(reports);
        QObject told;
        tellFocusAsQtDoes(&told);
        auto* report = child<SegmentedControl>(reports, "reportPicker");
        auto* period = child<SegmentedControl>(reports, "periodPicker");
        const QString spent = QStringLiteral("$775.00 spent, October 2024 – March 2025. Refunds are taken off.");
        report->segment(0)->setFocus(Qt::TabFocusReason);
        QCOMPARE(textOf(report->segment(0), QAccessible::Description), spent);

        // Another period, by the arrow: the segment it lands on reads the new summary.
        press(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), period->segment(2));
        QCOMPARE(textOf(period->segment(2), QAccessible::Description), spent);
        heard().clear();
        press(Qt::Key_Left);
        QCOMPARE(QApplication::focusWidget(), period->segment(1));
        QCOMPARE(textOf(period->segment(1), QAccessible::Description),
                 QStringLiteral("$775.00 spent, January 2025 – March 2025. Refunds are taken off."));
        QCOMPARE(heardFocus(), QStringList{"Period: 3 months"});
        // The segment left tells nothing on the way, and loses the summary once it is left.
        QCOMPARE(textOf(period->segment(2), QAccessible::Description), spent);
        QTRY_COMPARE(textOf(period->segment(2), QAccessible::Description), QString());

        press(Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), report->segment(0));
        press(Qt::Key_Right);
        press(Qt::Key_Right);
        QCOMPARE(QApplication::focusWidget(), report->segment(2));
        QCOMPARE(textOf(report->segment(2), QAccessible::Description),
                 QStringLiteral("$225.00 at the end of March 2025: $280.00 owned, $55.00 owed."));
        press(Qt::Key_Right);
        const QString age = textOf(report->segment(3), QAccessible::Description);
        QCOMPARE(age, QStringLiteral("3 days. How long, on average, the money you spent in your last 10 payments had "
                                     "been in your accounts. Money is used oldest first. Above 30 days means you are "
                                     "spending last month's income, not this month's."));
        // Only the chosen segment, where the keyboard lands, carries it.
        QTRY_COMPARE(textOf(report->segment(2), QAccessible::Description), QString());
        for (int segment : {0, 1})
            QCOMPARE(textOf(report->segment(segment), QAccessible::Description), QString());
    }

    // The reconcile sheet opens on the statement's field, which reads the
    // cleared balance it is compared with, after the result once there is one.
    void theReconcileSheetOpensOnAFieldThatReadsTheClearedBalance()
    {
        AppHarness harness;
        harness.writeBudget(cardBuilder().build());
        harness.start();
        QVERIFY(QTest::qWaitForWindowActive(&harness.window()));
        const Account checking = harness.store().budget().accounts.front();
        ReconcileSheetDialog* sheet = ReconcileSheetDialog::present(harness.app->bridge(), &harness.window(), checking);
        auto* statement = child<QLineEdit>(sheet, "statementField");
        QTRY_COMPARE(QApplication::focusWidget(), statement);
        QCOMPARE(textOf(statement, QAccessible::Description),
                 QStringLiteral("Cleared balance in Zentavo $1,000.00."));
        QTest::keyClicks(statement, QStringLiteral("990"));
        QCOMPARE(textOf(statement, QAccessible::Description),
                 QStringLiteral("Difference -$10.00. Cleared balance in Zentavo $1,000.00."));
        sheet->reject();
    }
};

ZENTAVO_APP_TEST(ReadByKeyboardTest)
#include "ReadByKeyboardTest.moc"

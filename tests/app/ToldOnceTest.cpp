// What a screen reader is told, told once and only where it is news, read
// through the accessibility layer as assistive technology hears it: a sheet
// is told with its parts as it shows, not part by part before; a description
// says more than the name it goes with, and a text field reads as ever
// otherwise; a month switch tells the month once, by the arrow's description;
// a choice in a pop-up tells the control once, with what the choice changed;
// the register line the keyboard comes back to after a save is told once; the
// row told as the focus is the one found focused; the currency list is met on
// the budget's currency.
#include "AppTest.h"
#include "AppHarness.h"
#include "AccessibleNews.h"
#include "ui/budget/MarchBudget.h"

#include "app/Accessibility.h"
#include "app/AddAccountSheetDialog.h"
#include "app/NavigationStack.h"
#include "app/budget/BudgetScreenWidget.h"
#include "app/budget/CategorySheetDialog.h"
#include "app/scheduled/ScheduledScreenWidget.h"
#include "app/settings/CurrencyPickerWidget.h"
#include "app/settings/SettingsScreenWidget.h"
#include "app/transactions/ReconcileSheetDialog.h"
#include "app/transactions/RegisterModel.h"
#include "app/transactions/RegisterViewWidget.h"
#include "app/transactions/TransactionEditorDialog.h"

#include <QAccessible>
#include <QComboBox>
#include <QInputDialog>
#include <QIntValidator>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
#include <QWindow>

#include <functional>
#include <optional>

using namespace zentavo;
using namespace zentavo::testing;

namespace {

// Tells the news Qt sends as each widget under `top` (and `top` itself) shows
// or hides, after its show or hide event, as while a screen reader listens.
class ShowTeller : public QObject {
public:
    explicit ShowTeller(QWidget* top) : QObject(top)
    {
        top->installEventFilter(this);
        for (QWidget* widget : top->findChildren<QWidget*>())
            widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show || event->type() == QEvent::Hide) {
            QAccessibleEvent news(watched,
                                  event->type() == QEvent::Show ? QAccessible::ObjectShow : QAccessible::ObjectHide);
            tellAsQtDoes(news);
        }
        return false;
    }
};

// Tells what Qt tells as `widget`'s name, description, state and value change.
void tellChangesOf(QWidget* widget)
{
    QAccessibleEvent name(widget, QAccessible::NameChanged);
    tellAsQtDoes(name);
    QAccessibleEvent description(widget, QAccessible::DescriptionChanged);
    tellAsQtDoes(description);
    QAccessible::State changed;
    changed.checked = true;
    QAccessibleStateChangeEvent state(widget, changed);
    tellAsQtDoes(state);
    QAccessibleValueChangeEvent value(widget, QStringLiteral("1"));
    tellAsQtDoes(value);
}

// The names of the nodes that the news heard concerns; of news of `type` only, if given.
QStringList heardNames(std::optional<QAccessible::Event> type = std::nullopt)
{
    QStringList names;
    for (const Heard& news : heard())
        if (!type || news.type == *type)
            names << news.name;
    return names;
}

// The news of the focus heard, each as "name: description" of its node then.
QStringList& focusHeard()
{
    static QStringList all;
    return all;
}

// The test's update handler: hear(), and what each node the focus was told of
// read as it was told.
void hearWithDescriptions(QAccessibleEvent* event)
{
    hear(event);
    if (event->type() != QAccessible::Focus)
        return;
    QAccessibleInterface* node = event->accessibleInterface();
    focusHeard() << (node ? node->text(QAccessible::Name) + QStringLiteral(": ") +
                                node->text(QAccessible::Description)
                          : QString());
}

// Keeps the window system as on a desktop while a pop-up is open over
// `control`'s window: as the pop-up closes, before what was chosen in it runs,
// the window has the keyboard back, on `control`, and Qt tells so. (Offscreen
// the window system makes the closed pop-up its active window instead.)
class DesktopPopup : public QObject {
public:
    explicit DesktopPopup(QWidget* control) : control_(control)
    {
        connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* window) {
            if (window && !window->isVisible())
                QApplication::setActiveWindow(control_->window());
        });
    }

    void watch(QWidget* popup) { popup->installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Hide) {
            QApplication::setActiveWindow(control_->window());
            QAccessibleEvent focus(control_, QAccessible::Focus);
            tellAsQtDoes(focus);
        }
        return false;
    }

private:
    QWidget* control_;
};

// Runs `choose` on the pop-up menu (or a combo box's list) that `open` opens
// from `control`, once it shows; answers whether one opened and closed, and
// the keyboard is back on `control`.
bool chooseInPopup(QWidget* control, const std::function<void()>& open, const std::function<void(QWidget*)>& choose)
{
    DesktopPopup desktop(control);
    bool chosen = false;
    QTimer probe;
    probe.callOnTimeout([&] {
        QWidget* popup = QApplication::activePopupWidget();
        if (!popup || chosen)
            return;
        chosen = true;
        desktop.watch(popup);
        choose(popup);
    });
    probe.start(0);
    open();
    return QTest::qWaitFor([&] { return chosen && !QApplication::activePopupWidget() && control->hasFocus(); });
}

// With the keyboard on `box`, drops its list down (Alt+Down) and chooses the
// row after its choice there, as a user does; answers whether the list opened
// and closed, and the keyboard is back on `box`. What the focus was told of
// before is forgotten.
bool chooseNextInList(QComboBox* box)
{
    box->setFocus(Qt::TabFocusReason);
    if (!QTest::qWaitFor([box] { return box->hasFocus(); }))
        return false;
    focusHeard().clear();
    return chooseInPopup(box, [box] { QTest::keyClick(box, Qt::Key_Down, Qt::AltModifier); },
                         [](QWidget* list) {
                             QWidget* rows = QApplication::focusWidget();
                             QVERIFY(rows && list->isAncestorOf(rows));
                             QTest::keyClick(rows, Qt::Key_Down);
                             QTest::keyClick(rows, Qt::Key_Return);
                         });
}

// What a screen reader reads of the widget named `name` under `top` (the first
// text field when `name` is empty): "name: description".
QString nameAndDescription(QWidget* top, const char* name)
{
    QWidget* widget = *name ? top->findChild<QWidget*>(QString::fromLatin1(name)) : top->findChild<QLineEdit*>();
    if (!widget)
        return QStringLiteral("no %1").arg(QString::fromLatin1(name));
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(widget);
    return node->text(QAccessible::Name) + QStringLiteral(": ") + node->text(QAccessible::Description);
}

} // namespace

class ToldOnceTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        redirectSettings();
        // Before any screen is made: the layer then passes its news on to hear().
        QVERIFY(!QAccessible::installUpdateHandler(&hearWithDescriptions));
    }

    // The transaction editor is named and filled before it shows: a screen
    // reader hears nothing of its parts meanwhile (opening it told some 190
    // pieces of news, 77 of them names, before the sheet itself), then the
    // sheet as it shows, with its parts read in it. Once it is on screen, a
    // change is told as it happens, and so is a part that shows later. As it
    // closes, it goes whole.
    void aSheetIsToldAsItShowsNotPartByPartBefore()
    {
        AppHarness harness;
        harness.writeBudget(marchBuilder().build());
        harness.start();
        QTRY_COMPARE(QApplication::activeWindow(), &harness.window());
        auto* editor =
            new TransactionEditorDialog(harness.app->bridge(), EditorRequest::newTransaction(), &harness.window());
        QList<QWidget*> parts = editor->findChildren<QWidget*>();
        QVERIFY(parts.size() > 40);
        heard().clear();
        for (QWidget* part : parts)
            tellChangesOf(part);
        tellChangesOf(editor);
        QCOMPARE(heardNames(), QStringList());

        new ShowTeller(editor);
        editor->present();
        QTRY_COMPARE(QApplication::activeWindow(), editor);
        QCOMPARE(heardNames(QAccessible::ObjectShow), QStringList{QStringLiteral("New transaction")});

        heard().clear();
        auto* amount = editor->findChild<QLineEdit*>(QStringLiteral("amountField"));
        tellChangesOf(amount);
        QCOMPARE(heardNames(), QStringList(4, QStringLiteral("Amount")));
        // A part that has been on screen stays known as one when it moves
        // under a widget not yet shown.
        auto* memo = editor->findChild<QLineEdit*>(QStringLiteral("memoField"));
        QWidget aside;
        memo->setParent(&aside);
        heard().clear();
        tellChangesOf(memo);
        QCOMPARE(heardNames(), QStringList(4, QStringLiteral("Memo")));
        memo->setParent(editor);

        heard().clear();
        auto* split = editor->findChild<QWidget*>(QStringLiteral("splitBlock"));
        QVERIFY(!split->isVisible());
        const QList<QPushButton*> types =
            editor->findChild<QWidget*>(QStringLiteral("typePicker"))->findChildren<QPushButton*>();
        QCOMPARE(types.size(), 3);
        types[1]->click();
        QTRY_VERIFY(split->isVisible());
        QVERIFY2(!heardNames(QAccessible::ObjectShow).isEmpty(), qPrintable(heardNames().join('|')));

        heard().clear();
        editor->reject();
        QTRY_VERIFY(!editor->isVisible());
        QCOMPARE(heardNames(), QStringList{QStringLiteral("New transaction")});
        QCOMPARE(heard()[0].type, QAccessible::ObjectHide);
    }

    // A button's tooltip and a text field's placeholder are read as their
    // descriptions: where they only repeat the name, there is none. A
    // placeholder or a note that says more stays the description.
    void aDescriptionSaysMoreThanTheNameOrIsNone()
    {
        AppHarness harness;
        harness.writeBudget(marchBuilder().build());
        harness.start();
        QTRY_COMPARE(QApplication::activeWindow(), &harness.window());
        const Account checking = harness.store().budget().accounts.front();
        QStringList read;

        auto* account = harness.showSection<RegisterViewWidget>(SidebarItem::account(checking.id));
        for (const char* name : {"addTransaction", "filterMenu", "accountMenu", "search"})
            read << nameAndDescription(account, name);
        for (QAction* entry : account->accountMenu()->actions())
            if (entry->text() == QLatin1String("Rename account"))
                entry->trigger();
        QVERIFY(account->renameAlert());
        read << nameAndDescription(account->renameAlert(), "");
        account->renameAlert()->reject();

        auto* budget = harness.showSection<BudgetScreenWidget>(SidebarItem::budget());
        for (const char* name : {"addTransaction", "budgetMenu"})
            read << nameAndDescription(budget, name);
        read << nameAndDescription(harness.showSection<ScheduledScreenWidget>(SidebarItem::scheduled()),
                                   "addScheduled");
        read << nameAndDescription(harness.showSection<SettingsScreenWidget>(SidebarItem::settings()), "budgetName");

        harness.splitRoot()->addAccount();
        AddAccountSheetDialog* add = nullptr;
        QTRY_VERIFY((add = harness.openSheet<AddAccountSheetDialog>("addAccountSheet")));
        for (const char* name : {"accountName", "accountBalance"})
            read << nameAndDescription(add, name);
        add->reject();

        harness.ui().newTransaction();
        TransactionEditorDialog* editor = nullptr;
        QTRY_VERIFY((editor = harness.openSheet<TransactionEditorDialog>("transactionEditor")));
        for (const char* name : {"amountField", "payeeField", "memoField"})
            read << nameAndDescription(editor, name);
        editor->reject();

        ReconcileSheetDialog* reconcile = ReconcileSheetDialog::present(harness.app->bridge(), &harness.window(), checking);
        read << nameAndDescription(reconcile, "statementField");
        reconcile->reject();

        auto* category = new CategorySheetDialog(harness.app->bridge(),
                                                 categoryNamed(harness.store().budget(), "Power"), &harness.window());
        category->present();
        auto* kind = category->findChild<QComboBox*>(QStringLiteral("targetKind"));
        kind->setCurrentIndex(kind->findText(QStringLiteral("Assign every month")));
        for (const char* name : {"assignField", "moveField", "targetField"})
            read << nameAndDescription(category, name);
        category->reject();

        QCOMPARE(read, (QStringList{
                           "Add transaction: ",
                           "Filter: ",
                           "Account: ",
                           "Search: Payee, memo, category or amount",
                           "Name: ",
                           "Add transaction: ",
                           "Budget options: ",
                           "Add scheduled transaction: ",
                           "Budget name: ",
                           "Account name: ",
                           "Balance today: This balance is added to To assign, ready to give to categories.",
                           "Amount: ",
                           "Payee: ",
                           "Memo: ",
                           "Balance on your statement: Cleared balance in Zentavo $0.00.",
                           "Assigned this month: To assign now: $230.00",
                           "Amount: ",
                           "Amount each month: ",
                       }));
    }

    // Every text field reads as Qt's own node reads it, but for the
    // description: its text, typed into and selected by a screen reader as
    // the keyboard does, within what the field accepts; a password's
    // characters stay hidden.
    void aTextFieldReadsItsTextAsEverAndKeepsAPasswordHidden()
    {
        installAccessibility();
        QWidget window;
        auto* field = new QLineEdit(&window);
        field->setAccessibleName(QStringLiteral("Memo"));
        field->setText(QStringLiteral("Coffee shop"));
        window.show();
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(field);
        QCOMPARE(node->role(), QAccessible::EditableText);
        QVERIFY(node->state().editable && node->state().selectableText && !node->state().passwordEdit);
        QCOMPARE(node->text(QAccessible::Value), QStringLiteral("Coffee shop"));
        QAccessibleTextInterface* text = node->textInterface();
        QVERIFY(text && node->editableTextInterface());
        QCOMPARE(text->characterCount(), 11);
        int start = 0, end = 0;
        QCOMPARE(text->textAtOffset(8, QAccessible::WordBoundary, &start, &end), QStringLiteral("shop"));
        QCOMPARE((QList<int>{start, end}), (QList<int>{7, 11}));
        QVERIFY(text->characterRect(1).isValid());
        node->editableTextInterface()->insertText(6, QStringLiteral(" and tea"));
        QCOMPARE(field->text(), QStringLiteral("Coffee and tea shop"));
        text->setSelection(0, 0, 6);
        QCOMPARE(field->selectedText(), QStringLiteral("Coffee"));
        text->selection(0, &start, &end);
        QCOMPARE((QList<int>{start, end}), (QList<int>{0, 6}));

        field->setValidator(new QIntValidator(field));
        node->setText(QAccessible::Value, QStringLiteral("tea"));
        QCOMPARE(field->text(), QStringLiteral("Coffee and tea shop"));
        field->setReadOnly(true);
        QVERIFY(node->state().readOnly);

        auto* password = new QLineEdit(&window);
        password->setEchoMode(QLineEdit::Password);
        password->setText(QStringLiteral("secret"));
        node = QAccessible::queryAccessibleInterface(password);
        QVERIFY(node->state().passwordEdit);
        QCOMPARE(node->text(QAccessible::Value), QStringLiteral("******"));
        QCOMPARE(node->textInterface()->text(0, 6), QString());
        QCOMPARE(node->textInterface()->textAtOffset(2, QAccessible::WordBoundary, &start, &end), QString());
    }

    // The arrow keeps the keyboard: the change of its description tells the
    // month it brought. Told again as the focus (out and in on the same
    // arrow), the month was heard twice.
    void aMonthSwitchTellsTheMonthOnceByTheArrowsDescription()
    {
        AppHarness harness;
        harness.writeBudget(marchBuilder().build());
        harness.start();
        QTRY_COMPARE(QApplication::activeWindow(), &harness.window());
        auto* screen = harness.showSection<BudgetScreenWidget>(SidebarItem::budget());
        QVERIFY(screen);
        QObject telling;
        tellFocusAsQtDoes(&telling);
        QWidget* next = screen->list()->findChild<QWidget*>(QStringLiteral("nextMonth"));
        next->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(next->hasFocus());
        heard().clear();
        QTest::keyClick(next, Qt::Key_Return);
        QTRY_COMPARE(nameAndDescription(screen->list(), "nextMonth"), QStringLiteral("Next month: Showing April 2025"));
        QCOMPARE(QApplication::focusWidget(), next);
        QCOMPARE(heardFocus(), QStringList());
    }

    // Choosing in a pop-up (the register's Filter menu, the editor's category
    // list, the transfer's account list) puts the keyboard back on its
    // control, which is told once, with what the choice changed: Filter with
    // "A filter is on", the pickers with the category or account chosen. Qt
    // told the control first, then the change under it.
    void aChoiceInAPopUpIsToldOnceWithWhatItChanged()
    {
        AppHarness harness;
        BudgetBuilder builder = marchBuilder();
        // Accounts for a transfer to choose from.
        builder.account("Savings", AccountKind::savings);
        builder.account("Wallet", AccountKind::cash);
        harness.writeBudget(builder.build());
        harness.start();
        QTRY_COMPARE(QApplication::activeWindow(), &harness.window());
        const Account checking = harness.store().budget().accounts.front();
        auto* account = harness.showSection<RegisterViewWidget>(SidebarItem::account(checking.id));
        auto* filter = account->findChild<QWidget*>(QStringLiteral("filterMenu"));
        filter->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(filter->hasFocus());
        focusHeard().clear();
        const bool filtered = chooseInPopup(filter, [&] { QTest::keyClick(filter, Qt::Key_Return); },
                                            [](QWidget* menu) {
                                                // Cleared, then its first choice after All.
                                                QTest::keyClick(menu, Qt::Key_Right);
                                                QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Down);
                                                QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Return);
                                            });
        QVERIFY(filtered);
        QTRY_VERIFY(!focusHeard().isEmpty());
        QCOMPARE(focusHeard(), QStringList{QStringLiteral("Filter: A filter is on")});

        harness.ui().newTransaction();
        TransactionEditorDialog* editor = nullptr;
        QTRY_VERIFY((editor = harness.openSheet<TransactionEditorDialog>("transactionEditor")));
        QVERIFY(chooseNextInList(editor->findChild<QComboBox*>(QStringLiteral("categoryPicker"))));
        QTRY_VERIFY(!focusHeard().isEmpty());
        QCOMPARE(focusHeard().size(), 1);
        QVERIFY2(focusHeard()[0].startsWith(QStringLiteral("To assign (income)")), qPrintable(focusHeard()[0]));

        // The transfer's account box is read by its name, the account chosen
        // being its description: told before the choice ran, it said "Choose…".
        const QList<QPushButton*> types =
            editor->findChild<QWidget*>(QStringLiteral("typePicker"))->findChildren<QPushButton*>();
        QCOMPARE(types.size(), 3);
        types[2]->click();
        auto* transfer = editor->findChild<QComboBox*>(QStringLiteral("transferPicker"));
        QTRY_VERIFY(transfer->isVisible());
        // Its list, dropped down, is read by the box's name too.
        QCOMPARE(QAccessible::queryAccessibleInterface(transfer->view())->text(QAccessible::Name),
                 QStringLiteral("To account"));
        QVERIFY(transfer->count() > transfer->currentIndex() + 1);
        const QString before = transfer->currentText();
        QVERIFY(chooseNextInList(transfer));
        QVERIFY(transfer->currentText() != before);
        QTRY_VERIFY(!focusHeard().isEmpty());
        QCOMPARE(focusHeard(), QStringList{QStringLiteral("To account: ") + transfer->currentText()});
    }

    // A transaction saved with the keyboard on a register line: the window has
    // the keyboard back as the editor goes, on that line, which is told once,
    // as it now reads. Another line added meanwhile tells it nothing.
    void theRegisterLineComeBackToIsToldOnce()
    {
        AppHarness harness;
        harness.writeBudget(marchBuilder().build());
        harness.start();
        QTRY_COMPARE(QApplication::activeWindow(), &harness.window());
        auto* screen = harness.showSection<RegisterViewWidget>(
            SidebarItem::account(harness.store().budget().accounts.front().id));
        QListView* list = screen->list();
        tellCurrentCellsAsQtDoes(list);
        list->setFocus(Qt::TabFocusReason);
        list->setCurrentIndex(list->model()->index(1, 0));
        const QString line = list->currentIndex().data(Qt::AccessibleTextRole).toString();

        harness.ui().newTransaction();
        TransactionEditorDialog* editor = nullptr;
        QTRY_VERIFY((editor = harness.openSheet<TransactionEditorDialog>("transactionEditor")) &&
                    QApplication::activeWindow() == editor);
        DesktopPopup desktop(list);
        desktop.watch(editor);
        auto* amount = editor->findChild<QLineEdit*>(QStringLiteral("amountField"));
        QTest::keyClicks(amount, QStringLiteral("12.50"));
        QTest::keyClicks(editor->findChild<QLineEdit*>(QStringLiteral("payeeField")), QStringLiteral("Corner shop"));
        heard().clear();
        QTest::keyClick(amount, Qt::Key_Return);
        QTRY_VERIFY(!harness.openSheet<TransactionEditorDialog>("transactionEditor"));
        QTRY_COMPARE(QApplication::focusWidget(), list);
        QTest::qWait(50);
        QCOMPARE(list->currentIndex().data(Qt::AccessibleTextRole).toString(), line);
        QCOMPARE(heardFocus(), QStringList{line});

        // The line edited in place, its date moved: it reads otherwise, and is told so.
        heard().clear();
        TransactionEditorDialog* edit = nullptr;
        QTest::keyClick(list, Qt::Key_Return);
        QTRY_VERIFY((edit = harness.openSheet<TransactionEditorDialog>("transactionEditor")) &&
                    QApplication::activeWindow() == edit);
        DesktopPopup back(list);
        back.watch(edit);
        auto* payee = edit->findChild<QLineEdit*>(QStringLiteral("payeeField"));
        payee->selectAll();
        QTest::keyClicks(payee, QStringLiteral("Landlady"));
        heard().clear();
        QTest::keyClick(payee, Qt::Key_Return);
        QTRY_VERIFY(!harness.openSheet<TransactionEditorDialog>("transactionEditor"));
        QTRY_COMPARE(QApplication::focusWidget(), list);
        QTest::qWait(50);
        const QString renamed = list->currentIndex().data(Qt::AccessibleTextRole).toString();
        QVERIFY2(renamed.startsWith(QStringLiteral("Landlady")), qPrintable(renamed));
        QCOMPARE(heardFocus(), QStringList{renamed});

        // Another line added meanwhile (a schedule due, say): the register takes
        // it in, and the line the keyboard is on, as it was, is no news.
        Transaction kiosk;
        kiosk.accountID = harness.store().budget().accounts.back().id;
        kiosk.date = dayOf(2025, 3, 6);
        kiosk.payee = "Kiosk";
        kiosk.amount = -5'000;
        heard().clear();
        const std::size_t lines = harness.store().budget().transactions.size();
        harness.store().change([&](Budget& budget) { budget.transactions.push_back(kiosk); });
        QTRY_COMPARE(harness.store().budget().transactions.size(), lines + 1);
        QTest::qWait(50);
        QCOMPARE(list->currentIndex().data(Qt::AccessibleTextRole).toString(), renamed);
        QCOMPARE(heardFocus(), QStringList());
    }

    // The budget's To-assign card and its "1 transaction still needs a
    // category" row take no focus of their own: with the keyboard on its row,
    // each is the focused element a screen reader finds ("where am I"), the one
    // it was told of, not the bare list.
    void theRowToldAsTheFocusIsTheFocusedOne()
    {
        BudgetBuilder builder = marchBuilder();
        builder.line("Checking", dayOf(2025, 3, 6), -5'000, "", "Kiosk");
        AppHarness harness;
        harness.writeBudget(builder.build());
        harness.start();
        QTRY_COMPARE(QApplication::activeWindow(), &harness.window());
        auto* screen = harness.showSection<BudgetScreenWidget>(SidebarItem::budget());
        QVERIFY(screen);
        QTreeView* list = screen->list();
        tellCurrentCellsAsQtDoes(list);
        QAccessibleInterface* listNode = QAccessible::queryAccessibleInterface(list);
        const auto focused = [](const char* name, QWidget* in) {
            QWidget* row = in->findChild<QWidget*>(QString::fromLatin1(name));
            return row && QAccessible::queryAccessibleInterface(row)->state().focused;
        };

        list->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(list->hasFocus());
        heard().clear();
        QTest::keyClick(list, Qt::Key_Home);
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(heardFocus().size(), 1);
        QVERIFY(heardFocus()[0].startsWith(QStringLiteral("1 transaction still needs a category.")));
        QVERIFY(focused("uncategorisedWarning", list));
        QVERIFY(!focused("toAssignCard", list));
        QCOMPARE(listNode->focusChild()->text(QAccessible::Name), heardFocus().last());

        QTest::keyClick(list, Qt::Key_Up);
        QVERIFY2(heardFocus().last().startsWith(QStringLiteral("$230.00 To assign")), qPrintable(heardFocus().last()));
        QVERIFY(focused("toAssignCard", list));
        QVERIFY(!focused("uncategorisedWarning", list));
        QCOMPARE(listNode->focusChild()->text(QAccessible::Name), heardFocus().last());

        // The keyboard elsewhere, the card is not where it is.
        screen->findChild<QWidget*>(QStringLiteral("budgetMenu"))->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(!list->hasFocus());
        QVERIFY(!focused("toAssignCard", list));
    }

    // The currency list meets the keyboard on the budget's currency (it met it
    // on its first, "AFN, Afghan Afghani", shown selected, whatever the
    // currency): by Tab, told and shown selected where the list scrolled to
    // it, and by Down from the search. A search that leaves it out starts at
    // the first row shown.
    void theCurrencyListOpensOnTheBudgetsCurrency()
    {
        Budget euros = marchBuilder().build();
        euros.currency = "EUR";
        AppHarness harness;
        harness.writeBudget(euros);
        harness.start();
        QTRY_COMPARE(QApplication::activeWindow(), &harness.window());
        auto* settings = harness.showSection<SettingsScreenWidget>(SidebarItem::settings());
        QVERIFY(settings);
        settings->findChild<QPushButton*>(QStringLiteral("currencyLink"))->click();
        auto* page = qobject_cast<CurrencyPickerWidget*>(settings->pages()->top());
        QVERIFY(page);
        QTreeView* list = page->list();
        QTRY_VERIFY(list->isVisible());
        const auto currentCode = [&] { return page->model()->code(list->currentIndex()); };
        QObject telling;
        tellFocusAsQtDoes(&telling);

        page->search()->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(page->search()->hasFocus());
        heard().clear();
        QTest::keyClick(page->search(), Qt::Key_Tab);
        QTRY_VERIFY(list->hasFocus());
        QCOMPARE(heardFocus(), QStringList{QStringLiteral("EUR, Euro")});
        QCOMPARE(currentCode(), QStringLiteral("EUR"));
        QVERIFY(list->selectionModel()->isRowSelected(list->currentIndex().row()));
        QVERIFY(list->viewport()->rect().contains(list->visualRect(list->currentIndex())));

        list->setCurrentIndex(list->model()->index(0, 0));
        QTest::keyClick(page->search(), Qt::Key_Down);
        QCOMPARE(currentCode(), QStringLiteral("EUR"));

        page->search()->setText(QStringLiteral("yen"));
        QTest::keyClick(page->search(), Qt::Key_Down);
        QVERIFY(list->hasFocus());
        QCOMPARE(list->currentIndex().row(), 0);
        QCOMPARE(currentCode(), QStringLiteral("JPY"));
    }
};

ZENTAVO_APP_TEST(ToldOnceTest)
#include "ToldOnceTest.moc"

// The keyboard and what a screen reader is told of it agree: Return and Enter
// press the focused button and Shift+F10 opens a context menu everywhere, a
// window is active again with the keyboard on its next control after a file
// panel, the focus is told of only where the keyboard is, once, also when rows
// are made anew around it, the budget's Home reaches the To-assign card, a
// month switch says the month it brought, menus opened from the keyboard open
// on their first item, the date field's calendar opens from the keyboard, and an
// import line's Space and Return flip its tick and say so.
#include "AppTest.h"
#include "AppHarness.h"
#include "AccessibleNews.h"
#include "ui/budget/MarchBudget.h"

#include "app/Sheet.h"
#include "app/SidebarModel.h"
#include "app/budget/BudgetListModel.h"
#include "app/budget/BudgetScreenWidget.h"
#include "app/budget/BudgetTopRows.h"
#include "app/budget/CategorySheetDialog.h"
#include "app/scheduled/ScheduledScreenWidget.h"
#include "app/settings/SettingsScreenWidget.h"
#include "app/transactions/ImportViewDialog.h"
#include "app/transactions/RegisterViewWidget.h"
#include "app/transactions/TransactionEditorDialog.h"

#include <QCalendarWidget>
#include <QCompleter>
#include <QContextMenuEvent>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <optional>

using namespace zentavo;
using namespace zentavo::testing;

namespace {

enum class Section { budget, account, scheduled, settings };

// Shows the section in the window and answers its screen, once the window has the keyboard.
QWidget* show(AppHarness& harness, Section section)
{
    harness.writeBudget(marchBuilder().build());
    harness.start();
    if (!QTest::qWaitForWindowActive(&harness.window()))
        return nullptr;
    switch (section) {
    case Section::budget:
        return harness.showSection<BudgetScreenWidget>(SidebarItem::budget());
    case Section::account:
        return harness.showSection<RegisterViewWidget>(
            SidebarItem::account(harness.store().budget().accounts.front().id));
    case Section::scheduled:
        return harness.showSection<ScheduledScreenWidget>(SidebarItem::scheduled());
    case Section::settings:
        return harness.showSection<SettingsScreenWidget>(SidebarItem::settings());
    }
    return nullptr;
}

// The sidebar's "Add account" button, or a control of the screen by object name.
QWidget* control(AppHarness& harness, QWidget* screen, const QString& name)
{
    if (name == QLatin1String("Add account"))
        for (auto* button : harness.splitRoot()->sidebar()->findChildren<QToolButton*>())
            if (button->accessibleName() == name)
                return button;
    return screen->findChild<QWidget*>(name);
}

// Gives `widget` the keyboard and presses the key there.
void press(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    widget->setFocus(Qt::TabFocusReason);
    QTest::keyClick(widget, key, modifiers);
}

// The sheet on show of that object name, once it has the keyboard.
Sheet* sheetWithTheKeyboard(const char* name)
{
    Sheet* found = nullptr;
    const bool active = QTest::qWaitFor([&] {
        found = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* sheet = qobject_cast<Sheet*>(widget); sheet && sheet->isVisible() && sheet->objectName() == name)
                found = sheet;
        return found && QApplication::activeWindow() == found;
    });
    return active ? found : nullptr;
}

// The register's line whose row reads `payee` first.
QModelIndex lineOf(QAbstractItemView* list, const QString& payee)
{
    for (int row = 0; row < list->model()->rowCount(); ++row) {
        const QModelIndex index = list->model()->index(row, 0);
        if (index.data(Qt::AccessibleTextRole).toString().startsWith(payee))
            return index;
    }
    return {};
}

// Runs the entry of the register line menu that the Menu key opens on the
// current line, once the keyboard is back in the list (offscreen, the window
// system gives it back to no window when the menu closes).
bool runLineMenu(QAbstractItemView* list, const QString& entry)
{
    const QPoint at = list->visualRect(list->currentIndex()).center();
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, at, list->mapToGlobal(at));
    QCoreApplication::sendEvent(list, &menuKey);
    QPointer<QMenu> menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QAction* chosen = nullptr;
    for (QAction* action : menu ? menu->actions() : QList<QAction*>())
        if (action->text().startsWith(entry))
            chosen = action;
    if (menu)
        menu->close();
    list->window()->activateWindow();
    if (!chosen || !QTest::qWaitFor([&] { return list->hasFocus(); }))
        return false;
    chosen->trigger();
    return true;
}

// Runs `open` and answers the item current in the pop-up menu it opened, once
// the menu has been shown and what it does then is done (empty for none), the
// menu closed again; null when no menu opened.
std::optional<QString> currentItemOfMenuOpenedWhile(const std::function<void()>& open)
{
    std::optional<QString> current;
    QTimer probe;
    probe.callOnTimeout([&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || current)
            return;
        QCoreApplication::processEvents();
        current = menu->activeAction() ? menu->activeAction()->text() : QString();
        menu->close();
    });
    probe.start(0);
    open();
    return QTest::qWaitFor([&] { return current.has_value(); }) ? current : std::nullopt;
}

} // namespace

class KeyboardFocusTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        redirectSettings();
        // Before any screen is made: the layer then passes its news on to hear().
        QVERIFY(!QAccessible::installUpdateHandler(&hear));
        QDir home = QDir::home();
        QVERIFY(home.mkpath(QStringLiteral("Documents")));
        QFile statement(home.absoluteFilePath(QStringLiteral("Documents/statement.csv")));
        QVERIFY(statement.open(QIODevice::WriteOnly));
        statement.write("Date,Description,Amount\n2025-03-06,Coffee,-4.50\n");
    }

    void returnAndEnterPressTheFocusedButtonEverywhere_data()
    {
        QTest::addColumn<int>("section");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("key");
        // What the press does: open this sheet, or a menu, or show this month (its number).
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<int>("month");
        const int budget = int(Section::budget), account = int(Section::account);
        const int enter = Qt::Key_Enter, ret = Qt::Key_Return;
        const QString menu = QStringLiteral("(menu)");
        QTest::newRow("the sidebar's Add account") << budget << "Add account" << ret << "addAccountSheet" << 0;
        QTest::newRow("the budget's Add transaction") << budget << "addTransaction" << enter << "transactionEditor"
                                                      << 0;
        QTest::newRow("Previous month") << budget << "previousMonth" << ret << QString() << 2;
        QTest::newRow("Next month") << budget << "nextMonth" << enter << QString() << 4;
        QTest::newRow("Budget options") << budget << "budgetMenu" << ret << menu << 0;
        QTest::newRow("the register's Add transaction") << account << "addTransaction" << ret << "transactionEditor"
                                                        << 0;
        QTest::newRow("Filter") << account << "filterMenu" << enter << menu << 0;
        QTest::newRow("Account") << account << "accountMenu" << ret << menu << 0;
        QTest::newRow("Add scheduled transaction") << int(Section::scheduled) << "addScheduled" << ret
                                                   << "transactionEditor" << 0;
    }

    void returnAndEnterPressTheFocusedButtonEverywhere()
    {
        QFETCH(int, section);
        QFETCH(QString, button);
        QFETCH(int, key);
        QFETCH(QString, sheet);
        QFETCH(int, month);
        AppHarness harness;
        QWidget* screen = show(harness, Section(section));
        QVERIFY(screen);
        QWidget* pressed = control(harness, screen, button);
        QVERIFY(pressed);

        const Qt::KeyboardModifiers keypad = key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
        if (sheet == QLatin1String("(menu)")) {
            QMenu* menu = menuOpenedWhile([&] { press(pressed, Qt::Key(key), keypad); });
            QVERIFY(menu);
            QCOMPARE(menu, static_cast<QToolButton*>(pressed)->menu());
            return;
        }
        press(pressed, Qt::Key(key), keypad);
        if (!sheet.isEmpty()) {
            // Typing on goes whole into the sheet's first field, "Travel Card" as typed.
            Sheet* opened = sheetWithTheKeyboard(qPrintable(sheet));
            QVERIFY(opened);
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Travel Card"));
            auto* field = qobject_cast<QLineEdit*>(opened->firstField());
            QVERIFY(field);
            QCOMPARE(field->text(), QStringLiteral("Travel Card"));
        } else {
            QTRY_COMPARE(harness.store().month(), (Month{2025, month}));
        }
    }

    void shiftF10OpensTheContextMenuOfWhatHasTheKeyboard_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("menu");
        QTest::newRow("a register line") << "registerList" << "lineMenu";
        QTest::newRow("a text field") << "search" << "qt_edit_menu";
    }

    void shiftF10OpensTheContextMenuOfWhatHasTheKeyboard()
    {
        QFETCH(QString, where);
        QFETCH(QString, menu);
        AppHarness harness;
        QWidget* screen = show(harness, Section::account);
        QVERIFY(screen);
        auto* target = screen->findChild<QWidget*>(where);
        QVERIFY(target);
        if (auto* list = qobject_cast<QAbstractItemView*>(target))
            list->setCurrentIndex(lineOf(list, QStringLiteral("Landlord")));
        target->setFocus(Qt::TabFocusReason);
        QTest::keyClick(target, Qt::Key_F10, Qt::ShiftModifier);
        QMenu* opened = nullptr;
        QTRY_VERIFY((opened = qobject_cast<QMenu*>(QApplication::activePopupWidget())));
        QCOMPARE(opened->objectName(), menu);
        if (menu == QLatin1String("lineMenu"))
            QVERIFY(opened->actions().value(1)->text().startsWith("Mark"));
        opened->close();
    }

    void afterAFilePanelItsWindowIsActiveWithTheKeyboardOnItsNextControl_data()
    {
        QTest::addColumn<QString>("opener");
        // How the panel closes: a file chosen by typing its name (its completion on
        // show), the panel cancelled, or a file named to save.
        QTest::addColumn<QString>("close");
        QTest::addColumn<QString>("next");
        QTest::newRow("the import sheet's, a file chosen") << "chooseCSV" << "type" << "dateColumn";
        QTest::newRow("the import sheet's, cancelled") << "chooseCSV" << "cancel" << "chooseCSV";
        QTest::newRow("backup, cancelled") << "backupButton" << "cancel" << "backupButton";
        QTest::newRow("export, saved") << "exportCSVButton" << "save" << "exportCSVButton";
    }

    void afterAFilePanelItsWindowIsActiveWithTheKeyboardOnItsNextControl()
    {
        QFETCH(QString, opener);
        QFETCH(QString, close);
        QFETCH(QString, next);
        const bool import = opener == QLatin1String("chooseCSV");
        AppHarness harness;
        QWidget* screen = show(harness, import ? Section::account : Section::settings);
        QVERIFY(screen);
        QWidget* window = &harness.window();
        if (import) {
            ImportViewDialog::present(harness.app->bridge(), &harness.window(),
                                      harness.store().budget().accounts.front());
            QVERIFY((window = sheetWithTheKeyboard("importSheet")));
        }
        // The keyboard opens the panel from its control.
        auto* button = window->findChild<QPushButton*>(opener);
        QVERIFY(button);
        press(button, Qt::Key_Space);
        QPointer<QFileDialog> panel;
        QTRY_VERIFY((panel = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())));
        QTRY_COMPARE(QApplication::activeWindow(), panel);
        auto* name = panel->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);

        if (close == QLatin1String("type")) {
            // The typed name's completion is on show when Return takes it (once the
            // panel has read its folder: a name typed before that completes nothing).
            auto* files = panel->findChild<QAbstractItemView*>(QStringLiteral("listView"));
            QVERIFY(files);
            QTRY_VERIFY(files->model()->rowCount(files->rootIndex()) > 0);
            QTest::keyClicks(name, QStringLiteral("statement.cs"));
            QTRY_VERIFY(name->completer() && name->completer()->popup()->isVisible());
            QTest::keyClicks(name, QStringLiteral("v"));
            QTest::keyClick(name, Qt::Key_Return);
        } else if (close == QLatin1String("save")) {
            name->setText(QDir::home().absoluteFilePath(QStringLiteral("Documents/all.csv")));
            QTest::keyClick(name, Qt::Key_Return);
        } else {
            QTest::keyClick(name, Qt::Key_Escape);
        }
        QTRY_VERIFY(!panel);
        QTRY_COMPARE(QApplication::activeWindow(), window);
        QCOMPARE(QApplication::activePopupWidget(), nullptr);
        QTRY_COMPARE(QApplication::focusWidget(), window->findChild<QWidget*>(next));
    }

    // A change made from the register or a sheet redraws the sidebar and the
    // lists: the keyboard stays where it was, on the line it was on (on the next
    // one once its own is deleted), and no other list is told to have the focus.
    void changesElsewhereTellNoListThatItHasTheFocus()
    {
        AppHarness harness;
        auto* screen = qobject_cast<RegisterViewWidget*>(show(harness, Section::account));
        QVERIFY(screen);
        auto* list = screen->findChild<QAbstractItemView*>(QStringLiteral("registerList"));
        tellCurrentCellsAsQtDoes(harness.splitRoot()->sidebar());
        list->setFocus(Qt::TabFocusReason);
        list->setCurrentIndex(lineOf(list, QStringLiteral("Landlord")));
        QTRY_VERIFY(list->hasFocus());
        heard().clear();

        const auto revision = harness.store().revision();
        QVERIFY(runLineMenu(list, QStringLiteral("Mark")));
        QTRY_VERIFY(harness.store().revision() != revision);
        QTRY_VERIFY(list->currentIndex().data(Qt::AccessibleTextRole).toString().contains("Cleared"));
        QVERIFY(list->currentIndex().data(Qt::AccessibleTextRole).toString().startsWith("Landlord"));
        QCOMPARE(QApplication::focusWidget(), list);

        // Delete acts at once; the keyboard goes on from the line that came after it.
        QVERIFY(runLineMenu(list, QStringLiteral("Delete")));
        QTRY_COMPARE(list->model()->rowCount(), 2);
        QVERIFY(list->currentIndex().data(Qt::AccessibleTextRole).toString().startsWith("Salary"));
        QCOMPARE(QApplication::focusWidget(), list);
        QCOMPARE(heardFocus(), QStringList());
        // The sidebar kept its row, without a word.
        QCOMPARE(harness.splitRoot()->sidebar()->currentIndex().data().toString(), QStringLiteral("Checking"));

        // From a sheet: its control keeps the keyboard, and the budget's list is not told of either.
        auto* budget = harness.showSection<BudgetScreenWidget>(SidebarItem::budget());
        QVERIFY(budget);
        tellCurrentCellsAsQtDoes(budget->list());
        budget->list()->setCurrentIndex(budget->model()->identifierIndex(QStringLiteral("category-Rent")));
        const Uuid power = categoryNamed(harness.store().budget(), "Power");
        (new CategorySheetDialog(harness.app->bridge(), power, &harness.window()))->present();
        Sheet* sheet = sheetWithTheKeyboard("categorySheet");
        QVERIFY(sheet);
        heard().clear();
        auto* cover = sheet->findChild<QPushButton*>(QStringLiteral("coverOverspending"));
        QVERIFY(cover && cover->isVisible());
        cover->setFocus(Qt::TabFocusReason);
        const auto covering = harness.store().revision();
        QTest::keyClick(cover, Qt::Key_Space);
        QTRY_VERIFY(harness.store().revision() != covering);
        QTRY_VERIFY(!cover->isVisible());
        QCOMPARE(QApplication::activeWindow(), sheet);
        QCOMPARE(heardFocus(), QStringList());
    }

    // Space and Return on a line of the import sheet's preview flip its tick:
    // the line reads as a check box, is told of as its checked state changes,
    // and Return never finishes the sheet (importing every line at once).
    void spaceAndReturnFlipAnImportLineAndTellItsCheckedState()
    {
        AppHarness harness;
        QVERIFY(show(harness, Section::account));
        auto* sheet = ImportViewDialog::present(harness.app->bridge(), &harness.window(),
                                                harness.store().budget().accounts.front());
        QVERIFY(sheetWithTheKeyboard("importSheet"));
        QTemporaryDir folder;
        QFile statement(folder.filePath(QStringLiteral("march.csv")));
        QVERIFY(statement.open(QIODevice::WriteOnly));
        statement.write("Date,Description,Amount\n2025-03-02,Corner shop,-12.50\n2025-03-06,Cinema,-9.00\n");
        statement.close();
        sheet->openFile(statement.fileName());
        QListView* list = sheet->preview();
        QTRY_VERIFY(list->isVisible());
        list->setFocus(Qt::TabFocusReason);
        list->setCurrentIndex(sheet->model()->index(1));
        QAccessibleInterface* line = QAccessible::queryAccessibleInterface(list)->child(1);
        QVERIFY(line);
        QCOMPARE(line->role(), QAccessible::CheckBox);
        QVERIFY(line->state().checkable);
        QVERIFY(line->state().checked);
        const QString name = line->text(QAccessible::Name);
        QVERIFY(name.startsWith(QStringLiteral("Cinema")));
        const auto told = [] {
            QStringList names;
            for (const Heard& news : heard())
                if (news.type == QAccessible::StateChanged)
                    names << news.name;
            return names;
        };
        const std::size_t lines = harness.store().budget().transactions.size();
        for (const auto& [key, modifiers] : {std::pair{Qt::Key_Space, Qt::NoModifier},
                                             std::pair{Qt::Key_Return, Qt::NoModifier},
                                             std::pair{Qt::Key_Enter, Qt::KeypadModifier}}) {
            const bool was = line->state().checked;
            heard().clear();
            QTest::keyClick(list, key, modifiers);
            QCOMPARE(line->state().checked, !was);
            QCOMPARE(told(), QStringList{name});
            QCOMPARE(child<QPushButton>(sheet, "doImport")->text(),
                     was ? QStringLiteral("Import 1") : QStringLiteral("Import 2"));
        }
        QVERIFY(sheet->isVisible());
        QCOMPARE(harness.store().budget().transactions.size(), lines);
    }

    void aMonthSwitchSaysTheMonthThroughTheArrowThatHasTheKeyboard()
    {
        AppHarness harness;
        auto* screen = qobject_cast<BudgetScreenWidget*>(show(harness, Section::budget));
        QVERIFY(screen);
        tellCurrentCellsAsQtDoes(screen->list());
        tellCurrentCellsAsQtDoes(harness.splitRoot()->sidebar());
        screen->list()->setCurrentIndex(screen->model()->identifierIndex(QStringLiteral("category-Rent")));
        const auto arrow = [screen](const char* name) { return screen->list()->findChild<QToolButton*>(name); };
        const auto description = [](QWidget* widget) {
            return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Description);
        };
        QCOMPARE(description(arrow("previousMonth")), QStringLiteral("Showing March 2025"));
        heard().clear();

        press(arrow("previousMonth"), Qt::Key_Return);
        QTRY_COMPARE(harness.store().month(), (Month{2025, 2}));
        QTRY_COMPARE(description(QApplication::focusWidget()), QStringLiteral("Showing February 2025"));
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("previousMonth"));
        QCOMPARE(heardFocus(), QStringList());

        // "Back to this month" hides once pressed; the keyboard goes to the arrow.
        auto* back = screen->list()->findChild<QPushButton*>(QStringLiteral("backToThisMonth"));
        QVERIFY(back && back->isVisible());
        back->setFocus();
        press(back, Qt::Key_Return);
        QTRY_COMPARE(harness.store().month(), march);
        QTRY_COMPARE(QApplication::focusWidget(), arrow("previousMonth"));
        QCOMPARE(description(QApplication::focusWidget()), QStringLiteral("Showing March 2025"));
        press(arrow("previousMonth"), Qt::Key_Return);
        QTRY_COMPARE(harness.store().month(), (Month{2025, 2}));

        // The rows made anew (a line now needs a category: a warning row comes
        // in) make a new switcher; the keyboard stays on its arrow.
        press(arrow("nextMonth"), Qt::Key_Return);
        QTRY_COMPARE(harness.store().month(), march);
        Transaction kiosk;
        kiosk.accountID = harness.store().budget().accounts.front().id;
        kiosk.date = dayOf(2025, 3, 6);
        kiosk.payee = "Kiosk";
        kiosk.amount = -5'000;
        // Meanwhile the keyboard never leaves the screen (for the sidebar, say).
        QStringList outside;
        const auto watch = connect(qApp, &QApplication::focusChanged, this, [&](QWidget*, QWidget* now) {
            if (now && !screen->isAncestorOf(now) && now != screen)
                outside << now->objectName();
        });
        harness.store().change([&](Budget& budget) { budget.transactions.push_back(kiosk); });
        QTRY_VERIFY(screen->findChild<QWidget*>(QStringLiteral("uncategorisedWarning")));
        QTRY_COMPARE(QApplication::focusWidget(), arrow("nextMonth"));
        disconnect(watch);
        QCOMPARE(outside, QStringList());
        QCOMPARE(description(QApplication::focusWidget()), QStringLiteral("Showing March 2025"));
        QCOMPARE(heardFocus(), QStringList());
    }

    // Rows and their widgets made anew (the sidebar's after an account is added,
    // the budget's when a warning row comes in) keep Tab in the order seen: the
    // bar, the month switcher from left to right, the list; the sidebar's rows,
    // then its "Add account".
    void tabFollowsTheEyeAfterRowsAreMadeAnew()
    {
        AppHarness harness;
        auto* screen = qobject_cast<BudgetScreenWidget*>(show(harness, Section::budget));
        QVERIFY(screen);
        screen->list()->findChild<QToolButton*>(QStringLiteral("previousMonth"))->click();
        QTRY_COMPARE(harness.store().month(), (Month{2025, 2}));
        Account account;
        account.name = "Travel Card";
        harness.store().change([&](Budget& budget) { budget.accounts.push_back(account); });
        Transaction kiosk;
        kiosk.accountID = harness.store().budget().accounts.front().id;
        kiosk.date = dayOf(2025, 2, 6);
        kiosk.payee = "Kiosk";
        kiosk.amount = -5'000;
        harness.store().change([&](Budget& budget) { budget.transactions.push_back(kiosk); });
        QTRY_VERIFY(screen->findChild<QWidget*>(QStringLiteral("uncategorisedWarning")));
        QTRY_VERIFY(harness.splitRoot()->sidebar()->model()->rowCount() > 0);

        const auto tabsFrom = [](QWidget* start, int steps) {
            start->setFocus(Qt::TabFocusReason);
            QStringList names;
            for (int step = 0; step < steps; ++step) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                QWidget* now = QApplication::focusWidget();
                names << (now->objectName().isEmpty() ? now->accessibleName() : now->objectName());
            }
            return names;
        };
        QCOMPARE(tabsFrom(screen->findChild<QWidget*>(QStringLiteral("budgetMenu")), 4),
                 (QStringList{"previousMonth", "backToThisMonth", "nextMonth", "budgetList"}));
        QCOMPARE(tabsFrom(harness.splitRoot()->sidebar(), 1), QStringList{"Add account"});
    }

    void aListEnteredByTabTellsItsCurrentRowOnceAndShowsIt_data()
    {
        QTest::addColumn<int>("section");
        QTest::addColumn<QString>("list");
        QTest::newRow("the register, on its first line") << int(Section::account) << "registerList";
        QTest::newRow("the budget, on the To-assign card") << int(Section::budget) << "budgetList";
    }

    // A list without a current row makes one current as it takes the keyboard:
    // that row is told once, and shows as it does after an arrow key.
    void aListEnteredByTabTellsItsCurrentRowOnceAndShowsIt()
    {
        QFETCH(int, section);
        QFETCH(QString, list);
        AppHarness harness;
        QWidget* screen = show(harness, Section(section));
        QVERIFY(screen);
        auto* view = screen->findChild<QAbstractItemView*>(list);
        QVERIFY(view && !view->currentIndex().isValid());
        tellCurrentCellsAsQtDoes(view);
        tellFocusAsQtDoes(&harness.window());
        heard().clear();

        view->setFocus(Qt::TabFocusReason);
        QVERIFY(view->currentIndex().isValid());
        QAccessibleInterface* row = QAccessible::queryAccessibleInterface(view)->focusChild();
        QVERIFY(row);
        QCOMPARE(heardFocus(), QStringList{row->text(QAccessible::Name)});
        if (auto* card = qobject_cast<ToAssignCardWidget*>(view->indexWidget(view->currentIndex())))
            QVERIFY(card->current());
        else
            QVERIFY(view->selectionModel()->isSelected(view->currentIndex()));
    }

    void afterAnAccountIsAddedUpAndDownGoOnFromAddAccount_data()
    {
        // Whether the sidebar is remade while the sheet still has the keyboard, or
        // once its window has it back.
        QTest::addColumn<bool>("underTheSheet");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("reached");
        for (const bool under : {true, false}) {
            const char* when = under ? "remade under the sheet" : "remade after it";
            QTest::addRow("Up, %s", when) << under << int(Qt::Key_Up) << "Travel Card, $0.00";
            QTest::addRow("Down, %s", when) << under << int(Qt::Key_Down) << "Settings";
        }
    }

    // After an account is added from the sidebar's "Add account", the keyboard is
    // on the remade button, heard once, and Up and Down go on from its row:
    // heard, with nothing more of the button.
    void afterAnAccountIsAddedUpAndDownGoOnFromAddAccount()
    {
        QFETCH(bool, underTheSheet);
        QFETCH(int, key);
        QFETCH(QString, reached);
        AppHarness harness;
        QWidget* screen = show(harness, Section::budget);
        QVERIFY(screen);
        QTreeView* sidebar = harness.splitRoot()->sidebar();
        tellCurrentCellsAsQtDoes(sidebar);
        tellFocusAsQtDoes(&harness.window());
        press(control(harness, screen, "Add account"), Qt::Key_Return);
        Sheet* sheet = sheetWithTheKeyboard("addAccountSheet");
        QVERIFY(sheet);
        heard().clear();

        Account card;
        card.name = "Travel Card";
        const auto addCard = [&] {
            harness.store().change([&](Budget& budget) { budget.accounts.push_back(card); });
            return QTest::qWaitFor([&] {
                return harness.splitRoot()->sidebarModel()->indexOf(SidebarItem::account(card.id)).isValid();
            });
        };
        if (underTheSheet)
            QVERIFY(addCard());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        // As the window system does once the sheet has gone (offscreen, it does not).
        QTRY_VERIFY(!sheet->isVisible());
        harness.window().activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), &harness.window());
        if (!underTheSheet)
            QVERIFY(addCard());
        QWidget* add = control(harness, screen, "Add account");
        QTRY_COMPARE(QApplication::focusWidget(), add);
        QCOMPARE(heardFocus(), QStringList{"Add account"});

        heard().clear();
        QTest::keyClick(add, Qt::Key(key));
        QCOMPARE(QApplication::focusWidget(), sidebar);
        QCOMPARE(heardFocus(), QStringList{reached});
        const SidebarItem shown = key == Qt::Key_Up ? SidebarItem::account(card.id) : SidebarItem::settings();
        QTRY_COMPARE(harness.ui().section(), std::optional<SidebarItem>(shown));
    }

    void tabIntoTheSidebarLandsOnTheSectionShown_data()
    {
        QTest::addColumn<bool>("backwards");
        QTest::newRow("Shift+Tab from Add account") << true;
        QTest::newRow("Tab from the screen's last control") << false;
    }

    // The keyboard has left "Add account", whose row stays the list's current one:
    // entered by Tab the sidebar is heard on the section shown, once, and the
    // arrow keys go on from there.
    void tabIntoTheSidebarLandsOnTheSectionShown()
    {
        QFETCH(bool, backwards);
        AppHarness harness;
        auto* screen = qobject_cast<BudgetScreenWidget*>(show(harness, Section::budget));
        QVERIFY(screen);
        QTreeView* sidebar = harness.splitRoot()->sidebar();
        tellCurrentCellsAsQtDoes(sidebar);
        tellFocusAsQtDoes(&harness.window());
        QWidget* add = control(harness, screen, "Add account");
        add->setFocus(Qt::TabFocusReason);
        QCOMPARE(sidebar->currentIndex(), harness.splitRoot()->sidebarModel()->addAccountIndex());
        QWidget* from = backwards ? add : static_cast<QWidget*>(screen->list());
        from->setFocus(Qt::TabFocusReason);
        heard().clear();

        QTest::keyClick(from, Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
        QCOMPARE(QApplication::focusWidget(), sidebar);
        QCOMPARE(heardFocus(), QStringList{"Budget"});
        QVERIFY(QAccessible::queryAccessibleInterface(sidebar)->focusChild()->state().focused);
        heard().clear();
        QTest::keyClick(sidebar, Qt::Key_Down);
        QCOMPARE(heardFocus(), QStringList{"Reports"});
    }

    // The first account, added from the empty budget's "Add an account", takes
    // that button's row away: the keyboard goes to the list, heard on its top
    // row, the To-assign card, and never on a row the list does not have yet.
    void theFirstAccountLeavesTheKeyboardOnARowOfTheBudget()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral("Cannot create accessible child interface")));
        AppHarness harness;
        harness.start();
        QVERIFY(QTest::qWaitForWindowActive(&harness.window()));
        auto* screen = harness.showSection<BudgetScreenWidget>(SidebarItem::budget());
        QVERIFY(screen);
        tellCurrentCellsAsQtDoes(screen->list());
        tellFocusAsQtDoes(&harness.window());
        press(screen->findChild<QWidget*>(QStringLiteral("addAnAccount")), Qt::Key_Return);
        Sheet* sheet = sheetWithTheKeyboard("addAccountSheet");
        QVERIFY(sheet);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Bank"));
        heard().clear();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_COMPARE(harness.store().budget().accounts.size(), std::size_t(1));
        QTRY_VERIFY(!sheet->isVisible());
        harness.window().activateWindow();
        QTRY_COMPARE(QApplication::focusWidget(), screen->list());
        QCOMPARE(screen->list()->currentIndex().siblingAtColumn(0),
                 screen->model()->topIndex(BudgetListModel::Kind::card));
        auto* card = screen->findChild<ToAssignCardWidget*>(QStringLiteral("toAssignCard"));
        QVERIFY(card && card->current());
        QTRY_VERIFY(!heardFocus().isEmpty());
        QCOMPARE(heardFocus().constLast(), QAccessible::queryAccessibleInterface(card)->text(QAccessible::Name));
        QVERIFY2(!heardFocus().contains("Budget"), qPrintable(heardFocus().join('|')));
    }

    void homeInTheBudgetGoesToTheToAssignCardAndTellsIt()
    {
        AppHarness harness;
        auto* screen = qobject_cast<BudgetScreenWidget*>(show(harness, Section::budget));
        QVERIFY(screen);
        QTreeView* list = screen->list();
        const QModelIndex card = screen->model()->topIndex(BudgetListModel::Kind::card);
        tellCurrentCellsAsQtDoes(list);
        // The keyboard's first step into the list lands there too.
        list->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(list->hasFocus());
        QCOMPARE(list->currentIndex().siblingAtColumn(0), card);
        list->setCurrentIndex(screen->model()->identifierIndex(QStringLiteral("category-Power")));
        heard().clear();

        QTest::keyClick(list, Qt::Key_Home);
        QCOMPARE(list->currentIndex().siblingAtColumn(0), card);
        QVERIFY(screen->findChild<ToAssignCardWidget*>(QStringLiteral("toAssignCard"))->current());
        QCOMPARE(heardFocus().size(), 1);
        QVERIFY2(heardFocus().value(0).startsWith("$230.00 To assign"), qPrintable(heardFocus().value(0)));
        QCOMPARE(QAccessible::queryAccessibleInterface(list)->focusChild()->text(QAccessible::Name),
                 heardFocus().value(0));

        // The list's own news of taking the keyboard is told of that row too.
        heard().clear();
        QAccessibleEvent listFocus(list, QAccessible::Focus);
        tellAsQtDoes(listFocus);
        QCOMPARE(heardFocus().size(), 1);
        QVERIFY2(heardFocus().value(0).startsWith("$230.00 To assign"), qPrintable(heardFocus().value(0)));

        // Up from the card stays there, unheard: the month switcher's row is no
        // stop. Down passes the column headings and reaches the first group.
        heard().clear();
        QTest::keyClick(list, Qt::Key_Up);
        QCOMPARE(list->currentIndex().siblingAtColumn(0), card);
        QCOMPARE(heardFocus(), QStringList());
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(heardFocus().size(), 1);
        QVERIFY2(heardFocus().value(0).startsWith("Bills, assigned"), qPrintable(heardFocus().value(0)));
    }

    void menusOpenedFromTheKeyboardOpenOnTheirFirstItem_data()
    {
        QTest::addColumn<int>("section");
        QTest::addColumn<QString>("where");
        // How the menu opens: Shift+F10, Return or a right click.
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("current");
        const int account = int(Section::account), budget = int(Section::budget);
        QTest::newRow("a register line, Shift+F10") << account << "registerList" << "Shift+F10" << "Edit";
        QTest::newRow("a scheduled line, Shift+F10") << int(Section::scheduled) << "scheduledList" << "Shift+F10"
                                                     << "Delete";
        QTest::newRow("Account, Return") << account << "accountMenu" << "Return" << "Reconcile";
        QTest::newRow("Budget options, Return") << budget << "budgetMenu" << "Return" << "Assign what targets need";
        QTest::newRow("a register line, a right click: none") << account << "registerList" << "click" << "";
    }

    // As the menu bar's menus do, and where Down would have put it: Qt tells
    // screen readers of the item as it becomes current.
    void menusOpenedFromTheKeyboardOpenOnTheirFirstItem()
    {
        QFETCH(int, section);
        QFETCH(QString, where);
        QFETCH(QString, how);
        QFETCH(QString, current);
        AppHarness harness;
        QWidget* screen = show(harness, Section(section));
        QVERIFY(screen);
        if (Section(section) == Section::scheduled) {
            Scheduled phone;
            phone.accountID = harness.store().budget().accounts.front().id;
            phone.payee = "Phone";
            phone.amount = -45'000;
            phone.next = dayOf(2025, 3, 31);
            harness.store().change([&](Budget& budget) { budget.scheduled.push_back(phone); });
        }
        auto* target = screen->findChild<QWidget*>(where);
        QVERIFY(target);
        QPoint at;
        if (auto* list = qobject_cast<QAbstractItemView*>(target)) {
            QTRY_VERIFY(list->model()->rowCount() > 0);
            list->setCurrentIndex(list->model()->index(0, 0));
            at = list->visualRect(list->currentIndex()).center();
        }
        const std::optional<QString> opened = currentItemOfMenuOpenedWhile([&] {
            if (how == QLatin1String("Return")) {
                press(target, Qt::Key_Return);
            } else if (how == QLatin1String("Shift+F10")) {
                press(target, Qt::Key_F10, Qt::ShiftModifier);
            } else {
                // The press, then the request it makes (which offscreen it does not).
                QWidget* viewport = static_cast<QAbstractItemView*>(target)->viewport();
                QTest::mouseClick(viewport, Qt::RightButton, {}, at);
                QContextMenuEvent request(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
                QCoreApplication::sendEvent(viewport, &request);
            }
        });
        QVERIFY(opened);
        QCOMPARE(*opened, current);
    }

    void altDownAndF4OpenTheDateFieldsCalendarAndChangeNothingElse_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Alt+Down") << int(Qt::Key_Down) << int(Qt::AltModifier);
        QTest::newRow("F4") << int(Qt::Key_F4) << int(Qt::NoModifier);
    }

    void altDownAndF4OpenTheDateFieldsCalendarAndChangeNothingElse()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        AppHarness harness;
        QVERIFY(show(harness, Section::budget));
        harness.ui().newTransaction();
        Sheet* editor = sheetWithTheKeyboard("transactionEditor");
        QVERIFY(editor);
        auto* field = editor->findChild<QDateEdit*>(QStringLiteral("datePicker"));
        field->setFocus(Qt::TabFocusReason);
        // On the month, which Down would step back.
        field->setCurrentSection(QDateTimeEdit::MonthSection);
        const QDate before = field->date();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QTRY_VERIFY(field->calendarWidget()->isVisible());
        QCOMPARE(field->date(), before);
        QCOMPARE(field->calendarWidget()->selectedDate(), before);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!field->calendarWidget()->isVisible());
        QCOMPARE(field->date(), before);
    }

    void aCalendarThatIsNotShownTellsNoFocus()
    {
        AppHarness harness;
        QVERIFY(show(harness, Section::budget));
        harness.ui().newTransaction();
        Sheet* editor = sheetWithTheKeyboard("transactionEditor");
        QVERIFY(editor);
        QCalendarWidget* calendar = editor->findChild<QDateEdit*>(QStringLiteral("datePicker"))->calendarWidget();
        auto* grid = calendar->findChild<QTableView*>();
        tellCurrentCellsAsQtDoes(grid);
        heard().clear();
        calendar->setSelectedDate(QDate(2025, 3, 18));
        QVERIFY(!calendar->isVisible());
        QCOMPARE(heardFocus(), QStringList());
    }
};

ZENTAVO_APP_TEST(KeyboardFocusTest)
#include "KeyboardFocusTest.moc"

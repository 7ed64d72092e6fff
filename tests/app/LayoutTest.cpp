// The window as a desktop user and a screen reader meet it: named sidebar rows,
// long names that end in "…", the window's place kept between runs, alerts and
// sheets centred on the window, and the add-account sheet's form.
#include "AppTest.h"
#include "AppHarness.h"
#include "AccessibleTree.h"

#include "app/AddAccountSheetDialog.h"
#include "app/Controls.h"
#include "app/RootView.h"
#include "app/Screens.h"
#include "app/SidebarDelegate.h"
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

const QString longName = QStringLiteral("The joint household account we share for groceries, rent and the car");

// Two accounts: the long-named one, which gets the only ledger line, and "Old savings", which is
// closed so that the sidebar grows a "Closed accounts" group.
Budget budgetWithLongName()
{
    BudgetBuilder builder;
    builder.account(longName.toStdString());
    builder.account("Old savings", AccountKind::savings);
    // The amount 1'234'567'000 is expected on screen as $1,234,567.00, so here 1,000 units make
    // one cent.
    builder.line(longName.toStdString(), dayOf(2025, 3, 1), 1'234'567'000, "To assign");
    Budget budget = builder.build();
    // back() is "Old savings", the second account added.
    budget.accounts.back().closed = true;
    return budget;
}

} // namespace

class LayoutTest : public QObject {
    Q_OBJECT

private slots:
    // Settings are redirected once for the whole class, and init then drops the saved "window"
    // group so that no test inherits a window place or sidebar width from an earlier one.
    void initTestCase() { redirectSettings(); }
    void init() { QSettings().remove(QStringLiteral("window")); }

    void everySidebarRowIsNamedForScreenReaders()
    {
        AppHarness harness;
        harness.writeBudget(budgetWithLongName());
        harness.start();
        QTreeView* sidebar = harness.splitRoot()->sidebar();
        // Without expandAll the rows under "Closed accounts" would not be in the accessible tree,
        // and "Old savings" would be missing from the names.
        sidebar->expandAll(); // the closed accounts too
        const QList<AccessibleNode> nodes = accessibleTree(sidebar);
        QStringList names;
        // The first node is not a row, so names[i] belongs to nodes[i + 1]; "Accounts" is names[3]
        // and therefore nodes[4].
        for (const AccessibleNode& node : nodes.mid(1))
            names << node.name;
        // One node per row, each named; a balance is read with its account.
        QCOMPARE(names, (QStringList{"Budget", "Reports", "Scheduled", "Accounts", "All transactions, $1,234,567.00",
                                     longName + ", $1,234,567.00", "Add account", "Closed accounts", "Old savings",
                                     "Settings"}));
        // Following that offset, nodes 4 and 8 are the "Accounts" and "Closed accounts" headings,
        // 7 is "Add account" and 5 is the "All transactions" row.
        QCOMPARE(nodes.value(4).role, QAccessible::Heading);
        QCOMPARE(nodes.value(8).role, QAccessible::Heading);
        QCOMPARE(nodes.value(7).role, QAccessible::Button);
        QCOMPARE(nodes.value(5).role, QAccessible::ListItem);

        // Pressing a row does what a click does: it opens its section; the button adds an account.
        QVERIFY(runAccessibleAction(accessibleNamed(nodes, "Reports"), QAccessibleActionInterface::pressAction()));
        QTRY_COMPARE(harness.ui().section(), SidebarItem::reports());
        // The button is found by its index here, because its name alone says nothing about its
        // role.
        QVERIFY(runAccessibleAction(nodes.value(7).node, QAccessibleActionInterface::pressAction()));
        QTRY_VERIFY(harness.openSheet<AddAccountSheetDialog>("addAccountSheet"));
    }

    void aLongNameEndsInAnEllipsisAndTheSidebarKeepsItsWidth()
    {
        AppHarness harness;
        harness.writeBudget(budgetWithLongName());
        harness.start();
        SplitRoot* root = harness.splitRoot();
        // The splitter's sizes are read only once the sidebar is shown, since before that they may
        // not hold the laid-out widths.
        QTRY_VERIFY(root->sidebar()->isVisible());
        const int sidebarWidth = root->sizes().first();
        const int windowWidth = harness.window().width();

        const Uuid id = harness.store().budget().accounts.front().id;
        harness.ui().setSection(SidebarItem::account(id));
        ElidedLabel* title = nullptr;
        // The assignment sits inside QTRY_VERIFY so that each retry looks again for the title
        // until the account screen is built and shows the long name.
        QTRY_VERIFY((title = root->screen()->findChild<ElidedLabel*>("screenTitle")) && title->text() == longName);
        // Pending layout events run first, so that a widened title would already have pushed on
        // the splitter or the window before the widths are compared.
        QCoreApplication::processEvents();
        QCOMPARE(root->sizes().first(), sidebarWidth);
        QCOMPARE(harness.window().width(), windowWidth);

        // The title is cut with "…", within the width it has, and read in full.
        QVERIFY(title->shownText().endsWith(QStringLiteral("…")));
        // The width is measured in the label's own font and compared with its contents rect, which
        // excludes margins.
        QVERIFY(title->fontMetrics().horizontalAdvance(title->shownText()) <= title->contentsRect().width());
        QCOMPARE(title->accessibleName(), longName);
    }

    void sidebarNamesKeepTheirRoomBesideAnyBalance_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("balance");
        QTest::addColumn<QString>("shown");
        // An empty "shown" means the exact cut is not fixed: the test checks only for "…" and the
        // name's first and last characters.
        QTest::newRow("no balance: the whole row") << "Scheduled transactions" << "" << "Scheduled transactions";
        QTest::newRow("both fit") << "Visa" << "-$300.00" << "Visa";
        QTest::newRow("similar names keep their ends")
            << "Everyday checking 3" << "KWD 1,300,000.000" << QString();
        QTest::newRow("a long name is cut") << longName << "$1,234,567.00" << QString();
    }

    void sidebarNamesKeepTheirRoomBesideAnyBalance()
    {
        QFETCH(QString, name);
        QFETCH(QString, balance);
        QFETCH(QString, shown);
        QFont font;
        font.setPointSizeF(9);
        // A row 180 pixels wide: half of it is 90, and the half less 8 used below is 82.
        const QRect text(0, 0, 180, 20);
        const SidebarDelegate::RowLayout row = SidebarDelegate::layoutRow(text, name, balance, font);
        if (!shown.isEmpty())
            QCOMPARE(row.name, shown);
        else
            QVERIFY2(row.name.contains(QStringLiteral("…")) && row.name.front() == name.front() &&
                         row.name.back() == name.back(),
                     qPrintable(row.name));
        // The balance is whole, inside the row, and after the name.
        const QFontMetrics metrics(font);
        if (!balance.isEmpty()) {
            QVERIFY(QFontMetrics(row.balanceFont).horizontalAdvance(balance) <= row.balanceRect.width());
            QVERIFY(row.balanceRect.right() <= text.right());
            QVERIFY(row.nameRect.right() < row.balanceRect.left());
            // The balance font may shrink, but not below 80% of 9 pt, that is 7.2 pt; the 0.01
            // absorbs floating-point error.
            QVERIFY(row.balanceFont.pointSizeF() >= 0.8 * font.pointSizeF() - 0.01);
        }
        QVERIFY(metrics.horizontalAdvance(row.name) <= row.nameRect.width());
        // A name that is cut keeps at least half the row, unless the balance needs more at its smallest.
        if (row.name != name && !balance.isEmpty()) {
            QFont smallest = font;
            smallest.setPointSizeF(font.pointSizeF() * 0.8);
            // At 7.2 pt, only a balance no wider than 82 pixels obliges the cut name to keep 90
            // pixels; a wider balance may take more of the row.
            if (QFontMetrics(smallest).horizontalAdvance(balance) <= text.width() / 2 - 8)
                QVERIFY(row.nameRect.width() >= text.width() / 2);
        }
    }

    void theWindowsPlaceAndSidebarWidthAreKeptForTheNextRun_data()
    {
        QTest::addColumn<QPoint>("place");
        QTest::addColumn<bool>("restored");
        // Every place is built from the primary screen's available area, so the rows follow
        // whatever screen the test runs on.
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QTest::newRow("on the screen") << screen.topLeft() + QPoint(30, 20) << true;
        QTest::newRow("partly off its right edge") << QPoint(screen.right() - 200, screen.top() + 40) << true;
        // Far beyond the primary screen's bottom-right corner; here the saved place must not come
        // back.
        QTest::newRow("on a screen that is gone") << screen.bottomRight() + QPoint(2000, 1000) << false;
        // 400 pixels above the available top; this place is expected to be refused as well.
        QTest::newRow("above the screen's top") << QPoint(screen.left() + 40, screen.top() - 400) << false;
    }

    void theWindowsPlaceAndSidebarWidthAreKeptForTheNextRun()
    {
        QFETCH(QPoint, place);
        QFETCH(bool, restored);
        QRect saved;
        {
            AppHarness first;
            first.start();
            QTRY_VERIFY(first.window().isVisible());
            // The size is grown by 60×40 so that a restored geometry cannot match by falling back
            // on the default size.
            saved = QRect(place, first.window().size() + QSize(60, 40));
            first.window().setGeometry(saved);
            first.splitRoot()->setSidebarWidth(310);
            QTRY_COMPARE(first.window().geometry(), saved);
            first.window().close();
        }
        AppHarness second;
        second.start();
        QTRY_VERIFY(second.window().isVisible());
        QCOMPARE(second.splitRoot()->sidebarWidth(), 310);
        if (restored)
            QCOMPARE(second.window().geometry(), saved);
        else
            QVERIFY(second.window().geometry().topLeft() != saved.topLeft());
    }

    void alertsAndSheetsOpenCentredOnTheWindow()
    {
        AppHarness harness;
        // A budget file that is not JSON gives an alert at start, which is the first dialog
        // measured below.
        harness.writeBudgetFile("this is not json");
        harness.start();
        // The window is moved away from where it opens, so that a dialog centred somewhere else is
        // less likely to pass by chance.
        harness.window().move(70, 45);
        // Placed by the program (not left to the window manager, which may put
        // it anywhere), centred on the window.
        const auto centredOnWindow = [&](const QWidget* dialog) {
            const QPoint offset = dialog->frameGeometry().center() - harness.window().frameGeometry().center();
            // Qt sets WA_Moved when the program places the widget itself; a Manhattan distance of
            // 2 pixels allows for rounding when halving odd sizes.
            return dialog->testAttribute(Qt::WA_Moved) && offset.manhattanLength() <= 2;
        };

        QMessageBox* alert = nullptr;
        QTRY_VERIFY((alert = harness.window().root()->alert()) && alert->isVisible());
        QVERIFY(centredOnWindow(alert));
        // The alert must be closed before the sheet is opened, and the wait that follows confirms
        // that the root has let it go.
        alert->buttons().first()->click();
        QTRY_VERIFY(!harness.window().root()->alert());

        harness.splitRoot()->addAccount();
        AddAccountSheetDialog* sheet = nullptr;
        QTRY_VERIFY((sheet = harness.openSheet<AddAccountSheetDialog>("addAccountSheet")));
        QVERIFY(centredOnWindow(sheet));
    }

    void theAddAccountSheetShowsItsTitleOnceTheStoresDayAndKeepsItsFieldsInPlace()
    {
        AppHarness harness; // the store's clock reads 2025-03-07, not the real day
        harness.start();
        harness.splitRoot()->addAccount();
        AddAccountSheetDialog* sheet = nullptr;
        QTRY_VERIFY((sheet = harness.openSheet<AddAccountSheetDialog>("addAccountSheet")));

        QCOMPARE(sheet->windowTitle(), QStringLiteral("Add account"));
        // The title must show only as the window title, never repeated as a label inside the
        // sheet.
        for (const QLabel* label : sheet->findChildren<QLabel*>())
            QVERIFY(label->text() != QLatin1String("Add account"));

        auto* date = sheet->findChild<QDateEdit*>("accountDate");
        QCOMPARE(date->date(), QDate(2025, 3, 7));
        QCOMPARE(date->text(), QStringLiteral("Mar 7, 2025")); // as the register writes the day in en_US

        // The balance label changes with the kind; no field moves or changes width.
        const QList<QWidget*> fields{sheet->findChild<QLineEdit*>("accountName"),
                                     sheet->findChild<QComboBox*>("accountType"),
                                     sheet->findChild<QLineEdit*>("accountBalance"), date};
        // Each field's x and width are recorded, so that a change in either one fails the
        // comparison.
        const auto columns = [&] {
            QList<QPair<int, int>> spans;
            for (const QWidget* field : fields)
                spans.append({field->x(), field->width()});
            return spans;
        };
        const auto before = columns();
        // Choosing kind 3 swaps the balance field's placeholder; the check that follows proves the
        // change happened before the columns are compared.
        qobject_cast<QComboBox*>(fields[1])->setCurrentIndex(3);
        QCOMPARE(qobject_cast<QLineEdit*>(fields[2])->placeholderText(), QStringLiteral("Amount owed today"));
        // Activating the layout and running events apply any geometry change the new kind caused
        // before the fields are measured again.
        sheet->layout()->activate();
        QCoreApplication::processEvents();
        QCOMPARE(columns(), before);
    }
};

ZENTAVO_APP_TEST(LayoutTest)
#include "LayoutTest.moc"

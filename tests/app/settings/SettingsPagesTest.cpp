// The settings' pages by keyboard, as a screen reader follows them: Escape goes
// back, the keyboard lands on the link that opened the page, and the currency
// search's clear button has a name.
#include "AppTest.h"
#include "AppHarness.h"
#include "AccessibleTree.h"
#include "ui/budget/MarchBudget.h"

#include "app/NavigationStack.h"
#include "app/settings/SettingsScreenWidget.h"

#include <QAccessible>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <memory>

using namespace zentavo;
using namespace zentavo::testing;

namespace {

// The names screen readers are given for each widget that takes the focus while
// it runs: Qt tells them of every move, and of a widget giving the focus up
// (as a focus of that widget), here "(given up)".
struct FocusMoves {
    QStringList names;
    QMetaObject::Connection watch = QObject::connect(qApp, &QApplication::focusChanged, [this](QWidget*, QWidget* now) {
        names << (now ? QAccessible::queryAccessibleInterface(now)->text(QAccessible::Name)
                      : QStringLiteral("(given up)"));
    });
    ~FocusMoves() { QObject::disconnect(watch); }
};

} // namespace

class SettingsPagesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { redirectSettings(); }

    // Each page opened from its link by the keyboard: Escape, or the Back
    // button, goes back, and the focus (and its news) lands on that link, not
    // on a nameless part of the screen.
    void escapeGoesBackAndTheFocusReturnsToTheLinkThatOpenedThePage()
    {
        AppHarness harness;
        harness.writeBudget(marchBuilder().build());
        harness.start();
        auto* settings = harness.showSection<SettingsScreenWidget>(SidebarItem::settings());
        QVERIFY(settings);
        QTRY_COMPARE(QApplication::activeWindow(), &harness.window());
        NavigationStack* pages = settings->pages();
        struct Way {
            const char* link;
            bool escape;
        };
        for (const Way& way : {Way{"currencyLink", true}, Way{"automaticBackupsLink", true}, Way{"rulesLink", true},
                               Way{"currencyLink", false}}) {
            auto* link = child<QPushButton>(settings, way.link);
            link->setFocus(Qt::TabFocusReason);
            // Opening it, the keyboard goes straight to the page: never given up,
            // never through the sidebar.
            auto opening = std::make_unique<FocusMoves>();
            QTest::keyClick(link, Qt::Key_Space);
            QTRY_COMPARE(pages->depth(), 2);
            QTRY_VERIFY(pages->isAncestorOf(QApplication::focusWidget()) && QApplication::focusWidget() != link);
            QVERIFY2(opening->names.size() == 1,
                     qPrintable(QStringLiteral("%1: %2").arg(way.link, opening->names.join('|'))));
            opening.reset();

            const FocusMoves moves;
            if (way.escape)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            else
                child<QToolButton>(pages, "back")->click();
            QTRY_COMPARE(pages->depth(), 1);
            QTRY_COMPARE(QApplication::focusWidget(), link);
            QVERIFY2(moves.names == QStringList{link->accessibleName()},
                     qPrintable(QStringLiteral("%1: %2").arg(way.link, moves.names.join('|'))));
        }
        // On the settings themselves Escape goes nowhere.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCOMPARE(pages->depth(), 1);
        QCOMPARE(harness.splitRoot()->screen(), settings);
    }

    void theCurrencySearchsClearButtonIsNamedAndClears()
    {
        AppHarness harness;
        harness.writeBudget(marchBuilder().build());
        harness.start();
        auto* settings = harness.showSection<SettingsScreenWidget>(SidebarItem::settings());
        QVERIFY(settings);
        settings->openCurrency();
        auto* search = child<QLineEdit>(settings->pages()->top(), "currencySearch");
        QVERIFY(search);
        QTest::keyClicks(search, QStringLiteral("yen"));
        QAccessibleInterface* clear = nullptr;
        QTRY_VERIFY((clear = accessibleWhere(accessibleTree(search), [](const AccessibleNode& node) {
                         return node.role == QAccessible::Button && !node.invisible;
                     })));
        QCOMPARE(clear->text(QAccessible::Name), QStringLiteral("Clear search"));
        QVERIFY(runAccessibleAction(clear, QAccessibleActionInterface::pressAction()));
        QTRY_COMPARE(search->text(), QString());
    }
};

ZENTAVO_APP_TEST(SettingsPagesTest)
#include "SettingsPagesTest.moc"

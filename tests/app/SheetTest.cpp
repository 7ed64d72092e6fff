// Sheets and the keyboard: a sheet opens active with the keyboard in its first
// field, and keeps the activation while it is open, also when the window under
// it is handed the focus (as a window manager does when a menu or another
// dialog closes, or when the window is first shown).
#include "AppTest.h"
#include "AppHarness.h"

#include "app/AddAccountSheetDialog.h"
#include "app/transactions/TransactionEditorDialog.h"

#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QWindow>

using namespace zentavo;
using namespace zentavo::testing;

namespace {

// Hands the focus to `window` the way the window system does, and waits until
// the application has seen it arrive there (whatever happens next).
bool focusArrivesAt(QWidget& window)
{
    bool arrived = false;
    const QMetaObject::Connection watch =
        QObject::connect(qApp, &QGuiApplication::focusWindowChanged, [&](QWindow* focused) {
            arrived = arrived || focused == window.windowHandle();
        });
    window.activateWindow();
    const bool seen = QTest::qWaitFor([&] { return arrived; });
    QObject::disconnect(watch);
    return seen;
}

// The sheet is the active window and a control of its own has the keyboard.
bool hasTheKeyboard(const QDialog* sheet)
{
    const QWidget* focused = QApplication::focusWidget();
    return QApplication::activeWindow() == sheet && focused && sheet->isAncestorOf(focused);
}

} // namespace

class SheetTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { redirectSettings(); }

    void theAddAccountSheetOpensWithTheKeyboardInTheAccountName()
    {
        AppHarness harness;
        harness.start();
        harness.splitRoot()->addAccount();
        AddAccountSheetDialog* sheet = nullptr;
        QTRY_VERIFY((sheet = harness.openSheet<AddAccountSheetDialog>("addAccountSheet")));
        QTRY_VERIFY(hasTheKeyboard(sheet));
        auto* name = sheet->findChild<QLineEdit*>("accountName");
        QCOMPARE(QApplication::focusWidget(), name);
        QCOMPARE(sheet->firstField(), name);

        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Holiday fund"));
        QCOMPARE(name->text(), QStringLiteral("Holiday fund"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!harness.openSheet<AddAccountSheetDialog>("addAccountSheet"));
        QVERIFY(harness.store().budget().accounts.empty());
    }

    void aSheetOpenedFromAMenuTakesTheKeyboardBackFromTheWindow()
    {
        AppHarness harness;
        harness.start();
        QTRY_COMPARE(QApplication::activeWindow(), &harness.window());

        // File > New Transaction, chosen in the open menu.
        QAction* command = harness.action("newTransaction");
        QMenu* file = nullptr;
        for (QMenu* menu : harness.window().menuBar()->findChildren<QMenu*>())
            if (menu->actions().contains(command))
                file = menu;
        QVERIFY(file);
        file->popup(harness.window().mapToGlobal(QPoint(10, 10)));
        QTRY_VERIFY(file->isVisible());
        QTest::mouseClick(file, Qt::LeftButton, {}, file->actionGeometry(command).center());
        TransactionEditorDialog* editor = nullptr;
        QTRY_VERIFY((editor = harness.openSheet<TransactionEditorDialog>("transactionEditor")));
        QTRY_VERIFY(hasTheKeyboard(editor));

        // The focus handed to the window under it comes back to the sheet, and
        // the keys with it: Escape closes it.
        QVERIFY(focusArrivesAt(harness.window()));
        QTRY_VERIFY(hasTheKeyboard(editor));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!harness.ui().editor().has_value());
    }

    void aSheetOpenedRightAfterAnotherClosesKeepsTheKeyboard()
    {
        AppHarness harness;
        harness.start();
        harness.splitRoot()->addAccount();
        QPointer<AddAccountSheetDialog> first;
        QTRY_VERIFY((first = harness.openSheet<AddAccountSheetDialog>("addAccountSheet")));
        QTRY_VERIFY(hasTheKeyboard(first));

        first->reject();
        harness.ui().newTransaction();
        TransactionEditorDialog* editor = nullptr;
        QTRY_VERIFY((editor = harness.openSheet<TransactionEditorDialog>("transactionEditor")));
        // The window gets the focus back from the closed sheet after the new one took it.
        QVERIFY(focusArrivesAt(harness.window()));
        QTRY_VERIFY(hasTheKeyboard(editor));
        QTRY_VERIFY(first.isNull());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!harness.ui().editor().has_value());
    }
};

ZENTAVO_APP_TEST(SheetTest)
#include "SheetTest.moc"

// The lock as assistive technology and the password question meet it: nothing
// of the budget in the accessibility tree while locked, a locked start that
// also has a problem to show asks for the password after the alert, on the
// window, and each failed unlock is told as it is shown.
#include "AppTest.h"
#include "AppHarness.h"
#include "AccessibleNews.h"
#include "TestPam.h"
#include "AccessibleTree.h"

#include "app/AddAccountSheetDialog.h"
#include "app/transactions/TransactionEditorDialog.h"
#include "app/LockCover.h"
#include "app/RootView.h"
#include "app/SplitRoot.h"
#include "support/ScreenFixture.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

using namespace zentavo;
using namespace zentavo::testing;

namespace {

PasswordDialog* openPasswordDialog()
{
    PasswordDialog* open = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<PasswordDialog*>(widget); dialog && dialog->isVisible()) {
            if (open)
                return nullptr; // never two questions at once
            open = dialog;
        }
    return open;
}

} // namespace

class LockTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        redirectSettings();
        // Before any screen is made: the layer then passes its news on to hear().
        QVERIFY(!QAccessible::installUpdateHandler(&hear));
    }

    void whileLockedNoWindowOrSheetOffersANameOrAmountToAssistiveTechnology()
    {
        BudgetBuilder builder;
        builder.account("Main bank");
        builder.account("Visa", AccountKind::creditCard);
        builder.line("Main bank", dayOf(2025, 3, 1), 1'250'000, "To assign");
        builder.line("Visa", dayOf(2025, 3, 2), -300'000);
        AppHarness harness;
        harness.writeBudget(builder.build());
        harness.start();

        harness.window().root()->splitRoot()->addAccount();
        AddAccountSheetDialog* sheet = nullptr;
        QTRY_VERIFY((sheet = harness.openSheet<AddAccountSheetDialog>("addAccountSheet")));
        QTest::keyClicks(sheet->findChild<QLineEdit*>("accountName"), "Holiday fund");
        QTest::keyClicks(sheet->findChild<QLineEdit*>("accountBalance"), "77.25");
        harness.ui().newTransaction();
        TransactionEditorDialog* editor = nullptr;
        QTRY_VERIFY((editor = harness.openSheet<TransactionEditorDialog>("transactionEditor")));

        const QStringList secrets{"Main bank", "Visa", "$1,250.00", "-$300.00", "$950.00", "Holiday fund", "77.25"};
        // Unlocked, the walk reaches every one of them: it would see them under the lock too.
        QTRY_COMPARE(foundTexts(accessibleTree(), secrets), secrets);

        harness.preferences.setLockEnabled(true);
        harness.lock().engageAtStart();
        for (LockCover* cover : {harness.window().root()->cover(), sheet->cover(), editor->cover()})
            QTRY_VERIFY(cover->covered());
        const QList<AccessibleNode> locked = accessibleTree();
        QCOMPARE(foundTexts(locked, secrets), QStringList());
        // The lock screens are what there is to read, and the one focus is on a lock screen's button.
        QCOMPARE(foundTexts(locked, {"Zentavo is locked", "Unlock with your login password"}).size(), 2);
        for (const AccessibleNode& node : locked)
            if (node.focused && !node.invisible)
                QVERIFY2(node.texts.startsWith("Unlock with your login password"), qPrintable(node.texts));
        QVERIFY(!sheet->findChild<QLineEdit*>("accountName")->isVisible());
        QVERIFY(!harness.window().root()->splitRoot()->isVisible());

        QVERIFY(harness.authenticator.answer(true));
        QTRY_COMPARE(foundTexts(accessibleTree(), secrets), secrets);
    }

    void aLockedStartWithAProblemAsksForThePasswordAfterTheAlertAndOnTheWindow()
    {
        PamAuthenticator pam;
        useTestService(pam);
        AppHarness harness;
        harness.owner = &pam;
        harness.writeBudgetFile("this is not json");
        harness.start(true);

        QMessageBox* alert = nullptr;
        QTRY_VERIFY((alert = harness.window().root()->alert()) && alert->isVisible());
        QTRY_VERIFY(harness.lock().busy()); // the lock screen has asked by itself
        QCoreApplication::processEvents();
        QVERIFY(!openPasswordDialog()); // the alert is read first

        alert->buttons().first()->click();
        PasswordDialog* question = nullptr;
        QTRY_VERIFY((question = openPasswordDialog()));
        QCOMPARE(question->parentWidget(), &harness.window());
        QCOMPARE(question->windowModality(), Qt::WindowModal);
        QTRY_COMPARE(QApplication::activeWindow(), question);

        // Gone behind the window: the lock screen's button brings the same question back.
        harness.window().activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), &harness.window());
        harness.window().root()->cover()->findChild<QPushButton*>("unlock")->click();
        QTRY_COMPARE(QApplication::activeWindow(), question);
        QCOMPARE(openPasswordDialog(), question);
        QVERIFY(harness.lock().busy());

        question->reject();
        QTRY_COMPARE(QString::fromStdString(harness.lock().message()), QStringLiteral("Not unlocked. Try again."));
        QVERIFY(harness.window().root()->cover()->covered());
    }

    // A failed unlock at start is told as a note is, once, while the keyboard
    // stays on the unlock button; so is a second one, though it reads the same.
    // The window's lock screen tells it, not one hidden under it, and a sheet's
    // when the sheet is in front.
    void eachFailedUnlockIsToldWhileTheKeyboardStaysOnTheUnlockButton()
    {
        AppHarness harness;
        harness.start(true);
        LockCover* cover = harness.window().root()->cover();
        QTRY_VERIFY(cover->covered());
        QVERIFY(QTest::qWaitForWindowActive(&harness.window()));
        auto* unlock = cover->findChild<QPushButton*>("unlock");
        auto* message = cover->findChild<QLabel*>("lockMessage");
        QTRY_COMPARE(harness.authenticator.pending.size(), std::size_t(1)); // asked by itself
        QTRY_COMPARE(QApplication::focusWidget(), unlock);
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(message);
        QCOMPARE(node->role(), QAccessible::Notification);
        const QString notUnlocked = QStringLiteral("Not unlocked. Try again.");
        ShowCounter counter(message);
        for (int failure = 1; failure <= 2; ++failure) {
            if (failure == 2) {
                QTest::keyClick(unlock, Qt::Key_Return);
                QCOMPARE(harness.authenticator.pending.size(), std::size_t(1));
            }
            const int shownBefore = counter.shown;
            QVERIFY(harness.authenticator.answer(false));
            QTRY_VERIFY(counter.shown > shownBefore); // shown anew, as news
            QCOMPARE(message->text(), notUnlocked);
            QCOMPARE(QApplication::focusWidget(), unlock);
            QVERIFY(toldOfShowing(message, notUnlocked));
            QCoreApplication::processEvents();
            QVERIFY(!toldOfShowing(message, notUnlocked)); // once
        }

        // With a sheet open, its lock screen is in front and tells it; the window's, under it, does not.
        QTest::keyClick(unlock, Qt::Key_Return);
        QVERIFY(harness.authenticator.answer(true));
        QTRY_VERIFY(!cover->covered());
        harness.window().root()->splitRoot()->addAccount();
        AddAccountSheetDialog* sheet = nullptr;
        QTRY_VERIFY((sheet = harness.openSheet<AddAccountSheetDialog>("addAccountSheet")));
        QTRY_COMPARE(QApplication::activeWindow(), sheet);
        harness.lock().engageAtStart();
        QTRY_VERIFY(sheet->cover()->covered());
        while (harness.authenticator.answer(false)) {
        }
        auto* sheetMessage = sheet->cover()->findChild<QLabel*>("lockMessage");
        QTRY_VERIFY(sheetMessage->isVisible());
        ShowCounter onSheet(sheetMessage);
        QTest::keyClick(sheet->cover()->findChild<QPushButton*>("unlock"), Qt::Key_Return);
        QVERIFY(harness.authenticator.answer(false));
        QTRY_VERIFY(onSheet.shown > 0);
        QVERIFY(toldOfShowing(sheetMessage, notUnlocked));
        // Nor later, when the sheet goes and the window has the keyboard again.
        sheet->reject();
        harness.window().activateWindow(); // as the window manager does
        QTRY_COMPARE(QApplication::activeWindow(), &harness.window());
        QCoreApplication::processEvents();
        QVERIFY(!toldOfShowing(message, notUnlocked));

        // Turning the lock on with a wrong password still shows nothing.
        QTest::keyClick(unlock, Qt::Key_Return);
        QVERIFY(harness.authenticator.answer(true));
        QTRY_VERIFY(!cover->covered());
        harness.lock().setEnabled(true);
        QVERIFY(harness.authenticator.answer(false));
        QCoreApplication::processEvents();
        QCOMPARE(QString::fromStdString(harness.lock().message()), QString());
        QVERIFY(!toldOfShowing(message, notUnlocked));
    }

    void aLockedStartCentresThePasswordQuestionOnTheWindowWhereverTheWindowIsPlaced()
    {
        PamAuthenticator pam;
        AppHarness harness;
        harness.owner = &pam;
        harness.start(true);
        PasswordDialog* question = nullptr;
        QTRY_VERIFY((question = openPasswordDialog()));
        const auto centred = [&] {
            const QPoint offset = question->frameGeometry().center() - harness.window().frameGeometry().center();
            return offset.manhattanLength() <= 2;
        };
        QVERIFY(centred());

        // The window manager places the window after it was shown, and the
        // user may move or enlarge it while the question is open.
        // (The test screen is 800 by 600 points: the question stays wholly on it.)
        harness.window().move(-30, 12);
        QTRY_VERIFY(centred());
        harness.window().resize(900, 600);
        QTRY_VERIFY(centred());
        question->reject();
    }

    void returnOnALockScreenAsksToUnlockAndAfterwardsReachesTheSheetAgain()
    {
        AppHarness harness;
        harness.start();
        harness.window().root()->splitRoot()->addAccount();
        AddAccountSheetDialog* sheet = nullptr;
        QTRY_VERIFY((sheet = harness.openSheet<AddAccountSheetDialog>("addAccountSheet")));
        auto* name = sheet->findChild<QLineEdit*>("accountName");
        QTRY_COMPARE(QApplication::focusWidget(), name);
        QTest::keyClicks(name, "Wallet");

        harness.preferences.setLockEnabled(true);
        harness.lock().engageAtStart();
        QTRY_VERIFY(sheet->cover()->covered());
        while (harness.authenticator.answer(false)) {
        }
        const auto asked = harness.authenticator.reasons.size();
        QTRY_COMPARE(QApplication::focusWidget(), sheet->cover()->findChild<QPushButton*>("unlock"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(harness.authenticator.reasons.size(), asked + 1);
        QVERIFY(harness.authenticator.answer(true));
        QTRY_VERIFY(!sheet->cover()->covered());
        // The sheet's own default is back: Return in the name adds the account.
        QTRY_COMPARE(QApplication::focusWidget(), name);
        QTest::keyClick(name, Qt::Key_Return);
        QCOMPARE(harness.store().budget().accounts.back().name, std::string("Wallet"));
        QTRY_VERIFY(!harness.openSheet<AddAccountSheetDialog>("addAccountSheet"));

        // The window's lock screen alike.
        harness.window().activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), &harness.window());
        harness.lock().engageAtStart();
        QTRY_VERIFY(harness.window().root()->cover()->covered());
        while (harness.authenticator.answer(false)) {
        }
        QTRY_COMPARE(QApplication::focusWidget(), harness.window().root()->cover()->findChild<QPushButton*>("unlock"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(harness.authenticator.answer(true));
        QTRY_VERIFY(!harness.window().root()->cover()->covered());
    }
};

ZENTAVO_APP_TEST(LockTest)
#include "LockTest.moc"

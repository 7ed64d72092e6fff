// The stored lock preference, the password question and one copy per folder.
#include "AppTest.h"
#include "AppHarness.h"
#include "TestPam.h"

#include "app/LauncherEnvironment.h"
#include "app/SingleInstance.h"

#include <QLineEdit>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QThread>

#include <string_view>

using namespace zentavo;
using namespace zentavo::testing;

namespace {

PasswordDialog* findPasswordDialog()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<PasswordDialog*>(widget); found && found->isVisible())
            return found;
    return nullptr;
}

} // namespace

class PlatformTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { redirectSettings(); }

    // The launchers' heap entry is taken back out of GLIBC_TUNABLES, and only where a
    // launcher says it added it: the user's own entries stay as they were.
    void programsStartedFromHereGetTheUsersTunablesBack()
    {
        using namespace LauncherEnvironment;
        QCOMPARE(userTunables("glibc.malloc.hugetlb=1"), std::nullopt);
        QCOMPARE(userTunables("glibc.malloc.arena_max=2:glibc.malloc.hugetlb=1"), "glibc.malloc.arena_max=2");
        QCOMPARE(userTunables("glibc.malloc.hugetlb=1:glibc.malloc.hugetlb=1"), "glibc.malloc.hugetlb=1");

        const QByteArray before = qgetenv("GLIBC_TUNABLES");
        qputenv("GLIBC_TUNABLES", "glibc.malloc.arena_max=2:glibc.malloc.hugetlb=1");
        qputenv("ZENTAVO_HEAP_PAGES", "1");
        restoreUserTunables();
        QCOMPARE(qgetenv("GLIBC_TUNABLES"), QByteArray("glibc.malloc.arena_max=2"));
        QVERIFY(!qEnvironmentVariableIsSet("ZENTAVO_HEAP_PAGES"));

        // Started without a launcher: the user's own setting, even the same one, stays.
        qputenv("GLIBC_TUNABLES", "glibc.malloc.hugetlb=1");
        restoreUserTunables();
        QCOMPARE(qgetenv("GLIBC_TUNABLES"), QByteArray("glibc.malloc.hugetlb=1"));

        qputenv("ZENTAVO_HEAP_PAGES", "1");
        restoreUserTunables();
        QVERIFY(!qEnvironmentVariableIsSet("GLIBC_TUNABLES"));
        if (!before.isNull())
            qputenv("GLIBC_TUNABLES", before);
    }

    void theLockPreferenceIsStoredAndReadBack()
    {
        QSettings(QStringLiteral("Zentavo"), QStringLiteral("Zentavo")).remove(QStringLiteral("lockEnabled"));
        SettingsLockPreferences preferences;
        QVERIFY(!preferences.lockEnabled()); // missing reads as false
        preferences.setLockEnabled(true);
        QVERIFY(QSettings(QStringLiteral("Zentavo"), QStringLiteral("Zentavo")).value("lockEnabled").toBool());
        QVERIFY(preferences.lockEnabled());
        preferences.setLockEnabled(false);
        QVERIFY(!preferences.lockEnabled());
    }

    void cancellingThePasswordQuestionAnswersNoOnTheMainThread()
    {
        PamAuthenticator authenticator;
        useTestService(authenticator);
        QVERIFY(authenticator.canEvaluate());
        std::optional<bool> answer;
        authenticator.evaluate("Open your budget", [&](bool success) { answer = success; });
        PasswordDialog* dialog = nullptr;
        QTRY_VERIFY((dialog = findPasswordDialog()));
        auto* field = dialog->findChild<QLineEdit*>("password");
        QCOMPARE(field->echoMode(), QLineEdit::Password);
        QTest::keyClicks(field, "secret");
        dialog->reject();
        QVERIFY(!answer.has_value()); // not within the dialog's own signal
        QTRY_VERIFY(answer.has_value());
        QVERIFY(!*answer);
    }

    // Through the real PAM library, but a service of the tests' own: never a real account.
    void thePasswordIsCheckedThroughPamAndAnsweredOnTheMainThread()
    {
        PamAuthenticator authenticator;
        useTestService(authenticator);
        for (const char* typed : {"not the password", testPassword}) {
            std::optional<bool> answer;
            QThread* answeredOn = nullptr;
            authenticator.evaluate("Open your budget", [&](bool success) {
                answer = success;
                answeredOn = QThread::currentThread();
            });
            PasswordDialog* dialog = nullptr;
            QTRY_VERIFY((dialog = findPasswordDialog()));
            QTest::keyClicks(dialog->findChild<QLineEdit*>("password"), QString::fromUtf8(typed));
            dialog->accept();
            QVERIFY(dialog->findChild<QLineEdit*>("password")->text().isEmpty());
            QTRY_VERIFY_WITH_TIMEOUT(answer.has_value(), 20000);
            QCOMPARE(*answer, std::string_view(typed) == testPassword);
            QCOMPARE(answeredOn, QThread::currentThread());
        }
    }

    void aSecondCopyOnTheSameFolderStepsAsideAndRaisesTheFirst()
    {
        QTemporaryDir folder;
        SingleInstance first(folder.path().toStdString());
        QCOMPARE(first.acquire(), SingleInstance::Outcome::owned);
        QSignalSpy raised(&first, &SingleInstance::raiseRequested);

        const auto before = QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        SingleInstance second(folder.path().toStdString());
        QCOMPARE(second.serverName(), first.serverName());
        QCOMPARE(second.acquire(), SingleInstance::Outcome::elsewhere);
        QTRY_COMPARE(raised.count(), 1);
        QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);

        QTemporaryDir other;
        SingleInstance elsewhere(other.path().toStdString());
        QVERIFY(elsewhere.serverName() != first.serverName());
        QCOMPARE(elsewhere.acquire(), SingleInstance::Outcome::owned);
    }

    // A lock file that cannot be opened (left to root by a start with sudo; here a
    // folder in its place, which even root cannot open for writing) proves nothing
    // about other copies: the copy leaves, says why, and the running one's socket stays.
    void aLockThatCannotBeTakenStopsTheCopyWithoutTouchingAnything()
    {
        QTemporaryDir folder;
        SingleInstance first(folder.path().toStdString());
        QCOMPARE(first.acquire(), SingleInstance::Outcome::owned);
        QSignalSpy raised(&first, &SingleInstance::raiseRequested);
        const QString lock = folder.filePath(QString::fromLatin1(SingleInstance::lockFileName));
        QVERIFY(QFile::rename(lock, folder.filePath(QStringLiteral("first copy's lock")))); // still locked by it
        QVERIFY(QDir(folder.path()).mkdir(QString::fromLatin1(SingleInstance::lockFileName)));

        const auto before = QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        SingleInstance second(folder.path().toStdString());
        QCOMPARE(second.acquire(), SingleInstance::Outcome::refused);
        QCOMPARE(second.problem(),
                 QStringLiteral("Zentavo did not start, so that two copies never save over each other's changes: it "
                                "could not use its lock file %1 (Is a directory). If that file belongs to another "
                                "user (after a start with sudo), remove it and start Zentavo again.")
                     .arg(lock));
        QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);

        // The first copy can still be reached: its socket was not removed.
        QLocalSocket caller;
        caller.connectToServer(first.serverName());
        QVERIFY(caller.waitForConnected(5000));
        QTRY_COMPARE(raised.count(), 1);
    }
};

ZENTAVO_APP_TEST(PlatformTest)
#include "PlatformTest.moc"

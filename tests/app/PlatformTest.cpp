// The stored lock preference, the password question and one copy per folder.
#include "AppHarness.h"

#include "app/SingleInstance.h"

#include <QLineEdit>
#include <QSignalSpy>

using namespace zentavo;
using namespace zentavo::testing;

class PlatformTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { redirectSettings(); }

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
        QVERIFY(authenticator.canEvaluate());
        std::optional<bool> answer;
        authenticator.evaluate("Open your budget", [&](bool success) { answer = success; });
        PasswordDialog* dialog = nullptr;
        auto findDialog = [] {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* found = qobject_cast<PasswordDialog*>(widget); found && found->isVisible())
                    return found;
            return static_cast<PasswordDialog*>(nullptr);
        };
        QTRY_VERIFY((dialog = findDialog()));
        auto* field = dialog->findChild<QLineEdit*>("password");
        QCOMPARE(field->echoMode(), QLineEdit::Password);
        QTest::keyClicks(field, "secret");
        dialog->reject();
        QVERIFY(!answer.has_value()); // not within the dialog's own signal
        QTRY_VERIFY(answer.has_value());
        QVERIFY(!*answer);
    }

    void aSecondCopyOnTheSameFolderStepsAsideAndRaisesTheFirst()
    {
        QTemporaryDir folder;
        SingleInstance first(folder.path().toStdString());
        QVERIFY(first.acquire());
        QSignalSpy raised(&first, &SingleInstance::raiseRequested);

        const auto before = QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        SingleInstance second(folder.path().toStdString());
        QCOMPARE(second.serverName(), first.serverName());
        QVERIFY(!second.acquire());
        QTRY_COMPARE(raised.count(), 1);
        QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);

        QTemporaryDir other;
        SingleInstance elsewhere(other.path().toStdString());
        QVERIFY(elsewhere.serverName() != first.serverName());
        QVERIFY(elsewhere.acquire());
    }
};

QTEST_MAIN(PlatformTest)
#include "PlatformTest.moc"

// Where the file panels open: the settings' backup, export and restore panels
// and the import sheet's statement chooser start in the documents folder, then
// where a file was last chosen in any of them, while that folder is there.
#include "AppTest.h"
#include "AppHarness.h"
#include "support/ScreenFixture.h"

#include "app/settings/SettingsScreenWidget.h"
#include "app/transactions/ImportViewDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QPushButton>

using namespace zentavo;
using namespace zentavo::testing;

namespace {

// The folder the panel the settings screen has open shows; the panel is closed.
QString openedIn(SettingsScreenWidget* settings, const char* button)
{
    settings->findChild<QPushButton*>(QLatin1String(button))->click();
    auto* panel = qobject_cast<QFileDialog*>(settings->dialog());
    if (!panel)
        return QStringLiteral("(no panel)");
    const QString folder = panel->directory().absolutePath();
    panel->reject();
    return folder;
}

} // namespace

class FilePanelTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { redirectSettings(); }

    void theFilePanelsOpenInTheDocumentsFolderThenWhereAFileWasLastChosen()
    {
        // The test program's own home folder, never the user's.
        const QDir home = QDir::home();
        QVERIFY(home.absolutePath().startsWith(QDir::tempPath()));
        const QString documents = home.absoluteFilePath(QStringLiteral("Documents"));
        const QString statements = home.absoluteFilePath(QStringLiteral("Statements"));
        QVERIFY(home.mkpath(documents) && home.mkpath(statements));

        BudgetBuilder builder;
        builder.account("Bank");
        AppHarness harness;
        harness.writeBudget(builder.build());
        harness.start();
        auto* settings = harness.showSection<SettingsScreenWidget>(SidebarItem::settings());
        QVERIFY(settings);

        QCOMPARE(openedIn(settings, "backupButton"), documents);
        QCOMPARE(openedIn(settings, "restoreButton"), documents);

        // A file chosen elsewhere: the next panels open there, the import sheet's too.
        settings->findChild<QPushButton*>(QStringLiteral("exportCSVButton"))->click();
        auto* save = qobject_cast<QFileDialog*>(settings->dialog());
        QVERIFY(save);
        save->selectFile(QDir(statements).absoluteFilePath(QStringLiteral("all.csv")));
        static_cast<QDialog*>(save)->accept();
        QVERIFY(QFileInfo::exists(QDir(statements).absoluteFilePath(QStringLiteral("all.csv"))));
        QCOMPARE(openedIn(settings, "restoreButton"), statements);

        const Account bank = harness.store().budget().accounts.front();
        ImportViewDialog* sheet = ImportViewDialog::present(harness.app->bridge(), &harness.window(), bank);
        sheet->findChild<QPushButton*>(QStringLiteral("chooseCSV"))->click();
        QVERIFY(sheet->chooser());
        QCOMPARE(sheet->chooser()->directory().absolutePath(), statements);
        sheet->chooser()->reject();
        sheet->reject();

        // A folder that has gone is not used; without Documents, the home folder.
        QVERIFY(QDir(statements).removeRecursively());
        QCOMPARE(openedIn(settings, "backupButton"), documents);
        QVERIFY(QDir(documents).removeRecursively());
        QCOMPARE(openedIn(settings, "backupButton"), home.absolutePath());
    }
};

ZENTAVO_APP_TEST(FilePanelTest)
#include "FilePanelTest.moc"

// The settings screen and its pages on a real store: the name field, the file
// dialogs, the confirmations, the lock switch, the mail link and the currency.
#include "AppTest.h"
#include "AppHarness.h"
#include "support/ScreenFixture.h"

#include "app/NavigationStack.h"
#include "app/settings/AutoBackupsViewWidget.h"
#include "app/settings/CurrencyPickerWidget.h"
#include "app/settings/SettingsScreenWidget.h"
#include "store/Backups.h"

#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QCheckBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardItemModel>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>

#include <fstream>

using namespace zentavo;
using namespace zentavo::testing;

namespace {

// A one-account, one-transaction budget (a -12,500 rent payment on 1 March) whose name is the only
// thing that changes between calls, so a test can tell budgets apart by name.
Budget named(const std::string& name)
{
    BudgetBuilder b;
    b.budget().name = name;
    b.account("Bank");
    b.category("Home", "Rent");
    b.line("Bank", dayOf(2025, 3, 1), -12'500, "Rent", "Landlord");
    return b.build();
}

// Returns null if there is no child of type T with that object name.
template <class T> T* find(QWidget* widget, const char* name) { return widget->findChild<T*>(QLatin1String(name)); }

// Dereferences the label without checking, so it needs the settingsNote label to exist.
QString noteOf(SettingsScreenWidget* widget) { return find<QLabel>(widget, "settingsNote")->text(); }

// Reads the whole file in binary mode, so the comparisons are exact byte for byte; a missing file
// reads as an empty string.
std::string fileText(const QString& path)
{
    std::ifstream file(path.toStdString(), std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

// Answers the screen's open file dialog with a path.
void answerFileDialog(SettingsScreenWidget* widget, const QString& path)
{
    // widget->dialog() is the dialog the screen has open; anything that is not a file dialog fails
    // the test here.
    auto* dialog = qobject_cast<QFileDialog*>(widget->dialog());
    QVERIFY(dialog);
    dialog->selectFile(path);
    static_cast<QDialog*>(dialog)->accept(); // the dialog's own accept, as its Save or Open button
}

// Waits until the message box is shown, then clicks the button with the given object name; a
// missing button dereferences null.
void confirm(QDialog* dialog, const QString& button)
{
    auto* box = qobject_cast<QMessageBox*>(dialog);
    QVERIFY(box);
    QTRY_VERIFY(box->isVisible());
    box->findChild<QPushButton*>(button)->click();
}

} // namespace

// Catches the links the screen opens.
class LinkCatcher : public QObject {
    Q_OBJECT
public:
    // Every URL handed to open(), in the order it arrived.
    QList<QUrl> urls;
public slots:
    // This must be a slot named open, because setUrlHandler is given that method name as a string.
    void open(const QUrl& url) { urls << url; }
};

class SettingsScreenWidgetTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { redirectSettings(); }

    void theNameIsSavedOnReturnAndWhenTheScreenIsLeft()
    {
        AppHarness harness;
        harness.writeBudget(named("Home"));
        harness.start();
        SettingsScreenWidget* widget = harness.showSection<SettingsScreenWidget>(SidebarItem::settings());
        QVERIFY(widget);
        // Every control on the settings screen is looked up by object name, and a missing one is
        // reported by its name.
        for (const char* name : {"budgetName", "currencyLink", "lockToggle", "backupButton", "restoreButton",
                                 "automaticBackupsLink", "exportCSVButton", "rulesLink", "requestFeature",
                                 "startOverButton"})
            QVERIFY2(widget->findChild<QWidget*>(QLatin1String(name)), name);

        // The note on privacy names the file the store keeps.
        const QString file = QString::fromStdString((harness.path() / "budget.json").string());
        // The privacy note names the full path of budget.json in the harness's folder.
        QVERIFY(find<QLabel>(widget, "privacyNote")->text().contains(QStringLiteral("in one file: ") + file + '.'));

        auto* field = find<QLineEdit>(widget, "budgetName");
        QTRY_COMPARE(field->text(), QStringLiteral("Home"));
        field->selectAll();
        // The leading and trailing spaces are trimmed, so Return saves "Family".
        QTest::keyClicks(field, QStringLiteral("  Family "));
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(harness.store().budget().name, std::string("Family"));

        field->selectAll();
        // This typing is never confirmed with Return. Leaving the section is what saves it, and
        // QTRY allows for the save coming after the section change.
        QTest::keyClicks(field, QStringLiteral("Holiday"));
        harness.ui().setSection(SidebarItem::budget());
        QTRY_COMPARE(harness.store().budget().name, std::string("Holiday"));
    }

    void comingBackFromARestoredCopyShowsItsNameAndNeverWritesTheOldOneOverIt()
    {
        AppHarness harness;
        harness.writeBudget(named("Home"));
        harness.start();
        // The copy is written into the backups folder after start() but before the page is opened,
        // so the list of copies includes it.
        harness.writeFile(std::filesystem::path(Backups::folderName) / "budget-2024-01-01.json",
                          BudgetCodec::encode(named("Last year")));
        SettingsScreenWidget* widget = harness.showSection<SettingsScreenWidget>(SidebarItem::settings());
        QVERIFY(widget);
        auto* field = find<QLineEdit>(widget, "budgetName");
        field->selectAll();
        // "Typed" is left unconfirmed on purpose, to see what happens to it when the screen is
        // left.
        QTest::keyClicks(field, QStringLiteral("Typed"));

        find<QPushButton>(widget, "automaticBackupsLink")->click();
        auto* page = qobject_cast<AutoBackupsViewWidget*>(widget->pages()->top());
        QVERIFY(page);
        // Opening a page takes the form away, and that alone saved the unconfirmed name.
        QCOMPARE(harness.store().budget().name, std::string("Typed")); // the form went away
        QListView* list = find<QListView>(page, "backupsList");
        QAbstractItemModelTester tester(list->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The row is found by its exact display text, which is the file name without .json.
        const auto rows = list->model()->match(list->model()->index(0, 0), Qt::DisplayRole,
                                               QStringLiteral("budget-2024-01-01"), 1, Qt::MatchExactly);
        QCOMPARE(rows.size(), 1);
        const int before = list->model()->rowCount();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(rows.front()).center());
        confirm(page->confirmation(), QStringLiteral("replaceWithCopyButton"));
        QCOMPARE(harness.store().budget().name, std::string("Last year"));
        QCOMPARE(find<QLabel>(page, "backupsNote")->text(),
                 QStringLiteral("Restored. The budget before it was kept as another copy."));
        // Restoring keeps the budget from before as one more copy, so the list grows by one row.
        QCOMPARE(list->model()->rowCount(), before + 1);

        find<QToolButton>(widget, "back")->click();
        // Back on the settings, the field shows the restored name rather than the stale "Typed".
        QTRY_COMPARE(field->text(), QStringLiteral("Last year"));
        harness.ui().setSection(SidebarItem::budget());
        // Leaving the settings after a restore must not write the field's old text back over the
        // restored name.
        QTRY_VERIFY(!qobject_cast<SettingsScreenWidget*>(harness.window().root()->splitRoot()->screen()));
        QCOMPARE(harness.store().budget().name, std::string("Last year"));
    }

    void backupAndExportAreWrittenWhereTheSaveDialogSays()
    {
        AppHarness harness;
        harness.writeBudget(named("Home"));
        harness.start();
        SettingsScreenWidget* widget = harness.showSection<SettingsScreenWidget>(SidebarItem::settings());
        QVERIFY(widget);
        QTemporaryDir out;

        find<QPushButton>(widget, "backupButton")->click();
        // The suggested file name carries the date the harness supplies.
        QCOMPARE(qobject_cast<QFileDialog*>(widget->dialog())->selectedFiles().value(0).section('/', -1),
                 QStringLiteral("Zentavo backup 2025-03-07.json"));
        answerFileDialog(widget, out.filePath(QStringLiteral("backup.json")));
        // The backup file is exactly the store's encoding of the current budget.
        QCOMPARE(fileText(out.filePath(QStringLiteral("backup.json"))), BudgetCodec::encode(harness.store().budget()));
        QTRY_COMPARE(noteOf(widget), QStringLiteral("Saved."));

        find<QPushButton>(widget, "exportCSVButton")->click();
        // Cancelling the export leaves the previous note in place and ends the export state.
        qobject_cast<QFileDialog*>(widget->dialog())->reject();
        QCOMPARE(noteOf(widget), QStringLiteral("Saved."));
        QVERIFY(!widget->screen().exporting());

        find<QPushButton>(widget, "exportCSVButton")->click();
        answerFileDialog(widget, out.filePath(QStringLiteral("all.csv")));
        QCOMPARE(fileText(out.filePath(QStringLiteral("all.csv"))),
                 harness.store().budget().exportCSV(harness.store().format()));

        // A folder that cannot take the file: the note says why.
        find<QPushButton>(widget, "backupButton")->click();
        // The subfolder does not exist, so the write fails and the note reports the reason.
        answerFileDialog(widget, out.filePath(QStringLiteral("missing/backup.json")));
        QTRY_VERIFY(noteOf(widget).startsWith(QStringLiteral("Not saved: ")));
    }

    void restoringAFileAndStartingOverAskFirst()
    {
        AppHarness harness;
        harness.writeBudget(named("Home"));
        harness.start();
        SettingsScreenWidget* widget = harness.showSection<SettingsScreenWidget>(SidebarItem::settings());
        QVERIFY(widget);
        QTemporaryDir in;
        const QString path = in.filePath(QStringLiteral("old.json"));
        // The file to restore holds a budget named "Backup", so the test can tell whether the
        // restore took effect.
        std::ofstream(path.toStdString(), std::ios::binary) << BudgetCodec::encode(named("Backup"));

        find<QPushButton>(widget, "restoreButton")->click();
        answerFileDialog(widget, path);
        confirm(widget->dialog(), QStringLiteral("restoreConfirmationButton"));
        QCOMPARE(harness.store().budget().name, std::string("Backup"));
        QTRY_COMPARE(find<QLineEdit>(widget, "budgetName")->text(), QStringLiteral("Backup"));
        QCOMPARE(noteOf(widget),
                 QStringLiteral("The backup was restored. The budget before it is kept in the app's backups."));

        find<QPushButton>(widget, "startOverButton")->click();
        auto* box = qobject_cast<QMessageBox*>(widget->dialog());
        QVERIFY(box);
        // Rejecting the confirmation leaves the budget as it was.
        box->reject();
        QCOMPARE(harness.store().budget().name, std::string("Backup"));
        find<QPushButton>(widget, "startOverButton")->click();
        confirm(widget->dialog(), QStringLiteral("startOverConfirmationButton"));
        // Starting over replaces the budget with a new one under the default name.
        QCOMPARE(harness.store().budget().name, std::string("My Budget"));
        QTRY_COMPARE(find<QLineEdit>(widget, "budgetName")->text(), QStringLiteral("My Budget"));
        QCOMPARE(noteOf(widget), QStringLiteral("Started over with a new, empty budget. The budget before it is "
                                                "kept in the app's backups."));
    }

    void theLockSwitchShowsThePreferenceAndTheMailLinkOpens()
    {
        AppHarness harness;
        harness.start();
        SettingsScreenWidget* widget = harness.showSection<SettingsScreenWidget>(SidebarItem::settings());
        QVERIFY(widget);
        auto* toggle = find<QCheckBox>(widget, "lockToggle");
        QCOMPARE(toggle->text(), QStringLiteral("Lock with your login password"));
        toggle->click();
        // Clicking does not turn the lock on; the toggle stays off until the authenticator answers
        // yes.
        QVERIFY(!toggle->isChecked()); // until the owner says so
        QCOMPARE(harness.authenticator.reasons, std::vector<std::string>{"Turn on the lock for Zentavo"});
        QVERIFY(harness.authenticator.answer(true));
        QTRY_VERIFY(toggle->isChecked());
        toggle->click();
        QTRY_VERIFY(!toggle->isChecked());
        QVERIFY(!harness.preferences.lockEnabled());

        auto* warning = find<QLabel>(widget, "lockWarning");
        QVERIFY(!warning->isVisible());
        // With no device authentication available, a click shows the warning and leaves the lock
        // off.
        harness.authenticator.available = false;
        toggle->click();
        QTRY_VERIFY(warning->isVisible());
        QCOMPARE(warning->text(), QStringLiteral("Set a passcode or password on this device first."));
        QVERIFY(!toggle->isChecked());

        // A screen reader's Toggle asks the owner as a click does.
        harness.authenticator.available = true;
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(toggle);
        // The accessibility toggle action goes through the same authenticator request as a click,
        // adding a second reason.
        node->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        QVERIFY(!toggle->isChecked());
        QCOMPARE(harness.authenticator.reasons.size(), std::size_t(2));
        QVERIFY(harness.authenticator.answer(true));
        QTRY_VERIFY(toggle->isChecked());
        QVERIFY(harness.preferences.lockEnabled());

        LinkCatcher catcher;
        // The handler is removed straight after the click, so the catcher, a local, is never
        // called after it is destroyed.
        QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &catcher, "open");
        find<QPushButton>(widget, "requestFeature")->click();
        QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
        QCOMPARE(catcher.urls.size(), 1);
        QCOMPARE(catcher.urls.front().scheme(), QStringLiteral("mailto"));
        QVERIFY(catcher.urls.front().toString().contains(QStringLiteral("a feature I would like")));
    }

    void theCurrencyPageSearchesAndSetsTheBudgetsCurrency()
    {
        AppHarness harness;
        harness.writeBudget(named("Home"));
        harness.start();
        SettingsScreenWidget* widget = harness.showSection<SettingsScreenWidget>(SidebarItem::settings());
        QVERIFY(widget);
        auto* link = find<QPushButton>(widget, "currencyLink");
        // The link's accessible name gives the currency code and a sample amount in that
        // currency's format.
        QCOMPARE(link->accessibleName(), QStringLiteral("Currency, USD \u00b7 $1,234.50"));
        link->click();
        auto* page = qobject_cast<CurrencyPickerWidget*>(widget->pages()->top());
        QVERIFY(page);
        QTreeView* list = find<QTreeView>(page, "currencyList");
        QAbstractItemModelTester tester(list->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Unfiltered, the list shows every currency, well over a hundred.
        QVERIFY(list->model()->rowCount() > 100);

        // A leading space does not stop "yen" from matching exactly one currency, JPY.
        QTest::keyClicks(find<QLineEdit>(page, "currencySearch"), QStringLiteral(" yen"));
        QCOMPARE(list->model()->rowCount(), 1);
        QCOMPARE(list->model()->index(0, 0).data().toString(), QStringLiteral("JPY"));
        // No checkmark is shown on JPY until it has been chosen.
        QVERIFY(!list->model()->index(0, 2).data(Qt::DecorationRole).isValid());
        // Clicking the name column chooses the currency straight away.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 1)).center());
        QCOMPARE(harness.store().budget().currency, std::string("JPY"));
        QTRY_VERIFY(list->model()->index(0, 2).data(Qt::DecorationRole).isValid());

        // On the selected row the checkmark is drawn in the selection's text colour, not in
        // the accent that the selection itself is filled with.
        QVERIFY(list->selectionModel()->isRowSelected(0, {}));
        // Grabs the pixels of the checkmark cell of the selected row.
        const QImage row = list->viewport()->grab(list->visualRect(list->model()->index(0, 2))).toImage();
        const QColor fill = list->palette().color(QPalette::Highlight);
        const QColor ink = list->palette().color(QPalette::HighlightedText);
        const auto distance = [](QColor a, QColor b) {
            return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
        };
        int filled = 0;
        int inked = 0; // nearer the selection's text colour than its fill
        for (int y = 0; y < row.height(); ++y)
            for (int x = 0; x < row.width(); ++x) {
                const QColor pixel = row.pixelColor(x, y);
                // The distance is the sum of the three channel differences; for example, a pixel
                // 10 off fill in each channel scores 30 and is not counted as fill.
                filled += distance(pixel, fill) < 30;
                inked += distance(pixel, ink) < distance(pixel, fill);
            }
        // More than half of the cell must be the selection fill, which shows the row is drawn as
        // selected.
        QVERIFY(filled > row.width() * row.height() / 2); // the selection is drawn there
        // At least eight pixels must be closer to the selection's text colour than to its fill,
        // which is the checkmark.
        QVERIFY2(inked >= 8, qPrintable(QString::number(inked)));

        widget->pages()->pop();
        // After the page is popped, the link reads JPY's format, with no decimals: 1,234.50 rounds
        // to ¥1,235.
        QTRY_COMPARE(link->accessibleName(), QStringLiteral("Currency, JPY \u00b7 \u00a51,235"));
    }
};

ZENTAVO_APP_TEST(SettingsScreenWidgetTest)
#include "SettingsScreenWidgetTest.moc"

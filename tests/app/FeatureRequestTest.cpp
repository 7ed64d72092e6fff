// "Request a feature" from the Help menu and from the settings: the mail link
// goes to the desktop, and when no mail program opens, an alert shows the
// address to write to. The desktop is replaced here: no program is started.
#include "AppTest.h"
#include "AppHarness.h"

#include "app/settings/SettingsScreenWidget.h"
#include "store/Support.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

using namespace zentavo;
using namespace zentavo::testing;

namespace {

// The desktop's stand-in: records the links and answers whether a program opened.
struct Desktop {
    bool opens = true;
    QList<QUrl> links;

    Desktop()
    {
        setLinkOpener([this](const QUrl& url) {
            links << url;
            return opens;
        });
    }
    ~Desktop() { setLinkOpener({}); }
};

QMessageBox* openMailAlert()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->objectName() == QLatin1String("mailAlert") &&
                                                            box->isVisible())
            return box;
    return nullptr;
}

} // namespace

class FeatureRequestTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { redirectSettings(); }

    void bothPlacesOpenTheMailLinkAndWithoutAMailProgramShowTheAddress()
    {
        Desktop desktop;
        AppHarness harness;
        harness.start();
        SettingsScreenWidget* settings = harness.showSection<SettingsScreenWidget>(SidebarItem::settings());
        QVERIFY(settings);
        QAction* help = harness.action("requestFeature");
        auto* button = settings->findChild<QPushButton*>(QStringLiteral("requestFeature"));
        QVERIFY(help && button);
        const QUrl link(QString::fromStdString(Support::featureRequestURL()));

        help->trigger();
        button->click();
        QCOMPARE(desktop.links, (QList<QUrl>{link, link}));
        QCoreApplication::processEvents();
        QVERIFY(!openMailAlert());

        desktop.opens = false;
        const QString address = QString::fromStdString(Support::address());
        for (const std::function<void()>& request :
             std::initializer_list<std::function<void()>>{[&] { help->trigger(); }, [&] { button->click(); }}) {
            request();
            QMessageBox* alert = nullptr;
            QTRY_VERIFY((alert = openMailAlert()));
            QCOMPARE(alert->windowTitle(), QStringLiteral("Zentavo"));
            QCOMPARE(alert->windowModality(), Qt::WindowModal);
            QVERIFY(alert->text().startsWith(QStringLiteral("No mail program could be opened.")));
            QVERIFY(alert->text().endsWith(address));
            // The address can be selected and copied.
            QLabel* label = nullptr;
            for (QLabel* candidate : alert->findChildren<QLabel*>())
                if (candidate->text() == alert->text())
                    label = candidate;
            QVERIFY(label);
            QVERIFY(label->textInteractionFlags() & Qt::TextSelectableByMouse);
            QVERIFY(label->textInteractionFlags() & Qt::TextSelectableByKeyboard);
            alert->buttons().first()->click();
            QTRY_VERIFY(!openMailAlert());
        }
        QCOMPARE(desktop.links.size(), 4);
    }
};

ZENTAVO_APP_TEST(FeatureRequestTest)
#include "FeatureRequestTest.moc"

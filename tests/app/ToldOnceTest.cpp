// What a screen reader is told, told once and only where it is news, read
// through the accessibility layer as assistive technology hears it: a sheet
// is told with its parts as it shows, not part by part before; a description
// says more than the name it goes with.
#include "AppTest.h"
#include "AppHarness.h"
#include "AccessibleNews.h"
#include "ui/budget/MarchBudget.h"

#include "app/transactions/TransactionEditorDialog.h"

#include <QAccessible>
#include <QLineEdit>
#include <QPushButton>

#include <optional>

using namespace zentavo;
using namespace zentavo::testing;

namespace {

// Tells the news Qt sends as each widget under `top` (and `top` itself) shows
// or hides, after its show or hide event, as while a screen reader listens.
class ShowTeller : public QObject {
public:
    explicit ShowTeller(QWidget* top) : QObject(top)
    {
        top->installEventFilter(this);
        for (QWidget* widget : top->findChildren<QWidget*>())
            widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show || event->type() == QEvent::Hide) {
            QAccessibleEvent news(watched,
                                  event->type() == QEvent::Show ? QAccessible::ObjectShow : QAccessible::ObjectHide);
            tellAsQtDoes(news);
        }
        return false;
    }
};

// Tells what Qt tells as `widget`'s name, description, state and value change.
void tellChangesOf(QWidget* widget)
{
    QAccessibleEvent name(widget, QAccessible::NameChanged);
    tellAsQtDoes(name);
    QAccessibleEvent description(widget, QAccessible::DescriptionChanged);
    tellAsQtDoes(description);
    QAccessible::State changed;
    changed.checked = true;
    QAccessibleStateChangeEvent state(widget, changed);
    tellAsQtDoes(state);
    QAccessibleValueChangeEvent value(widget, QStringLiteral("1"));
    tellAsQtDoes(value);
}

// The names of the nodes that the news heard concerns; of news of `type` only, if given.
QStringList heardNames(std::optional<QAccessible::Event> type = std::nullopt)
{
    QStringList names;
    for (const Heard& news : heard())
        if (!type || news.type == *type)
            names << news.name;
    return names;
}

} // namespace

class ToldOnceTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        redirectSettings();
        // Before any screen is made: the layer then passes its news on to hear().
        QVERIFY(!QAccessible::installUpdateHandler(&hear));
    }

    // The transaction editor is named and filled before it shows: a screen
    // reader hears nothing of its parts meanwhile (opening it told some 190
    // pieces of news, 77 of them names, before the sheet itself), then the
    // sheet as it shows, with its parts read in it. Once it is on screen, a
    // change is told as it happens, and so is a part that shows later. As it
    // closes, it goes whole.
    void aSheetIsToldAsItShowsNotPartByPartBefore()
    {
        AppHarness harness;
        harness.writeBudget(marchBuilder().build());
        harness.start();
        QTRY_COMPARE(QApplication::activeWindow(), &harness.window());
        auto* editor =
            new TransactionEditorDialog(harness.app->bridge(), EditorRequest::newTransaction(), &harness.window());
        QList<QWidget*> parts = editor->findChildren<QWidget*>();
        QVERIFY(parts.size() > 40);
        heard().clear();
        for (QWidget* part : parts)
            tellChangesOf(part);
        tellChangesOf(editor);
        QCOMPARE(heardNames(), QStringList());

        new ShowTeller(editor);
        editor->present();
        QTRY_COMPARE(QApplication::activeWindow(), editor);
        QCOMPARE(heardNames(QAccessible::ObjectShow), QStringList{QStringLiteral("New transaction")});

        heard().clear();
        auto* amount = editor->findChild<QLineEdit*>(QStringLiteral("amountField"));
        tellChangesOf(amount);
        QCOMPARE(heardNames(), QStringList(4, QStringLiteral("Amount")));
        // A part that has been on screen stays known as one when it moves
        // under a widget not yet shown.
        auto* memo = editor->findChild<QLineEdit*>(QStringLiteral("memoField"));
        QWidget aside;
        memo->setParent(&aside);
        heard().clear();
        tellChangesOf(memo);
        QCOMPARE(heardNames(), QStringList(4, QStringLiteral("Memo")));
        memo->setParent(editor);

        heard().clear();
        auto* split = editor->findChild<QWidget*>(QStringLiteral("splitBlock"));
        QVERIFY(!split->isVisible());
        const QList<QPushButton*> types =
            editor->findChild<QWidget*>(QStringLiteral("typePicker"))->findChildren<QPushButton*>();
        QCOMPARE(types.size(), 3);
        types[1]->click();
        QTRY_VERIFY(split->isVisible());
        QVERIFY2(!heardNames(QAccessible::ObjectShow).isEmpty(), qPrintable(heardNames().join('|')));

        heard().clear();
        editor->reject();
        QTRY_VERIFY(!editor->isVisible());
        QCOMPARE(heardNames(), QStringList{QStringLiteral("New transaction")});
        QCOMPARE(heard()[0].type, QAccessible::ObjectHide);
    }
};

ZENTAVO_APP_TEST(ToldOnceTest)
#include "ToldOnceTest.moc"

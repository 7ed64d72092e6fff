// What reaches a screen reader: the news the accessibility layer passes on,
// captured through QAccessible's update handler. Offscreen, Qt sends no news of
// its own (it looks up the node an event names and stops there): a test tells
// the news Qt sends while a screen reader listens, and hears what the layer
// makes of it.
#pragma once

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QItemSelectionModel>
#include <QList>
#include <QListView>
#include <QTest>
#include <QTreeView>
#include <QWidget>

namespace zentavo::testing {

// One piece of news the layer passed on, with the name of the node it concerns.
struct Heard {
    QAccessible::Event type;
    QString name;
};

inline QList<Heard>& heard()
{
    static QList<Heard> all;
    return all;
}

// The update handler a test class installs before the layer sets itself up
// (QAccessible::installUpdateHandler(&hear) in initTestCase), so that the layer
// passes its news on to it.
inline void hear(QAccessibleEvent* event)
{
    QAccessibleInterface* node = event->accessibleInterface();
    heard().append({event->type(), node ? node->text(QAccessible::Name) : QString()});
}

// The names of the nodes the focus was told of.
inline QStringList heardFocus()
{
    QStringList names;
    for (const Heard& news : heard())
        if (news.type == QAccessible::Focus)
            names << news.name;
    return names;
}

// Sends `event` as Qt does while a screen reader listens: Qt looks up the node
// that the event names, then hands the event to the handler installed, the
// layer's.
inline void tellAsQtDoes(QAccessibleEvent& event)
{
    QAccessible::updateAccessibility(&event);
    const QAccessible::UpdateHandler handler = QAccessible::installUpdateHandler(nullptr);
    QAccessible::installUpdateHandler(handler);
    QVERIFY(handler);
    handler(&event);
}

// From now on, while `context` lives, tells the news of the focus that Qt
// sends as a widget takes the keyboard: once it has been told so and the
// change is made known (menus tell their own).
inline void tellFocusAsQtDoes(QObject* context)
{
    QObject::connect(qApp, &QApplication::focusChanged, context, [](QWidget*, QWidget* now) {
        if (!now || now->inherits("QMenu") || now->inherits("QMenuBar"))
            return;
        QAccessibleEvent focus(now, QAccessible::Focus);
        tellAsQtDoes(focus);
    });
}

// The place of a cell's row among a tree's rows on show.
inline int placeOf(const QTreeView* view, const QModelIndex& cell)
{
    int place = 0;
    for (QModelIndex row = view->model()->index(0, 0); row.isValid() && row != cell.siblingAtColumn(0);
         row = view->indexBelow(row))
        ++place;
    return place;
}

// The number Qt gives a tree's cell in its news: its row's place, with the
// header counted as the first row, times the columns, plus its column.
inline int qtCellNumber(const QTreeView* view, const QModelIndex& cell)
{
    return (placeOf(view, cell) + 1) * view->model()->columnCount() + cell.column();
}

// From now on tells the news of the focus that Qt's trees and tables send as
// their current cell changes, whether or not they have the keyboard (a
// table's cells are numbered over both its headers, a list's are its rows).
inline void tellCurrentCellsAsQtDoes(QAbstractItemView* view)
{
    QObject::connect(view->selectionModel(), &QItemSelectionModel::currentChanged, view,
                     [view](const QModelIndex& current) {
                         if (!current.isValid())
                             return;
                         QAccessibleEvent focus(view, QAccessible::Focus);
                         if (auto* tree = qobject_cast<QTreeView*>(view))
                             focus.setChild(qtCellNumber(tree, current));
                         else if (qobject_cast<QListView*>(view))
                             focus.setChild(current.row());
                         else
                             focus.setChild((current.row() + 1) * (view->model()->columnCount() + 1) +
                                            current.column() + 1);
                         tellAsQtDoes(focus);
                     });
}

// The description a screen reader reads of `widget`.
inline QString descriptionOf(QWidget* widget)
{
    return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Description);
}

// Whether the layer passes on news of `note` appearing, reading `text`: offscreen
// Qt tells the layer nothing of its own, so the news is told here as Qt tells a
// screen reader of the note's appearance.
inline bool toldOfShowing(QWidget* note, const QString& text)
{
    heard().clear();
    QAccessibleEvent shown(note, QAccessible::ObjectShow);
    tellAsQtDoes(shown);
    return heard().size() == 1 && heard()[0].type == QAccessible::ObjectShow && heard()[0].name == text;
}

// Counts the times a widget is shown, and keeps the focus heard by then.
class ShowCounter : public QObject {
public:
    explicit ShowCounter(QWidget* widget) { widget->installEventFilter(this); }
    int shown = 0;
    QStringList focusHeard;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            ++shown;
            focusHeard = heardFocus();
        }
        return false;
    }
};

} // namespace zentavo::testing

// The accessibility layer's entry points, the factory that gives Qt the
// layer's nodes, and the news Qt sends about a view read row by row, told
// again of the row it concerns. The nodes live beside this file:
// AccessibleRows (the row-by-row layer and the buttons painted on its rows),
// AccessibleMenuButton (a tool button's menu), AccessibleLines (a painted widget's lines),
// AccessibleCalendar (the date pickers' days), AccessibleDateField (a date
// field's value), AccessibleComboBox (a combo box named by what it is for) and
// AccessibleTextField (a text field's description).
#include "Accessibility.h"
#include "AccessibleCalendar.h"
#include "AccessibleComboBox.h"
#include "AccessibleDateField.h"
#include "AccessibleLines.h"
#include "AccessibleMenuButton.h"
#include "AccessibleNodes.h"
#include "AccessibleRows.h"
#include "AccessibleTextField.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QHash>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

namespace zentavo {

namespace {

using accessible::calendarGridAccessible;
using accessible::dateFieldAccessible;
using accessible::LinesAccessible;
using accessible::LinesHolder;
using accessible::MenuButtonAccessible;
using accessible::NamedComboBoxAccessible;
using accessible::RowsTracker;
using accessible::textFieldAccessible;
using accessible::ViewAccessible;

// The widgets read as one element, with their roles.
QHash<const QWidget*, QAccessible::Role>& wholes()
{
    static QHash<const QWidget*, QAccessible::Role> all;
    return all;
}

// Whether the keyboard is on `widget`, a widget on a row of a list read row by
// row that takes no focus of its own (the budget's To-assign card): its row is
// the list's current one, and the list has the keyboard.
bool keyboardOnRowOf(const QWidget* widget)
{
    const QWidget* viewport = widget->parentWidget();
    const auto* view = viewport ? qobject_cast<const QAbstractItemView*>(viewport->parentWidget()) : nullptr;
    const RowsTracker* tracker = view ? RowsTracker::of(view) : nullptr;
    return tracker && view->hasFocus() && view->indexWidget(tracker->rowKey(view->currentIndex())) == widget;
}

// A widget read as one element: its children stay out of reach. On a list's
// row, it is focused while the keyboard is on its row: the row told as the
// focus is the row a screen reader finds focused.
class WholeAccessible : public QAccessibleWidget {
public:
    WholeAccessible(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}
    QString text(QAccessible::Text type) const override
    {
        const QString text = QAccessibleWidget::text(type);
        const auto* label = qobject_cast<const QLabel*>(widget());
        return type == QAccessible::Name && text.isEmpty() && label ? label->text() : text;
    }
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        if (keyboardOnRowOf(widget())) {
            state.focusable = true;
            state.focused = true;
        }
        return state;
    }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
};

// Notifications, each with whether its next appearance is news (see announce()).
QHash<const QWidget*, bool>& notes()
{
    static QHash<const QWidget*, bool> all;
    return all;
}

// Tells a notification once the keyboard is back in its window: first the
// dialog over it (a file panel, an alert) goes, then the window is active again
// (on a desktop that comes a moment later, with its news of the focus), and
// only then is the note shown anew as news. It lives with its note.
class NoteTeller : public QObject {
public:
    explicit NoteTeller(QWidget* note) : QObject(note), note_(note)
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal != note->window()) {
            modal_ = modal;
            modal->installEventFilter(this);
        } else {
            settle();
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == modal_ && event->type() == QEvent::Hide) {
            modal_->removeEventFilter(this);
            modal_ = nullptr;
            // After what closing the dialog does next (the keyboard given back).
            QTimer::singleShot(0, this, &NoteTeller::settle);
        }
        return false;
    }

private:
    bool keyboardBack() const
    {
        // A note on a sheet: the sheet is the modal window that has it.
        const QWidget* modal = QApplication::activeModalWidget();
        return QApplication::activeWindow() == note_->window() && (!modal || modal == note_->window());
    }

    void settle()
    {
        if (keyboardBack()) {
            tell();
            return;
        }
        // Told once, however often the focus moves before it is.
        waiting_ = connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
            if (!now || now->window() != note_->window())
                return;
            disconnect(waiting_);
            QTimer::singleShot(0, this, &NoteTeller::tell); // after that news of the focus
        });
    }

    void tell()
    {
        // Shown anew, even when it reads as before: screen readers speak a
        // notification as it appears.
        if (note_->isVisible()) {
            note_->hide();
            notes()[note_] = true;
            note_->show();
        }
        deleteLater();
    }

    QWidget* note_;
    QPointer<QWidget> modal_;
    QMetaObject::Connection waiting_;
};

QSet<const QWidget*>& menuButtons()
{
    static QSet<const QWidget*> all;
    return all;
}

QSet<const QWidget*>& namedComboBoxes()
{
    static QSet<const QWidget*> all;
    return all;
}

QAccessibleInterface* makeAccessible(const QString&, QObject* object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (auto* view = qobject_cast<QAbstractItemView*>(widget); view && RowsTracker::of(view))
        return new ViewAccessible(view);
    if (LinesHolder::of(widget))
        return new LinesAccessible(widget);
    if (const auto whole = wholes().constFind(widget); whole != wholes().constEnd())
        return new WholeAccessible(widget, *whole);
    // The set knows addresses only: the cast makes sure that the object at one
    // is a tool button before it is read as one.
    if (auto* button = qobject_cast<QToolButton*>(widget); button && menuButtons().contains(button))
        return new MenuButtonAccessible(button);
    if (auto* box = qobject_cast<QComboBox*>(widget); box && namedComboBoxes().contains(box))
        return new NamedComboBoxAccessible(box);
    if (QAccessibleInterface* field = dateFieldAccessible(widget))
        return field;
    if (QAccessibleInterface* field = textFieldAccessible(widget))
        return field;
    return calendarGridAccessible(widget);
}

QAccessible::UpdateHandler previousHandler = nullptr;
int focusQuieted = 0; // QuietFocus objects alive

void retellEvent(QAccessibleEvent* event);

// Hands news on to the desktop's accessibility bridge.
void forward(QAccessibleEvent* event)
{
    if (previousHandler) {
        previousHandler(event);
        return;
    }
    // Qt has already handed a change of a table's model to that table's own
    // node; the desktop's bridge takes no news from it, and giving it a second
    // time would count the change twice.
    if (event->type() == QAccessible::TableModelChanged)
        return;
    // The news goes on its usual way, to the desktop's accessibility bridge.
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(&retellEvent);
}

// Qt tells a tree's or a table's new current cell as news of the focus whether
// or not the view has the keyboard: the sidebar's row put back after its model
// changed, a date picker's hidden calendar choosing its day. A screen reader
// would say the user is there; only the view that has the keyboard is told of.
bool focusElsewhere(const QAccessibleEvent& event)
{
    const auto* view = qobject_cast<const QAbstractItemView*>(event.object());
    return event.type() == QAccessible::Focus && view && !view->hasFocus();
}

// A widget that has shown once, marked as Qt tells that it shows: Qt's own
// mark of a widget on screen (created) goes when it moves to another parent.
constexpr char shownOnce[] = "zentavoShownOnce";

void markShown(const QAccessibleEvent& event)
{
    QObject* object = event.object();
    if (event.type() == QAccessible::ObjectShow && object && object->isWidgetType() &&
        !object->property(shownOnce).toBool())
        object->setProperty(shownOnce, true);
}

// What a widget says of itself before it was ever on screen is no news: no
// screen reader can have read it yet, and one reads it whole as it shows. A
// sheet is named and filled before it shows, a screen or a list's row widgets
// are made before they show: their names, descriptions, states and texts are
// told with them, not as a stream of changes first. (Qt gives a widget its
// place in the window system, "creates" it, as it first shows it.)
bool neverShown(const QAccessibleEvent& event)
{
    switch (event.type()) {
    case QAccessible::NameChanged:
    case QAccessible::DescriptionChanged:
    case QAccessible::StateChanged:
    case QAccessible::ValueChanged:
    case QAccessible::TextInserted:
    case QAccessible::TextRemoved:
    case QAccessible::TextUpdated:
    case QAccessible::TextCaretMoved:
    case QAccessible::TextSelectionChanged:
    case QAccessible::Selection:
    case QAccessible::SelectionAdd:
    case QAccessible::SelectionRemove:
    case QAccessible::SelectionWithin:
        break;
    default:
        return false;
    }
    const QObject* object = event.object();
    return object && object->isWidgetType() &&
           !static_cast<const QWidget*>(object)->testAttribute(Qt::WA_WState_Created) &&
           !object->property(shownOnce).toBool();
}

// A window comes and goes whole, with its parts: Qt's news of each part
// showing as the window comes (told before the window's own), or hiding as it
// goes (after the window has left the screen), is none.
bool comesOrGoesWithItsWindow(const QAccessibleEvent& event)
{
    const QObject* object = event.object();
    const QAccessible::Event type = event.type();
    if ((type != QAccessible::ObjectShow && type != QAccessible::ObjectHide) || !object || !object->isWidgetType())
        return false;
    const auto* widget = static_cast<const QWidget*>(object);
    const QWindow* window = widget->window()->windowHandle();
    return !widget->isWindow() && (!window || !window->isVisible());
}

// The pop-up open whose choice the news of the keyboard coming back waits for
// (see tellFocusAfterChoice()).
QPointer<QWidget> choosingIn;

// Tells that the keyboard is on `control`, as Qt would, unless it has moved
// on meanwhile (Qt tells that itself) or its window no longer has it.
void tellFocusOn(QWidget* control)
{
    if (!control || QApplication::focusWidget() != control || !control->isActiveWindow())
        return;
    QAccessibleEvent told(control, QAccessible::Focus);
    retellEvent(&told);
}

// Qt tells the keyboard back on the control as the pop-up closes, before the
// choice made in it runs: that news waits until the choice has run (the event
// loop comes back after it). News of the keyboard in the pop-up, or in a menu
// it opened, goes on at once.
bool heldForChoice(const QAccessibleEvent& event)
{
    if (!choosingIn || event.type() != QAccessible::Focus)
        return false;
    QObject* object = event.object();
    auto* widget = object && object->isWidgetType() ? static_cast<QWidget*>(object) : nullptr;
    if (!widget || widget == choosingIn || choosingIn->isAncestorOf(widget) || qobject_cast<QMenu*>(widget))
        return false;
    choosingIn = nullptr;
    QTimer::singleShot(0, qApp, [control = QPointer<QWidget>(widget)] { tellFocusOn(control); });
    return true;
}

// Watches a pop-up for tellFocusAfterChoice(); it lives with the pop-up.
class ChoiceWatcher : public QObject {
public:
    explicit ChoiceWatcher(QWidget* popup) : QObject(popup), popup_(popup) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != popup_)
            return false;
        if (event->type() == QEvent::Show) {
            choosingIn = popup_;
        } else if (event->type() == QEvent::Hide) {
            // Closed with no news of the keyboard coming back (the window
            // left meanwhile): later news is not held.
            QTimer::singleShot(0, this, [this] {
                if (choosingIn == popup_)
                    choosingIn = nullptr;
            });
        }
        return false;
    }

private:
    QWidget* popup_;
};

// Qt tells of a view's cells; news of a view read row by row is told of its row.
void retellEvent(QAccessibleEvent* event)
{
    markShown(*event);
    if (focusElsewhere(*event) || (focusQuieted > 0 && event->type() == QAccessible::Focus) || neverShown(*event) ||
        comesOrGoesWithItsWindow(*event) || heldForChoice(*event))
        return;
    // The desktop's bridge tells a combo box's new choice as a new name; one
    // read by its name tells it as its description, which is the choice.
    if (event->type() == QAccessible::ValueChanged &&
        namedComboBoxes().contains(qobject_cast<const QWidget*>(event->object()))) {
        QAccessibleEvent told(event->object(), QAccessible::DescriptionChanged);
        forward(&told);
        return;
    }
    // A notification shown again with its page or window is no news.
    if (event->type() == QAccessible::ObjectShow && event->object()->isWidgetType())
        if (const auto note = notes().find(static_cast<const QWidget*>(event->object())); note != notes().end()) {
            if (!*note)
                return;
            *note = false;
        }
    // The news of a list read row by row taking the keyboard is told of its
    // current row, where the keyboard is; Qt tells of the list after the row.
    // A row's widget that takes the keyboard is told of as it takes it: the
    // list takes the keyboard from it only to move on to another row.
    if (event->type() == QAccessible::Focus && event->child() < 0)
        if (auto* view = qobject_cast<QAbstractItemView*>(event->object()))
            if (RowsTracker* tracker = RowsTracker::of(view))
                if (QAccessibleInterface* row = tracker->nodeOf(view->currentIndex())) {
                    const auto* onRow = qobject_cast<const QWidget*>(row->object());
                    if (onRow && onRow->focusPolicy() != Qt::NoFocus && !onRow->hasFocus())
                        return;
                    QAccessibleEvent told(row, QAccessible::Focus);
                    forward(&told);
                    return;
                }
    if (event->child() >= 0)
        if (auto* view = qobject_cast<QAbstractItemView*>(event->object()))
            if (RowsTracker* tracker = RowsTracker::of(view)) {
                // Told by the news of the list taking the keyboard, which follows.
                if (event->type() == QAccessible::Focus && tracker->takingKeyboard())
                    return;
                if (QAccessibleInterface* node = tracker->nodeToldOf(*event)) {
                    QAccessibleEvent told(node, event->type());
                    forward(&told);
                }
                return;
            }
    forward(event);
}

// Qt keeps the first node it makes for a widget, and makes one as soon as
// anything about the widget changes (its name, say); a node made before the
// widget was given its reading here is dropped so that the next one is ours.
template <class Ours> void takeOver(QWidget* widget)
{
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(widget);
    if (node && !dynamic_cast<Ours*>(node))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(node));
}

void install()
{
    static const bool installed = [] {
        QAccessible::installFactory(&makeAccessible);
        previousHandler = QAccessible::installUpdateHandler(&retellEvent);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace

void accessible::tell(QAccessibleEvent* event) { forward(event); }

void installAccessibility() { install(); }

void readRowByRow(QAbstractItemView* view, PaintedRowButton button)
{
    install();
    if (!RowsTracker::of(view))
        new RowsTracker(view, std::move(button));
    takeOver<ViewAccessible>(view);
}

void setAccessibleLines(QWidget* widget, const QStringList& lines)
{
    install();
    LinesHolder* holder = LinesHolder::of(widget);
    if (!holder) {
        holder = new LinesHolder(widget);
        takeOver<LinesAccessible>(widget);
    }
    holder->setLines(lines);
}

void readAsOne(QWidget* widget, int role)
{
    install();
    wholes().insert(widget, QAccessible::Role(role));
    QObject::connect(widget, &QObject::destroyed, [widget] { wholes().remove(widget); });
    takeOver<WholeAccessible>(widget);
}

void readAsNotification(QWidget* note)
{
    readAsOne(note, QAccessible::Notification);
    notes().insert(note, false);
    QObject::connect(note, &QObject::destroyed, [note] { notes().remove(note); });
}

void announce(QWidget* note)
{
    // One teller a note: a newer outcome takes the place of one still waiting.
    const QObjectList children = note->children();
    for (QObject* child : children)
        if (dynamic_cast<NoteTeller*>(child))
            delete child;
    new NoteTeller(note);
}

void tellFocus(QWidget* widget)
{
    install();
    QAccessibleEvent news(widget, QAccessible::Focus);
    retellEvent(&news);
}

void tellFocusAfterChoice(QWidget* popup)
{
    install();
    // One watcher a pop-up, however often it is asked for (a box read by its
    // name whose list already had one).
    const QObjectList children = popup->children();
    for (QObject* child : children)
        if (dynamic_cast<ChoiceWatcher*>(child))
            return;
    popup->installEventFilter(new ChoiceWatcher(popup));
}

QuietFocus::QuietFocus()
{
    install();
    ++focusQuieted;
}

QuietFocus::~QuietFocus() { --focusQuieted; }

void tellCheckedChanged(QAbstractItemView* view, const QModelIndex& row)
{
    // Through the row layer, which tells each change once: the model's own news
    // of the same change, coming later, finds nothing new.
    if (RowsTracker* tracker = RowsTracker::of(view))
        tracker->tellChecks(row, row);
}

void updateDescription(QWidget* widget, const QString& description)
{
    if (widget->accessibleDescription() != description)
        widget->setAccessibleDescription(description);
}

void updateName(QWidget* widget, const QString& name)
{
    if (widget->accessibleName() != name)
        widget->setAccessibleName(name);
}

void readAsDateField(QDateEdit* field)
{
    install();
    takeOver<accessible::DateFieldAccessible>(field);
}

void readByName(QComboBox* box)
{
    install();
    namedComboBoxes().insert(box);
    QObject::connect(box, &QObject::destroyed, [box] { namedComboBoxes().remove(box); });
    takeOver<NamedComboBoxAccessible>(box);
    // Its choice is its description: back from its list, the box is told once
    // the row chosen is its choice, not with the one it had before.
    tellFocusAfterChoice(box->view()->window());
}

void readAsMenuButton(QToolButton* button)
{
    install();
    menuButtons().insert(button);
    QObject::connect(button, &QObject::destroyed, [button] { menuButtons().remove(button); });
    takeOver<MenuButtonAccessible>(button);
}

} // namespace zentavo

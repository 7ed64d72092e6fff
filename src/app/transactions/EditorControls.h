// The strip of payee suggestions under the transaction editor's payee field.
#pragma once

#include <QList>
#include <QScrollArea>
#include <QStringList>
#include <QWidget>

#include <vector>

class QHBoxLayout;
class QPushButton;

namespace zentavo {

// A row of buttons, one per suggestion, scrolling sideways without scroll bars.
// The mouse leaves the focus where it is: a click lands while the payee field
// keeps it. The keyboard comes in on purpose (enter(), Down in the field): each
// suggestion then takes the focus in turn, so a screen reader says its name;
// Left and Right move between them, Return or Space picks one, Escape, Up or
// Shift+Tab go back to the field and Tab goes on past it.
class SuggestionStrip : public QScrollArea {
    Q_OBJECT
public:
    explicit SuggestionStrip(QWidget* parent = nullptr);

    // Remakes the buttons when the list differs from the one shown; a suggestion
    // holding the focus hands it to the one now in its place.
    void setSuggestions(const QStringList& suggestions);
    const QStringList& suggestions() const { return suggestions_; }
    // Gives the first suggestion the keyboard focus; false when there is none.
    bool enter();
    // The suggestion holding the keyboard focus, or -1.
    int current() const;
    // The widget is the strip or one of its suggestions.
    bool holds(const QWidget* widget) const;
    // As tall as its buttons; any width, the rest scrolls.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void chosen(const QString& payee);
    // The keyboard goes back to the field (Escape, Up, Shift+Tab).
    void backToField();
    // The keyboard goes on to what follows the field (Tab).
    void pastField();
    // The focus went from the strip to a widget outside it (not by the window
    // losing it); the field may be that widget.
    void focusLeft();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<QPushButton*> buttons() const;
    void focusSuggestion(int index);

    QWidget* row_;
    QHBoxLayout* layout_;
    QStringList suggestions_;
};

} // namespace zentavo

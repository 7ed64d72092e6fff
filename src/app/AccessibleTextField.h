// A one-line text field as screen readers meet it. Qt's own node reads a
// field's placeholder as its description wherever it has none, so a field
// named by its placeholder ("Payee", "Memo", "Amount") says its name twice.
// Here the description is what Qt's node gives (the field's description, its
// tooltip, else its placeholder) unless that only repeats the name; in all
// else the field reads as Qt's node reads it: its text, its cursor and
// selection, its text editable, a password's characters hidden.
#pragma once

#include "AccessibleNodes.h"

#include <QAccessibleWidget>

namespace zentavo::accessible {

class TextFieldAccessible : public QAccessibleWidget, public LineCursorText, public QAccessibleEditableTextInterface {
public:
    explicit TextFieldAccessible(QLineEdit* field);

    void* interface_cast(QAccessible::InterfaceType type) override;
    QString text(QAccessible::Text type) const override;
    void setText(QAccessible::Text type, const QString& text) override;
    QAccessible::State state() const override;

    QString text(int start, int end) const override;
    // A password's words are not told either.
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int* start,
                             int* end) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int* start,
                            int* end) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* start, int* end) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int start, int end) override;

    void deleteText(int start, int end) override;
    void insertText(int offset, const QString& text) override;
    void replaceText(int start, int end, const QString& text) override;

private:
    QLineEdit* field() const;
    QLineEdit* line() const override { return field(); }
    bool hidesText() const;
};

// The node of a text field; null for any other widget, and for the line inside
// a spin box or a date field, which their own nodes read.
QAccessibleInterface* textFieldAccessible(QWidget* widget);

} // namespace zentavo::accessible

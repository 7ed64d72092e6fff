/*
 * A screen-reader node for a QLineEdit that serves Qt's text and editable-text interfaces from the
 * live field each time it is asked, so it keeps no copy of the text. Every read honours hidesText:
 * for any echo mode but Normal, the value is masked and the substring, boundary and rectangle
 * queries give nothing. Every edit (delete, insert, replace) rebuilds the whole string and goes
 * through setText, so a read-only field and the field's validator govern each change.
 * textFieldAccessible chooses which widgets get this node.
 */
#include "AccessibleTextField.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QValidator>

namespace zentavo::accessible {

TextFieldAccessible::TextFieldAccessible(QLineEdit* field) : QAccessibleWidget(field, QAccessible::EditableText)
{
    // These register the field's text-change and Return signals with QAccessibleWidget, which
    // reports the objects connected to them as controlled by this node.
    addControllingSignal(QStringLiteral("textChanged(const QString&)"));
    addControllingSignal(QStringLiteral("returnPressed()"));
}

// The constructor takes nothing but a line edit.
QLineEdit* TextFieldAccessible::field() const { return static_cast<QLineEdit*>(widget()); }

// Password, NoEcho and PasswordEchoOnEdit all count as hidden, so a PasswordEchoOnEdit field is
// hidden even while its text is on screen.
bool TextFieldAccessible::hidesText() const { return field()->echoMode() != QLineEdit::Normal; }

void* TextFieldAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // Both text interfaces are this object itself through its bases; any other type goes to the
    // widget node.
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    if (type == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString TextFieldAccessible::text(QAccessible::Text type) const
{
    // A hidden field tells only its length: "abc" in Password mode reads "***", and in NoEcho mode
    // it reads as empty.
    if (type == QAccessible::Value) {
        if (!hidesText())
            return field()->text();
        return field()->echoMode() == QLineEdit::NoEcho ? QString()
                                                        : QString(field()->text().size(), QLatin1Char('*'));
    }
    // The description falls back to the placeholder and is then cleared if it equals the name: a
    // field named "Payee" with the placeholder "Payee" gets an empty description.
    QString text = QAccessibleWidget::text(type);
    if (type == QAccessible::Description) {
        if (text.isEmpty())
            text = field()->placeholderText();
        // A placeholder that names the field, as its name does, says nothing more.
        if (text == QAccessibleWidget::text(QAccessible::Name))
            text.clear();
    }
    return text;
}

void TextFieldAccessible::setText(QAccessible::Text type, const QString& text)
{
    // Only the value is handled here; a name or description goes to the widget node.
    if (type != QAccessible::Value) {
        QAccessibleWidget::setText(type, text);
        return;
    }
    // An edit of a read-only field is dropped without a word; the delete, insert and replace calls
    // inherit this.
    if (field()->isReadOnly())
        return;
    QString typed = text;
    int position = 0;
    // validate may rewrite `typed` and move `position`, which starts at 0 and is then ignored.
    // Only Acceptable passes, so an Intermediate text such as a half-typed number is refused and
    // the field stays as it was.
    if (const QValidator* validator = field()->validator();
        validator && validator->validate(typed, position) != QValidator::Acceptable)
        return;
    field()->setText(typed);
}

QAccessible::State TextFieldAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    // Editable is always set, and readOnly sits beside it, so a read-only field reads as both.
    state.editable = true;
    state.readOnly = field()->isReadOnly();
    state.passwordEdit = hidesText();
    state.selectableText = true;
    return state;
}

QString TextFieldAccessible::text(int start, int end) const
{
    // mid clamps a range past the end: (2, 10) on "hello" gives "llo".
    if (start > end || hidesText())
        return {};
    return field()->text().mid(start, end - start);
}

QString TextFieldAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int* start,
                                              int* end) const
{
    // On a hidden field, -1 boundaries and an empty text give away no word lengths; the two calls
    // below do the same.
    if (hidesText()) {
        *start = *end = -1;
        return {};
    }
    // -2 stands for the cursor.
    return QAccessibleTextInterface::textBeforeOffset(offset == -2 ? cursorPosition() : offset, boundary, start,
                                                      end);
}

QString TextFieldAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int* start,
                                             int* end) const
{
    if (hidesText()) {
        *start = *end = -1;
        return {};
    }
    return QAccessibleTextInterface::textAfterOffset(offset == -2 ? cursorPosition() : offset, boundary, start,
                                                     end);
}

QString TextFieldAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* start,
                                          int* end) const
{
    if (hidesText()) {
        *start = *end = -1;
        return {};
    }
    return QAccessibleTextInterface::textAtOffset(offset == -2 ? cursorPosition() : offset, boundary, start, end);
}

// This counts the real text even when it is hidden, so it matches the length of the masked value.
int TextFieldAccessible::characterCount() const { return int(field()->text().size()); }

QRect TextFieldAccessible::characterRect(int offset) const
{
    // For a hidden field or an offset past the end, this is empty, the width is 0, and no
    // rectangle is given.
    const QString character = text(offset, offset + 1);
    const QFontMetrics metrics(field()->font());
    const int width = metrics.horizontalAdvance(character);
    if (width == 0)
        return {};
    // Measured from where the cursor is drawn, which follows the text as it scrolls.
    const QString all = field()->text();
    const QRect cursor = field()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    // The x position works from the cursor: with the cursor after "abcde" drawn at x=40, offset 2
    // lies at 40 + width("ab") − width("abcde").
    const int x = cursor.x() + metrics.horizontalAdvance(all.left(offset)) -
                  metrics.horizontalAdvance(all.left(field()->cursorPosition()));
    return {field()->mapToGlobal(QPoint(x, cursor.y())), QSize(width, cursor.height())};
}

int TextFieldAccessible::offsetAtPoint(const QPoint& point) const
{
    return field()->cursorPositionAt(field()->mapFromGlobal(point));
}

void TextFieldAccessible::scrollToSubstring(int start, int end)
{
    // Moving to the end and then to the start scrolls both ends into view where they fit, and
    // leaves the cursor at `start` with no selection.
    field()->setCursorPosition(end);
    field()->setCursorPosition(start);
}

void TextFieldAccessible::deleteText(int start, int end)
{
    // "hello" with delete(1, 3) becomes "hlo". The result goes through setText, so a read-only
    // field or a refusing validator leaves the text untouched.
    QString all = field()->text();
    all.remove(start, end - start);
    setText(QAccessible::Value, all);
}

void TextFieldAccessible::insertText(int offset, const QString& text)
{
    QString all = field()->text();
    // insert(5, "!") on "hello" gives "hello!".
    all.insert(offset, text);
    setText(QAccessible::Value, all);
}

void TextFieldAccessible::replaceText(int start, int end, const QString& text)
{
    QString all = field()->text();
    all.replace(start, end - start, text);
    setText(QAccessible::Value, all);
}

QAccessibleInterface* textFieldAccessible(QWidget* widget)
{
    auto* field = qobject_cast<QLineEdit*>(widget);
    // qobject_cast gives null for any widget that is not a line edit. The object name singles out
    // the line edit Qt puts inside a spin box, which the spin box's own node already reads.
    if (!field || field->objectName() == QLatin1String("qt_spinbox_lineedit"))
        return nullptr;
    return new TextFieldAccessible(field);
}

} // namespace zentavo::accessible

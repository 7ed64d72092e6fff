// The strip of payee suggestions under the transaction editor's payee field.
#pragma once

#include <QScrollArea>
#include <QStringList>
#include <QWidget>

#include <vector>

class QHBoxLayout;
class QPushButton;

namespace zentavo {

// A row of buttons, one per suggestion, scrolling sideways without scroll bars.
// The buttons take no focus: a click lands while the payee field keeps it.
class SuggestionStrip : public QScrollArea {
    Q_OBJECT
public:
    explicit SuggestionStrip(QWidget* parent = nullptr);

    // Remakes the buttons when the list differs from the one shown.
    void setSuggestions(const QStringList& suggestions);
    const QStringList& suggestions() const { return suggestions_; }
    // As tall as its buttons; any width, the rest scrolls.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void chosen(const QString& payee);

private:
    QWidget* row_;
    QHBoxLayout* layout_;
    QStringList suggestions_;
};

} // namespace zentavo

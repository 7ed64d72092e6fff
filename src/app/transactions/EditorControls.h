// Two small controls of the transaction editor: a segmented picker (a row of
// exclusive buttons, each reachable by keyboard) and the strip of payee
// suggestions under the payee field.
#pragma once

#include <QScrollArea>
#include <QStringList>
#include <QWidget>

#include <vector>

class QAbstractButton;
class QButtonGroup;
class QHBoxLayout;
class QPushButton;

namespace zentavo {

class SegmentedPicker : public QWidget {
    Q_OBJECT
public:
    SegmentedPicker(const QString& title, const QString& objectName, const QStringList& segments,
                    QWidget* parent = nullptr);

    // Checks one segment; no signal.
    void setCurrent(int segment);
    int current() const;
    void setSegmentVisible(int segment, bool visible);
    QAbstractButton* segment(int index) const;

signals:
    // The user picked a segment.
    void picked(int segment);

private:
    QButtonGroup* group_;
};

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

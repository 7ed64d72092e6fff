// The rows above the budget's groups: the month switcher, the To-assign card
// and the empty state. Each shows what the screen's logic drew and forwards its
// buttons; none keeps state of its own.
#pragma once

#include "ui/budget/BudgetScreen.h"

#include <QFrame>
#include <QWidget>

class QLabel;
class QPushButton;
class QToolButton;

namespace zentavo {

class MonthSwitcherWidget : public QWidget {
    Q_OBJECT
public:
    explicit MonthSwitcherWidget(QWidget* parent = nullptr);
    void setView(const MonthSwitcher& view);

signals:
    void previousMonth();
    void nextMonth();
    void backToThisMonth();

private:
    QToolButton* previous_;
    QToolButton* next_;
    QLabel* title_;
    QPushButton* back_;
};

class ToAssignCardWidget : public QFrame {
    Q_OBJECT
public:
    explicit ToAssignCardWidget(QWidget* parent = nullptr);
    void setView(const ToAssignCard& view);
    QColor cardColor() const { return color_; }
    // Outlined while the keyboard is on its row of the list.
    void setCurrent(bool current);
    bool current() const { return current_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The amount shrinks, down to half its size, before it would be cut.
    void fitAmount();

    QColor color_;
    bool current_ = false;
    QLabel* amount_;
    QLabel* headline_;
    QLabel* income_;
    QLabel* assigned_;
    QWidget* overspent_;
    QLabel* overspentText_;
    QLabel* caption_;
};

class EmptyStateWidget : public QWidget {
    Q_OBJECT
public:
    explicit EmptyStateWidget(QWidget* parent = nullptr);

signals:
    void addAccount();
};

// The line-without-category warning.
class WarningRowWidget : public QWidget {
    Q_OBJECT
public:
    explicit WarningRowWidget(QWidget* parent = nullptr);
    void setView(const QString& text);
    QString text() const;

private:
    QLabel* text_;
};

} // namespace zentavo

// The shared small views: amounts as text, the tinted amount capsule, the thin
// progress bar, the amount field, and the sheet size.
#pragma once

#include "core/Money.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

class QPainter;

namespace zentavo {

// An amount in the budget currency; coloured by sign when `colored`.
class AmountText : public QLabel {
    Q_OBJECT
public:
    explicit AmountText(bool colored, QWidget* parent = nullptr);
    void setAmount(Amount amount, const CurrencyFormat& format);
    Amount amount() const { return amount_; }
    // The colour the text is drawn in.
    QColor color() const;

private:
    bool colored_;
    Amount amount_ = 0;
};

// An amount in a capsule tinted by sign, or by the caller's warning.
class AvailablePill : public QWidget {
    Q_OBJECT
public:
    explicit AvailablePill(QWidget* parent = nullptr);
    void setAmount(Amount amount, bool warning, const CurrencyFormat& format);
    QColor color() const;
    QString text() const { return text_; }
    QSize sizeHint() const override;

    // The same capsule for lists that paint their rows themselves.
    static QColor colorFor(Amount amount, bool warning);
    static QFont fontFor(const QFont& base);
    static QSize sizeFor(const QString& text, const QFont& pillFont);
    // The capsule filling `rect`, with the text centred in `pillFont`.
    static void paint(QPainter& painter, const QRect& rect, const QString& text, const QColor& color,
                      const QFont& pillFont);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Amount amount_ = 0;
    bool warning_ = false;
    QString text_;
};

// A 5-point bar for a fraction from 0 to 1.
class ProgressLine : public QWidget {
    Q_OBJECT
public:
    explicit ProgressLine(QWidget* parent = nullptr);
    void setValue(double value);
    double value() const { return value_; }
    // The fill's width at the bar's current width, and its colour.
    int fillWidth() const;
    QColor fillColor() const;
    QSize sizeHint() const override { return {100, 5}; }

    // The same bar for lists that paint their rows themselves: the track fills `rect`.
    static int fillWidthFor(double value, int width);
    static QColor fillColorFor(double value);
    static void paint(QPainter& painter, const QRect& rect, double value);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    double value_ = 0;
};

// A one-line field for typing an amount; it accepts any text.
class AmountField : public QLineEdit {
    Q_OBJECT
public:
    AmountField(const QString& title, const QString& id, QWidget* parent = nullptr);
    void setTitle(const QString& title);
    QString title() const { return placeholderText(); }
};

// Gives a sheet its minimum and starting size.
void sheetSize(QDialog* sheet, int width, int height);

} // namespace zentavo

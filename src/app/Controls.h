// The shared small views: amounts as text, the tinted amount capsule, the thin
// progress bar, the amount field, the elided label, date fields, and the sheet size.
#pragma once

#include "core/Day.h"
#include "core/Money.h"

#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

class QAbstractButton;
class QComboBox;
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
    // The caller's warning shows unless the amount is below zero.
    static bool showsWarning(Amount amount, bool warning) { return warning && amount >= 0; }
    static QFont fontFor(const QFont& base);
    static QSize sizeFor(const QString& text, const QFont& pillFont);
    // The capsule filling `rect`, with the text centred in `pillFont`. On a
    // selected row, whose highlight may be the pill's own colour, the capsule is
    // filled with `selectedFill` (the highlighted text's colour) instead of a tint.
    static void paint(QPainter& painter, const QRect& rect, const QString& text, const QColor& color,
                      const QFont& pillFont, const QColor& selectedFill = {});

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

    // The same bar for lists that paint their rows themselves: the track fills
    // `rect`. On a selected row the bar is drawn in `selectedInk` (the highlighted
    // text's colour), as its own colours may be the highlight's.
    static int fillWidthFor(double value, int width);
    static QColor fillColorFor(double value);
    // What screen readers hear of a bar at `value`: "Target progress 25 percent".
    static QString spokenFor(double value);
    static void paint(QPainter& painter, const QRect& rect, double value, const QColor& selectedInk = {});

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

// Gives `combo` these items, each a text and its data, with the one at
// `current` chosen (-1 for none). A box that holds them already keeps them:
// filled anew it would tell screen readers of a choice, though none changed.
void setItems(QComboBox* combo, const QList<std::pair<QString, QVariant>>& items, int current);

// Gives a search field the button that empties it, named "Clear search" for
// screen readers (Qt leaves it unnamed).
void addClearButton(QLineEdit* search);

// Return or Enter in `field` clicks `button` when it is enabled and goes no
// further, as the default button does in a sheet with one form; for a sheet
// where each field has a button of its own.
void returnClicks(QLineEdit* field, QAbstractButton* button);

// One line of text that ends in "…" when it does not fit. It asks for its whole
// text's width but makes do with the ellipsis, so a long name (a title, an
// account) never pushes its neighbours aside. Screen readers get the whole text.
class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(const QString& text = QString(), QWidget* parent = nullptr);
    // Hides QLabel::setText and text(): these are the whole text.
    void setText(const QString& text);
    QString text() const { return full_; }
    // What is drawn at the current width.
    QString shownText() const { return QLabel::text(); }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void elide();
    QString full_;
};

// A day as a date field's date, and a field's date as a day.
QDate toQDate(Day day);
Day fromQDate(QDate date);

// Gives a date field the locale (ICU id, as the store's) and the form in which
// the register writes a day, the year in four digits: "Mar 7, 2025" in en_US,
// "7. März 2025" in de_DE. Every date field of the app goes through here, so a
// day reads the same everywhere, and screen readers are given it as the
// field's value.
void useLocaleDates(QDateEdit* field, const std::string& locale);
// An ICU date pattern ("MMM d, y") as a QDateTimeEdit display format
// ("MMM' 'd', 'yyyy"): day, month and year (always four digits) and weekday
// names become fields, everything else quoted literal text. Empty when the
// pattern lacks a day, a month or a year, or holds a field a date field cannot
// show (an era, a week number).
QString dateEditFormat(const QString& icuPattern);

// Gives a sheet its minimum and starting size.
void sheetSize(QDialog* sheet, int width, int height);

} // namespace zentavo

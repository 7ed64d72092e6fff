/*
 * Implements the shared small views and the helpers for combo boxes, search fields and date
 * fields. The amount text and the pill keep the amount they are given and derive their text and
 * colour from it. The pill and the progress bar each expose static colour, size and paint
 * functions that their own paintEvent calls, so rows painted by a list's delegate draw the same
 * shapes. The elided label keeps its whole text apart from what is drawn and cuts it again on each
 * resize or font change. The date helpers turn the register's ICU day pattern into a date field's
 * display format.
 */
#include "Controls.h"

#include "Accessibility.h"
#include "Brand.h"
#include "DesktopKeys.h"
#include "TextStyles.h"
#include "core/Day.h"

#include <QAbstractButton>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QToolButton>
#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QLocale>
#include <QPainterPath>
#include <QPointer>

#include <algorithm>
#include <cmath>
#include <utility>

namespace zentavo {

namespace {

// The corner radius is half the height, so the ends are semicircles: a rect 20 points high gets
// radius 10.
void fillCapsule(QPainter& painter, const QRectF& rect, const QColor& color)
{
    QPainterPath path;
    const qreal radius = rect.height() / 2;
    path.addRoundedRect(rect, radius, radius);
    painter.fillPath(path, color);
}

} // namespace

AmountText::AmountText(bool colored, QWidget* parent) : QLabel(parent), colored_(colored)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void AmountText::setAmount(Amount amount, const CurrencyFormat& format)
{
    amount_ = amount;
    setText(qtext(format.string(amount)));
    // The colour is set again on each amount, since it follows the new amount's sign.
    setTextColor(this, color());
}

QColor AmountText::color() const
{
    // At zero, or when the text is not coloured, it takes the parent's window-text colour, or the
    // default palette's when there is no parent, because bySign gives no colour at zero.
    if (colored_ && amount_ != 0)
        return Brand::bySign(amount_);
    return parentWidget() ? parentWidget()->palette().color(QPalette::WindowText)
                          : QPalette().color(QPalette::WindowText);
}

AvailablePill::AvailablePill(QWidget* parent) : QWidget(parent)
{
    // Amounts line up in columns: the desktop's UI fonts draw tabular digits.
    setFont(fontFor(font()));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void AvailablePill::setAmount(Amount amount, bool warning, const CurrencyFormat& format)
{
    amount_ = amount;
    warning_ = warning;
    text_ = qtext(format.string(amount));
    updateName(this, text_);
    // The capsule's width follows its text, so the layout is told to read the new size hint.
    updateGeometry();
    update();
}

QColor AvailablePill::color() const { return colorFor(amount_, warning_); }

QColor AvailablePill::colorFor(Amount amount, bool warning)
{
    // A warning wins only at zero or above, so -5 with a warning stays negative; zero without a
    // warning falls through to the accent.
    if (showsWarning(amount, warning))
        return Brand::warning();
    if (amount < 0)
        return Brand::negative();
    if (amount != 0)
        return Brand::positive();
    return Brand::accent();
}

QFont AvailablePill::fontFor(const QFont& base)
{
    QFont bold = base;
    bold.setWeight(QFont::DemiBold);
    return bold;
}

QSize AvailablePill::sizeFor(const QString& text, const QFont& pillFont)
{
    const QFontMetrics metrics(pillFont);
    // Nine points of padding on each side and three above and below, the same insets paint uses
    // for the text: text 60 wide and 14 high gives a 78 by 20 capsule.
    return {metrics.horizontalAdvance(text) + 18, metrics.height() + 6};
}

QSize AvailablePill::sizeHint() const { return sizeFor(text_, font()); }

void AvailablePill::paint(QPainter& painter, const QRect& rect, const QString& text, const QColor& color,
                          const QFont& pillFont, const QColor& selectedFill)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QColor tint = color;
    tint.setAlphaF(0.16f);
    // The tint is the ink colour at 16 % opacity, with the text in the full colour.
    fillCapsule(painter, rect, selectedFill.isValid() ? selectedFill : tint);
    painter.setPen(color);
    painter.setFont(pillFont);
    painter.drawText(rect.adjusted(9, 3, -9, -3), Qt::AlignCenter, text);
    painter.restore();
}

void AvailablePill::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // No selected fill is passed, so the widget itself always draws the tint.
    paint(painter, rect(), text_, color(), font());
}

ProgressLine::ProgressLine(QWidget* parent) : QWidget(parent)
{
    setFixedHeight(5);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Gives the bar its spoken name from the start.
    setValue(0);
}

void ProgressLine::setValue(double value)
{
    value_ = value;
    updateName(this, spokenFor(value));
    update();
}

QString ProgressLine::spokenFor(double value)
{
    // Truncated, not rounded: 0.259 reads as 25 percent and NaN or infinity as 0. No clamp applies
    // here, so 1.5 reads as 150 percent.
    const double percent = std::isfinite(value) ? std::trunc(value * 100) : 0;
    return QStringLiteral("Target progress %1 percent").arg(static_cast<long long>(percent));
}

int ProgressLine::fillWidth() const { return fillWidthFor(value_, width()); }

int ProgressLine::fillWidthFor(double value, int width)
{
    const double fraction = std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : 0.0;
    // The fill is clamped to the track and is never narrower than 4 points, so an empty bar still
    // shows a dot. At width 200, a value of 0.25 gives 50, 0 gives 4, and 3 gives 200.
    return std::max(4, static_cast<int>(std::lround(width * fraction)));
}

QColor ProgressLine::fillColor() const { return fillColorFor(value_); }

// At or past the target, the fill turns from the accent to the positive colour.
QColor ProgressLine::fillColorFor(double value) { return value >= 1 ? Brand::positive() : Brand::accent(); }

void ProgressLine::paint(QPainter& painter, const QRect& rect, double value, const QColor& selectedInk)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QColor track = selectedInk.isValid() ? selectedInk : Brand::accent();
    // On a selected row the track is the ink at 35 %, otherwise the accent at 15 %. Both capsules
    // are 5 points high from the top of rect, whatever rect's height.
    track.setAlphaF(selectedInk.isValid() ? 0.35f : 0.15f);
    fillCapsule(painter, QRectF(rect.x(), rect.y(), rect.width(), 5), track);
    fillCapsule(painter, QRectF(rect.x(), rect.y(), fillWidthFor(value, rect.width()), 5),
                selectedInk.isValid() ? selectedInk : fillColorFor(value));
    painter.restore();
}

void ProgressLine::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter, rect(), value_);
}

AmountField::AmountField(const QString& title, const QString& id, QWidget* parent) : QLineEdit(parent)
{
    setObjectName(id);
    setTitle(title);
}

void AmountField::setTitle(const QString& title)
{
    // Set again with each redraw of its sheet: told only when it changes.
    setPlaceholderText(title);
    updateName(this, title);
}

void setItems(QComboBox* combo, const QList<std::pair<QString, QVariant>>& items, int current)
{
    // The items match only when the count and each text and data agree in order; then the box
    // keeps its items.
    bool same = combo->count() == items.size();
    for (int i = 0; same && i < combo->count(); ++i)
        same = combo->itemText(i) == items[i].first && combo->itemData(i) == items[i].second;
    if (!same) {
        combo->clear();
        for (const auto& [text, data] : items)
            combo->addItem(text, data);
    }
    // An index already current is not set again, so no change signal fires.
    if (combo->currentIndex() != current)
        combo->setCurrentIndex(current);
}

void addClearButton(QLineEdit* search)
{
    search->setClearButtonEnabled(true);
    // The button is the field's own, shown while there is text to clear.
    for (QToolButton* button : search->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
        button->setAccessibleName(QStringLiteral("Clear search"));
}

namespace {

// Parented to the field, so it is deleted with it. The QPointer turns to null if the button is
// deleted first, and the key then clicks nothing.
class ReturnClicks : public QObject {
public:
    ReturnClicks(QLineEdit* field, QAbstractButton* button) : QObject(field), button_(button) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only Return or Enter, with no modifier besides the keypad's, is taken here; every other
        // event passes on.
        if (event->type() != QEvent::KeyPress || !isReturn(*static_cast<QKeyEvent*>(event)))
            return QObject::eventFilter(watched, event);
        if (button_ && button_->isEnabled())
            button_->click();
        // The key is used up even when the button is disabled or gone, so it never reaches the
        // field or a dialog's default button.
        return true;
    }

private:
    QPointer<QAbstractButton> button_;
};

} // namespace

void returnClicks(QLineEdit* field, QAbstractButton* button)
{
    field->installEventFilter(new ReturnClicks(field, button));
}

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent) : QLabel(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setTextFormat(Qt::PlainText);
    setText(text);
}

// This setText is not virtual, so a call through a QLabel pointer reaches QLabel::setText and
// leaves full_ as it was.
void ElidedLabel::setText(const QString& text)
{
    full_ = text;
    updateName(this, text);
    elide();
    updateGeometry();
}

QSize ElidedLabel::sizeHint() const
{
    const QMargins margins = contentsMargins();
    // The whole text's width plus the contents margins and the label's margin on both sides; the
    // height is QLabel's minimum.
    return {fontMetrics().horizontalAdvance(full_) + margins.left() + margins.right() + 2 * margin(),
            QLabel::minimumSizeHint().height()};
}

QSize ElidedLabel::minimumSizeHint() const
{
    const QMargins margins = contentsMargins();
    // The minimum is the ellipsis alone with the same margins, or the whole text's width when that
    // is narrower.
    return {std::min(sizeHint().width(),
                     fontMetrics().horizontalAdvance(QStringLiteral("…")) + margins.left() + margins.right() + 2 * margin()),
            QLabel::minimumSizeHint().height()};
}

void ElidedLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    elide();
}

void ElidedLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        elide();
}

void ElidedLabel::elide()
{
    // Cut to the contents width less the margins, never below zero; the drawn text is replaced
    // only when it differs.
    const QString shown = fontMetrics().elidedText(full_, Qt::ElideRight, std::max(0, contentsRect().width() - 2 * margin()));
    if (shown != QLabel::text())
        QLabel::setText(shown);
    // The whole text stays one hover away when it is cut.
    setToolTip(shown == full_ ? QString() : full_);
}

// The day's fields are copied with no check, so a day QDate cannot hold gives an invalid QDate.
QDate toQDate(Day day) { return QDate(day.year, day.month, day.day); }

Day fromQDate(QDate date) { return Day{date.year(), date.month(), date.day()}; }

void useLocaleDates(QDateEdit* field, const std::string& locale)
{
    // Month names come from the field's locale; QLocale reads no ICU keywords ("@calendar=...").
    field->setLocale(QLocale(qtext(locale.substr(0, locale.find('@')))));
    const QString format =
        dateEditFormat(qtext(DayText(locale, DayText::Style::dayMonthYear).pattern()));
    // The register's own fallback is the ISO day.
    field->setDisplayFormat(format.isEmpty() ? QStringLiteral("yyyy-MM-dd") : format);
    // The calendar's month arrows are drawn as symbols: named for screen readers.
    if (QCalendarWidget* calendar = field->calendarPopup() ? field->calendarWidget() : nullptr) {
        for (const auto& [name, spoken] : {std::pair{"qt_calendar_prevmonth", "Previous month"},
                                           std::pair{"qt_calendar_nextmonth", "Next month"}})
            if (auto* arrow = calendar->findChild<QToolButton*>(QLatin1String(name)))
                arrow->setAccessibleName(QLatin1String(spoken));
    }
    // Screen readers are given the date as the field's value.
    readAsDateField(field);
}

QString dateEditFormat(const QString& icuPattern)
{
    const QChar quote = QLatin1Char('\'');
    const qsizetype size = icuPattern.size();
    QString format;
    QString literal;
    bool day = false, month = false, year = false;
    // Qt reads a quoted run verbatim, and two quotes as one quote.
    const auto flush = [&] {
        if (literal.isEmpty())
            return;
        // The literal is changed in place, each quote doubled, then wrapped in quotes and cleared.
        format += quote + literal.replace(quote, QStringLiteral("''")) + quote;
        literal.clear();
    };
    for (qsizetype i = 0; i < size;) {
        const QChar c = icuPattern[i];
        // A quoted run with no closing quote takes the rest of the pattern as literal text.
        if (c == quote) {
            // '' is one quote, in or out of a quoted run; a run ends at its lone closing quote.
            if (i + 1 < size && icuPattern[i + 1] == quote) {
                literal += quote;
                i += 2;
                continue;
            }
            for (++i; i < size; ++i) {
                if (icuPattern[i] != quote) {
                    literal += icuPattern[i];
                } else if (i + 1 < size && icuPattern[i + 1] == quote) {
                    literal += quote;
                    ++i;
                } else {
                    ++i;
                    break;
                }
            }
            continue;
        }
        // Only ASCII letters are fields; anything else, such as spaces, dots and commas, is
        // literal.
        if (!((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')))) {
            literal += c;
            ++i;
            continue;
        }
        // The run of one letter gives the field's width: "MMMM" is width 4.
        qsizetype width = 1;
        while (i + width < size && icuPattern[i + width] == c)
            ++width;
        i += width;
        QString field;
        switch (c.toLatin1()) {
        case 'd':
            // A single d stays d; two or more become dd.
            field = width == 1 ? QStringLiteral("d") : QStringLiteral("dd");
            day = true;
            break;
        case 'M': // in a sentence
        case 'L': // standing alone; Qt has one form
            if (width > 4) // the one-letter narrow name has no Qt field
                return {};
            // M, MM, MMM and MMMM are written with the same letters in Qt: number, padded number,
            // short name and full name.
            field = QString(width, QLatin1Char('M'));
            month = true;
            break;
        case 'y':
        case 'u':
            // Any year width, the two-digit yy included, becomes four digits.
            field = QStringLiteral("yyyy");
            year = true;
            break;
        case 'E':
            if (width > 4)
                return {};
            // E to EEE is the short weekday and EEEE the full one; a weekday counts as none of
            // day, month or year.
            field = width == 4 ? QStringLiteral("dddd") : QStringLiteral("ddd");
            break;
        default:
            // Any other letter, such as an era or a week, makes the whole pattern unusable.
            return {};
        }
        // Literal text gathered since the last field is quoted before the field is added. For
        // example, "d. MMMM y" gives "d'. 'MMMM' 'yyyy".
        flush();
        format += field;
    }
    // Text after the last field is quoted as well.
    flush();
    if (!day || !month || !year)
        return {};
    return format;
}

void sheetSize(QDialog* sheet, int width, int height)
{
    // The minimum is set before the resize, so the sheet starts at that size and can grow but
    // never shrink below it.
    sheet->setMinimumSize(width, height);
    sheet->resize(width, height);
}

} // namespace zentavo

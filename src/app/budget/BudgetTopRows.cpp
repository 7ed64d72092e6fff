/*
 * Builds the rows that sit above the budget's groups in its list: the month switcher, the
 * To-assign card, the empty state and the warning about lines without a category. Each widget lays
 * itself out once in its constructor, and its setView then fills it from a view the screen's logic
 * drew. The switcher and the empty state hand their button clicks on as their own signals for the
 * screen to act on. The card paints its own rounded, tinted background in the colour of its tone,
 * outlines it while current, and refits its amount's font whenever its text or width changes.
 * Accessible names and descriptions are set with the text, so a screen reader hears what is shown.
 */
#include "BudgetTopRows.h"

#include "BudgetStyle.h"
#include "app/Accessibility.h"
#include "app/TextStyles.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace zentavo {

namespace {

// The button shows only an icon, so its name is also its tooltip. StrongFocus lets Tab and a click
// both give it the keyboard, which the screen's redraw hands back to the "previousMonth" arrow
// when the pressed control is gone.
QToolButton* arrowButton(const char* symbol, const QString& name, const QString& objectName, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setAccessibleName(name);
    button->setToolTip(name);
    button->setAutoRaise(true);
    button->setIcon(tintedSymbol(symbol, Brand::accent(), 24));
    button->setIconSize(QSize(24, 24));
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

// A small icon beside a text, both in one colour.
QWidget* figure(const char* symbol, const QColor& color, QLabel** text, QWidget* parent)
{
    // The text label goes back to the caller through `text`, to be filled later. The returned box
    // holds icon and text together, so the caller can hide the whole figure at once, as the card
    // does with its overspent figure.
    auto* box = new QWidget(parent);
    auto* icon = new QLabel(box);
    icon->setPixmap(tintedSymbol(symbol, color, 14).pixmap(14, 14));
    *text = new QLabel(box);
    (*text)->setFont(styledFont(TextStyle::caption));
    setTextColor(*text, color);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(icon);
    row->addWidget(*text);
    return box;
}

} // namespace

// The object names given here are what the screen looks these controls up by, both to set its Tab
// order and to find where the keyboard returns after a redraw.
MonthSwitcherWidget::MonthSwitcherWidget(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("monthSwitcher"));
    setAccessibleName(QStringLiteral("Month"));
    previous_ = arrowButton("chevron.left.circle.fill", QStringLiteral("Previous month"),
                            QStringLiteral("previousMonth"), this);
    next_ = arrowButton("chevron.right.circle.fill", QStringLiteral("Next month"), QStringLiteral("nextMonth"), this);
    title_ = new QLabel(this);
    title_->setObjectName(QStringLiteral("monthTitle"));
    title_->setFont(styledFont(TextStyle::title3));
    title_->setAlignment(Qt::AlignCenter);
    setTextColor(title_, Brand::accent());
    back_ = new QPushButton(QStringLiteral("Back to this month"), this);
    back_->setObjectName(QStringLiteral("backToThisMonth"));
    back_->setFlat(true);
    back_->setFont(styledFont(TextStyle::caption));
    back_->setCursor(Qt::PointingHandCursor);
    setTextColor(back_, Brand::accent());
    // The row keeps its height whether the button shows or not.
    QSizePolicy keep = back_->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    back_->setSizePolicy(keep);

    auto* middle = new QVBoxLayout;
    middle->setSpacing(2);
    middle->addWidget(title_);
    middle->addWidget(back_, 0, Qt::AlignHCenter);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 4, 4, 4);
    row->addWidget(previous_, 0, Qt::AlignVCenter);
    row->addStretch();
    row->addLayout(middle);
    row->addStretch();
    row->addWidget(next_, 0, Qt::AlignVCenter);

    // Each click passes straight on as a signal: the switcher changes no month itself and waits
    // for setView to show the new one.
    connect(previous_, &QToolButton::clicked, this, &MonthSwitcherWidget::previousMonth);
    connect(next_, &QToolButton::clicked, this, &MonthSwitcherWidget::nextMonth);
    connect(back_, &QPushButton::clicked, this, &MonthSwitcherWidget::backToThisMonth);
}

void MonthSwitcherWidget::setView(const MonthSwitcher& view)
{
    title_->setText(qtext(view.title));
    // Hidden, the button keeps its room (see its size policy), so the title does not jump.
    back_->setVisible(view.showsBackToThisMonth);
    // The title is a label a screen reader does not watch: the arrow that has
    // the keyboard says the month it brought, as it changes.
    const QString shown = QStringLiteral("Showing ") + title_->text();
    // Both arrows get the description, as either may hold the keyboard. It reads "Showing "
    // followed by the title set above.
    for (QToolButton* arrow : {previous_, next_})
        updateDescription(arrow, shown);
}

ToAssignCardWidget::ToAssignCardWidget(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("toAssignCard"));
    // The card reads as one element: the list's row that holds it, which the arrow
    // keys reach like any other. It takes no focus of its own, which would keep
    // the arrow keys from moving on through the list.
    readAsOne(this, QAccessible::StaticText);
    amount_ = new QLabel(this);
    amount_->setObjectName(QStringLiteral("toAssignAmount"));
    amount_->setAlignment(Qt::AlignCenter);
    headline_ = new QLabel(this);
    headline_->setFont(styledFont(TextStyle::headline));
    headline_->setAlignment(Qt::AlignCenter);
    QWidget* income = figure("arrow.down.circle.fill", Brand::positive(), &income_, this);
    QWidget* assigned = figure("envelope.fill", Brand::accent(), &assigned_, this);
    // The overspent figure is kept as its whole box, icon included, so setView can hide it when
    // the view has no overspent text.
    overspent_ = figure("exclamationmark.circle.fill", Brand::negative(), &overspentText_, this);
    caption_ = new QLabel(this);
    caption_->setFont(styledFont(TextStyle::caption2));
    caption_->setAlignment(Qt::AlignCenter);
    caption_->setWordWrap(true);
    setTextColor(caption_, Brand::accent());

    auto* figures = new QHBoxLayout;
    figures->setSpacing(14);
    figures->addStretch();
    figures->addWidget(income);
    figures->addWidget(assigned);
    figures->addWidget(overspent_);
    figures->addStretch();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(6);
    column->addWidget(amount_);
    column->addWidget(headline_);
    column->addLayout(figures);
    column->addWidget(caption_);
}

void ToAssignCardWidget::setView(const ToAssignCard& view)
{
    // The tone's colour is kept because paintEvent tints the background with it; the amount and
    // headline take it again on each view, as the tone can change from one view to the next.
    color_ = BudgetStyle::color(view.tone, palette());
    amount_->setText(qtext(view.amountText));
    setTextColor(amount_, color_);
    headline_->setText(qtext(view.headline));
    setTextColor(headline_, color_);
    income_->setText(qtext(view.incomeText));
    assigned_->setText(qtext(view.assignedText));
    overspent_->setVisible(view.overspentText.has_value());
    overspentText_->setText(qtext(view.overspentText.value_or(std::string())));
    caption_->setText(qtext(view.caption));
    // Each figure is read with its label: the caption names the figures in their order.
    QStringList figures{income_->text(), assigned_->text()};
    if (view.overspentText)
        figures << overspentText_->text();
    // The caption's labels are split on a middle dot between spaces and paired with the figures by
    // position; the loop stops at the shorter list. Example: caption "Income · Assigned" and
    // figures "1", "2", "3" give "Income 1", "Assigned 2" and a bare "3".
    const QStringList labels = caption_->text().split(QStringLiteral(" \u00B7 "));
    for (qsizetype i = 0; i < figures.size() && i < labels.size(); ++i)
        figures[i] = labels[i] + QLatin1Char(' ') + figures[i];
    // The whole card then reads as, say, "10 Ready. Income 1, Assigned 2": amount, headline, then
    // the labelled figures.
    updateName(this, amount_->text() + QLatin1Char(' ') + headline_->text() + QStringLiteral(". ") +
                         figures.join(QStringLiteral(", ")));
    // The new text may be wider or narrower than the old, so the font is fitted again.
    fitAmount();
    update();
}

void ToAssignCardWidget::fitAmount()
{
    QFont font = boldFont(TextStyle::body);
    font.setPixelSize(34);
    // The room is the card's width less its two 12-pixel margins, and never below 1.
    const int room = std::max(1, width() - 24);
    // Down to half the size (17), never smaller.
    for (int size = 34; size >= 17; --size) {
        font.setPixelSize(size);
        // Sizes are tried one pixel at a time from the largest down, and the first that fits is
        // kept. When none fits, the loop ends having set 17, so the amount is cut at that size.
        if (QFontMetrics(font).horizontalAdvance(amount_->text()) <= room)
            break;
    }
    amount_->setFont(font);
}

void ToAssignCardWidget::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    // A new width changes the room the amount has, so its size is worked out again.
    fitAmount();
}

void ToAssignCardWidget::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor tint = color_;
    tint.setAlphaF(0.1f);
    QPainterPath path;
    // Inset by half a pixel so the 1.5-pixel outline drawn along the path stays inside the widget.
    // The tint is the tone's colour at one tenth opacity.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
    painter.fillPath(path, tint);
    if (current_) {
        painter.setPen(QPen(Brand::accent(), 1.5));
        painter.drawPath(path);
    }
    // QFrame's own drawing comes after, over the tint.
    QFrame::paintEvent(event);
}

void ToAssignCardWidget::setCurrent(bool current)
{
    // The card is repainted only when the state changes; the screen calls this on every move of
    // the list's current row.
    if (current == current_)
        return;
    current_ = current;
    update();
}

EmptyStateWidget::EmptyStateWidget(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("emptyState"));
    auto* title = new QLabel(QStringLiteral("Start with your accounts"), this);
    // The row is named for screen readers, which reach it with the arrow keys.
    setAccessibleName(title->text());
    title->setFont(styledFont(TextStyle::headline));
    auto* text = new QLabel(QStringLiteral("Add each bank account, your cash and any credit cards with what is in "
                                           "them today. That money becomes To assign: then give every bit of it a "
                                           "job below."),
                            this);
    text->setWordWrap(true);
    auto* add = new QPushButton(QStringLiteral("Add an account"), this);
    add->setObjectName(QStringLiteral("addAnAccount"));
    add->setDefault(true);
    // The button is the default and drawn prominent, as the one step the empty budget asks for.
    Brand::prominent(add);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 6, 4, 6);
    column->setSpacing(8);
    column->addWidget(title);
    column->addWidget(text);
    column->addWidget(add, 0, Qt::AlignLeft);
    // The click is only forwarded; the screen connects this signal to its own addAccount.
    connect(add, &QPushButton::clicked, this, &EmptyStateWidget::addAccount);
}

WarningRowWidget::WarningRowWidget(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("uncategorisedWarning"));
    // As with the card, the row reads as one element, named by its text in setView.
    readAsOne(this, QAccessible::StaticText);
    auto* icon = new QLabel(this);
    icon->setPixmap(tintedSymbol("exclamationmark.triangle.fill", Brand::warning(), 16).pixmap(16, 16));
    text_ = new QLabel(this);
    text_->setWordWrap(true);
    text_->setFont(styledFont(TextStyle::callout));
    setTextColor(text_, Brand::warning());
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 2, 4, 2);
    row->addWidget(icon, 0, Qt::AlignTop);
    row->addWidget(text_, 1);
}

void WarningRowWidget::setView(const QString& text)
{
    // The label and the row's accessible name change together, so the row reads as it shows.
    text_->setText(text);
    updateName(this, text);
}

QString WarningRowWidget::text() const { return text_->text(); }

} // namespace zentavo

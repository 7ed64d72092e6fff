/*
 * Shows the scheduled transactions as a list. ScheduledModel holds the rows that ScheduledScreen
 * works out and exposes each field under its own role, and ScheduleDelegate paints a row from
 * those roles. The widget sends clicks, Return, Enter, Space, Delete, Backspace and the context
 * menu to ScheduledScreen by the row's schedule id. Every store change, queued from the bridge,
 * goes through refresh, which resets the model, restores the current row by its id and switches
 * between the list and the empty text.
 */
#include "ScheduledScreenWidget.h"

#include "app/Accessibility.h"
#include "app/Brand.h"
#include "app/Bridge.h"
#include "app/TextStyles.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

namespace zentavo {

namespace {

// A schedule's row: payee, repeat line in the accent colour and the category
// line on the left; the amount, coloured by sign, on the right.
class ScheduleDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The style draws the item's background, selection and focus with the text cleared, so the
        // only text painted is the delegate's own lines below.
        QStyleOptionViewItem base = option;
        initStyleOption(&base, index);
        base.text.clear();
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &base, painter, widget);

        const bool selected = option.state & QStyle::State_Selected;
        const QColor text = option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
        // The text area is inset by 10 px left and right and by 5 px top and bottom.
        const QRect area = option.rect.adjusted(padding, padding / 2, -padding, -padding / 2);
        const QFont body = option.font;
        const QFont caption = styledFont(body, TextStyle::caption);
        const Amount amount = index.data(ScheduledModel::AmountRole).toLongLong();
        // Selected rows and zero amounts use the plain text colour, which stays readable on the
        // highlight; other amounts take their colour from their sign.
        const QColor amountColor = selected || amount == 0 ? text : Brand::bySign(amount);

        painter->save();
        const QString amountText = index.data(Qt::DisplayRole).toString();
        painter->setFont(body);
        painter->setPen(amountColor);
        // The amount is drawn first and measured, so that the left-hand lines can stop short of
        // it.
        const int amountWidth = QFontMetrics(body).horizontalAdvance(amountText);
        painter->drawText(area, Qt::AlignRight | Qt::AlignVCenter, amountText);

        // The lines on the left get the area minus the amount's width and a 10 px gap: a 300 px
        // area with a 60 px amount leaves them 230 px.
        QRect line = area.adjusted(0, 0, -(amountWidth + padding), 0);
        const int bodyHeight = QFontMetrics(body).height();
        const int captionHeight = QFontMetrics(caption).height();
        // Each call draws one line, elided to the width, then moves the top down by the line's
        // height plus 2 px.
        const auto drawLine = [&](const QString& value, const QFont& font, const QColor& color, int height) {
            painter->setFont(font);
            painter->setPen(color);
            painter->drawText(QRect(line.left(), line.top(), line.width(), height), Qt::AlignLeft | Qt::AlignVCenter,
                              QFontMetrics(font).elidedText(value, Qt::ElideRight, line.width()));
            line.setTop(line.top() + height + 2);
        };
        // The lines go top to bottom: payee, schedule and category, with only the schedule line in
        // the accent colour unless the row is selected.
        drawLine(index.data(ScheduledModel::PayeeRole).toString(), body, text, bodyHeight);
        drawLine(index.data(ScheduledModel::ScheduleRole).toString(), caption, selected ? text : Brand::accent(),
                 captionHeight);
        drawLine(index.data(ScheduledModel::CategoryRole).toString(), caption, text, captionHeight);
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        const int body = QFontMetrics(option.font).height();
        const int caption = QFontMetrics(styledFont(option.font, TextStyle::caption)).height();
        // The height is one body line, two caption lines, two 2 px gaps and 5 px of padding above
        // and below: 17 + 2 × 14 + 4 + 10 = 59 px.
        return {200, body + 2 * caption + 4 + padding};
    }

private:
    static constexpr int padding = 10;
};

} // namespace

void ScheduledModel::setRows(std::vector<ScheduledScreen::Row> rows)
{
    // A reset rather than finer changes, so views drop every index they held.
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

const ScheduledScreen::Row* ScheduledModel::row(const QModelIndex& index) const
{
    // Returns null for an invalid index, a child index or a row out of range. The pointer is valid
    // only until the next setRows.
    if (!index.isValid() || !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return nullptr;
    return &rows_[std::size_t(index.row())];
}

QModelIndex ScheduledModel::indexOf(Uuid id) const
{
    // A linear scan that returns the first row with the id, or an invalid index when none has it.
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].id == id)
            return index(int(i));
    return {};
}

int ScheduledModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

QVariant ScheduledModel::data(const QModelIndex& index, int role) const
{
    const ScheduledScreen::Row* row = this->row(index);
    if (!row)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return qtext(row->amountText);
    case Qt::AccessibleTextRole:
        // A screen reader hears the whole row as one comma-separated line, in the order the
        // delegate draws it.
        return qtext(row->payee + ", " + row->schedule + ", " + row->category + ", "
                                      + row->amountText);
    case PayeeRole:
        return qtext(row->payee);
    case ScheduleRole:
        return qtext(row->schedule);
    case CategoryRole:
        return qtext(row->category);
    case AmountRole:
        // Returned as qlonglong so that the delegate can read it back with toLongLong.
        return qlonglong(row->amount);
    case IdRole:
        return qtext(row->id.text());
    default:
        return {};
    }
}

ScheduledScreenWidget::ScheduledScreenWidget(Bridge& bridge, QWidget* parent)
    : QWidget(parent), bridge_(bridge), screen_(bridge.context())
{
    setObjectName(QStringLiteral("ScheduledScreen"));
    setAccessibleName(qtext(ScheduledScreen::title));

    auto* heading = styledLabel(qtext(ScheduledScreen::title), TextStyle::title, this);
    heading->setObjectName(QStringLiteral("screenTitle"));
    auto* add = new QToolButton(this);
    add->setObjectName(QStringLiteral("addScheduled"));
    add->setText(qtext(ScheduledScreen::addTitle));
    add->setAccessibleName(qtext(ScheduledScreen::addTitle));
    add->setIcon(symbolIcon("plus"));
    add->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    add->setAutoRaise(true);
    connect(add, &QToolButton::clicked, this, [this] { screen_.add(); });

    model_ = new ScheduledModel(this);
    list_ = new QListView(this);
    readRowByRow(list_);
    list_->setObjectName(QStringLiteral("scheduledList"));
    list_->setAccessibleName(qtext(ScheduledScreen::title));
    list_->setModel(model_);
    list_->setItemDelegate(new ScheduleDelegate(list_));
    list_->setUniformItemSizes(true);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    // With a custom policy, a right click emits customContextMenuRequested with the position,
    // which showMenu handles.
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    // Key presses on the list pass through eventFilter first, so Return and Delete act on the
    // current row.
    list_->installEventFilter(this);
    connect(list_, &QListView::clicked, this, &ScheduledScreenWidget::open);
    connect(list_, &QListView::customContextMenuRequested, this, &ScheduledScreenWidget::showMenu);

    empty_ = new QLabel(qtext(ScheduledScreen::emptyText), this);
    empty_->setObjectName(QStringLiteral("scheduledEmpty"));
    empty_->setWordWrap(true);
    empty_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto* top = new QHBoxLayout;
    top->addWidget(heading);
    top->addStretch();
    top->addWidget(add);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->addLayout(top);
    layout->addWidget(empty_);
    layout->addWidget(list_, 1);

    connect(&bridge_, &Bridge::storeChanged, this, &ScheduledScreenWidget::refresh, Qt::QueuedConnection);
    refresh();
}

void ScheduledScreenWidget::refresh()
{
    // The current row is kept by its schedule's id.
    const ScheduledScreen::Row* current = model_->row(list_->currentIndex());
    const std::optional<Uuid> kept = current ? std::optional(current->id) : std::nullopt;
    screen_.refresh();
    model_->setRows(screen_.rows());
    if (kept)
        list_->setCurrentIndex(model_->indexOf(*kept));
    // Exactly one of the empty text and the list is visible.
    empty_->setVisible(screen_.isEmpty());
    list_->setVisible(!screen_.isEmpty());
}

void ScheduledScreenWidget::open(const QModelIndex& index)
{
    if (const ScheduledScreen::Row* row = model_->row(index))
        screen_.open(row->id);
}

void ScheduledScreenWidget::remove(const QModelIndex& index)
{
    if (const ScheduledScreen::Row* row = model_->row(index))
        screen_.remove(row->id);
}

bool ScheduledScreenWidget::eventFilter(QObject* watched, QEvent* event)
{
    // Return, Enter and Space open the current row, and Delete and Backspace remove it; returning
    // true consumes the key so the list does not also handle it. Other keys and other events go on
    // to the base handler.
    if (watched == list_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
            open(list_->currentIndex());
            return true;
        }
        if (key == Qt::Key_Delete || key == Qt::Key_Backspace) {
            remove(list_->currentIndex());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ScheduledScreenWidget::showMenu(const QPoint& position)
{
    // The position is in the list's viewport coordinates; a click on empty space finds no row and
    // opens no menu.
    const ScheduledScreen::Row* row = model_->row(list_->indexAt(position));
    if (!row)
        return;
    // The list may be redrawn while the menu is open: the schedule is kept by its id.
    const Uuid id = row->id;
    QMenu menu(this);
    QAction* remove = menu.addAction(tintedSymbol("trash", Brand::negative()), QStringLiteral("Delete"));
    remove->setObjectName(QStringLiteral("deleteScheduled"));
    // exec blocks until the menu closes and returns the chosen action, or null if it was
    // dismissed.
    if (menu.exec(list_->viewport()->mapToGlobal(position)) == remove)
        screen_.remove(id);
}

} // namespace zentavo

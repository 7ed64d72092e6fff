/*
 * Shows the currencies of CurrencyPicker in a three-column table of code, name and check mark,
 * with a search field above it. CurrencyModel keeps no rows of its own: each row is an entry of
 * picker_.shown(), which holds positions in picker_.all(), and every call reads the picker live.
 * Typing sets the picker's search, resets the model and places the keyboard on the budget's
 * currency again. A click, or Return, Enter or Space, goes through choose() to the picker, and
 * screen readers are told which rows changed their checked state. A store change from the Bridge
 * is queued to recheck(), which repaints only the check marks and checked states.
 */
#include "CurrencyPickerWidget.h"

#include "app/Accessibility.h"
#include "app/Brand.h"
#include "app/Bridge.h"
#include "app/Controls.h"
#include "app/TextStyles.h"

#include <QFontDatabase>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTreeView>
#include <QVBoxLayout>

namespace zentavo {

// The code column uses the system's fixed-width font. The check mark icon is tinted with the
// accent colour and with the selected-row text colour.
CurrencyModel::CurrencyModel(const CurrencyPicker& picker, const QColor& selectedText, QObject* parent)
    : QAbstractTableModel(parent), picker_(picker), mono_(QFontDatabase::systemFont(QFontDatabase::FixedFont)),
      check_(tintedSymbol("checkmark", Brand::accent(), selectedText))
{
}

void CurrencyModel::reload()
{
    // Nothing sits between begin and end because the data is read straight from picker_; the reset
    // only tells views that shown() changed size and content.
    beginResetModel();
    endResetModel();
}

void CurrencyModel::recheck()
{
    // With no rows there is nothing to signal. Otherwise one range covers every cell, for example
    // (0,0) to (4,2) for five rows, and it is limited to the two roles that depend on the budget's
    // currency.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, 2), {Qt::DecorationRole, AccessibleCheckedRole});
}

QString CurrencyModel::code(const QModelIndex& index) const
{
    // An empty string stands for "no row". An invalid index, or one from another model, gives it,
    // and choose() returns early on it.
    if (!index.isValid() || !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    // Row to shown() to all(): any column of a row gives the same code.
    return qtext(picker_.all()[picker_.shown()[std::size_t(index.row())]].code);
}

int CurrencyModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: a valid parent has no children.
    return parent.isValid() ? 0 : int(picker_.shown().size());
}

int CurrencyModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 3; }

QVariant CurrencyModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const CurrencyName& currency = picker_.all()[picker_.shown()[std::size_t(index.row())]];
    // Whether the row is the budget's currency is worked out once, whatever role is asked.
    const bool current = picker_.isCurrent(currency.code);
    switch (index.column()) {
    case 0:
        if (role == Qt::DisplayRole)
            return qtext(currency.code);
        if (role == Qt::FontRole)
            return mono_;
        // The row reads as its code and name; its check mark is its checked state.
        if (role == Qt::AccessibleTextRole)
            return qtext(currency.code) + QStringLiteral(", ") + qtext(currency.name);
        if (role == AccessibleCheckedRole)
            return current;
        break;
    case 1:
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
            return qtext(currency.name);
        break;
    case 2:
        // Only the current row gets the check mark; the others have no icon in that column.
        if (role == Qt::DecorationRole && current)
            return check_;
        break;
    }
    return {};
}

// The picker is built from the context and the full currency list for the context's locale.
CurrencyPickerWidget::CurrencyPickerWidget(Bridge& bridge, QWidget* parent)
    : QWidget(parent), bridge_(bridge),
      picker_(bridge.context(), CurrencyFormat::allCurrencies(bridge.context().locale()))
{
    setObjectName(QStringLiteral("CurrencyPicker"));
    setAccessibleName(qtext(CurrencyPicker::title));
    auto* title = styledLabel(qtext(CurrencyPicker::title), TextStyle::title2, this);
    title->setObjectName(QStringLiteral("pageTitle"));

    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("currencySearch"));
    search_->setPlaceholderText(qtext(CurrencyPicker::prompt));
    search_->setAccessibleName(QStringLiteral("Search currencies"));
    addClearButton(search_);
    // The filter catches the Down key in the search field.
    search_->installEventFilter(this);

    list_ = new QTreeView(this);
    readRowByRow(list_);
    // The model is made after the list so that it can take the list's highlighted-text colour for
    // the check mark.
    model_ = new CurrencyModel(picker_, list_->palette().color(QPalette::HighlightedText), this);
    list_->setObjectName(QStringLiteral("currencyList"));
    list_->setAccessibleName(qtext(CurrencyPicker::title));
    list_->setModel(model_);
    list_->setHeaderHidden(true);
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->header()->setStretchLastSection(false);
    list_->header()->setMinimumSectionSize(24);
    // The code column has a fixed width of "MMM" measured in the model's font, plus 24. When no
    // row is shown at this point, index(0,0) is invalid, data() returns an empty variant and a
    // default QFont is measured instead.
    list_->header()->setSectionResizeMode(0, QHeaderView::Fixed);
    // The code's column holds three letters and room around them.
    list_->header()->resizeSection(0, QFontMetrics(model_->data(model_->index(0, 0), Qt::FontRole).value<QFont>())
                                              .horizontalAdvance(QStringLiteral("MMM"))
                                          + 24);
    // The name column takes the remaining width, since the last section no longer stretches.
    list_->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    list_->header()->setSectionResizeMode(2, QHeaderView::Fixed);
    list_->header()->resizeSection(2, 32);
    list_->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->addWidget(title);
    layout->addWidget(search_);
    layout->addWidget(list_, 1);

    // The order matters: the search first changes shown(), the reset then makes the view read it,
    // and the current row is placed last, on the new rows.
    connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
        picker_.setSearch(text.toStdString());
        model_->reload();
        placeOnCurrentCurrency();
    });
    connect(list_, &QTreeView::clicked, this, &CurrencyPickerWidget::choose);
    // Queued, so recheck() runs after the code that emitted the signal has returned.
    connect(&bridge_, &Bridge::storeChanged, model_, &CurrencyModel::recheck, Qt::QueuedConnection);
    placeOnCurrentCurrency();
}

QModelIndex CurrencyPickerWidget::currentCurrency() const
{
    // A linear scan over the shown rows; the first row whose code is current wins.
    for (int row = 0; row < model_->rowCount(); ++row)
        if (picker_.isCurrent(model_->code(model_->index(row, 0)).toStdString()))
            return model_->index(row, 0);
    return {};
}

void CurrencyPickerWidget::placeOnCurrentCurrency()
{
    // The list would otherwise meet the keyboard on its first row, whatever
    // the budget's currency. Tab shows the row selected as it enters.
    const QModelIndex current = currentCurrency();
    if (!current.isValid())
        return;
    // NoUpdate moves the current index without touching the selection.
    list_->selectionModel()->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
    list_->scrollTo(current, QAbstractItemView::PositionAtCenter);
}

void CurrencyPickerWidget::choose(const QModelIndex& index)
{
    const std::string code = model_->code(index).toStdString();
    if (code.empty())
        return;
    // The old row is read before choosing, because afterwards the scan would find the new row. The
    // clicked index may be in any column, so it is compared at column 0, where currentCurrency()
    // returns its rows.
    const QModelIndex was = currentCurrency();
    picker_.choose(code);
    // The check mark moves (unless the lock kept it): screen readers hear the
    // row chosen become checked, and the one before it unchecked.
    if (was != index.siblingAtColumn(0) && picker_.isCurrent(code)) {
        tellCheckedChanged(list_, index);
        // The old currency may be hidden by the search, and then there is no row to tell.
        if (was.isValid())
            tellCheckedChanged(list_, was);
    }
}

bool CurrencyPickerWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Down from the search goes into the list; Return in the list chooses.
        if (watched == search_ && key == Qt::Key_Down && model_->rowCount() > 0) {
            // On the budget's currency where it is shown, else on the first row.
            const QModelIndex current = currentCurrency();
            list_->setFocus();
            // Unlike placeOnCurrentCurrency(), setCurrentIndex() also selects the row.
            list_->setCurrentIndex(current.isValid() ? current : model_->index(0, 0));
            return true;
        }
        // The same keys as in the backups list choose the current row.
        if (watched == list_ && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
            choose(list_->currentIndex());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace zentavo

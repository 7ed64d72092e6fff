/*
 * Serves a flat, read-only table to Qt views. The columns are fixed at construction and carry each
 * column's font, colour and alignment. setRows swaps the whole row set inside a model reset, so
 * views drop any indexes they held. data gives each cell's text, and for screen readers it gives
 * the row's spoken line on the first column only.
 */
#include "ReportRowsModel.h"

namespace zentavo {

ReportRowsModel::ReportRowsModel(std::vector<Column> columns, QObject* parent)
    : QAbstractTableModel(parent), columns_(std::move(columns))
{
}

void ReportRowsModel::setRows(std::vector<Row> rows)
{
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

int ReportRowsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

int ReportRowsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant ReportRowsModel::data(const QModelIndex& index, int role) const
{
    // This check rejects child indexes and rows or columns out of range, so the two lookups below
    // stay in bounds; each row's cells must still hold one entry per column.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Column& column = columns_[std::size_t(index.column())];
    const Row& row = rows_[std::size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return row.cells[std::size_t(index.column())];
    case Qt::AccessibleTextRole:
        // The row reads as one line, which its first column carries.
        return index.column() == 0 ? row.spoken : row.cells[std::size_t(index.column())];
    case Qt::FontRole:
        return column.font;
    case Qt::ForegroundRole:
        // An empty QVariant lets the view use its palette's text colour.
        return column.color.isValid() ? QVariant(column.color) : QVariant();
    case Qt::TextAlignmentRole:
        return column.alignment.toInt();
    default:
        return {};
    }
}

Qt::ItemFlags ReportRowsModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

} // namespace zentavo

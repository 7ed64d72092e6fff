// Rows of texts for a report's list: each column with its own font, colour and
// alignment, and each row with the one line a screen reader reads for it.
// Read-only; reset as a whole when the report is worked out again.
#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QFont>

#include <vector>

namespace zentavo {

class ReportRowsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Column {
        QFont font;
        QColor color; // invalid: the view's own
        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    };

    struct Row {
        std::vector<QString> cells; // one per column
        QString spoken;
    };

    explicit ReportRowsModel(std::vector<Column> columns, QObject* parent = nullptr);
    void setRows(std::vector<Row> rows);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    std::vector<Column> columns_;
    std::vector<Row> rows_;
};

} // namespace zentavo

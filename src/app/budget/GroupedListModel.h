// What the budget's grouped lists share: an item model of top-level rows, each
// with its own child rows (a group and its categories), and the look of the
// tree view that shows one (sections that are always open, no indentation).
// A child's index carries its parent's row plus one as internal id.
#pragma once

#include <QAbstractItemModel>
#include <QTreeView>

#include <vector>

namespace zentavo {

// `Row` has a `children` list of Row.
template <class Row> class GroupedListModel : public QAbstractItemModel {
public:
    using QAbstractItemModel::QAbstractItemModel;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override
    {
        if (row < 0 || column < 0 || column >= columnCount())
            return {};
        if (!parent.isValid())
            return std::size_t(row) < rows_.size() ? createIndex(row, column, quintptr(0)) : QModelIndex();
        if (parent.internalId() != 0 || std::size_t(parent.row()) >= rows_.size() ||
            std::size_t(row) >= rows_[std::size_t(parent.row())].children.size())
            return {};
        return createIndex(row, column, quintptr(parent.row()) + 1);
    }

    QModelIndex parent(const QModelIndex& child) const override
    {
        if (!child.isValid() || child.internalId() == 0)
            return {};
        return createIndex(int(child.internalId() - 1), 0, quintptr(0));
    }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        if (!parent.isValid())
            return int(rows_.size());
        if (parent.column() != 0 || parent.internalId() != 0 || std::size_t(parent.row()) >= rows_.size())
            return 0;
        return int(rows_[std::size_t(parent.row())].children.size());
    }

protected:
    const Row* rowAt(const QModelIndex& index) const
    {
        if (!index.isValid() || index.model() != this)
            return nullptr;
        if (index.internalId() == 0)
            return std::size_t(index.row()) < rows_.size() ? &rows_[std::size_t(index.row())] : nullptr;
        const std::size_t parent = index.internalId() - 1;
        if (parent >= rows_.size() || std::size_t(index.row()) >= rows_[parent].children.size())
            return nullptr;
        return &rows_[parent].children[std::size_t(index.row())];
    }

    // The first row, top-level before its children, that `matches`.
    template <class Matches> QModelIndex findRow(Matches matches) const
    {
        for (std::size_t r = 0; r < rows_.size(); ++r) {
            if (matches(rows_[r]))
                return index(int(r), 0);
            for (std::size_t c = 0; c < rows_[r].children.size(); ++c)
                if (matches(rows_[r].children[c]))
                    return index(int(c), 0, index(int(r), 0));
        }
        return {};
    }

    std::vector<Row> rows_;
};

// A tree that shows a grouped list as always-open sections.
inline void showAsSections(QTreeView* list)
{
    list->setHeaderHidden(true);
    list->setRootIsDecorated(false);
    list->setIndentation(0);
    list->setItemsExpandable(false);
    list->setExpandsOnDoubleClick(false);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
}

} // namespace zentavo

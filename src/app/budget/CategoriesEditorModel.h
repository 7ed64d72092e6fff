// The groups-and-categories editor's list as an item model: one top-level row
// per group with its categories and its "Add category" row as children, then
// the "Add group" row. The delegate paints a row's menu button and reports a
// click on it.
#pragma once

#include "ui/budget/CategoriesEditor.h"

#include <QAbstractItemModel>
#include <QStyledItemDelegate>

#include <vector>

namespace zentavo {

class CategoriesEditorModel : public QAbstractItemModel {
    Q_OBJECT
public:
    enum class Kind { group, category, addCategory, addGroup };
    enum Role {
        KindRole = Qt::UserRole + 1,
        IdRole,         // the group's or category's id text (the group's for "Add category")
        HasMenuRole,    // the row has a menu
        HiddenRole,     // a hidden category
        IdentifierRole, // "addCategory-" and the group's name
    };

    explicit CategoriesEditorModel(QObject* parent = nullptr);
    void update(const CategoriesEditor& editor);

    Kind kind(const QModelIndex& index) const;
    std::optional<Uuid> id(const QModelIndex& index) const;
    QModelIndex find(Kind kind, std::optional<Uuid> id) const;
    QModelIndex identifierIndex(const QString& identifier) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    struct Row {
        Kind kind = Kind::category;
        std::optional<Uuid> id;
        QString text;
        QString identifier;
        bool hasMenu = false;
        bool hidden = false;
        std::vector<Row> children;
    };
    const Row* rowAt(const QModelIndex& index) const;

    std::vector<Row> rows_;
};

class CategoriesEditorDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    // The part of a row that holds its content (a group's row has room above it),
    // and where the row's menu button sits in it.
    static QRect contentRect(const QRect& row, const QModelIndex& index);
    static QRect menuRect(const QRect& content);

signals:
    void menuRequested(const QModelIndex& index);
};

} // namespace zentavo

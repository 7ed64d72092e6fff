// The groups-and-categories editor's list as an item model: one top-level row
// per group with its categories and its "Add category" row as children, then
// the "Add group" row. The delegate paints a row's menu button and reports a
// click on it.
#pragma once

#include "GroupedListModel.h"
#include "RowDelegate.h"
#include "ui/budget/CategoriesEditor.h"


#include <vector>

namespace zentavo {

enum class EditorRowKind { group, category, addCategory, addGroup };

struct EditorListRow {
    EditorRowKind kind = EditorRowKind::category;
    std::optional<Uuid> id;
    QString text;
    QString identifier;
    bool hasMenu = false;
    bool hidden = false;
    std::vector<EditorListRow> children;
};

class CategoriesEditorModel : public GroupedListModel<EditorListRow> {
    Q_OBJECT
public:
    using Kind = EditorRowKind;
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

    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    using Row = EditorListRow;
};

class CategoriesEditorDelegate : public RowDelegate {
    Q_OBJECT
public:
    using RowDelegate::RowDelegate;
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

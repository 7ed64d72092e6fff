// The groups-and-categories editor sheet and its naming sheet. They lay out,
// bind and forward; CategoriesEditor and NameSheet decide and change.
#pragma once

#include "app/Sheet.h"
#include "ui/budget/CategoriesEditor.h"

#include <QPointer>

#include <cstdint>

class QLineEdit;
class QMenu;
class QPushButton;
class QTreeView;

namespace zentavo {

class CategoriesEditorModel;

class CategoriesEditorDialog : public Sheet {
    Q_OBJECT
public:
    CategoriesEditorDialog(Bridge& bridge, QWidget* parent);

    CategoriesEditor& editor() { return editor_; }
    QTreeView* list() const { return list_; }
    CategoriesEditorModel* model() const { return model_; }
    // The menu of a group or category row as the budget stands now; null for a
    // row without one. The caller owns it.
    QMenu* menuFor(const QModelIndex& index);
    // Draws the list again from the store, once each change of it; runs after
    // every store change.
    void redraw();

private:
    // Where a row's menu button is drawn, in the list's viewport.
    QRect menuButtonRect(const QModelIndex& index) const;
    void showMenu(const QModelIndex& index);
    void activate(const QModelIndex& index);
    void presentNaming();
    // After a name is saved: a category just added takes the list's current
    // row, where the keyboard comes back as the naming sheet closes.
    void showAdded();

    CategoriesEditor editor_;
    std::int64_t drawnRevision_ = -1;
    CategoriesEditorModel* model_;
    QTreeView* list_;
    QPointer<QDialog> naming_;
};

class NameSheetDialog : public Sheet {
    Q_OBJECT
public:
    NameSheetDialog(Bridge& bridge, const CategoriesEditor::Naming& naming, QWidget* parent);
    NameSheet& sheet() { return sheet_; }

signals:
    // The name is saved; the sheet closes next.
    void saved();

private:
    NameSheet sheet_;
    QLineEdit* name_;
    QPushButton* save_;
};

} // namespace zentavo

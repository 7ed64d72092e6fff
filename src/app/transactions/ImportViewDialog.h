// The bank-statement import sheet: the file, the columns to read, and a
// preview of every line read, each with its tick. Lays out and forwards to
// ImportView, which holds the state.
#pragma once

#include "app/Sheet.h"
#include "ui/transactions/ImportView.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QStyledItemDelegate>

class QCheckBox;
class QComboBox;
#include <QFileDialog>
class QFormLayout;
class QGroupBox;
class QLabel;
class QListView;
class QPushButton;

namespace zentavo {

// The preview's lines, each with its tick.
class ImportRowsModel : public QAbstractListModel {
    Q_OBJECT
public:
    ImportRowsModel(const BudgetStore& store, ImportView& view, QObject* parent = nullptr);

    // Runs `work`, which may change the lines, as one reset of the model.
    void reset(const std::function<void()>& work);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    // A tick was changed by hand.
    void ticked();

private:
    const ImportRow* row(const QModelIndex& index) const;

    const BudgetStore& store_;
    ImportView& view_;
};

class ImportRowsDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    ImportRowsDelegate(const ImportView& view, const BudgetStore& store, QObject* parent = nullptr);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const ImportView& view_;
    const BudgetStore& store_;
};

class ImportViewDialog : public Sheet {
    Q_OBJECT
public:
    ImportViewDialog(Bridge& bridge, QWidget* parent, const Account& account,
                 std::optional<std::string> preloaded = std::nullopt);

    // Window-modal, deleted when closed.
    static ImportViewDialog* present(Bridge& bridge, QWidget* parent, const Account& account);

    ImportView& view() { return view_; }
    QListView* preview() const { return list_; }
    ImportRowsModel* model() const { return model_; }
    // Reads a picked file, as the file dialog's choice does.
    void openFile(const QString& path);
    // The file dialog while it is open.
    QFileDialog* chooser() const { return chooser_; }

protected:
    void showEvent(QShowEvent* event) override;
    // Return on a line flips its tick, as Space does, and never finishes the sheet.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void choose();
    void refresh();
    void refreshControls();
    void refreshCounts();
    void doImport();
    // Runs a change of the view's lines as one reset of the preview.
    void change(const std::function<void()>& work);

    ImportView view_;
    QPushButton* import_;
    QPushButton* chooseButton_;
    QLabel* fileName_;
    QLabel* error_;
    QLabel* hint_;
    QGroupBox* columns_;
    QComboBox* dateColumn_;
    QComboBox* layout_;
    QLabel* ambiguity_;
    QComboBox* payee_;
    QCheckBox* separate_;
    QComboBox* amount_;
    QCheckBox* flip_;
    QComboBox* debit_;
    QComboBox* credit_;
    QFormLayout* money_;
    QComboBox* memo_;
    QCheckBox* decimalComma_;
    QLabel* columnsFooter_;
    QGroupBox* previewBox_;
    QLabel* noRows_;
    QListView* list_;
    ImportRowsModel* model_;
    QLabel* duplicates_;
    QLabel* skipped_;
    QPointer<QFileDialog> chooser_;
    bool appeared_ = false;
};

} // namespace zentavo

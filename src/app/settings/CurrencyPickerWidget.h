// The currency page: a search field over the list of currencies; a click on a
// row sets the budget's currency and the checkmark follows it.
#pragma once

#include "ui/settings/CurrencyPicker.h"

#include <QAbstractTableModel>
#include <QWidget>

class QLineEdit;
class QTreeView;

namespace zentavo {

class Bridge;

// Code, name and the checkmark of the budget's currency, for the shown entries.
class CurrencyModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // `selectedText`: the colour of text on a selected row, for the checkmark there.
    CurrencyModel(const CurrencyPicker& picker, const QColor& selectedText, QObject* parent = nullptr);
    // The shown entries changed.
    void reload();
    // The budget's currency changed.
    void recheck();
    QString code(const QModelIndex& index) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    const CurrencyPicker& picker_;
    QFont mono_;
    QIcon check_;
};

class CurrencyPickerWidget : public QWidget {
    Q_OBJECT
public:
    explicit CurrencyPickerWidget(Bridge& bridge, QWidget* parent = nullptr);

    const CurrencyPicker& picker() const { return picker_; }
    QLineEdit* search() const { return search_; }
    QTreeView* list() const { return list_; }
    CurrencyModel* model() const { return model_; }
    // What a click on a row does.
    void choose(const QModelIndex& index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The row of the budget's currency among those shown; invalid when it is not shown.
    QModelIndex currentCurrency() const;
    // Makes the budget's currency, where it is shown, the row the keyboard
    // meets in the list, and scrolls to it.
    void placeOnCurrentCurrency();

    Bridge& bridge_;
    CurrencyPicker picker_;
    QLineEdit* search_;
    QTreeView* list_;
    CurrencyModel* model_;
};

} // namespace zentavo

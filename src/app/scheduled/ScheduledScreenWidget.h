// The scheduled-transactions screen: the add button, then one row per schedule
// (soonest first) that opens it in the transaction editor; Delete, or the
// row's context menu, removes one. Lays out what ScheduledScreen works out.
#pragma once

#include "ui/scheduled/ScheduledScreen.h"

#include <QAbstractListModel>
#include <QWidget>

class QLabel;
class QListView;
class QToolButton;

namespace zentavo {

class Bridge;

class ScheduledModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { PayeeRole = Qt::UserRole + 1, ScheduleRole, CategoryRole, AmountRole, IdRole };

    explicit ScheduledModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}
    void setRows(std::vector<ScheduledScreen::Row> rows);
    const ScheduledScreen::Row* row(const QModelIndex& index) const;
    QModelIndex indexOf(Uuid id) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::vector<ScheduledScreen::Row> rows_;
};

class ScheduledScreenWidget : public QWidget {
    Q_OBJECT
public:
    explicit ScheduledScreenWidget(Bridge& bridge, QWidget* parent = nullptr);

    QListView* list() const { return list_; }
    ScheduledModel* model() const { return model_; }
    void refresh();

    // The row actions, by position in the list.
    void open(const QModelIndex& index);
    void remove(const QModelIndex& index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showMenu(const QPoint& position);

    Bridge& bridge_;
    ScheduledScreen screen_;
    ScheduledModel* model_;
    QListView* list_;
    QLabel* empty_;
};

} // namespace zentavo

// The automatic-backups page: the copies in the backups folder, newest name
// first; a click on one asks before the budget is replaced with it.
#pragma once

#include "ui/settings/AutoBackupsView.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QListView;
class QMessageBox;
class QStandardItemModel;

namespace zentavo {

class Bridge;

class AutoBackupsViewWidget : public QWidget {
    Q_OBJECT
public:
    explicit AutoBackupsViewWidget(Bridge& bridge, QWidget* parent = nullptr);

    const AutoBackupsView& view() const { return view_; }
    QListView* list() const { return list_; }
    QStandardItemModel* model() const { return model_; }
    // What a click on a row does; the confirmation, when one is open.
    void choose(const QModelIndex& index);
    QMessageBox* confirmation() const { return confirmation_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void reload();

    Bridge& bridge_;
    AutoBackupsView view_;
    QListView* list_;
    QStandardItemModel* model_;
    QLabel* empty_;
    QLabel* note_;
    QPointer<QMessageBox> confirmation_;
};

} // namespace zentavo

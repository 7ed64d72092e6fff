/*
 * Shows the automatic backups from AutoBackupsView as a list and lets one replace the budget.
 * reload() rebuilds the model with one non-editable row per entry of view_.files(), and shows the
 * empty label and the note from the view. A click, or Return, Enter or Space caught by the event
 * filter, goes to choose(). choose() hands the file to the view and, only when the view then holds
 * a pick, opens a destructive confirmation. The answer either replaces the budget with the copy or
 * cancels it, and then the list is reloaded.
 */
#include "AutoBackupsViewWidget.h"

#include "app/Accessibility.h"
#include "app/Brand.h"
#include "app/Bridge.h"
#include "app/Confirmation.h"
#include "app/TextStyles.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace zentavo {

AutoBackupsViewWidget::AutoBackupsViewWidget(Bridge& bridge, QWidget* parent)
    : QWidget(parent), bridge_(bridge), view_(bridge.context())
{
    setObjectName(QStringLiteral("AutoBackupsView"));
    setAccessibleName(qtext(AutoBackupsView::title));
    auto* title = styledLabel(qtext(AutoBackupsView::title), TextStyle::title2, this);
    title->setObjectName(QStringLiteral("pageTitle"));
    empty_ = styledLabel(qtext(AutoBackupsView::emptyText), TextStyle::body, this);
    empty_->setObjectName(QStringLiteral("backupsEmpty"));

    model_ = new QStandardItemModel(this);
    list_ = new QListView(this);
    // The list is set not to start editing on a click or a key, and each item is also made
    // non-editable in reload(), so rows act only as choices.
    readRowByRow(list_);
    list_->setObjectName(QStringLiteral("backupsList"));
    list_->setAccessibleName(qtext(AutoBackupsView::title));
    list_->setModel(model_);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setUniformItemSizes(true);
    list_->setSpacing(2);
    // The filter catches Return, Enter and Space on the list and sends them to choose(), as a
    // click would.
    list_->installEventFilter(this);
    connect(list_, &QListView::clicked, this, &AutoBackupsViewWidget::choose);

    note_ = styledLabel(QString(), TextStyle::callout, this, Brand::accent());
    note_->setObjectName(QStringLiteral("backupsNote"));
    // Screen readers speak it as it appears.
    readAsNotification(note_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->addWidget(title);
    layout->addWidget(empty_);
    layout->addWidget(list_, 1);
    layout->addWidget(note_);

    // The view is told it appears before the first reload reads its files and note.
    view_.appear();
    reload();
}

void AutoBackupsViewWidget::reload()
{
    // clear() drops every row, so each reload shows view_.files() as it is now; the tinted icon is
    // made once per reload and shared by all rows.
    model_->clear();
    const QIcon icon = tintedSymbol("doc.text", Brand::accent());
    for (const auto& file : view_.files()) {
        auto* item = new QStandardItem(icon, qtext(AutoBackupsView::rowTitle(file)));
        item->setForeground(Brand::accent());
        item->setEditable(false);
        model_->appendRow(item);
    }
    // Only the empty label depends on there being no files; the list itself stays in the layout.
    empty_->setVisible(view_.files().empty());
    note_->setText(qtext(view_.note()));
    note_->setVisible(!view_.note().empty());
}

void AutoBackupsViewWidget::choose(const QModelIndex& index)
{
    // Rows are the listed files in their order.
    if (!index.isValid() || std::size_t(index.row()) >= view_.files().size())
        return;
    // The row number is the file's position in view_.files(); the guard above rejects rows past
    // its end, such as a stale index after a reload.
    view_.choose(view_.files()[std::size_t(index.row())]);
    // The confirmation opens only when the view reports a pick after choose().
    if (!view_.pick())
        return;
    // confirmation_ is a QPointer, so it reads null again once the message box is deleted.
    confirmation_ = confirmDestructive(this, QStringLiteral("replaceWithCopy"), qtext(AutoBackupsView::question),
                                       QString(), qtext(AutoBackupsView::replaceButton), [this](bool confirmed) {
                                           if (confirmed)
                                               view_.replaceWithCopy();
                                           else
                                               view_.cancel();
                                           // The list and note are rebuilt whatever the answer;
                                           // the note is spoken only after a replacement.
                                           reload();
                                           if (confirmed)
                                               announce(note_);
                                       });
}

bool AutoBackupsViewWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == list_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
            choose(list_->currentIndex());
            // Returning true consumes the key, so the list view does not also act on it.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace zentavo

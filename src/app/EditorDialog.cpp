/*
 * Builds the sheet for one editor request: a bold title chosen by the kind of request, a stretch,
 * and a Cancel button that rejects the dialog.
 */
#include "EditorDialog.h"


#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zentavo {

namespace {

// The flags are tested in order: scheduled, then newSchedule, then transaction. A request with
// both scheduled and transaction set therefore reads "Edit schedule", and one with none set reads
// "New transaction".
QString describe(const EditorRequest& request)
{
    if (request.scheduled)
        return QStringLiteral("Edit schedule");
    if (request.newSchedule)
        return QStringLiteral("New schedule");
    if (request.transaction)
        return QStringLiteral("Edit transaction");
    return QStringLiteral("New transaction");
}

} // namespace

EditorDialog::EditorDialog(Bridge& bridge, EditorRequest request, QWidget* parent)
    : Sheet(bridge, parent, QStringLiteral("transactionEditor"), describe(request), QSize(540, 680)),
      request_(std::move(request))
{
    // The title, the buttons and the column layout all belong to the sheet's content widget rather
    // than to the dialog itself.
    QWidget* form = content();
    auto* title = new QLabel(describe(request_), form);
    title->setObjectName(QStringLiteral("editorTitle"));
    QFont font = title->font();
    font.setBold(true);
    title->setFont(font);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, form);
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cancel"));
    auto* column = new QVBoxLayout(form);
    column->addWidget(title);
    column->addStretch();
    column->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

} // namespace zentavo

#include "EditorDialog.h"

#include "Bridge.h"
#include "LockCover.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zentavo {

namespace {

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
    : QDialog(parent), request_(std::move(request))
{
    setObjectName(QStringLiteral("transactionEditor"));
    setWindowTitle(describe(request_));

    auto* form = new QWidget;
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

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new LockCover(bridge, form, this));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    setMinimumSize(480, 360);
}

} // namespace zentavo

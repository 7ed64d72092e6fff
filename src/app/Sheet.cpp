#include "Sheet.h"

#include "Alert.h"
#include "Controls.h"
#include "LockCover.h"

#include <QVBoxLayout>

namespace zentavo {

Sheet::Sheet(Bridge& bridge, QWidget* parent, const QString& objectName, const QString& title, QSize size)
    : QDialog(parent), bridge_(bridge)
{
    setObjectName(objectName);
    setWindowTitle(title);
    setAccessibleName(title);
    content_ = new QWidget;
    cover_ = new LockCover(bridge_, content_, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(cover_);
    if (!size.isEmpty())
        sheetSize(this, size.width(), size.height());
}

void Sheet::present()
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);
    open();
}

void Sheet::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (placed_)
        return;
    placed_ = true;
    keepCentredOnWindow(this);
}

} // namespace zentavo

/*
 * Builds and opens the destructive confirmation: a message box that does not block, drawn in the
 * negative colour on its destructive button, with Cancel as the default.
 */
#include "Confirmation.h"

#include "Brand.h"
#include "TextStyles.h"

#include <QPushButton>

namespace zentavo {

QMessageBox* confirmDestructive(QWidget* parent, const QString& objectName, const QString& question,
                                const QString& message, const QString& button, std::function<void(bool)> answer)
{
    auto* box = new QMessageBox(parent);
    box->setObjectName(objectName);
    box->setWindowTitle(question);
    box->setText(question);
    box->setAccessibleName(question);
    if (!message.isEmpty())
        box->setInformativeText(message);
    QPushButton* confirm = box->addButton(button, QMessageBox::DestructiveRole);
    confirm->setObjectName(objectName + QStringLiteral("Button"));
    setTextColor(confirm, Brand::negative());
    // With Cancel as the default, Return never confirms the destructive action by accident.
    box->setDefaultButton(box->addButton(QMessageBox::Cancel));
    box->setWindowModality(Qt::WindowModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // finished fires however the box is closed, so answer runs once; it gets true only when the
    // destructive button was the one clicked.
    QObject::connect(box, &QMessageBox::finished, box,
                     [box, confirm, answer = std::move(answer)] { answer(box->clickedButton() == confirm); });
    // open() returns at once, unlike exec(); the returned box is deleted after it closes.
    box->open();
    return box;
}

} // namespace zentavo

// A window-modal confirmation with one destructive button beside Cancel. It
// answers once, through `answer`, whichever way it is closed, and deletes itself.
#pragma once

#include <QMessageBox>

#include <functional>

namespace zentavo {

// `message` may be empty. The destructive button gets the object name
// `objectName` + "Button".
QMessageBox* confirmDestructive(QWidget* parent, const QString& objectName, const QString& question,
                                const QString& message, const QString& button, std::function<void(bool)> answer);

} // namespace zentavo

#include "Alert.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace zentavo {

Alert::Alert(Icon icon, const QString& title, const QString& text, StandardButtons buttons, QWidget* parent)
    : QMessageBox(icon, title, text, buttons, parent)
{
    setTextFormat(Qt::PlainText);
    setWindowModality(Qt::WindowModal);
}

void Alert::showEvent(QShowEvent* event)
{
    // The box settles its size in its own showEvent.
    QMessageBox::showEvent(event);
    if (!placed_) {
        placed_ = true;
        centreOnWindow(this);
    }
}

void centreOnWindow(QWidget* dialog)
{
    if (!dialog->parentWidget())
        return;
    const QRect window = dialog->parentWidget()->window()->frameGeometry();
    QRect frame = dialog->frameGeometry();
    frame.moveCenter(window.center());
    // A window partly off its screen still gets its dialog wholly on it.
    if (const QScreen* screen = QGuiApplication::screenAt(window.center())) {
        const QRect area = screen->availableGeometry();
        frame.moveLeft(std::clamp(frame.left(), area.left(), std::max(area.left(), area.right() + 1 - frame.width())));
        frame.moveTop(std::clamp(frame.top(), area.top(), std::max(area.top(), area.bottom() + 1 - frame.height())));
    }
    dialog->move(frame.topLeft());
}

} // namespace zentavo

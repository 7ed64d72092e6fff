#include "Alert.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace zentavo {

namespace {

// Watches a dialog's window for the dialog: when the window moves or changes
// size while the dialog is shown, the dialog is centred on it again.
class WindowFollower : public QObject {
public:
    static constexpr const char* name = "windowFollower";
    explicit WindowFollower(QWidget* dialog) : QObject(dialog), dialog_(dialog)
    {
        setObjectName(QLatin1String(name));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && dialog_->isVisible())
            centreOnWindow(dialog_);
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* dialog_;
};

} // namespace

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
        keepCentredOnWindow(this);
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

void keepCentredOnWindow(QWidget* dialog)
{
    centreOnWindow(dialog);
    const QLatin1String follower(WindowFollower::name);
    if (!dialog->parentWidget() || dialog->findChild<QObject*>(follower, Qt::FindDirectChildrenOnly))
        return;
    // Owned by the dialog: the window stops being watched when the dialog goes.
    dialog->parentWidget()->window()->installEventFilter(new WindowFollower(dialog));
}

} // namespace zentavo

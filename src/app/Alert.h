// Alerts: a message box that opens window-modal and centred on the window it
// belongs to, showing its texts as they are (never as markup). Every alert of
// the window is one of these.
#pragma once

#include <QMessageBox>

namespace zentavo {

class Alert : public QMessageBox {
    Q_OBJECT
public:
    Alert(Icon icon, const QString& title, const QString& text, StandardButtons buttons, QWidget* parent);

protected:
    // Opens centred on the window it belongs to.
    void showEvent(QShowEvent* event) override;

private:
    bool placed_ = false;
};

// Moves a dialog that is about to be shown so that it is centred on its parent's
// window. Called from the dialog's showEvent, once its size is known.
void centreOnWindow(QWidget* dialog);

// Centres the dialog now and again whenever its window moves or changes size
// while the dialog is shown, like a sheet that belongs to the window. A window
// manager places a new window only after it is shown, so a dialog opened at
// start-up would otherwise stay where the window was before it was placed.
void keepCentredOnWindow(QWidget* dialog);

} // namespace zentavo

// A sheet: a window-modal dialog over the main window, at least as large as
// its given size and starting at it, whose controls sit under the sheet's own
// lock cover. The controls go on content(); present() opens it without
// blocking and deletes it once it is closed.
//
// A sheet opens centred on its window, active, with the keyboard in its first
// field, and keeps the activation while it is open: the window under it cannot
// take keys, so when the window manager hands the focus to that window (as it
// may when a menu or another dialog closes, or when the window is first shown)
// the sheet takes it back.
//
// Return presses the button that has the focus; elsewhere it presses the
// sheet's default button, its one obvious action, which the sheet marks with
// QPushButton::setDefault. A sheet that marks none has none: Return then
// presses nothing.
#pragma once

#include <QDialog>

class QWindow;

namespace zentavo {

class Bridge;
class LockCover;

class Sheet : public QDialog {
    Q_OBJECT
public:
    // A size of 0 by 0 leaves the size to the layout.
    Sheet(Bridge& bridge, QWidget* parent, const QString& objectName, const QString& title, QSize size);

    Bridge& bridge() const { return bridge_; }
    // The page under the lock cover that holds the sheet's controls.
    QWidget* content() const { return content_; }
    LockCover* cover() const { return cover_; }

    // Window-modal, deleted when closed; returns at once.
    void present();

    // What gets the keyboard when the sheet opens, unless the sheet has given it
    // to one of its controls itself: the first text field in the tab order, else
    // the first control that takes the focus.
    QWidget* firstField() const;

protected:
    // Opens centred on the window it belongs to, active, focus in its first field.
    void showEvent(QShowEvent* event) override;

private:
    // Whether the sheet keeps `window` from taking input while it is open.
    bool blocks(const QWindow* window) const;
    void holdActivation();

    Bridge& bridge_;
    QWidget* content_;
    LockCover* cover_;
    bool placed_ = false;
};

} // namespace zentavo

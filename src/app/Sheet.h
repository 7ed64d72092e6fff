// A sheet: a window-modal dialog over the main window, at least as large as
// its given size and starting at it, whose controls sit under the sheet's own
// lock cover. The controls go on content(); present() opens it without
// blocking and deletes it once it is closed.
#pragma once

#include <QDialog>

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

protected:
    // Opens centred on the window it belongs to.
    void showEvent(QShowEvent* event) override;

private:
    Bridge& bridge_;
    QWidget* content_;
    LockCover* cover_;
    bool placed_ = false;
};

} // namespace zentavo

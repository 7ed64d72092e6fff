// The one window, "Zentavo", with its menu commands.
#pragma once

#include <QMainWindow>

class QAction;

namespace zentavo {

class Bridge;
class RootView;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(Bridge& bridge, QWidget* parent = nullptr);
    RootView* root() const { return root_; }

signals:
    // Every time the window is shown.
    void shown();

protected:
    void showEvent(QShowEvent* event) override;
    // Sheets, alerts and dialogs opened on the window take its tint too.
    bool event(QEvent* event) override;

private:
    void buildMenus();
    // The one place that decides which actions are enabled.
    void updateActions();

    Bridge& bridge_;
    RootView* root_;
    QAction* newTransaction_ = nullptr;
};

} // namespace zentavo

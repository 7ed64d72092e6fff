// The one window, "Zentavo", with its menu commands. It comes back where it
// was, with the sidebar as wide as it was, when that place is on a screen.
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
    // Keeps the window's place and the sidebar's width for the next run; done
    // when the window is closed and when the program quits.
    void savePlacement() const;

signals:
    // Every time the window is shown.
    void shown();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Sheets, alerts and dialogs opened on the window take its tint too.
    bool event(QEvent* event) override;

private:
    void buildMenus();
    void restorePlacement();
    // The one place that decides which actions are enabled.
    void updateActions();

    Bridge& bridge_;
    RootView* root_;
    QAction* newTransaction_ = nullptr;
};

} // namespace zentavo

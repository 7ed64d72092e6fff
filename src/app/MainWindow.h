// The one window, "Zentavo", with its menu commands. It comes back where it
// was, with the sidebar as wide as it was, when that place is on a screen.
// Closing it, or quitting, never loses a budget that a failed save left only in
// memory without asking first.
#pragma once

#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>

class QAction;

namespace zentavo {

class Bridge;
class RootView;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(Bridge& bridge, QWidget* parent = nullptr);
    RootView* root() const { return root_; }
    // The question whether to quit with a budget that could not be saved, while it is open.
    QMessageBox* quitQuestion() const { return quitQuestion_; }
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
    // Whether the window may close now: the budget is saved, or the user chose to
    // lose what could not be saved. Otherwise asks, and closes on that answer.
    bool mayClose();
    // The one place that decides which actions are enabled.
    void updateActions();

    Bridge& bridge_;
    RootView* root_;
    QAction* newTransaction_ = nullptr;
    QPointer<QMessageBox> quitQuestion_;
    bool quitAnyway_ = false;
};

} // namespace zentavo

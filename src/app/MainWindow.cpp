/*
 * Sets up the main window around the root view, with File and Help menus, and restores its saved
 * placement; the placement is saved again both on close and on quit. Closing goes through
 * mayClose, which retries a failed save. If the retry fails, mayClose opens a destructive
 * confirmation; answering "Quit anyway" sets quitAnyway_ and calls close() again, which then
 * passes. New Transaction is enabled only while the bridge's canEdit holds, and this is rechecked
 * whenever the lock changes. Windows added as children of the main window take its brand tint.
 */
#include "MainWindow.h"

#include "Brand.h"
#include "Bridge.h"
#include "Confirmation.h"
#include "Platform.h"
#include "RootView.h"
#include "SplitRoot.h"
#include "TextStyles.h"

#include <QAction>
#include <QApplication>
#include <QChildEvent>
#include <QCloseEvent>
#include <QMenuBar>
#include <QMessageBox>

namespace zentavo {

MainWindow::MainWindow(Bridge& bridge, QWidget* parent) : QMainWindow(parent), bridge_(bridge)
{
    setObjectName(QStringLiteral("main"));
    setWindowTitle(QStringLiteral("Zentavo"));
    // root_ must exist before restorePlacement runs, because the sidebar width is set through it.
    root_ = new RootView(bridge_, this);
    root_->setMinimumSize(860, 560);
    setCentralWidget(root_);
    buildMenus();
    restorePlacement();
    connect(qApp, &QCoreApplication::aboutToQuit, this, &MainWindow::savePlacement);
    // The connection is queued, so updateActions reads the lock state only after the code that
    // emitted lockChanged has returned.
    connect(&bridge_, &Bridge::lockChanged, this, &MainWindow::updateActions, Qt::QueuedConnection);
    updateActions();
}

void MainWindow::buildMenus()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    newTransaction_ = file->addAction(QStringLiteral("New Transaction"));
    newTransaction_->setObjectName(QStringLiteral("newTransaction"));
    newTransaction_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N));
    connect(newTransaction_, &QAction::triggered, this, [this] { bridge_.ui().newTransaction(); });
    file->addSeparator();
    QAction* quit = file->addAction(QStringLiteral("Quit"));
    quit->setObjectName(QStringLiteral("quit"));
    quit->setShortcut(QKeySequence::Quit);
    connect(quit, &QAction::triggered, qApp, &QApplication::quit);

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    QAction* rules = help->addAction(QStringLiteral("How the money works"));
    rules->setObjectName(QStringLiteral("howTheMoneyWorks"));
    connect(rules, &QAction::triggered, this, [this] { bridge_.ui().showHelp(); });
    QAction* request = help->addAction(QStringLiteral("Request a feature"));
    request->setObjectName(QStringLiteral("requestFeature"));
    connect(request, &QAction::triggered, this, [this] { requestFeature(this); });
}

void MainWindow::restorePlacement()
{
    const WindowPlacement placement = WindowPlacement::load();
    // A stored width of zero or less leaves the sidebar as the root view built it.
    if (placement.sidebarWidth > 0)
        root_->splitRoot()->setSidebarWidth(placement.sidebarWidth);
    if (!placement.onAScreen())
        return; // the window system places it
    setGeometry(placement.geometry);
    if (placement.maximized)
        setWindowState(windowState() | Qt::WindowMaximized);
}

void MainWindow::savePlacement() const
{
    WindowPlacement placement;
    // normalGeometry is the unmaximized size and place, so a window saved while maximized is
    // placed there and then maximized again on the next run.
    placement.geometry = normalGeometry();
    placement.maximized = isMaximized();
    placement.sidebarWidth = root_->splitRoot()->sidebarWidth();
    placement.save();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // Quitting closes the window first, so both ask here.
    if (!mayClose()) {
        event->ignore();
        return;
    }
    savePlacement();
    QMainWindow::closeEvent(event);
}

bool MainWindow::mayClose()
{
    if (quitAnyway_)
        return true;
    // quitQuestion_ is a QPointer, so it becomes null once its box is deleted. While the box still
    // exists, further close attempts are refused instead of opening a second question.
    if (quitQuestion_)
        return false; // asked already
    // The budget shown, unwritten since a save failed, gets one more try.
    const auto reason = bridge_.store().saveAgain();
    // When saveAgain returns no reason, nothing stands in the way and the window closes.
    if (!reason)
        return true;
    quitQuestion_ = confirmDestructive(
        this, QStringLiteral("quitAnyway"), QStringLiteral("Quit without saving your changes?"),
        QStringLiteral("The budget could not be saved: %1\n\nIf you quit now, what you changed since it was last "
                       "saved is lost.")
            .arg(qtext(*reason)),
        QStringLiteral("Quit anyway"), [this](bool quit) {
            if (!quit)
                return;
            // quitAnyway_ must be set before close(), so that the closeEvent this triggers finds
            // mayClose returning true at once.
            quitAnyway_ = true;
            close();
        });
    return false;
}

void MainWindow::updateActions()
{
    // Commands that start a change follow canEdit; the handler asks it again.
    newTransaction_->setEnabled(bridge_.ui().canEdit());
}

bool MainWindow::event(QEvent* event)
{
    // Only children that are windows themselves, such as dialogs and sheets, are tinted; ordinary
    // child widgets are left as they are.
    if (event->type() == QEvent::ChildAdded) {
        auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child());
        if (child && child->isWindow())
            Brand::tint(child);
    }
    return QMainWindow::event(event);
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // shown is emitted after the base handler, on every show and not only the first.
    emit shown();
}

} // namespace zentavo

// The window's layout: the sidebar on the left, whose selection is the
// navigation state's section, and the selected section's screen on the right,
// with the window's note under it: what an action did where the screen has no
// note of its own (Bridge::tellOutcome), told as it appears and gone with the
// screen.
#pragma once

#include "Accessibility.h"
#include "ui/Navigation.h"

#include <QSplitter>

#include <optional>

class QLabel;
class QTreeView;

namespace zentavo {

class Bridge;
class SidebarModel;

class SplitRoot : public QSplitter {
    Q_OBJECT
public:
    explicit SplitRoot(Bridge& bridge, QWidget* parent = nullptr);

    QTreeView* sidebar() const { return sidebar_; }
    SidebarModel* sidebarModel() const { return model_; }
    QWidget* screen() const { return screen_; }
    QLabel* note() const { return note_; }
    // The sidebar column's width; the detail takes what is left, and a resized
    // window or a new screen leaves the sidebar as wide as it is.
    int sidebarWidth() const;
    void setSidebarWidth(int width);
    // The "Add account" button's action: opens the sheet when editing is allowed.
    void addAccount();

private:
    void reloadSidebar();
    void rowsAboutToBeReplaced();
    void selectSection();
    void userSelected();
    void showScreen();
    void placeAddButton();
    void showOutcome(const QString& outcome);
    void tellOutcome();
    void tellSettledFocus();

    Bridge& bridge_;
    SidebarModel* model_;
    QTreeView* sidebar_;
    QWidget* detail_;
    QWidget* screen_ = nullptr;
    QLabel* note_;
    // An outcome waiting for the screen of the section chosen meanwhile.
    QString outcome_;
    std::optional<SidebarItem> shown_;
    bool selecting_ = false;
    bool buttonKeepsKeyboard_ = false;
    // No news of the focus while a change that took the screen away settles (see showScreen()).
    std::optional<QuietFocus> focusHeld_;
};

} // namespace zentavo

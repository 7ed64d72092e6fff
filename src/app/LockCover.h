// The lock screen and the cover that swaps it in for a view's content. While
// locked the content page is hidden and left out of the accessibility tree, so
// neither focus, shortcuts nor screen readers reach any of it; the content
// keeps its state underneath.
#pragma once

#include <QLabel>
#include <QStackedLayout>
#include <QWidget>

namespace zentavo {

class Bridge;

class LockOverlay : public QWidget {
    Q_OBJECT
public:
    LockOverlay(Bridge& bridge, QWidget* parent = nullptr);
    void refresh();

private:
    // Whether this lock screen is the one in front, where the keyboard is.
    bool inFront() const;

    Bridge& bridge_;
    QLabel* message_;
    // The failed unlocks told of so far.
    int failuresTold_ = 0;
};

class LockCover : public QWidget {
    Q_OBJECT
public:
    // Takes ownership of `content`.
    LockCover(Bridge& bridge, QWidget* content, QWidget* parent = nullptr);
    bool covered() const;
    QWidget* content() const { return content_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    void promptIfDue();

    Bridge& bridge_;
    QWidget* content_;
    LockOverlay* overlay_;
    QStackedLayout* stack_;
};

} // namespace zentavo

// A screen with screens pushed over it and a Back button: the compact layout's
// tabs and the settings' pages. Escape goes back as the Back button does, and
// the keyboard goes back to where it was when the page was opened (the link
// that opened it), so a screen reader says where it landed.
#pragma once

#include <QList>
#include <QPointer>
#include <QStackedWidget>
#include <QWidget>

class QToolButton;

namespace zentavo {

class NavigationStack : public QWidget {
    Q_OBJECT
public:
    explicit NavigationStack(QWidget* parent = nullptr);
    void setRoot(QWidget* root);
    void push(QWidget* screen);
    void pop();
    int depth() const { return pages_->count(); }
    QWidget* top() const { return pages_->currentWidget(); }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QStackedWidget* pages_;
    QToolButton* back_;
    // For each pushed page, the widget that had the keyboard when it was pushed.
    QList<QPointer<QWidget>> openers_;
};

} // namespace zentavo

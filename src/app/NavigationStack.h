// A screen with screens pushed over it and a Back button: the compact layout's
// tabs and the settings' pages.
#pragma once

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

private:
    QStackedWidget* pages_;
    QToolButton* back_;
};

} // namespace zentavo

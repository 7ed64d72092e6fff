// A tool button whose menu opens at once, as the accessibility layer offers it.
// (A button a list's delegate paints on a row is the row layer's: AccessibleRows.)
#pragma once

#include <QAccessibleWidget>

class QToolButton;

namespace zentavo::accessible {

// A tool button that opens its menu at once. Qt offers such a button the one
// action ShowMenu and opens nothing with it; here Press and ShowMenu open the
// menu as a click does.
class MenuButtonAccessible : public QAccessibleWidget {
public:
    explicit MenuButtonAccessible(QToolButton* button);

    // A description (a tooltip) that only repeats the name is none.
    QString text(QAccessible::Text type) const override;
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString& action) override;

private:
    QToolButton* button() const;
};

} // namespace zentavo::accessible

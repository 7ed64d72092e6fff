// A combo box named by what it is for. On Linux Qt names a combo box by the
// choice it shows and leaves what it is for to a label's relation, which a
// label placed by hand does not give: a screen reader then says "Choose…" or
// an account, not which account it is. Here the name is the box's accessible
// name and its value the choice shown; its list and actions are Qt's. The
// desktop's bridge passes on no value text of a combo box, and tells a new
// choice as a new name: the choice is also the description, which the layer
// tells anew as the choice changes.
#pragma once

#include <QAccessibleWidget>

class QComboBox;

namespace zentavo::accessible {

class NamedComboBoxAccessible : public QAccessibleWidget {
public:
    explicit NamedComboBoxAccessible(QComboBox* box);

    QString text(QAccessible::Text type) const override;
    // The list that pops up, as Qt offers it.
    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    // Press and ShowMenu open the list, or close it when it is open.
    QStringList actionNames() const override;
    void doAction(const QString& action) override;

private:
    QComboBox* box() const;
};

} // namespace zentavo::accessible

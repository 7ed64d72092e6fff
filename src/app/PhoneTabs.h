// The compact layout for narrow windows: four tabs reaching the same screens
// as the sidebar. The desktop window never shows it.
#pragma once

#include <QTabWidget>

class QTreeWidget;
class QTreeWidgetItem;
class QLabel;

namespace zentavo {

class Bridge;
class NavigationStack;

class AccountsList : public QWidget {
    Q_OBJECT
public:
    AccountsList(Bridge& bridge, NavigationStack* stack, QWidget* parent = nullptr);
    QTreeWidget* list() const { return list_; }
    void addAccount();

private:
    void reload();
    void open(QTreeWidgetItem* item);

    Bridge& bridge_;
    NavigationStack* stack_;
    QTreeWidget* list_;
    QLabel* empty_;
};

class MoreScreen : public QWidget {
    Q_OBJECT
public:
    MoreScreen(Bridge& bridge, NavigationStack* stack, QWidget* parent = nullptr);
};

class PhoneTabs : public QTabWidget {
    Q_OBJECT
public:
    explicit PhoneTabs(Bridge& bridge, QWidget* parent = nullptr);

private:
    void selectTab();
    Bridge& bridge_;
};

} // namespace zentavo

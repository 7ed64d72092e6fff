// The screens shown in the window's detail area and in the compact tabs.
// Each is made afresh with its states at their defaults.
#pragma once

#include "ui/Navigation.h"

#include <QLabel>
#include <QWidget>

namespace zentavo {

class Bridge;
class ElidedLabel;

// The screen of a sidebar selection.
QWidget* makeScreen(Bridge& bridge, const SidebarItem& section, QWidget* parent = nullptr);
// The help text "How the money works".
QWidget* makeRulesScreen(Bridge& bridge, QWidget* parent = nullptr);

// A titled page that stands for a screen still to be built.
class PlaceholderScreen : public QWidget {
    Q_OBJECT
public:
    PlaceholderScreen(const QString& objectName, const QString& title, QWidget* parent = nullptr);
    QString title() const;
    void setTitle(const QString& title);

private:
    ElidedLabel* title_;
};

} // namespace zentavo

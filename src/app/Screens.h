// The screens shown in the window's detail area and in the compact tabs.
// Each is made afresh with its states at their defaults.
#pragma once

#include "ui/Navigation.h"

#include <QWidget>

namespace zentavo {

class Bridge;

// The screen of a sidebar selection.
QWidget* makeScreen(Bridge& bridge, const SidebarItem& section, QWidget* parent = nullptr);
// The help text "How the money works".
QWidget* makeRulesScreen(Bridge& bridge, QWidget* parent = nullptr);

} // namespace zentavo

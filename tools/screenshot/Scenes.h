// The named scenes of the screenshot tool: each drives the running window to
// one screen, sheet or state before the picture is taken.
#pragma once

#include "Stage.h"

#include <vector>

namespace zentavo::screenshot {

struct Scene {
    // "budget", or "account:NAME" for a scene that takes the text after ':'.
    const char* name;
    // One line for the usage text.
    const char* shows;
    // Drives the window; false (after saying why on stderr) when it cannot.
    bool (*drive)(const Stage& stage, const QString& argument);
};

const std::vector<Scene>& scenes();
// The scene named by `request` ("account:Visa" finds "account:NAME"), or null.
const Scene* findScene(const QString& request, QString* argument);

} // namespace zentavo::screenshot

// The environment the launchers hand the program. The heap's large pages are asked
// of glibc from outside: the launchers (the desktop entry and scripts/run) add the
// entry `heapTunable` at the end of GLIBC_TUNABLES, after whatever the user had
// there, and set ZENTAVO_HEAP_PAGES to say so. glibc reads the variable once, as
// the program starts; the programs this one starts (the browser or mail program a
// link opens) are not meant to get it. src/store/HugePages.h has the figures.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zentavo::LauncherEnvironment {

inline constexpr std::string_view heapTunable = "glibc.malloc.hugetlb=1";

// GLIBC_TUNABLES as the user had it: `tunables` without the launchers' last
// entry; nothing when nothing else was there.
std::optional<std::string> userTunables(std::string_view tunables);

// Gives this process's environment back the user's GLIBC_TUNABLES, when a launcher
// added to it. Call before any other thread or program is started.
void restoreUserTunables();

} // namespace zentavo::LauncherEnvironment

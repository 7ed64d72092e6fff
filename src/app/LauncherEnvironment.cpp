/*
 * Takes the launchers' heap tunable back out of GLIBC_TUNABLES, so that programs this one starts
 * see only the user's own tunables.
 */
#include "LauncherEnvironment.h"

#include <cstdlib>

namespace zentavo::LauncherEnvironment {

std::optional<std::string> userTunables(std::string_view tunables)
{
    // When only the launchers' entry is there, nothing is left, and the variable is removed rather
    // than set to an empty string.
    if (tunables == heapTunable)
        return std::nullopt;
    const std::string ending = ":" + std::string(heapTunable);
    // For example, "a=1:glibc.malloc.hugetlb=1" becomes "a=1".
    if (tunables.ends_with(ending))
        tunables.remove_suffix(ending.size());
    return std::string(tunables);
}

void restoreUserTunables()
{
    if (!std::getenv("ZENTAVO_HEAP_PAGES"))
        return;
    ::unsetenv("ZENTAVO_HEAP_PAGES");
    const char* tunables = std::getenv("GLIBC_TUNABLES");
    if (!tunables)
        return;
    if (const auto user = userTunables(tunables))
        ::setenv("GLIBC_TUNABLES", user->c_str(), 1);
    else
        ::unsetenv("GLIBC_TUNABLES");
}

} // namespace zentavo::LauncherEnvironment

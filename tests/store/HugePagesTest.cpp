#include "store/HugePages.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace zentavo {
namespace {

// The launchers' heap entry is taken back out of GLIBC_TUNABLES, and only where a
// launcher says it added it: the user's own entries stay as they were.
TEST(HugePages, ProgramsStartedGetTheUsersTunablesBackWithoutTheHeapsLargePages)
{
    EXPECT_EQ(HugePages::userTunables("glibc.malloc.hugetlb=1"), std::nullopt);
    EXPECT_EQ(HugePages::userTunables("glibc.malloc.arena_max=2:glibc.malloc.hugetlb=1"), "glibc.malloc.arena_max=2");
    EXPECT_EQ(HugePages::userTunables("glibc.malloc.hugetlb=1:glibc.malloc.hugetlb=1"), "glibc.malloc.hugetlb=1");

    ::setenv("GLIBC_TUNABLES", "glibc.malloc.arena_max=2:glibc.malloc.hugetlb=1", 1);
    ::setenv("ZENTAVO_HEAP_PAGES", "1", 1);
    HugePages::restoreUserTunables();
    EXPECT_STREQ(std::getenv("GLIBC_TUNABLES"), "glibc.malloc.arena_max=2");
    EXPECT_EQ(std::getenv("ZENTAVO_HEAP_PAGES"), nullptr);

    // Started without a launcher: the user's own setting, even the same one, stays.
    ::setenv("GLIBC_TUNABLES", "glibc.malloc.hugetlb=1", 1);
    HugePages::restoreUserTunables();
    EXPECT_STREQ(std::getenv("GLIBC_TUNABLES"), "glibc.malloc.hugetlb=1");

    ::setenv("ZENTAVO_HEAP_PAGES", "1", 1);
    HugePages::restoreUserTunables();
    EXPECT_EQ(std::getenv("GLIBC_TUNABLES"), nullptr);
}

} // namespace
} // namespace zentavo

#include "HugePages.h"

#include <sys/mman.h>

#include <cstdint>

namespace zentavo::HugePages {

namespace {

constexpr std::uintptr_t hugePage = std::uintptr_t(2) << 20;

#ifdef MADV_COLLAPSE
constexpr int collapse = MADV_COLLAPSE;
#else
constexpr int collapse = 25; // Linux 6.1's value, for older headers
#endif

} // namespace

void advise(void* data, std::size_t bytes)
{
    if (bytes < 2 * hugePage)
        return;
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t end = start + bytes;
    // A block that starts just past a boundary (behind malloc's own bytes) or ends
    // just before one takes the huge page from or up to that boundary: the pages it
    // starts and ends in belong to its own mapping.
    const std::uintptr_t below = start & ~(hugePage - 1);
    const std::uintptr_t above = (end + hugePage - 1) & ~(hugePage - 1);
    const std::uintptr_t first = start - below < 4096 ? below : below + hugePage;
    const std::uintptr_t last = above - end < 4096 ? above : above - hugePage;
    if (last <= first)
        return;
    ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
    // malloc has written its bytes in that first page already, so it would stay in
    // small pages: it is made a huge page now (MADV_COLLAPSE, Linux 6.1 on; refused
    // elsewhere).
    if (first == below)
        ::madvise(reinterpret_cast<void*>(first), hugePage, collapse);
}

} // namespace zentavo::HugePages

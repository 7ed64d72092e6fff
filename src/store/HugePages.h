// The one place that asks the kernel for transparent huge pages, and for which
// memory: the budget file's bytes as the start reads them (FileBytes). Filling
// fresh memory costs a page fault per 4 kB page; a 2 MB huge page is faulted in
// once. Together with large pages for the allocator's heap, which the program's
// launchers ask of glibc from outside (GLIBC_TUNABLES=glibc.malloc.hugetlb=1 in
// the desktop entry and scripts/run; src/app/LauncherEnvironment.h), the first painted frame of a large budget
// comes about twice as fast ("Speed tricks" in bench/README.md has the figures).
#pragma once

#include <cstddef>

namespace zentavo::HugePages {

// Fresh, zero-filled memory of its own for at least `size` bytes (`size` > 0):
// from 1 MB on, whole 2 MB pages on a 2 MB boundary with huge pages asked for
// (only a hint: refused, they are plain pages); below that, plain pages.
struct Mapping {
    char* data = nullptr;
    std::size_t length = 0; // for unmap
};
// Throws std::bad_alloc when the memory cannot be had.
Mapping map(std::size_t size);
void unmap(const Mapping& mapping);

} // namespace zentavo::HugePages

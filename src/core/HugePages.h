// Transparent huge pages (Linux's 2 MB pages) for the one big buffer this program
// fills right after allocating it: the document writer's output.
//
// Memory a process touches for the first time costs one page fault per 4 kB page;
// on the machine of bench/README.md filling 256 MB of fresh memory took about
// 195 ms in 4 kB pages and 33 ms in 2 MB pages. glibc's malloc gives a block of
// 128 kB or more a mapping of its own (mmap), and the kernel backs such a mapping
// with 2 MB pages where asked to with madvise(MADV_HUGEPAGE), when the system's
// transparent huge pages are in `madvise` or `always` mode
// (/sys/kernel/mm/transparent_hugepage/enabled).
//
// Only a hint, and only on memory the caller owns: where the kernel refuses or huge
// pages are off, the buffer has small pages and nothing else changes. Nothing here
// changes the allocator's settings.
//
// Callers, each with the whole-process figure that keeps it (bench/README.md,
// "Speed tricks"):
// - JsonWriter's output (every save, every backup): a change of the large budget
//   (92.6 MB) saved in 146 to 150 ms against 223 to 228 ms without the hint (1.5
//   to 1.6x in tmpfs; 1.2 to 1.3x on ext4, where the disk's own time counts); the
//   encode alone 1.3 to 2x.
#pragma once

#include <cstddef>

namespace zentavo::HugePages {

// Asks for huge pages for the whole 2 MB pages of a block just allocated, before
// it is filled. Blocks under 4 MB are left alone.
void advise(void* data, std::size_t bytes);

} // namespace zentavo::HugePages

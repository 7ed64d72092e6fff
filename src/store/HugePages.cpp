#include "HugePages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <new>

namespace zentavo::HugePages {

Mapping map(std::size_t size)
{
    constexpr std::size_t huge = std::size_t(2) << 20;
    const bool hugePages = size >= (std::size_t(1) << 20);
    const std::size_t unit = hugePages ? huge : std::size_t(::sysconf(_SC_PAGESIZE));
    const std::size_t length = (size + unit - 1) / unit * unit;
    // Mapped with a huge page's room to spare, so that a 2 MB boundary lies within;
    // what lies before the boundary and after the pages is given back at once.
    const std::size_t spare = hugePages ? huge : 0;
    void* mapped = ::mmap(nullptr, length + spare, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    auto start = reinterpret_cast<std::uintptr_t>(mapped);
    if (hugePages) {
        const std::uintptr_t aligned = (start + huge - 1) & ~(huge - 1);
        if (aligned > start)
            ::munmap(mapped, aligned - start);
        if (const std::size_t tail = start + spare - aligned)
            ::munmap(reinterpret_cast<void*>(aligned + length), tail);
        start = aligned;
        ::madvise(reinterpret_cast<void*>(start), length, MADV_HUGEPAGE);
    }
    return {reinterpret_cast<char*>(start), length};
}

void unmap(const Mapping& mapping)
{
    if (mapping.data)
        ::munmap(mapping.data, mapping.length);
}

} // namespace zentavo::HugePages

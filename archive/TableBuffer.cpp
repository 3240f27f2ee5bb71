/*
 * Takes table memory from the C heap, on Linux aligned for huge pages from 2 MiB up, and throws
 * std::bad_alloc when there is none.
 */
#include "TableBuffer.h"

#include <cstdlib>
#include <new>
#ifdef __linux__
#include <sys/mman.h>
#endif

namespace {

constexpr std::size_t HugePage = 2u << 20;

} // namespace

void* AllocateTableMemory(std::size_t Bytes) {
    if (Bytes == 0)
        return nullptr;
#ifdef __linux__
    if (Bytes >= HugePage) {
        // The size must be a multiple of the alignment: 3 MiB become 4 MiB, exactly 2 MiB stay.
        const std::size_t rounded = (Bytes + HugePage - 1) / HugePage * HugePage;
        void* memory = std::aligned_alloc(HugePage, rounded);
        if (memory == nullptr)
            throw std::bad_alloc();
        // Only advice: where the system declines, ordinary pages serve.
        ::madvise(memory, rounded, MADV_HUGEPAGE);
        return memory;
    }
#endif
    void* memory = std::malloc(Bytes);
    if (memory == nullptr)
        throw std::bad_alloc();
    return memory;
}

void FreeTableMemory(void* Memory) {
    // Fits malloc and aligned_alloc alike, and null.
    std::free(Memory);
}

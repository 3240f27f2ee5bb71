/*
 * Gives each allocation its own private anonymous mapping and unmaps it on release; nothing is
 * pooled, so even a one-byte request takes a whole page.
 */
#include "PrefaultedMemory.h"

#include <new>
#include <sys/mman.h>

void* TPrefaultedMemory::do_allocate(std::size_t Bytes, std::size_t Alignment) {
    // Mappings start on a page, which no alignment that C++ asks for exceeds.
    if (Alignment > 4096)
        throw std::bad_alloc();
    void* block = ::mmap(nullptr, Bytes, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    // mmap signals failure with MAP_FAILED, not null; zero Bytes fails too.
    if (block == MAP_FAILED)
        throw std::bad_alloc();
    return block;
}

void TPrefaultedMemory::do_deallocate(void* Block, std::size_t Bytes, std::size_t) {
    ::munmap(Block, Bytes);
}

bool TPrefaultedMemory::do_is_equal(const std::pmr::memory_resource& Other) const noexcept {
    return this == &Other;
}

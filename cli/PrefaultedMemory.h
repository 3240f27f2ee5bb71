// Memory whose pages are all in place when it is handed out: the kernel fills
// a whole block in one call instead of trapping on every page at its first
// write, which on some virtual machines costs tens of microseconds a page.
#pragma once

#include <memory_resource>

class TPrefaultedMemory : public std::pmr::memory_resource {
  private:
    void* do_allocate(std::size_t Bytes, std::size_t Alignment) override;
    void do_deallocate(void* Block, std::size_t Bytes, std::size_t Alignment) override;
    bool do_is_equal(const std::pmr::memory_resource& Other) const noexcept override;
};

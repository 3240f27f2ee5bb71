// Memory for an archive's tables.
#pragma once

#include <cstddef>
#include <memory>

// Bytes for a table of Bytes bytes, not zeroed: the reader fills every byte
// itself. A large table comes in huge pages where the system offers them, so
// that filling it costs a page fault every 2 MiB instead of every 4 KiB.
void* AllocateTableMemory(std::size_t Bytes);
void FreeTableMemory(void* Memory);

// An array of Count records in such memory.
template <typename T> class TTableBuffer {
  public:
    // Replaces the contents by Count records of indeterminate value.
    void Allocate(std::size_t Count) {
        FData.reset(static_cast<T*>(AllocateTableMemory(Count * sizeof(T))));
        FCount = Count;
    }
    void Release() {
        FData.reset();
        FCount = 0;
    }

    T* data() { return FData.get(); }
    const T* data() const { return FData.get(); }
    std::size_t size() const { return FCount; }
    T& operator[](std::size_t Index) { return FData.get()[Index]; }
    const T& operator[](std::size_t Index) const { return FData.get()[Index]; }

  private:
    struct TFree {
        void operator()(T* Memory) const { FreeTableMemory(Memory); }
    };
    std::unique_ptr<T, TFree> FData;
    std::size_t FCount = 0;
};

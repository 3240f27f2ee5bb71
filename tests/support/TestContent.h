// Content for test entries.
#pragma once

#include <cstddef>
#include <string>

// Bytes that pack poorly, the same for the same Seed: their packed stream is
// about as large as they are, so that an entry of some size goes to a worker.
std::string Noise(std::size_t Size, unsigned Seed);

/*
 * Fills a string from a seeded mt19937, about one byte in seven forced to 'a'.
 */
#include "TestContent.h"

#include <random>

std::string Noise(std::size_t Size, unsigned Seed) {
    std::mt19937 rng(Seed);
    std::string bytes(Size, '\0');
    for (char& c : bytes)
        c = char(rng() % 7 ? rng() : 'a');
    return bytes;
}

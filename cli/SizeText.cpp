#include "SizeText.h"

#include <cstdio>

std::string SizeText(std::uint64_t Bytes) {
    if (Bytes < 1024)
        return std::to_string(Bytes) + (Bytes == 1 ? " Byte" : " Bytes");
    static const char* const Units[] = {"KiB", "MiB", "GiB", "TiB"};
    double value = double(Bytes) / 1024.0;
    std::size_t unit = 0;
    // The unit in which the rounded figure stays below 1024.
    while (value >= 1023.95 && unit + 1 < std::size(Units)) {
        value /= 1024.0;
        ++unit;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    std::string shown = text;
    // The decimal comma, whatever the process's locale (it is "C" here).
    shown[shown.find('.')] = ',';
    return shown + ' ' + Units[unit];
}

// Sizes for people, as the window and Qt's dialogs show them: binary units
// named KiB, MiB and GiB, one decimal after a German comma ("20,0 MiB").
#pragma once

#include <cstdint>
#include <string>

// "0 Bytes", "1 Byte", "1023 Bytes", "1,0 KiB", "20,0 MiB", "4,0 GiB".
std::string SizeText(std::uint64_t Bytes);

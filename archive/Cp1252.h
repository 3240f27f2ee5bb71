// Entry names are bytes in the Windows-1252 code page; the program shows them
// and names files with them in UTF-8.
#pragma once

#include <string>
#include <string_view>

// Decodes Windows-1252 bytes to UTF-8. The five bytes that the code page
// leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the code points of
// the same value, so every byte string has a distinct, reversible text.
std::string Cp1252ToUtf8(std::string_view Bytes);
// The same, appended to Out.
void AppendCp1252AsUtf8(std::string& Out, std::string_view Bytes);

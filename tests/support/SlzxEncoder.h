// A greedy SLZX packer for tests and benchmarks; the format itself only ever
// gets decoded.
#pragma once

#include <string>
#include <string_view>

// Packs Data so that SlzxDecompress(..., UnpackedSize = Data.size()) yields
// exactly Data and returns Data.size(): the tokens produce Data and nothing
// more, and the stream ends with the last token (the last flag byte may
// announce tokens that never come; decoding stops there).
//
// Greedy with hash chains over the 2048-byte window, within the format's
// rules: offsets count forward from the oldest ring byte (output byte o while
// fewer than 2048 bytes are produced, byte T - 2048 + o from then on), a match
// reads only bytes produced before its token and never wraps, it copies 3 to
// 31 bytes and its token carries the next byte as its trailing literal.
std::string SlzxCompress(std::string_view Data);

// A one-line progress display on stderr, drawn only when stderr is a terminal.
#pragma once

#include <chrono>
#include <cstdint>

class TProgressBar {
  public:
    // Total entries and the bytes they come to.
    TProgressBar(int Total, std::uint64_t TotalBytes);
    // Entries done so far and the bytes they came to; redrawn at most ten
    // times a second.
    void Update(int Done, std::uint64_t Bytes);
    // The final state, then a line break.
    void Finish(int Done, std::uint64_t Bytes);
    // Clears the line so a message can be printed in its place.
    void Clear();

  private:
    void Draw(int Done, std::uint64_t Bytes);

    bool FEnabled;
    int FTotal;
    std::uint64_t FTotalBytes;
    bool FDrawn = false;
    std::chrono::steady_clock::time_point FLastDraw{};
};

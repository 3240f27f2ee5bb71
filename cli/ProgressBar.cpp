/*
 * Draws over the same stderr line again and again: each drawing starts with a carriage return, and
 * only Finish ends the line. FDrawn tells whether a bar stands there, so that Clear erases only
 * what was drawn.
 */
#include "ProgressBar.h"

#include "SizeText.h"

#include <algorithm>
#include <cstdio>
#ifdef _WIN32
#include <io.h>
#define isatty _isatty
#define fileno _fileno
#else
#include <unistd.h>
#endif

TProgressBar::TProgressBar(int Total, std::uint64_t TotalBytes)
    : FEnabled(isatty(fileno(stderr)) != 0), FTotal(Total), FTotalBytes(TotalBytes) {}

void TProgressBar::Update(int Done, std::uint64_t Bytes) {
    if (!FEnabled)
        return;
    const auto now = std::chrono::steady_clock::now();
    // After Clear the next call draws at once, whatever the time, so the bar comes back behind a
    // message.
    if (FDrawn && now - FLastDraw < std::chrono::milliseconds(100))
        return;
    FLastDraw = now;
    Draw(Done, Bytes);
}

void TProgressBar::Finish(int Done, std::uint64_t Bytes) {
    if (!FEnabled)
        return;
    Draw(Done, Bytes);
    std::fputc('\n', stderr);
    FDrawn = false;
}

void TProgressBar::Clear() {
    if (FEnabled && FDrawn) {
        std::fputs("\r\033[K", stderr);
        FDrawn = false;
    }
}

void TProgressBar::Draw(int Done, std::uint64_t Bytes) {
    constexpr int Width = 30;
    // By bytes where there are any, so that one large entry moves the bar too.
    const int filled = FTotalBytes > 0 ? int(std::min(Bytes, FTotalBytes) * Width / FTotalBytes)
                       : FTotal > 0    ? int(std::int64_t(Done) * Width / FTotal)
                                       : Width;
    // With 512 of 1024 bytes, 512 * 30 / 1024 fills 15 places. Bytes beyond the total are capped,
    // and with both totals 0 the bar is full.
    char bar[Width + 1];
    for (int i = 0; i < Width; ++i)
        bar[i] = i < filled ? '#' : '.';
    bar[Width] = '\0';
    std::fprintf(stderr, "\r[%s] %d/%d Dateien, %s von %s\033[K", bar, Done, FTotal,
                 SizeText(Bytes).c_str(), SizeText(FTotalBytes).c_str());
    std::fflush(stderr);
    FDrawn = true;
}

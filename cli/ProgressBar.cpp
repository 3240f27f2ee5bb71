#include "ProgressBar.h"

#include <cstdio>
#ifdef _WIN32
#include <io.h>
#define isatty _isatty
#define fileno _fileno
#else
#include <unistd.h>
#endif

TProgressBar::TProgressBar(int Total) : FEnabled(isatty(fileno(stderr)) != 0), FTotal(Total) {}

void TProgressBar::Update(int Done, std::uint64_t Bytes) {
    if (!FEnabled)
        return;
    const auto now = std::chrono::steady_clock::now();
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
    const int filled = FTotal > 0 ? int(std::int64_t(Done) * Width / FTotal) : Width;
    char bar[Width + 1];
    for (int i = 0; i < Width; ++i)
        bar[i] = i < filled ? '#' : '.';
    bar[Width] = '\0';
    std::fprintf(stderr, "\r[%s] %d/%d Dateien, %.1f MiB", bar, Done, FTotal,
                 double(Bytes) / (1024.0 * 1024.0));
    std::fflush(stderr);
    FDrawn = true;
}

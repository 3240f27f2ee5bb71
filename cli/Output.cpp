#include "Output.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#define isatty _isatty
#define fileno _fileno
#else
#include <unistd.h>
#endif

namespace {

using TMessageClock = std::chrono::steady_clock;

// Now, to the few milliseconds that holding messages for 50 ms needs: where
// the system keeps a coarse clock, reading it costs a fraction of reading the
// exact one, which millions of messages would feel.
TMessageClock::time_point MessageTime() {
#if defined(__linux__) && defined(CLOCK_MONOTONIC_COARSE)
    timespec now{};
    if (::clock_gettime(CLOCK_MONOTONIC_COARSE, &now) == 0)
        return TMessageClock::time_point(std::chrono::duration_cast<TMessageClock::duration>(
            std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec)));
#endif
    return TMessageClock::now();
}

// A hostile archive may bring millions of warnings: one write each would
// take longer than all the rest. On a terminal, where a progress bar may
// stand between them, every message goes out at once.
class TMessages {
  public:
    ~TMessages() { Flush(); }
    // The message is escaped straight into what is held.
    void Add(std::string_view Lead, std::string_view Text) {
        const std::lock_guard lock(FLock);
        AppendMessage(FHeld, Lead, Text);
        Held();
    }
    void AddMade(std::string_view Made) {
        const std::lock_guard lock(FLock);
        FHeld += Made;
        Held();
    }
    bool Holds() const { return FHold; }
    void Flush() {
        const std::lock_guard lock(FLock);
        WriteHeld();
    }
    void WriteDue() {
        const std::lock_guard lock(FLock);
        if (FHeld.empty())
            return;
        const auto now = MessageTime();
        if (now - FWritten >= HoldTime) {
            WriteHeld();
            FWritten = now;
        }
    }

  private:
    static constexpr std::size_t HoldBytes = 64 * 1024;
    static constexpr std::chrono::milliseconds HoldTime{50};

    // Under FLock, with something added to what is held.
    void Held() {
        const auto now = MessageTime();
        if (!FHold || FHeld.size() >= HoldBytes || now - FWritten >= HoldTime) {
            WriteHeld();
            FWritten = now;
        }
    }

    // Callers hold FLock, which is not recursive, so it is not taken here.
    void WriteHeld() {
        if (FHeld.empty())
            return;
        std::fwrite(FHeld.data(), 1, FHeld.size(), stderr);
        std::fflush(stderr);
        FHeld.clear();
    }

    std::mutex FLock;
    const bool FHold = isatty(fileno(stderr)) == 0;
    std::string FHeld;
    TMessageClock::time_point FWritten;
};

TMessages& Messages() {
    static TMessages messages;
    return messages;
}

// Value must fit one byte, as its high half picks a digit: 0x1B gives \x1B.
void AppendEscaped(std::string& Out, unsigned Value) {
    constexpr char Digits[] = "0123456789ABCDEF";
    Out += "\\x";
    Out += Digits[Value >> 4];
    Out += Digits[Value & 0xF];
}

// Eight bytes of Text from At on are printable ASCII: a byte below 0x20 or
// above 0x7E sets a high bit of the sum.
bool PlainWord(std::string_view Text, std::size_t At) {
    constexpr std::uint64_t Ones = 0x0101010101010101, Highs = Ones * 0x80;
    std::uint64_t word;
    std::memcpy(&word, Text.data() + At, 8);
    return ((((word - Ones * 0x20) & ~word) | (word + Ones) | word) & Highs) == 0;
}

// The end of the run of printable ASCII from At on, nearly all text there
// is, looked at a word at a time; the last word may overlap the one before.
std::size_t PlainEnd(std::string_view Text, std::size_t At) {
    while (At + 8 <= Text.size() && PlainWord(Text, At))
        At += 8;
    if (At + 8 > Text.size() && Text.size() >= 8 && PlainWord(Text, Text.size() - 8))
        return Text.size();
    while (At < Text.size() && static_cast<unsigned char>(Text[At]) - 0x20u < 0x5Fu)
        ++At;
    return At;
}

// The length of the valid UTF-8 sequence at Text[At], or 0.
std::size_t SequenceLength(std::string_view Text, std::size_t At) {
    const auto byte = [&](std::size_t I) { return static_cast<unsigned char>(Text[I]); };
    const unsigned lead = byte(At);
    std::size_t length;
    unsigned low = 0x80, high = 0xBF; // the range of the second byte
    if (lead < 0x80)
        return 1;
    // C0 and C1 could only start overlong forms. The narrowed second bytes refuse more of these
    // after E0 and F0, surrogates after ED, and code points above U+10FFFF after F4.
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3, low = lead == 0xE0 ? 0xA0 : 0x80, high = lead == 0xED ? 0x9F : 0xBF;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4, low = lead == 0xF0 ? 0x90 : 0x80, high = lead == 0xF4 ? 0x8F : 0xBF;
    else
        return 0;
    if (At + length > Text.size() || byte(At + 1) < low || byte(At + 1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if ((byte(At + i) & 0xC0) != 0x80)
            return 0;
    return length;
}

} // namespace

EOutputError::EOutputError()
    : std::runtime_error("Schreiben auf die Standardausgabe fehlgeschlagen") {}

void AppendPrintable(std::string& Out, std::string_view Text) {
    for (std::size_t i = 0; i < Text.size();) {
        const std::size_t plain = PlainEnd(Text, i);
        Out.append(Text.data() + i, plain - i);
        i = plain;
        if (i == Text.size())
            break;
        const auto lead = static_cast<unsigned char>(Text[i]);
        const std::size_t length = SequenceLength(Text, i);
        if (length == 0 || lead < 0x20 || lead == 0x7F) {
            AppendEscaped(Out, lead);
            ++i;
        } else if (lead == 0xC2 && static_cast<unsigned char>(Text[i + 1]) < 0xA0) {
            // U+0080..U+009F, the C1 controls.
            AppendEscaped(Out, static_cast<unsigned char>(Text[i + 1]));
            i += 2;
        } else {
            Out.append(Text.data() + i, length);
            i += length;
        }
    }
}

void WriteOut(std::string_view Bytes) {
    if (std::fwrite(Bytes.data(), 1, Bytes.size(), stdout) != Bytes.size())
        throw EOutputError();
}

void AppendLine(std::string& Out, std::string_view Text) {
    AppendPrintable(Out, Text);
    Out += '\n';
}

void PrintLine(std::string_view Text) {
    // Kept from line to line, so that millions of lines allocate nothing.
    thread_local std::string line;
    line.clear();
    AppendLine(line, Text);
    WriteOut(line);
}

void FinishOutput() {
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        throw EOutputError();
}

void BinaryOutput() {
#ifdef _WIN32
    _setmode(_fileno(stdout), _O_BINARY);
#endif
}

void AppendMessage(std::string& Out, std::string_view Lead, std::string_view Text) {
    Out += "kelvatar-cli: ";
    Out += Lead;
    AppendPrintable(Out, Text);
    Out += '\n';
}

void PrintMessages(std::string_view Made) {
    if (!Made.empty())
        Messages().AddMade(Made);
}

bool MessagesHeld() {
    return Messages().Holds();
}

void PrintMessage(std::string_view Text) {
    Messages().Add({}, Text);
}

void PrintMessage(std::string_view Lead, std::string_view Text) {
    Messages().Add(Lead, Text);
}

void WriteDueMessages() {
    Messages().WriteDue();
}

void FlushMessages() {
    Messages().Flush();
}

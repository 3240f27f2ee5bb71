#include "TerminationSignals.h"

#include <QSocketNotifier>
#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::array<int, 3> Signals{SIGTERM, SIGINT, SIGHUP};
// The pipe's ends; the handler reads nothing else.
int ReadEnd = -1;
volatile int WriteEnd = -1;
struct sigaction Previous[Signals.size()];

extern "C" void OnTerminationSignal(int) {
    const int saved = errno;
    const char byte = 1;
    // A full pipe holds a byte already, which is all the thread needs.
    [[maybe_unused]] const ssize_t written = ::write(WriteEnd, &byte, 1);
    errno = saved;
}

} // namespace

TTerminationSignals::TTerminationSignals(std::function<void()> OnSignal, QObject* Parent)
    : QObject(Parent), FOnSignal(std::move(OnSignal)) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    ReadEnd = ends[0];
    WriteEnd = ends[1];
    FNotifier = new QSocketNotifier(qintptr(ReadEnd), QSocketNotifier::Read, this);
    connect(FNotifier, &QSocketNotifier::activated, this, [this] {
        char bytes[16];
        while (::read(ReadEnd, bytes, sizeof bytes) > 0) {
        }
        FOnSignal();
    });
    struct sigaction action {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    // The next signal ends the process, should this one not manage to.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    for (std::size_t i = 0; i < Signals.size(); ++i)
        ::sigaction(Signals[i], &action, &Previous[i]);
}

TTerminationSignals::~TTerminationSignals() {
    if (FNotifier == nullptr)
        return;
    for (std::size_t i = 0; i < Signals.size(); ++i)
        ::sigaction(Signals[i], &Previous[i], nullptr);
    delete FNotifier;
    ::close(ReadEnd);
    ::close(WriteEnd);
    ReadEnd = -1;
    WriteEnd = -1;
}

#else

// Windows sends a windowed program no such signals: it closes the window.
TTerminationSignals::TTerminationSignals(std::function<void()> OnSignal, QObject* Parent)
    : QObject(Parent), FOnSignal(std::move(OnSignal)) {}

TTerminationSignals::~TTerminationSignals() = default;

#endif

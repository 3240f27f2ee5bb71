// SIGTERM, SIGINT and SIGHUP (a logout, a terminal closed) end the program as
// a close of its window does, so that nothing of it stays behind, such as its
// folder of dragged files. The handler only writes a byte to a pipe; the
// window's thread reads it and does the rest. A second signal of the kind
// ends the process the system's way.
#pragma once

#include <QObject>
#include <functional>
#include <memory>

class QSocketNotifier;

class TTerminationSignals : public QObject {
    Q_OBJECT
  public:
    // OnSignal runs on the thread that owns this object. One object at a
    // time.
    explicit TTerminationSignals(std::function<void()> OnSignal, QObject* Parent = nullptr);
    ~TTerminationSignals() override;

  private:
    std::function<void()> FOnSignal;
    QSocketNotifier* FNotifier = nullptr;
};

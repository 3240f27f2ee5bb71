// The filter box's search over the whole archive, on a thread of its own:
// over a million entries it takes longer than a keystroke should, and typing
// must never wait for it. A new search stops the one before, and only the
// latest result is delivered.
#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <thread>
#include <vector>

class TSprReader;

class TFilterSearch : public QObject {
    Q_OBJECT
  public:
    explicit TFilterSearch(QObject* Parent);
    ~TFilterSearch() override;

    // Searches Reader's entries for names that Pattern matches (TNameFilter)
    // and puts them in name order; Found tells the result. The search reads
    // the reader's tables only, and the archive must stay open until it has
    // ended or Stop has returned.
    void Start(const TSprReader& Reader, const QString& Pattern);
    // Ends a running search; its result is never delivered.
    void Stop();
    // A search was started and its result has not been delivered yet.
    bool Busy() const { return FBusy; }

  signals:
    // The entries found, in name order.
    void Found(const std::vector<std::int32_t>& Entries);

  private:
    std::jthread FWorker;
    // Tells the result of the latest search from those of stopped ones.
    std::uint64_t FGeneration = 0;
    bool FBusy = false;
};

#include "FilterSearch.h"

#include "NameFilter.h"
#include "NaturalOrder.h"
#include "SprReader.h"

#include <QMetaObject>

namespace {

// The entries found in name order, or nothing when stopped.
std::vector<std::int32_t> Search(const TSprReader& Reader, const QString& Pattern,
                                 std::stop_token Stop) {
    const std::vector<std::int32_t> found = TNameFilter(Pattern).Search(Reader, Stop);
    // A collator of this thread's own, handed the names one at a time: a
    // million found need not be held as strings.
    const std::vector<std::uint32_t> order = TNaturalOrder().Sorted(
        found.size(),
        [&](std::size_t I, std::string& Name) -> std::string_view {
            Name.clear();
            Reader.AppendDisplayName(found[I], Name);
            return Name;
        },
        Stop);
    if (Stop.stop_requested())
        return {};
    std::vector<std::int32_t> sorted;
    sorted.reserve(order.size());
    for (const std::uint32_t i : order)
        sorted.push_back(found[i]);
    return sorted;
}

} // namespace

TFilterSearch::TFilterSearch(QObject* Parent) : QObject(Parent) {}

TFilterSearch::~TFilterSearch() {
    Stop();
}

void TFilterSearch::Start(const TSprReader& Reader, const QString& Pattern) {
    Stop();
    FBusy = true;
    const std::uint64_t generation = FGeneration;
    FWorker = std::jthread([this, &Reader, Pattern, generation](std::stop_token Stop) {
        std::vector<std::int32_t> found;
        try {
            found = Search(Reader, Pattern, Stop);
        } catch (const std::exception&) {
            // Out of memory: the search finds nothing rather than ending
            // the program from a thread.
            found.clear();
        }
        if (Stop.stop_requested())
            return;
        QMetaObject::invokeMethod(
            this,
            [this, generation, found = std::move(found)] {
                if (generation != FGeneration)
                    return;
                FBusy = false;
                emit Found(found);
            },
            Qt::QueuedConnection);
    });
}

void TFilterSearch::Stop() {
    if (FWorker.joinable()) {
        FWorker.request_stop();
        FWorker.join();
    }
    // A result already on its way is dropped.
    ++FGeneration;
    FBusy = false;
}

#include "PanelRun.h"

#include "RunPanel.h"

namespace {

// An entry that takes long enough to write for its name to be read before a
// tick comes inside it.
constexpr std::uint32_t LargeEntrySize = 256 * 1024;

} // namespace

TPanelRun::TPanelRun(const TSprReader& Reader, TRunPanel& Panel) : FReader(Reader), FPanel(Panel) {}

void TPanelRun::Run(const std::vector<int>& Entries,
                    const std::function<void(const TSprRunEvents&)>& Body, bool ErrorsSkip) {
    std::uint64_t total = 0;
    for (const int i : Entries)
        total += FReader.GetFileSize(i);
    FSkippedBytes = FTicked = FTold = FNamedUntil = 0;
    TSprRunEvents events = Events(ErrorsSkip);
    events.OnProgress = [this](TSprReader*, int Index, const TArchivePath& FileName) {
        const std::uint32_t size = FReader.GetFileSize(Index);
        FTold += size;
        const bool large = size >= LargeEntrySize;
        // Workers write large entries while the run goes on with the small
        // ones after them: the panel names the large entry until the bytes
        // up to its end could be done, rather than the small ones that
        // pass meanwhile.
        if (!large && FTicked + FSkippedBytes < FNamedUntil)
            return FPanel.CountEntry();
        if (large)
            FNamedUntil = FTold;
        return FPanel.ShowEntry(QString::fromStdString(FileName.Text()), large);
    };
    events.OnTick = [this](std::uint64_t Bytes) {
        FTicked = Bytes;
        return FPanel.Tick(FTicked + FSkippedBytes);
    };
    events.OnSkip = [this, report = events.OnSkip](int Index, TSprSkipReason Reason) {
        FSkippedBytes += FReader.GetFileSize(Index);
        report(Index, Reason);
    };
    // The error that ends a run does not leave the panel standing.
    struct THiding {
        TRunPanel& Panel;
        ~THiding() { Panel.Finish(); }
    } hiding{FPanel};
    FPanel.Start(int(Entries.size()), total);
    Body(events);
    if (!FPanel.Cancelled())
        FPanel.ShowDone(total);
}

#include "WindowState.h"

#include "Registry.h"

#include <QEvent>
#include <QHeaderView>
#include <QSplitter>
#include <QWidget>

TWindowState::TWindowState(QWidget& Window, const QString& RegistryPath)
    : QObject(&Window), FWindow(Window), FRegistryPath(RegistryPath) {
    // Qt's own form keeps the frame, the screen and a maximized state, and
    // moves a window back onto the screen that would lie beyond it now.
    FParts.push_back({QStringLiteral("WindowGeometry"), [this] { return FWindow.saveGeometry(); },
                      [this](const QByteArray& State) { FWindow.restoreGeometry(State); }});
    FWindow.installEventFilter(this);
}

void TWindowState::Keep(const QString& ValueName, QSplitter& Splitter) {
    FParts.push_back({ValueName, [&Splitter] { return Splitter.saveState(); },
                      [&Splitter](const QByteArray& State) { Splitter.restoreState(State); }});
}

void TWindowState::Keep(const QString& ValueName, QHeaderView& Header) {
    FParts.push_back({ValueName, [&Header] { return Header.saveState(); },
                      [&Header](const QByteArray& State) { Header.restoreState(State); }});
}

void TWindowState::Restore() {
    TRegistry registry;
    if (!registry.OpenKey(FRegistryPath, false))
        return;
    for (const TPart& part : FParts) {
        if (const std::optional<QByteArray> state = registry.ReadBinaryData(part.ValueName))
            part.SetState(*state);
    }
}

void TWindowState::Save() const {
    TRegistry registry;
    if (!registry.OpenKey(FRegistryPath, true))
        return;
    for (const TPart& part : FParts)
        registry.WriteBinaryData(part.ValueName, part.State());
    registry.CloseKey();
}

bool TWindowState::eventFilter(QObject* Watched, QEvent* Event) {
    // Hidden by closing; a window the user minimizes is hidden by the window
    // system (spontaneously) and keeps its state unwritten.
    if (Watched == &FWindow && Event->type() == QEvent::Hide && !Event->spontaneous())
        Save();
    return false;
}

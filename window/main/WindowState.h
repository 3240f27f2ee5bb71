// Keeps the layout that the user gave a window across runs: its place and
// size, and the state of the splitters and list headers handed to it, as
// binary values of one registry key. The state is written when the window
// closes and restored at the next start; what was never written, or cannot be
// read back, keeps the window's own layout.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <vector>

class QHeaderView;
class QSplitter;
class QWidget;

class TWindowState : public QObject {
  public:
    // The window's place and size are kept under "WindowGeometry".
    TWindowState(QWidget& Window, const QString& RegistryPath);

    // Keeps the sizes of Splitter's panes under ValueName.
    void Keep(const QString& ValueName, QSplitter& Splitter);
    // Keeps the widths (and order) of Header's columns under ValueName.
    void Keep(const QString& ValueName, QHeaderView& Header);

    // Gives the window and every part handed to Keep its stored state.
    void Restore();
    void Save() const;

  protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

  private:
    struct TPart {
        QString ValueName;
        std::function<QByteArray()> State;
        std::function<void(const QByteArray&)> SetState;
    };

    QWidget& FWindow;
    QString FRegistryPath;
    std::vector<TPart> FParts;
};

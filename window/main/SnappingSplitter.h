// The splitter between the tree and the list: dragging the tree to
// SplitterMinSize or less snaps it shut, and from there it can be dragged
// open again.
#pragma once

#include <QSplitter>

// The list keeps this much; a tree dragged to it or less snaps shut.
constexpr int SplitterMinSize = 30;

class TSplitter : public QSplitter {
  public:
    using QSplitter::QSplitter;

  protected:
    QSplitterHandle* createHandle() override;
};

/*
 * Gives the splitter a handle that computes its own position from the mouse and the point where it
 * was grabbed, and turns positions up to SplitterMinSize into 0, the collapsed pane.
 */
#include "SnappingSplitter.h"

#include <QMouseEvent>
#include <QSplitterHandle>

namespace {

class TSnappingHandle : public QSplitterHandle {
  public:
    using QSplitterHandle::QSplitterHandle;

  protected:
    void mouseMoveEvent(QMouseEvent* Event) override {
        if (!(Event->buttons() & Qt::LeftButton))
            return;
        const int pos = mapToParent(Event->position().toPoint()).x() - FGrabOffset;
        // With a SplitterMinSize of 30, 30 becomes 0 and 31 is passed on.
        moveSplitter(pos <= SplitterMinSize ? 0 : pos);
    }
    void mousePressEvent(QMouseEvent* Event) override {
        if (Event->button() == Qt::LeftButton)
            FGrabOffset = Event->position().toPoint().x();
        QSplitterHandle::mousePressEvent(Event);
    }

  private:
    int FGrabOffset = 0;
};

} // namespace

QSplitterHandle* TSplitter::createHandle() {
    return new TSnappingHandle(orientation(), this);
}

#include "ProgressLabel.h"

#include <QPainter>

namespace {

// A frame at 60 Hz.
constexpr qint64 FrameMilliseconds = 16;

} // namespace

TProgressLabel::TProgressLabel(QWidget* Parent) : QWidget(Parent) {
    // It paints its whole area, so its parent need not be drawn beneath it.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TProgressLabel::SetCaption(const QString& Value) {
    if (Value == FCaption)
        return;
    FCaption = Value;
    if (FSinceDrawn.isValid() && FSinceDrawn.elapsed() < FrameMilliseconds)
        FWaiting = true;
    else
        Draw();
}

void TProgressLabel::ShowNow() {
    if (FWaiting)
        Draw();
}

void TProgressLabel::Draw() {
    FWaiting = false;
    FSinceDrawn.start();
    update();
}

void TProgressLabel::paintEvent(QPaintEvent*) {
    // Whatever made the label draw, it now shows its latest text.
    FWaiting = false;
    QPainter painter(this);
    painter.fillRect(rect(), palette().brush(backgroundRole()));
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, FCaption);
}

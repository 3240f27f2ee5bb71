/*
 * Paints one text over the whole bar: the notice while there is one, else the simple text.
 * ShowNotice starts a one-shot timer whose timeout calls EndNotice; SetSimpleText calls it too, so
 * either way the simple text is back.
 */
#include "StatusBar.h"

#include <QPainter>
#include <QStyle>

namespace {

// Long enough to read a run's summary twice.
constexpr int DefaultNoticeTime = 10'000;

} // namespace

TStatusBar::TStatusBar(QWidget* Parent) : QStatusBar(Parent) {
    setSizeGripEnabled(true);
    FNoticeTimer.setSingleShot(true);
    FNoticeTimer.setInterval(DefaultNoticeTime);
    connect(&FNoticeTimer, &QTimer::timeout, this, &TStatusBar::EndNotice);
}

void TStatusBar::SetSimpleText(const QString& Text) {
    EndNotice();
    // An equal text sends no signal, but a notice has been ended by then.
    if (Text == FSimpleText)
        return;
    FSimpleText = Text;
    update();
    emit SimpleTextChanged(Text);
}

void TStatusBar::ShowNotice(const QString& Text) {
    FNotice = Text;
    // Starting a running timer restarts it, so a second notice gets its full time.
    FNoticeTimer.start();
    update();
}

void TStatusBar::EndNotice() {
    FNoticeTimer.stop();
    if (FNotice.isEmpty())
        return;
    FNotice.clear();
    update();
}

void TStatusBar::paintEvent(QPaintEvent* Event) {
    QStatusBar::paintEvent(Event);
    // A temporary message, should anything show one, stands in its place.
    if (!currentMessage().isEmpty())
        return;
    QPainter painter(this);
    const int margin = style()->pixelMetric(QStyle::PM_LayoutLeftMargin, nullptr, this) / 2 + 2;
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(rect().adjusted(margin, 0, -margin, 0), Qt::AlignLeft | Qt::AlignVCenter,
                     Text());
}

/*
 * Paints one line of text over the plain bar and signals each change of it.
 */
#include "StatusBar.h"

#include <QPainter>
#include <QStyle>

TStatusBar::TStatusBar(QWidget* Parent) : QStatusBar(Parent) {
    setSizeGripEnabled(true);
}

void TStatusBar::SetSimpleText(const QString& Text) {
    // Setting the same text again neither repaints nor emits.
    if (Text == FSimpleText)
        return;
    FSimpleText = Text;
    update();
    emit SimpleTextChanged(Text);
}

void TStatusBar::paintEvent(QPaintEvent* Event) {
    QStatusBar::paintEvent(Event);
    // A temporary message, should anything show one, stands in its place.
    if (!currentMessage().isEmpty())
        return;
    // Painted after the base class, so that the text lies on top of the bar's own drawing.
    QPainter painter(this);
    const int margin = style()->pixelMetric(QStyle::PM_LayoutLeftMargin, nullptr, this) / 2 + 2;
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(rect().adjusted(margin, 0, -margin, 0), Qt::AlignLeft | Qt::AlignVCenter,
                     FSimpleText);
}

/*
 * Draws the preview's text, hex dump and picture. SetText and SetBytes store the bytes and then
 * call Reset with the widest row in columns, which scrolls to the start and sets the scroll bars.
 * TLineView::paintEvent asks RowText only for the rows in view, so even a long entry is decoded
 * piece by piece. The vertical bar counts rows, the horizontal one pixels. TPictureView stands
 * apart and fits its picture into the widget when it paints.
 */
#include "PreviewViews.h"

#include "Cp1252.h"

#include <QFontDatabase>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <array>
#include <cstring>

namespace {

constexpr int Margin = 4;
constexpr int TabWidth = 8;
// Longer lines are broken into rows of at most this many bytes.
constexpr qsizetype MaxRowBytes = 4096;
constexpr qsizetype HexRowBytes = 16;

// Tabs expanded; the other control characters as their pictures (␛ for
// escape), so that they can be seen.
QString Shown(const QString& Line) {
    QString shown;
    shown.reserve(Line.size());
    for (const QChar c : Line) {
        // Blanks fill up to the next multiple of TabWidth: after 5 characters a tab adds 3, after
        // 8 it adds 8. Other control characters move up by 0x2400, so escape, 0x1B, becomes
        // U+241B.
        if (c == u'\t')
            shown += QString(TabWidth - shown.size() % TabWidth, u' ');
        else if (c.unicode() < 0x20)
            shown += QChar(0x2400 + c.unicode());
        else
            shown += c;
    }
    return shown;
}

// What the hex view's text column shows for each byte: the Windows-1252
// character, or a dot for control bytes, undefined bytes and the soft hyphen.
const std::array<QChar, 256>& HexTextColumn() {
    static const std::array<QChar, 256> column = [] {
        std::array<QChar, 256> chars;
        for (int b = 0; b < 256; ++b) {
            const char byte = char(b);
            const QString decoded =
                QString::fromStdString(Cp1252ToUtf8(std::string_view(&byte, 1)));
            const char16_t code = decoded.at(0).unicode();
            // The test looks at the decoded character, not at the byte: 0x80 decodes to the euro
            // sign, U+20AC, and is kept, although 0x80 itself lies in the excluded range.
            const bool invisible = code < 0x20 || (code >= 0x7F && code <= 0x9F) || code == 0xAD;
            chars[std::size_t(b)] = invisible ? QChar(u'.') : decoded.at(0);
        }
        return chars;
    }();
    return column;
}

} // namespace

TLineView::TLineView(QWidget* Parent) : QAbstractScrollArea(Parent) {
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
}

int TLineView::RowHeight() const {
    // The height serves as a divisor in UpdateScrollBars and paintEvent, so it must not be 0.
    return std::max(1, fontMetrics().lineSpacing());
}

qsizetype TLineView::FirstVisibleRow() const {
    return verticalScrollBar()->value();
}

// The new content has to be in place before this call, since UpdateScrollBars asks for RowCount().
void TLineView::Reset(qsizetype WidestRow) {
    FWidestRow = WidestRow;
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    UpdateScrollBars();
    viewport()->update();
}

void TLineView::UpdateScrollBars() {
    const int rowHeight = RowHeight();
    const int visibleRows = std::max(1, viewport()->height() / rowHeight);
    // The last position shows the last full page: 100 rows with 12 visible give a range of 0 to
    // 88. Content that fits gives 0 to 0.
    verticalScrollBar()->setRange(0,
                                  int(std::clamp<qsizetype>(RowCount() - visibleRows, 0, INT_MAX)));
    verticalScrollBar()->setPageStep(visibleRows);
    verticalScrollBar()->setSingleStep(1);
    const int charWidth = fontMetrics().horizontalAdvance(u'0');
    const qsizetype width = FWidestRow * charWidth + 2 * Margin;
    horizontalScrollBar()->setRange(
        0, int(std::clamp<qsizetype>(width - viewport()->width(), 0, INT_MAX)));
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setSingleStep(charWidth);
}

void TLineView::resizeEvent(QResizeEvent* Event) {
    QAbstractScrollArea::resizeEvent(Event);
    UpdateScrollBars();
}

void TLineView::keyPressEvent(QKeyEvent* Event) {
    if (Event->key() == Qt::Key_Home) {
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
        horizontalScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
    } else if (Event->key() == Qt::Key_End) {
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
    } else {
        QAbstractScrollArea::keyPressEvent(Event);
    }
}

void TLineView::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::Text));
    const QFontMetrics metrics = fontMetrics();
    const int rowHeight = RowHeight();
    const int charWidth = std::max(1, metrics.horizontalAdvance(u'0'));
    const int scrolled = horizontalScrollBar()->value();
    // Only the columns in view are drawn; a row may be thousands wide.
    const qsizetype firstColumn = std::max(0, scrolled - Margin) / charWidth;
    // Two columns more than fit cover the ones cut off at the left and right edges.
    const qsizetype columns = viewport()->width() / charWidth + 2;
    // The first drawn column may begin left of the viewport: with characters 8 wide and 103 pixels
    // scrolled, firstColumn is 99 / 8 = 12 and left is 4 + 96 - 103 = -3.
    const int left = Margin + int(firstColumn) * charWidth - scrolled;
    const qsizetype first = FirstVisibleRow();
    // One extra row covers the strip at the bottom that is too low for a full one.
    const qsizetype last = std::min(RowCount(), first + viewport()->height() / rowHeight + 1);
    bool wider = false;
    for (qsizetype row = first; row < last; ++row) {
        const QString text = RowText(row);
        if (text.size() > FWidestRow) {
            // Tabs make a row wider than its bytes.
            FWidestRow = text.size();
            wider = true;
        }
        // drawText() takes the baseline, so the ascent is added to the row's top.
        painter.drawText(left, int(row - first) * rowHeight + metrics.ascent(),
                         text.mid(firstColumn, columns));
    }
    // Queued, because a new range can make a scroll bar appear and resize the viewport, which must
    // not happen while it is being painted.
    if (wider)
        QMetaObject::invokeMethod(this, &TLineView::UpdateScrollBars, Qt::QueuedConnection);
}

TTextView::TTextView(QWidget* Parent) : TLineView(Parent) {}

void TTextView::SetText(const QByteArray& Bytes, bool Utf8) {
    FBytes = Bytes;
    FUtf8 = Utf8;
    FRowStarts.clear();
    const char* const data = FBytes.constData();
    const qsizetype size = FBytes.size();
    qsizetype widest = 0;
    // A row includes its line feed, and the next starts right after it: "ab\ncd" gives the starts
    // 0 and 3. A line feed at the very end opens no further row, and empty text has no rows.
    for (qsizetype start = 0; start < size;) {
        const void* lineFeed = std::memchr(data + start, '\n', std::size_t(size - start));
        const qsizetype end = lineFeed ? static_cast<const char*>(lineFeed) - data + 1 : size;
        // A line of 10000 bytes gives rows at 0, 4096 and 8192.
        while (end - start > MaxRowBytes) {
            // A UTF-8 character stays whole on one row.
            qsizetype cut = start + MaxRowBytes;
            // Continuation bytes have the form 10xxxxxx, so the cut moves back to a lead byte.
            // data[cut] lies inside the line, as more than MaxRowBytes remain. The bound start + 1
            // leaves each row at least one byte, so the loop advances even through nothing but
            // continuation bytes.
            while (FUtf8 && cut > start + 1 &&
                   (static_cast<unsigned char>(data[cut]) & 0xC0) == 0x80)
                --cut;
            FRowStarts.push_back(start);
            widest = std::max(widest, cut - start);
            start = cut;
        }
        FRowStarts.push_back(start);
        // This width counts bytes, so it is only an estimate of the columns; paintEvent raises it
        // when a row turns out wider.
        widest = std::max(widest, end - start);
        start = end;
    }
    Reset(widest);
}

// Row must be below RowCount(). The end comes from the next row's start, or from the end of the
// bytes for the last row; a line end of "\r\n" or "\n" is then left out.
QString TTextView::RowText(qsizetype Row) const {
    const qsizetype start = FRowStarts[std::size_t(Row)];
    qsizetype end = Row + 1 < RowCount() ? FRowStarts[std::size_t(Row) + 1] : FBytes.size();
    if (end > start && FBytes[end - 1] == '\n')
        --end;
    if (end > start && FBytes[end - 1] == '\r')
        --end;
    const QByteArrayView bytes = QByteArrayView(FBytes).sliced(start, end - start);
    if (FUtf8)
        return Shown(QString::fromUtf8(bytes));
    return Shown(QString::fromStdString(
        Cp1252ToUtf8(std::string_view(bytes.data(), std::size_t(bytes.size())))));
}

THexView::THexView(QWidget* Parent) : TLineView(Parent) {}

// The width is the same for any content: 8 + 2 + 48 + 1 + 16 = 75 columns.
void THexView::SetBytes(const QByteArray& Bytes) {
    FBytes = Bytes;
    // Offset, two blanks, 16 bytes of three columns, one more blank, text.
    Reset(8 + 2 + HexRowBytes * 3 + 1 + HexRowBytes);
}

qsizetype THexView::RowCount() const {
    // Rounds up, so that 17 bytes take two rows and no bytes take none.
    return (FBytes.size() + HexRowBytes - 1) / HexRowBytes;
}

QString THexView::RowText(qsizetype Row) const {
    static constexpr char Digits[] = "0123456789ABCDEF";
    const qsizetype start = Row * HexRowBytes;
    // The last row may be short: of 40 bytes, row 2 starts at 32 and holds 8.
    const qsizetype count = std::min(HexRowBytes, FBytes.size() - start);
    QString row = QStringLiteral("%1  ").arg(start, 8, 16, QLatin1Char('0')).toUpper();
    for (qsizetype k = 0; k < HexRowBytes; ++k) {
        if (k == HexRowBytes / 2)
            row += u' ';
        if (k < count) {
            const auto byte = static_cast<unsigned char>(FBytes[start + k]);
            row += QLatin1Char(Digits[byte >> 4]);
            row += QLatin1Char(Digits[byte & 0xF]);
            row += u' ';
        } else {
            // Missing bytes still take their three columns, which keeps the text column of a short
            // last row aligned.
            row += QStringLiteral("   ");
        }
    }
    row += u' ';
    const std::array<QChar, 256>& text = HexTextColumn();
    for (qsizetype k = 0; k < count; ++k)
        row += text[static_cast<unsigned char>(FBytes[start + k])];
    return row;
}

TPictureView::TPictureView(QWidget* Parent) : QWidget(Parent) {
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
}

void TPictureView::SetPicture(const QImage& Picture) {
    FPicture = Picture;
    // The scaled copy has to go too: paintEvent compares only sizes and would keep showing the old
    // picture if the new one came out equally large.
    FScaled = QImage();
    update();
}

void TPictureView::paintEvent(QPaintEvent*) {
    if (FPicture.isNull() || width() <= 0 || height() <= 0)
        return;
    // Pictures are shrunk but never enlarged: 2000 × 1000 in a widget of 800 × 600 becomes 800 ×
    // 400, drawn 100 pixels down.
    QSize shown = FPicture.size();
    if (shown.width() > width() || shown.height() > height())
        shown.scale(size(), Qt::KeepAspectRatio);
    // A very flat picture can shrink to nothing: 2560 × 1 in a width of 500 gives a height of 0.
    if (shown.isEmpty())
        return;
    if (FScaled.size() != shown)
        FScaled = shown == FPicture.size()
                      ? FPicture
                      : FPicture.scaled(shown, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPainter painter(this);
    painter.drawImage(QPoint((width() - shown.width()) / 2, (height() - shown.height()) / 2),
                      FScaled);
}

// The preview's three views: text, hex and picture. The text and hex views
// draw only the rows on screen, so that 16 MiB show as fast as 16 bytes.
#pragma once

#include <QAbstractScrollArea>
#include <QByteArray>
#include <QImage>
#include <QString>
#include <QWidget>
#include <vector>

// Rows of text in a fixed-width font, drawn as they come into view.
class TLineView : public QAbstractScrollArea {
    Q_OBJECT
  public:
    explicit TLineView(QWidget* Parent);

    virtual qsizetype RowCount() const = 0;
    // The row as it is drawn: decoded, tabs expanded, no line break.
    virtual QString RowText(qsizetype Row) const = 0;

    qsizetype FirstVisibleRow() const;

  protected:
    // Call when the rows have changed: back to the top, scroll bars anew.
    void Reset(qsizetype WidestRow);
    void paintEvent(QPaintEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;

  private:
    void UpdateScrollBars();
    int RowHeight() const;

    // In characters; rows wider than first thought widen it when drawn.
    qsizetype FWidestRow = 0;
};

// Text as UTF-8 or Windows-1252. Lines longer than a few thousand bytes are
// broken into several rows, so that no single row takes long to draw.
class TTextView : public TLineView {
    Q_OBJECT
  public:
    explicit TTextView(QWidget* Parent);

    void SetText(const QByteArray& Bytes, bool Utf8);

    qsizetype RowCount() const override { return qsizetype(FRowStarts.size()); }
    QString RowText(qsizetype Row) const override;

  private:
    QByteArray FBytes;
    bool FUtf8 = true;
    std::vector<qsizetype> FRowStarts;
};

// Bytes as hex: offset, sixteen bytes, and the same bytes as Windows-1252
// text, with a dot for what is no printable character.
class THexView : public TLineView {
    Q_OBJECT
  public:
    explicit THexView(QWidget* Parent);

    void SetBytes(const QByteArray& Bytes);

    qsizetype RowCount() const override;
    QString RowText(qsizetype Row) const override;

  private:
    QByteArray FBytes;
};

// A picture, whole: scaled down to fit the view, never up.
class TPictureView : public QWidget {
    Q_OBJECT
  public:
    explicit TPictureView(QWidget* Parent);

    void SetPicture(const QImage& Picture);
    const QImage& Picture() const { return FPicture; }

  protected:
    void paintEvent(QPaintEvent* Event) override;

  private:
    QImage FPicture;
    // The picture at the size last drawn, so that only a new size scales it.
    QImage FScaled;
};

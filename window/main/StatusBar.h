// The window's status bar: no panels, one text across its width, a size grip.
#pragma once

#include <QStatusBar>
#include <QString>
#include <QTimer>

class TStatusBar : public QStatusBar {
    Q_OBJECT
  public:
    explicit TStatusBar(QWidget* Parent);

    const QString& SimpleText() const { return FSimpleText; }
    // Also ends a notice.
    void SetSimpleText(const QString& Text);

    // A text shown in place of the simple text for a while, such as the
    // summary of a run; then the simple text comes back.
    const QString& Notice() const { return FNotice; }
    void ShowNotice(const QString& Text);
    void EndNotice();
    int NoticeTime() const { return FNoticeTimer.interval(); }
    void SetNoticeTime(int Milliseconds) { FNoticeTimer.setInterval(Milliseconds); }
    // What the bar shows: the notice while there is one, else the simple text.
    const QString& Text() const { return FNotice.isEmpty() ? FSimpleText : FNotice; }

  signals:
    void SimpleTextChanged(const QString& Text);

  protected:
    void paintEvent(QPaintEvent* Event) override;

  private:
    // Drawn by the bar itself: a label would make every change of the text
    // lay the bar out again, which a load pays for thousands of times. And a
    // message of showMessage() would be wiped by the (empty) status tip that
    // hovering a menu item sends.
    QString FSimpleText;
    QString FNotice;
    QTimer FNoticeTimer;
};

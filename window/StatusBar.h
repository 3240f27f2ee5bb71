// The window's status bar: no panels, one text across its width, a size grip.
#pragma once

#include <QStatusBar>
#include <QString>

class TStatusBar : public QStatusBar {
    Q_OBJECT
  public:
    explicit TStatusBar(QWidget* Parent);

    const QString& SimpleText() const { return FSimpleText; }
    void SetSimpleText(const QString& Text);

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
};

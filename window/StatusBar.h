// The window's status bar: no panels, one text across its width, a size grip.
#pragma once

#include <QStatusBar>
#include <QString>

class QLabel;

class TStatusBar : public QStatusBar {
    Q_OBJECT
  public:
    explicit TStatusBar(QWidget* Parent);

    QString SimpleText() const;
    void SetSimpleText(const QString& Text);

  signals:
    void SimpleTextChanged(const QString& Text);

  private:
    // A permanent label rather than showMessage(): hovering a menu item sends
    // its (empty) status tip to the status bar, which would wipe a message.
    QLabel* FText;
};

// The label of the progress panel: one line of plain text at a fixed size,
// drawn by the label itself.
#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QWidget>

class TProgressLabel : public QWidget {
    Q_OBJECT
  public:
    explicit TProgressLabel(QWidget* Parent);

    const QString& Caption() const { return FCaption; }
    // Extract-all sets a new text before every entry. Drawing each would cost
    // about as much as writing a small entry, and a screen shows no more than
    // one text per frame anyway; so a text is drawn at the next message-loop
    // pass only when a frame's time has gone by since the last drawing.
    // Otherwise it waits for the next text, for ShowNow, or for the next
    // time the label is drawn for any other reason.
    void SetCaption(const QString& Value);
    // Draws a waiting text at the next pass: before something that takes long,
    // such as a large entry or a message box, the label must name it.
    void ShowNow();

  protected:
    void paintEvent(QPaintEvent* Event) override;

  private:
    void Draw();

    QString FCaption;
    bool FWaiting = false;
    QElapsedTimer FSinceDrawn;
};

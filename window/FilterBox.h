// The filter box above the file list. Typing filters the whole archive by
// name (see TNameFilter); Esc, like clearing the box, returns to the folder.
// Inside the box its own keys work: Strg+A selects its text and Strg+X cuts,
// although elsewhere in the window they are the menu's shortcuts.
#pragma once

#include <QLineEdit>

class TFilterBox : public QLineEdit {
    Q_OBJECT
  public:
    explicit TFilterBox(QWidget* Parent);

  protected:
    bool event(QEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
};

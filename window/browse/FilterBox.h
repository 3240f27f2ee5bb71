// The filter box above the file list. Typing filters the whole archive by
// name (see TNameFilter); Esc, like clearing the box, returns to the folder.
// Inside the box its own keys work, Strg+A selecting its text and Strg+X
// cutting, although elsewhere in the window they are the menu's shortcuts:
// a line edit claims its editing keys before the window's shortcuts see them.
#pragma once

#include <QLineEdit>

class TFilterBox : public QLineEdit {
    Q_OBJECT
  public:
    explicit TFilterBox(QWidget* Parent);

  protected:
    void keyPressEvent(QKeyEvent* Event) override;
};

/*
 * Esc empties a box that holds text and stops there; in an empty box it goes on to QLineEdit.
 */
#include "FilterBox.h"

#include <QKeyEvent>

TFilterBox::TFilterBox(QWidget* Parent) : QLineEdit(Parent) {
    setPlaceholderText(QStringLiteral("Filtern nach Namen (Strg+F); * und ? als Platzhalter"));
    setClearButtonEnabled(true);
}

void TFilterBox::keyPressEvent(QKeyEvent* Event) {
    if (Event->key() == Qt::Key_Escape && !text().isEmpty()) {
        clear();
        return;
    }
    QLineEdit::keyPressEvent(Event);
}

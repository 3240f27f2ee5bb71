#include "FilterBox.h"

#include <QKeyEvent>

TFilterBox::TFilterBox(QWidget* Parent) : QLineEdit(Parent) {
    setPlaceholderText(QStringLiteral("Filtern nach Namen (Strg+F); * und ? als Platzhalter"));
    setClearButtonEnabled(true);
}

bool TFilterBox::event(QEvent* Event) {
    // A shortcut of the window takes a key before the focused widget unless
    // the widget claims it here. The line edit claims its editing keys;
    // Strg+A and Strg+X are among them, but say so plainly.
    if (Event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(Event);
        if (key->matches(QKeySequence::SelectAll) || key->matches(QKeySequence::Cut)) {
            Event->accept();
            return true;
        }
    }
    return QLineEdit::event(Event);
}

void TFilterBox::keyPressEvent(QKeyEvent* Event) {
    if (Event->key() == Qt::Key_Escape && !text().isEmpty()) {
        clear();
        return;
    }
    QLineEdit::keyPressEvent(Event);
}

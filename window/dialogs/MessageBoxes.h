// The application's two message boxes, shown through the prompts seam.
#pragma once

#include <QString>

// The plain message box: the application's own notices.
void ShowMessage(const QString& Text);

// A warning, such as the damage found in an archive just opened.
void ShowWarning(const QString& Text);

// The application error box, for an error that escaped a command. Its text is
// ErrorBoxText(Text).
void ShowError(const QString& Text);

// An error's text as the error box shows it: a full stop is appended when the
// text is not empty and its last character has a code above that of ".".
QString ErrorBoxText(const QString& Text);

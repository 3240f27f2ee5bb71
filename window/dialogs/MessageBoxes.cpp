/*
 * Sends each text to the current prompts; only error texts pass through ErrorBoxText first.
 */
#include "MessageBoxes.h"

#include "UiPrompts.h"

void ShowMessage(const QString& Text) {
    UiPrompts().ShowMessage(Text);
}

void ShowWarning(const QString& Text) {
    UiPrompts().ShowWarning(Text);
}

void ShowError(const QString& Text) {
    UiPrompts().ShowError(ErrorBoxText(Text));
}

QString ErrorBoxText(const QString& Text) {
    // "Fehler" gains a full stop; a text ending in "." or "!" stays unchanged.
    if (!Text.isEmpty() && Text.back() > QLatin1Char('.'))
        return Text + QLatin1Char('.');
    return Text;
}

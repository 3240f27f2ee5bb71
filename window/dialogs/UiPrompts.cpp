/*
 * Holds the pointer to the installed prompts; while it is null, the Qt ones serve.
 */
#include "UiPrompts.h"

#include "QtPrompts.h"

namespace {

TUiPrompts* CurrentPrompts = nullptr;

} // namespace

TUiPrompts& UiPrompts() {
    static TQtPrompts qtPrompts;
    return CurrentPrompts ? *CurrentPrompts : qtPrompts;
}

// Scopes can nest, provided they end in reverse order, as each restores the pointer it found.
TUiPromptsScope::TUiPromptsScope(TUiPrompts& Prompts) : FPrevious(CurrentPrompts) {
    CurrentPrompts = &Prompts;
}

TUiPromptsScope::~TUiPromptsScope() {
    CurrentPrompts = FPrevious;
}

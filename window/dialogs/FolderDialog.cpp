/*
 * Passes itself to the current prompts, which store a confirmed folder in it.
 */
#include "FolderDialog.h"

#include "UiPrompts.h"

bool TPBFolderDialog::Execute() {
    return UiPrompts().ExecuteFolderDialog(*this);
}

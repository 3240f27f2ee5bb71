// The seam between the window and the user's answers: every dialog and message
// box the window shows goes through the current TUiPrompts. The application
// uses the real Qt dialogs; tests put scripted answers in their place.
#pragma once

#include <QString>
#include <QStringList>

class TFileDialog;
class TPBFolderDialog;

class TUiPrompts {
  public:
    virtual ~TUiPrompts() = default;

    // Runs a file dialog with the component's settings. On confirmation it
    // stores the chosen name in the component and returns true.
    virtual bool ExecuteFileDialog(TFileDialog& Dialog) = 0;
    // The same for the folder dialog.
    virtual bool ExecuteFolderDialog(TPBFolderDialog& Dialog) = 0;
    // The plain message box: title, text, no icon, one OK button.
    virtual void ShowMessage(const QString& Text) = 0;
    // A warning: title, text, warning icon, one OK button.
    virtual void ShowWarning(const QString& Text) = 0;
    // The application error box: title, text, stop icon, one OK button.
    virtual void ShowError(const QString& Text) = 0;
    // A question: title, text, question icon and Buttons, the first of them
    // the default and the last the one that Esc or closing the box chooses.
    // Returns the caption of the button chosen.
    virtual QString Ask(const QString& Text, const QStringList& Buttons) = 0;
};

// The prompts in use; the real ones unless a test installed its own.
TUiPrompts& UiPrompts();

// Puts Prompts in place for its lifetime, then restores the previous ones.
class TUiPromptsScope {
  public:
    explicit TUiPromptsScope(TUiPrompts& Prompts);
    ~TUiPromptsScope();
    TUiPromptsScope(const TUiPromptsScope&) = delete;
    TUiPromptsScope& operator=(const TUiPromptsScope&) = delete;

  private:
    TUiPrompts* FPrevious;
};

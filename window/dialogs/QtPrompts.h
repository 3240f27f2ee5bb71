// The real dialogs and message boxes, built on Qt's standard ones.
#pragma once

#include "UiPrompts.h"

class TQtPrompts : public TUiPrompts {
  public:
    bool ExecuteFileDialog(TFileDialog& Dialog) override;
    bool ExecuteFolderDialog(TPBFolderDialog& Dialog) override;
    void ShowMessage(const QString& Text) override;
    void ShowWarning(const QString& Text) override;
    void ShowError(const QString& Text) override;
    QString Ask(const QString& Text, const QStringList& Buttons) override;
};

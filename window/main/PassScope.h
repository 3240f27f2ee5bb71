// The window's commands that run message-loop passes (a load, a run over many
// entries, the check) and how often they run one.
#pragma once

#include "Main.h"

#include <QtGlobal>

// Milliseconds between the message-loop passes of a load or a check: a frame
// at 60 Hz.
constexpr qint64 PassInterval = 16;

// A command that runs message-loop passes: what would unload the archive or
// start the same kind of command again is unavailable meanwhile, and a close
// requested meanwhile takes effect once the command has returned.
class TfrmMain::TPassScope {
  public:
    TPassScope(TfrmMain& Form, TPasses Passes) : FForm(Form), FPrevious(Form.FPasses) {
        FForm.FPasses = Passes;
        FForm.UpdateCommands();
    }
    ~TPassScope() {
        FForm.FPasses = FPrevious;
        FForm.UpdateCommands();
        if (FForm.FPasses == TPasses::None && FForm.FCloseRequested) {
            FForm.FCloseRequested = false;
            QMetaObject::invokeMethod(&FForm, &QWidget::close, Qt::QueuedConnection);
        }
    }
    TPassScope(const TPassScope&) = delete;
    TPassScope& operator=(const TPassScope&) = delete;

  private:
    TfrmMain& FForm;
    TPasses FPrevious;
};

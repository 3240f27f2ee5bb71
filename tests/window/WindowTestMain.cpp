// One application object for every test of the window, set up as the program
// sets itself up.
#include "Application.h"

#include <QStandardPaths>
#include <gtest/gtest.h>
#include <memory>

namespace {

QtMessageHandler QtDefaultMessages = nullptr;

// The offscreen platform warns about every top-level window it shows or
// raises.
void DropOffscreenChatter(QtMsgType Type, const QMessageLogContext& Context,
                          const QString& Message) {
    if (Message != QLatin1String("This plugin does not support propagateSizeHints()") &&
        Message != QLatin1String("This plugin does not support raise()"))
        QtDefaultMessages(Type, Context, Message);
}

class TApplicationEnvironment : public testing::Environment {
  public:
    void SetUp() override {
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // Whatever escapes the tests' own folders stays out of the user's settings.
        QStandardPaths::setTestModeEnabled(true);
        QtDefaultMessages = qInstallMessageHandler(DropOffscreenChatter);
        FApplication = std::make_unique<TApplication>(FArgc, FArgv);
        FApplication->SetUp();
    }
    void TearDown() override { FApplication.reset(); }

  private:
    int FArgc = 1;
    char FProgram[13] = "window_tests";
    char* FArgv[2] = {FProgram, nullptr};
    std::unique_ptr<TApplication> FApplication;
};

// gtest_main runs it; registering from here needs no main of our own.
testing::Environment* const ApplicationEnvironment =
    testing::AddGlobalTestEnvironment(new TApplicationEnvironment);

} // namespace

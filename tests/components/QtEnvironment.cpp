// Menu items stand on QActions, which need a QApplication: one serves every
// test of this program.
#include <QApplication>
#include <QStandardPaths>
#include <gtest/gtest.h>
#include <memory>

namespace {

class TQtEnvironment : public testing::Environment {
  public:
    void SetUp() override {
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // Whatever escapes the tests' own folders stays out of the user's settings.
        QStandardPaths::setTestModeEnabled(true);
        FApplication = std::make_unique<QApplication>(FArgc, FArgv);
    }
    void TearDown() override { FApplication.reset(); }

  private:
    int FArgc = 1;
    char FProgram[17] = "components_tests";
    char* FArgv[2] = {FProgram, nullptr};
    std::unique_ptr<QApplication> FApplication;
};

// gtest_main runs it; registering from here needs no main of our own.
testing::Environment* const QtEnvironment = testing::AddGlobalTestEnvironment(new TQtEnvironment);

} // namespace

#include <gtest/gtest.h>

#include <QGuiApplication>

namespace {

// Fonts and painting need a QGuiApplication before the first test runs; the
// report engine requires one and never makes it. Suites that show widgets
// create a QApplication instead (tests/report/QtApplication.cpp).
class GuiEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "payslip_tests";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance()) new QGuiApplication(argc, argv);
    }
};

const auto* const kGui = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

}  // namespace

// A host as the payroll application is one: it knows nothing of the module but
// the header, loads libpayslip.so with dlopen and calls the export. Qt is
// linked here only to play the user who closes the module's windows.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QMetaObject>
#include <QThreadPool>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <type_traits>

#include "app/payslip.h"

namespace {

namespace fs = std::filesystem;

using InitProcFn = void (*)(int32_t, int32_t);
using FmPayFormFn = decltype(&DLLFmPayForm);
static_assert(std::is_same_v<InitProcFn, decltype(&DLLInitProc)>);

struct Library {
    void* handle = dlopen(PAYSLIP_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ~Library() {
        if (handle) dlclose(handle);
    }
    FmPayFormFn FmPayForm() const { return reinterpret_cast<FmPayFormFn>(dlsym(handle, "DLLFmPayForm")); }
    InitProcFn InitProc() const { return reinterpret_cast<InitProcFn>(dlsym(handle, "DLLInitProc")); }
};

int ThreadCount() {
    int count = 0;
    for ([[maybe_unused]] const auto& task : fs::directory_iterator("/proc/self/task")) ++count;
    return count;
}

std::string ThreadNames() {
    std::string names;
    for (const auto& task : fs::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        names += name + " ";
    }
    return names;
}

// Threads a finished call started may still be on their way out.
int SettledThreadCount(int expected) {
    for (int i = 0; i < 100 && ThreadCount() != expected; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return ThreadCount();
}

const fs::path& DemoDatabase() {
    static const fs::path path = [] {
        const fs::path dir = fs::temp_directory_path() / ("payslip-host-" + std::to_string(getpid()));
        fs::create_directories(dir);
        const fs::path db = dir / "demo.db";
        const std::string command = std::string(PAYSLIP_TOOL) + " db init --db " + db.string() +
                                    " --demo 20 --period 202405 --seed 5 > /dev/null";
        if (std::system(command.c_str()) != 0) ADD_FAILURE() << "could not make the demo database";
        return db;
    }();
    return path;
}

// What the user saw of the module's windows, and the user's closing of each.
struct SeenWindow {
    QString className;
    QString title;
    QString text;
};

// Closes every modal window the module shows, recording it, from inside the
// event loop of the module's modal windows.
class ClosingUser {
public:
    void Start() {
        timer_ = new QTimer;
        QObject::connect(timer_, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal) return;
            SeenWindow seen{modal->metaObject()->className(), modal->windowTitle(), {}};
            if (auto* box = qobject_cast<QMessageBox*>(modal)) seen.text = box->text();
            seen_.push_back(seen);
            modal->close();
        });
        timer_->start(50);
    }
    void Stop() {
        delete timer_;
        timer_ = nullptr;
    }
    const std::vector<SeenWindow>& Seen() const { return seen_; }

private:
    QTimer* timer_ = nullptr;
    std::vector<SeenWindow> seen_;
};

void CallExport(const Library& library, const std::string& connectPath, const char* userId = "ADMIN") {
    library.FmPayForm()(0, 7, 0, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, userId, 0, 0, 0, nullptr,
                        nullptr, nullptr, 202405, 0, "Host Company", connectPath.c_str());
}

// The host has its own QApplication: the module shows its windows in it and
// leaves it as it was.
class ExportWithHostApp : public ::testing::Test {
protected:
    static QApplication& App() {
        static int argc = 1;
        static char name[] = "host";
        static char* argv[] = {name, nullptr};
        static QApplication* app = new QApplication(argc, argv);
        return *app;
    }
    void SetUp() override { App(); }
};

TEST_F(ExportWithHostApp, ExportsTheTwoEntryPoints) {
    Library library;
    ASSERT_NE(library.handle, nullptr) << dlerror();
    ASSERT_NE(library.FmPayForm(), nullptr);
    ASSERT_NE(library.InitProc(), nullptr);
    library.InitProc()(1, 2);
}

TEST_F(ExportWithHostApp, ShowsTheMainWindowUntilTheUserClosesIt) {
    const fs::path db = DemoDatabase();
    Library library;
    ASSERT_NE(library.handle, nullptr) << dlerror();
    const int threadsBefore = ThreadCount();
    ClosingUser user;
    user.Start();
    CallExport(library, db.string());
    user.Stop();

    ASSERT_EQ(user.Seen().size(), 1u);
    EXPECT_TRUE(user.Seen()[0].title.startsWith("[Version : 9.7.6.1] ")) << user.Seen()[0].title.toStdString();
    EXPECT_EQ(QCoreApplication::instance(), &App());
    // Qt's shared pool is the host application's: its idle threads end on
    // the pool's timer, or now, when the host asks. Any other is the module's.
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_EQ(SettledThreadCount(threadsBefore), threadsBefore) << ThreadNames();
}

TEST_F(ExportWithHostApp, BadConnectPathShowsOneMessageAndReturns) {
    Library library;
    ClosingUser user;
    user.Start();
    CallExport(library, (fs::temp_directory_path() / "no-such-folder" / "none.db").string());
    user.Stop();

    ASSERT_EQ(user.Seen().size(), 1u);
    EXPECT_EQ(user.Seen()[0].className, "QMessageBox");
    EXPECT_TRUE(user.Seen()[0].text.startsWith("DBPATH : ")) << user.Seen()[0].text.toStdString();
}

// The host has no Qt application: the module makes one for the call and
// releases it, with its threads, before returning.
TEST(ExportWithoutHostApp, MakesItsOwnApplicationForEachCall) {
    const fs::path db = DemoDatabase();
    Library library;
    ASSERT_NE(library.handle, nullptr) << dlerror();
    const int threadsBefore = ThreadCount();

    for (int call = 0; call < 2; ++call) {
        std::atomic<bool> done{false};
        std::vector<SeenWindow> seen;
        // The user's hand: once the module's application exists, it closes
        // the windows from inside that application's event loop.
        std::thread hand([&] {
            while (!done && !QCoreApplication::instance())
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            if (done) return;
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [&seen] {
                    auto* user = new ClosingUser;
                    user->Start();
                    QObject::connect(QCoreApplication::instance(), &QObject::destroyed, [user, &seen] {
                        seen = user->Seen();
                        user->Stop();
                        delete user;
                    });
                },
                Qt::QueuedConnection);
        });
        CallExport(library, db.string());
        done = true;
        hand.join();

        ASSERT_EQ(seen.size(), 1u) << "call " << call;
        EXPECT_TRUE(seen[0].title.startsWith("[Version : 9.7.6.1] ")) << seen[0].title.toStdString();
        EXPECT_EQ(QCoreApplication::instance(), nullptr);
        EXPECT_EQ(SettledThreadCount(threadsBefore), threadsBefore) << "call " << call << ": " << ThreadNames();
    }
}

}  // namespace

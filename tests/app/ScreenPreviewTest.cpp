// The desktop's Preview: the build stopped from the progress window, the
// report on the screen while it renders, and what ends a render.

#include "app/ScreenPreview.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/PayslipRunSession.h"
#include "demo/DemoGenerator.h"
#include "report/view/PreviewWindow.h"
#include "support/ModalDialogs.h"
#include "support/StandardSession.h"
#include "support/TestDatabase.h"
#include "ui/QtUserInterface.h"
#include "ui/TFormMsg.h"
#include "util/Text.h"

namespace {

using testsupport::NextModal;

// Calls step on the preview window each turn of the event loop once it is
// shown, until step says it is done.
class OnPreviewWindow {
public:
    // On each tick the step gets only the first visible PreviewWindow among the top-level widgets.
    // Once it returns true the timer stops and Done turns true; a step returning false is tried
    // again on the next turn.
    explicit OnPreviewWindow(std::function<bool(report::PreviewWindow&)> step) : step_(std::move(step)) {
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* window = qobject_cast<report::PreviewWindow*>(widget);
                if (window == nullptr || !window->isVisible()) continue;
                if (step_(*window)) {
                    timer_.stop();
                    done_ = true;
                }
                return;
            }
        });
        timer_.start();
    }
    bool Done() const { return done_; }

private:
    std::function<bool(report::PreviewWindow&)> step_;
    QTimer timer_;
    bool done_ = false;
};

// Presses Esc in the progress window once the build has gone through
// `employees` employees, and answers the stop question.
class EscDuringBuild {
public:
    // answer_ waits for the next modal window, the stop question, keeps its text and clicks Yes
    // when terminate is set, else No. The timer counts distinct progress texts of the build's
    // per-employee form; once there are `employees` of them, it stops and presses Esc in the
    // progress window.
    EscDuringBuild(ui::QtUserInterface& ui, std::size_t employees, bool terminate)
        : answer_([this, terminate](QWidget& dialog) {
              auto& box = static_cast<QMessageBox&>(dialog);
              question_ = box.text().toStdString();
              box.button(terminate ? QMessageBox::Yes : QMessageBox::No)->click();
          }) {
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this, &ui, employees] {
            const ui::ProgressState& progress = ui.Progress();
            // rfind with position 0 matches only at the start, which makes this a prefix test;
            // texts from other steps are ignored.
            if (!progress.Visible() || progress.Text().rfind("Process Trx Record : ", 0) != 0) return;
            // A set, because the same text is seen on many ticks while one employee is being
            // processed.
            seen_.insert(progress.Text());
            if (seen_.size() < employees) return;
            timer_.stop();
            QTest::keyClick(&ui.ProgressWindow(), Qt::Key_Escape);
        });
        timer_.start();
    }
    const std::string& Question() const { return question_; }

private:
    NextModal answer_;
    QTimer timer_;
    std::set<std::string> seen_;
    std::string question_;
};

// The user's lines per employee, every column but the row id.
using LinesByEmployee = std::map<std::string, std::vector<std::string>>;

LinesByEmployee UserLines(db::Connection& c, const std::string& user) {
    LinesByEmployee out;
    // Ordering by EMP_NO, PRTLINE and ID gives each employee's lines the same order in every run,
    // so two runs can be compared line for line.
    auto rows = c.Query("SELECT * FROM PAYSLIP WHERE USERID=:USERID ORDER BY EMP_NO, PRTLINE, ID",
                        {db::Param::Text("USERID", user)});
    // Engines report the column name in different letter cases, so both spellings are tried.
    const int empNo = rows.ColumnIndex("EMP_NO") >= 0 ? rows.ColumnIndex("EMP_NO") : rows.ColumnIndex("emp_no");
    while (rows.Next()) {
        std::string line;
        for (int i = 0; i < rows.ColumnCount(); ++i) {
            // The row id is left out because it differs between runs of the same data.
            if (util::ToUpperAscii(rows.ColumnName(i)) == "ID") continue;
            // Each line reads like EMP_NO=...;PRTLINE=...; with every other column in query order.
            line += rows.ColumnName(i) + "=" + rows.Text(i) + ";";
        }
        out[rows.Text(empNo)].push_back(line);
    }
    return out;
}

class ScreenPreviewTest : public testing::TestWithParam<testsupport::EngineCase> {
protected:
    void MakeDemo(int employees) {
        connection_ = GetParam().Create();
        demo::DemoOptions demo;
        demo.employees = employees;
        demo.period = "202405";
        demo::GenerateDemo(*connection_, demo);
        dir_ = testsupport::MakeTempDir("screen-preview");
    }

    std::unique_ptr<app::PayslipRunSession> Open(ui::UserInterface& ui) {
        host::StartupOptions startup = testsupport::StartupFor(GetParam(), dir_);
        host::HostArguments arguments;
        arguments.UserId = "ADMIN";
        arguments.Period = 202405;
        arguments.ConnectPath = GetParam().ConnectPath();
        auto payslip = std::make_unique<app::PayslipRunSession>(arguments, startup, ui);
        // Sends the preview to a window on the screen instead of to files.
        app::UseScreenPreview(payslip->actions(), nullptr);
        return payslip;
    }

    std::unique_ptr<db::Connection> connection_;
    std::string dir_;
};

TEST_P(ScreenPreviewTest, EscInTheProgressWindowStopsTheBuildWithWholeEmployees) {
    // A large employer keeps the build running well past the Esc after 100 employees, and keeps
    // the render going while the first page shows.
    constexpr int kEmployees = 2000;
    MakeDemo(kEmployees);
    ui::QtUserInterface ui;
    auto payslip = Open(ui);

    // No: the build goes on to the end, and the preview opens on page 1 while
    // the rest still renders; closing it then ends the render at once.
    LinesByEmployee full;
    {
        EscDuringBuild esc(ui, 100, false);
        int pagesAtClose = -1;
        OnPreviewWindow preview([&](report::PreviewWindow& window) {
            // Waits for the first page before checking the window.
            if (window.PageCount() == 0) return false;
            EXPECT_EQ(window.CurrentPage(), 0);
            EXPECT_EQ(window.windowTitle(), "Preview");
            EXPECT_TRUE(window.isMaximized());
            EXPECT_EQ(window.windowModality(), Qt::ApplicationModal);
            EXPECT_TRUE(window.Rendering()) << "a long run is still rendering when its first page shows";
            window.close();
            // The close waited for the render thread: nothing renders any more.
            EXPECT_FALSE(window.Rendering());
            pagesAtClose = window.PageCount();
            return true;
        });
        ASSERT_TRUE(payslip->dialog().PreviewRun());
        EXPECT_EQ(esc.Question(), "Terminate processing ?");
        ASSERT_TRUE(preview.Done());
        EXPECT_GT(pagesAtClose, 0);
        // Closing ended the render before every employee had a page.
        EXPECT_LT(pagesAtClose, kEmployees);
        // This run answered No and kept going, so its lines are the full result that each stopped
        // employee is compared with.
        full = UserLines(*connection_, "ADMIN");
        // Every employee with results for the run: far beyond the stop point.
        EXPECT_GT(full.size(), 1000u);
    }

    // Yes: the build ends early and keeps whole employees; the preview shows them.
    {
        EscDuringBuild esc(ui, 100, true);
        QString renderError = "not shown";
        OnPreviewWindow preview([&](report::PreviewWindow& window) {
            // Waits until the render ends by itself, then reads whether it failed.
            if (window.Rendering()) return false;
            renderError = window.RenderError();
            window.close();
            return true;
        });
        ASSERT_TRUE(payslip->dialog().PreviewRun());
        EXPECT_EQ(esc.Question(), "Terminate processing ?");
        ASSERT_TRUE(preview.Done());
        EXPECT_EQ(renderError, "");
    }
    const LinesByEmployee stopped = UserLines(*connection_, "ADMIN");
    // Esc comes after the hundredth distinct employee text, so at least 99 whole employees remain,
    // and fewer than in the full run.
    EXPECT_GE(stopped.size(), 99u);
    EXPECT_LT(stopped.size(), full.size());
    for (const auto& [employee, lines] : stopped) {
        ASSERT_TRUE(full.count(employee)) << employee;
        // Each kept employee has exactly the full run's lines, so the stop never cuts an employee
        // partway.
        EXPECT_EQ(lines, full.at(employee)) << "employee " << employee << " is not complete";
    }
    // After the run the progress window is closed and its cancel flag is cleared, so a later run
    // starts clean.
    EXPECT_FALSE(ui.Progress().Visible());
    EXPECT_FALSE(ui.Progress().CancelRequested());
}

TEST_P(ScreenPreviewTest, ARenderFailureShowsInTheWindowAndEndsThePreviewNormally) {
    MakeDemo(5);
    ui::QtUserInterface ui;
    auto payslip = Open(ui);
    // The render's own tables: the build never reads them.
    connection_->Execute("DROP TABLE EMP_BKDS");

    QString error, status;
    OnPreviewWindow preview([&](report::PreviewWindow& window) {
        if (window.Rendering()) return false;
        error = window.RenderError();
        // The status label inside the window shows the same text as RenderError.
        status = window.findChild<QLabel*>("renderStatus")->text();
        window.close();
        return true;
    });
    ASSERT_TRUE(payslip->dialog().PreviewRun());
    ASSERT_TRUE(preview.Done());
    EXPECT_THAT(error.toUpper().toStdString(), testing::HasSubstr("EMP_BKDS"));
    EXPECT_EQ(status, error);
    // A failed render counts no pages.
    EXPECT_EQ(payslip->actions().lastPreview().pages, 0);
}

TEST_P(ScreenPreviewTest, WhatTheRenderTellsShowsOverThePreviewWhileItGoesOn) {
    MakeDemo(5);
    ui::QtUserInterface ui;
    auto payslip = Open(ui);
    // A relay delay that is no number: the preparation says so and goes on.
    connection_->Execute("INSERT INTO CUSTOM (ID, PROGRAM, PARAMETER_VALUE) VALUES (1, 'RELAY', :V)",
                         {db::Param::Text("V", "soon")});

    std::vector<std::string> boxes;
    bool boxOverPreview = false;
    int pages = 0;
    OnPreviewWindow preview([&](report::PreviewWindow& window) {
        // A box over the preview is answered first; returning false keeps the step running until
        // the render is over.
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            boxes.push_back(box->text().toStdString());
            // The box counts as over the preview only when its parent's top-level window is the
            // preview itself.
            boxOverPreview = box->parentWidget() != nullptr && box->parentWidget()->window() == &window;
            box->accept();
            return false;
        }
        // Closes only after the render has ended and at least one box has been answered.
        if (window.Rendering() || boxes.empty()) return false;
        pages = window.PageCount();
        window.close();
        return true;
    });
    ASSERT_TRUE(payslip->dialog().PreviewRun());
    ASSERT_TRUE(preview.Done());
    // The single box carries the conversion message for the non-number value, and the render still
    // went on to make pages.
    EXPECT_EQ(boxes, std::vector<std::string>{"'soon' is not a valid integer value"});
    EXPECT_TRUE(boxOverPreview);
    EXPECT_GT(pages, 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, ScreenPreviewTest, testing::ValuesIn(testsupport::AvailableEngines()),
                         testsupport::EngineName());

}  // namespace

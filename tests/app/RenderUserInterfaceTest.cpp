// The user interface a report renders with off the GUI thread.

#include "app/RenderUserInterface.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

// All calls are made from a second thread. Messages and errors are kept as notes in order,
// questions are recorded and answered no, and every input or pick gives nothing. The stop test
// given by the window is consulted on each progress step.
TEST(RenderUserInterface, KeepsWhatItIsToldAndAnswersNoOne) {
    app::RenderUserInterface ui;
    std::atomic<bool> stop{false};
    ui.SetStopTest([&stop] { return stop.load(); });

    std::thread render([&] {
        ui.ShowMessage("first");
        ui.ShowError("second");
        EXPECT_FALSE(ui.AskYesNo("Delete Pay slip?")) << "a question nobody can see changes nothing";
        EXPECT_FALSE(ui.InputBox("c", "p", "d").has_value());
        EXPECT_FALSE(ui.PickFolder("c", "/").has_value());
        EXPECT_FALSE(ui.PickFromList("c", {"A"}, {{"1"}}).has_value());
        ui.ShowProgress(10, "step");
        EXPECT_TRUE(ui.StepProgress());
        stop = true;
        EXPECT_FALSE(ui.StepProgress()) << "the window's stop ends the steps";
        ui.CloseProgress();
        EXPECT_FALSE(ui.StepProgress()) << "closing the progress does not undo the window's stop";
    });
    // Joined before the notes are read, so the thread's writes are complete and visible here.
    render.join();

    std::vector<app::RenderUserInterface::Note> notes = ui.TakeNotes();
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0].text, "first");
    EXPECT_FALSE(notes[0].error);
    EXPECT_EQ(notes[1].text, "second");
    EXPECT_TRUE(notes[1].error);
    EXPECT_TRUE(ui.TakeNotes().empty()) << "each note is shown once";
    EXPECT_EQ(ui.Questions(), std::vector<std::string>{"Delete Pay slip?"});
}

}  // namespace

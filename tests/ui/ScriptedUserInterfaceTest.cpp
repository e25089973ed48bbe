/*
 * Checks a user interface that records every text it is shown as a typed event, in call order, and
 * answers questions, inputs, folder picks and list picks from queues filled beforehand. When a
 * queue is empty it falls back to No or to a cancelled result. ProcessRows drives StepProgress the
 * way long steps do. The stop tests use it to check that a stop requested at a given step asks
 * "Terminate processing ?" only while progress is shown, and that the scripted reply either ends
 * or continues the loop. A stop answered yes stays pending until CloseProgress, so every later
 * loop ends at once.
 */
#include "ui/ScriptedUserInterface.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

using Kind = ScriptedUserInterface::EventKind;
using Event = ScriptedUserInterface::Event;

// A caller's loop as the long steps run it: one StepProgress per unit of work.
int ProcessRows(UserInterface& ui, int rows) {
    ui.ShowProgress(rows, "Processing");
    int done = 0;
    // The loop ends after rows steps or at the first false from StepProgress, and done counts only
    // steps that returned true, so a stop on the third step gives 2.
    for (int row = 0; row < rows && ui.StepProgress(); ++row) ++done;
    return done;
}

TEST(ScriptedUserInterface, RecordsEveryTextInOrder) {
    ScriptedUserInterface ui;
    ui.ShowMessage("Query return zero count!");
    ui.ShowProgress(2, "Building");
    ui.StepProgress();
    ui.CloseProgress();
    ui.ShowError("DBPATH : no such file");
    EXPECT_FALSE(ui.AskYesNo("Clear PaySlip ?"));  // nothing scripted: No
    ui.InputBox("Password", "Enter your password", "");
    ui.PickFolder("Select folder", "/tmp");
    ui.PickFromList("Query Selection", {"Code"}, {{"Q1"}});

    // CloseProgress records an event with empty text while StepProgress records none, so one
    // Progress event sits between Building and ProgressClosed; InputBox is recorded by its prompt,
    // not its caption.
    const std::vector<Event> expected = {
        {Kind::Message, "Query return zero count!"},
        {Kind::Progress, "Building"},
        {Kind::ProgressClosed, ""},
        {Kind::Error, "DBPATH : no such file"},
        {Kind::Question, "Clear PaySlip ?"},
        {Kind::Input, "Enter your password"},
        {Kind::Folder, "Select folder"},
        {Kind::PickList, "Query Selection"},
    };
    EXPECT_EQ(ui.Events(), expected);
    // Texts filters the recorded events by kind and keeps their order.
    EXPECT_EQ(ui.Texts(Kind::Message), std::vector<std::string>{"Query return zero count!"});
}

TEST(ScriptedUserInterface, AnswersFromItsQueues) {
    ScriptedUserInterface ui;
    ui.QueueAnswer(true);
    ui.QueueAnswer(false);
    ui.QueueInput("secret");
    ui.QueueInput(std::nullopt);
    ui.QueueFolder("/srv/advices");
    ui.QueuePick(1);

    EXPECT_TRUE(ui.AskYesNo("first"));
    EXPECT_FALSE(ui.AskYesNo("second"));
    // Two answers were queued, so the third question finds the queue empty and gets false.
    EXPECT_FALSE(ui.AskYesNo("third, unscripted"));
    EXPECT_EQ(ui.InputBox("c", "p", "d"), "secret");
    // A queued nullopt comes back as a cancelled input, the same result an empty queue gives on
    // the next line.
    EXPECT_EQ(ui.InputBox("c", "p", "d"), std::nullopt);
    EXPECT_EQ(ui.InputBox("c", "p", "d"), std::nullopt);  // unscripted: cancelled
    EXPECT_EQ(ui.PickFolder("c", "/tmp"), "/srv/advices");
    EXPECT_EQ(ui.PickFolder("c", "/tmp"), std::nullopt);
    EXPECT_EQ(ui.PickFromList("c", {"A"}, {{"x"}, {"y"}}), 1);
    EXPECT_EQ(ui.PickFromList("c", {"A"}, {{"x"}, {"y"}}), std::nullopt);
    // Zero here because each of the six queued replies was taken.
    EXPECT_EQ(ui.UnusedAnswers(), 0u);
}

TEST(ScriptedUserInterface, StopAnsweredYesEndsTheLoop) {
    ScriptedUserInterface ui;
    // The stop is raised when the third StepProgress runs, and yes is the reply to the stop
    // question.
    ui.RequestStopAtStep(3, true);
    EXPECT_EQ(ProcessRows(ui, 5), 2);  // the third step returns false
    EXPECT_EQ(ui.Texts(Kind::Question), std::vector<std::string>{"Terminate processing ?"});

    // Not closed: the request is still there for the next caller.
    EXPECT_EQ(ProcessRows(ui, 5), 0);

    // Closing the progress clears the pending cancel, so a fresh loop runs all five rows.
    ui.CloseProgress();
    EXPECT_FALSE(ui.Progress().CancelRequested());
    EXPECT_EQ(ProcessRows(ui, 5), 5);
}

TEST(ScriptedUserInterface, StopAnsweredNoGoesOn) {
    ScriptedUserInterface ui;
    ui.QueueAnswer(true);  // the stop question does not take queued answers
    ui.RequestStopAtStep(2, false);
    // Answered no, the stop question is asked once at step 2 and the loop runs all five rows,
    // leaving the queued true untouched.
    EXPECT_EQ(ProcessRows(ui, 5), 5);
    EXPECT_EQ(ui.Texts(Kind::Question), std::vector<std::string>{"Terminate processing ?"});
    EXPECT_EQ(ui.UnusedAnswers(), 1u);
}

TEST(ScriptedUserInterface, StopWhileHiddenIsNotAsked) {
    ScriptedUserInterface ui;
    ui.RequestStopAtStep(1, true);
    // No ShowProgress came first, so the step still counts but the stop at step 1 is never asked
    // and the step returns true.
    EXPECT_TRUE(ui.StepProgress());
    EXPECT_TRUE(ui.Texts(Kind::Question).empty());
    EXPECT_EQ(ui.StepCount(), 1);
}

TEST(ScriptedUserInterface, SecondShowOnlyChangesTheText) {
    ScriptedUserInterface ui;
    ui.ShowProgress(3, "Opening tables");
    ui.StepProgress();
    // A second ShowProgress while shown replaces the text and records another Progress event, but
    // keeps position 1 from the earlier step.
    ui.ShowProgress(3, "Building payslip lines");
    EXPECT_EQ(ui.Progress().Text(), "Building payslip lines");
    EXPECT_EQ(ui.Progress().Position(), 1);
    EXPECT_EQ(ui.Texts(Kind::Progress), (std::vector<std::string>{"Opening tables", "Building payslip lines"}));
}

}  // namespace
}  // namespace ui

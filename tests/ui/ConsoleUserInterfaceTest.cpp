/*
 * Checks the console front end built on string streams. Messages and errors go to the error stream
 * as plain lines. Questions, text prompts, folder choices and list picks read an answer only when
 * the input counts as a terminal, and --yes answers questions and prompts without reading.
 * Progress is drawn as one line rewritten with carriage returns, and only when the error stream
 * counts as a terminal. Each case builds a fresh Console, so no input or output carries over
 * between cases. The interrupt tests read the process SIGINT disposition before and after, and
 * show that a handler is installed during progress only when someone could answer, then restored
 * on CloseProgress or destruction.
 */
#include "ui/ConsoleUserInterface.h"

#include <csignal>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace ui {
namespace {

// A console on string streams; `terminalIn` and `terminalErr` say whether they
// count as terminals.
struct Console {
    // Declared before ui so the stream is already constructed when ui is built from it; an istream
    // cannot be copied, so ui must keep a reference to this very object.
    std::istringstream in;
    std::ostringstream err;
    ConsoleUserInterface ui;

    Console(bool assumeYes, bool terminalIn, const std::string& typed, bool terminalErr = false)
        : in(typed), ui(assumeYes, in, terminalIn, err, terminalErr) {}
};

using SignalHandler = void (*)(int);

// Passing a null new action makes sigaction only report the current disposition, so the check
// changes nothing.
SignalHandler CurrentInterruptHandler() {
    struct sigaction current {};
    sigaction(SIGINT, nullptr, &current);
    return current.sa_handler;
}

// Search resumes one character after each match, so overlapping matches count: "aaa" holds "aa"
// twice.
std::size_t Count(const std::string& text, const std::string& piece) {
    std::size_t count = 0;
    for (std::size_t pos = text.find(piece); pos != std::string::npos; pos = text.find(piece, pos + 1)) ++count;
    return count;
}

TEST(ConsoleUserInterface, MessagesAreExactLines) {
    Console console(false, false, "");
    console.ui.ShowMessage("Query return zero count!");
    console.ui.ShowError("DBPATH : unable to open");
    // Both kinds of text land on the same error stream, each ended by exactly one newline and with
    // no prefix.
    EXPECT_EQ(console.err.str(), "Query return zero count!\nDBPATH : unable to open\n");
}

TEST(ConsoleUserInterface, Questions) {
    struct Case {
        const char* name;
        bool assumeYes;
        bool terminalIn;
        const char* typed;
        bool expected;
        const char* shown;
    };
    // With --yes the question is printed as a full line without [y/N], and the typed "n" is never
    // read, so the answer is still yes. Without a terminal the answer is No and nothing is read.
    const Case cases[] = {
        {"--yes answers without reading", true, true, "n\n", true, "Clear PaySlip ?\n"},
        {"terminal y", false, true, "y\n", true, "Clear PaySlip ? [y/N] "},
        {"terminal YES with blanks", false, true, " YES \n", true, "Clear PaySlip ? [y/N] "},
        {"terminal empty line is No", false, true, "\n", false, "Clear PaySlip ? [y/N] "},
        {"terminal end of input is No", false, true, "", false, "Clear PaySlip ? [y/N] "},
        {"terminal other word is No", false, true, "maybe\n", false, "Clear PaySlip ? [y/N] "},
        {"no terminal answers No unread", false, false, "y\n", false, "Clear PaySlip ?\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh console per case, because a shared stream would already be consumed by the
        // previous case.
        Console console(c.assumeYes, c.terminalIn, c.typed);
        EXPECT_EQ(console.ui.AskYesNo("Clear PaySlip ?"), c.expected);
        EXPECT_EQ(console.err.str(), c.shown);
    }
}

TEST(ConsoleUserInterface, InputBoxAndFolder) {
    struct Case {
        const char* name;
        bool assumeYes;
        bool terminalIn;
        const char* typed;
        std::optional<std::string> expected;
    };
    // Both InputBox and PickFolder follow one rule set. An empty line takes the proposed value,
    // end of input or a non-terminal cancels, and --yes never reads.
    const Case cases[] = {
        {"--yes accepts the proposed value", true, true, "other\n", "proposed"},
        {"terminal typed value", false, true, "typed\n", "typed"},
        {"terminal empty line accepts the proposed value", false, true, "\n", "proposed"},
        {"terminal end of input cancels", false, true, "", std::nullopt},
        {"no terminal cancels", false, false, "typed\n", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Console input(c.assumeYes, c.terminalIn, c.typed);
        EXPECT_EQ(input.ui.InputBox("Password", "Enter password", "proposed"), c.expected);
        // A second console because the first call has already consumed the typed line.
        Console folder(c.assumeYes, c.terminalIn, c.typed);
        EXPECT_EQ(folder.ui.PickFolder("Select a folder", "proposed"), c.expected);
    }
}

TEST(ConsoleUserInterface, PickFromList) {
    struct Case {
        const char* name;
        bool assumeYes;
        bool terminalIn;
        const char* typed;
        std::optional<int> expected;
    };
    // Rows are numbered from 1 on the input, so "2" gives index 1. Zero, a number past the last
    // row, a non-number or an empty line all cancel. --yes does not help, because there is no
    // default row to pick.
    const Case cases[] = {
        {"second row", false, true, "2\n", 1},
        {"row 0 cancels", false, true, "0\n", std::nullopt},
        {"past the last row cancels", false, true, "3\n", std::nullopt},
        {"not a number cancels", false, true, "x\n", std::nullopt},
        {"empty line cancels", false, true, "\n", std::nullopt},
        {"no terminal cancels even with --yes", true, false, "1\n", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Console console(c.assumeYes, c.terminalIn, c.typed);
        EXPECT_EQ(console.ui.PickFromList("Query Selection", {"Code", "Description"}, {{"Q1", "Staff"}, {"Q2", "All"}}),
                  c.expected);
    }
}

TEST(ConsoleUserInterface, NoProgressOutputWithoutATerminal) {
    // Without a terminal on the error stream no progress text is written, yet a step still reports
    // that work may go on.
    Console console(false, false, "", false);
    console.ui.ShowProgress(3, "Building");
    EXPECT_TRUE(console.ui.StepProgress());
    console.ui.CloseProgress();
    EXPECT_EQ(console.err.str(), "");
}

TEST(ConsoleUserInterface, ProgressLineOnATerminal) {
    Console console(false, false, "", true);
    console.ui.ShowProgress(2, "Building");
    console.ui.StepProgress();
    console.ui.StepProgress();
    const std::string drawn = console.err.str();
    EXPECT_NE(drawn.find("\rBuilding"), std::string::npos);
    EXPECT_NE(drawn.find("100%"), std::string::npos);
    EXPECT_EQ(drawn.find('\n'), std::string::npos);  // one updating line

    console.ui.ShowMessage("Done");
    // The message clears the progress line with ESC [K, prints itself with a newline, then returns
    // to the line start so the bar can be redrawn below it.
    EXPECT_NE(console.err.str().find("\r\x1b[KDone\n\r"), std::string::npos);  // message on its own line
    console.ui.CloseProgress();
    EXPECT_TRUE(console.err.str().ends_with("\r\x1b[K"));
}

TEST(ConsoleUserInterface, ProgressRedrawsOnlyWhenThePercentageMoves) {
    Console console(false, false, "", true);
    console.ui.ShowProgress(100000, "Generating");
    for (int i = 0; i < 100000; ++i) console.ui.StepProgress();
    // With 100000 steps, one draw at 0% plus one redraw per percent comes to 101 carriage returns.
    // The bound of 102 fails clearly if every step redrew.
    EXPECT_LE(Count(console.err.str(), "\r"), 102u);  // first draw plus one per percent
}

TEST(ConsoleUserInterface, InterruptAsksTheStopQuestion) {
    struct Case {
        const char* name;
        bool assumeYes;
        const char* typed;
        bool goesOn;
        const char* shown;
    };
    const Case cases[] = {
        {"answered y on the terminal", false, "y\n", false, "Terminate processing ? [y/N] "},
        {"answered n on the terminal", false, "n\n", true, "Terminate processing ? [y/N] "},
        {"answered by --yes", true, "", false, "Terminate processing ?\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SignalHandler before = CurrentInterruptHandler();
        {
            // terminalIn is the opposite of assumeYes, so the --yes case has no terminal and its
            // empty input is never read.
            Console console(c.assumeYes, !c.assumeYes, c.typed);
            console.ui.ShowProgress(5, "Generating");
            // Without a handler in place the raise below would take SIGINT's default action and
            // end the whole test process.
            ASSERT_NE(CurrentInterruptHandler(), before) << "Ctrl-C would end the test run";
            // raise delivers the signal to this thread before returning. The stop question is in
            // the error stream once the next StepProgress has returned, and that step returns
            // false when the answer is yes.
            std::raise(SIGINT);
            EXPECT_EQ(console.ui.StepProgress(), c.goesOn);
            EXPECT_EQ(console.err.str(), c.shown);

            console.ui.CloseProgress();
            EXPECT_EQ(CurrentInterruptHandler(), before);
            console.ui.ShowProgress(5, "next display");
            // CloseProgress cleared the earlier request, so the new display steps on normally.
            EXPECT_TRUE(console.ui.StepProgress());  // no interrupt pending, request cleared
        }
        EXPECT_EQ(CurrentInterruptHandler(), before);  // released when the console goes
    }
}

// With neither --yes nor terminal input no one can answer the stop question, so no handler is
// installed and Ctrl-C keeps its usual effect.
TEST(ConsoleUserInterface, InterruptKeepsItsEffectWhenNoOneCouldAnswerYes) {
    const SignalHandler before = CurrentInterruptHandler();
    Console console(false, false, "");
    console.ui.ShowProgress(5, "Generating");
    EXPECT_EQ(CurrentInterruptHandler(), before);
    console.ui.CloseProgress();
}

}  // namespace
}  // namespace ui

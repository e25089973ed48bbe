/*
 * Exercises the progress model apart from any display. Show, Step, Close and RequestStop drive
 * position, range, visibility and a cancel flag, and the stop question goes through an Ask
 * callback so tests answer it without a user. The range is set by the first Show and changes only
 * on a Show that follows Close. Position carries over but is clamped to the new range, and steps
 * saturate at its end while still returning true. A yes to the stop question lasts across further
 * Shows until Close, a later No does not withdraw it, and a hidden display ignores stop requests.
 */
#include "ui/ProgressState.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace ui {
namespace {

// Answers the stop question and remembers what was asked.
struct StopAnswer {
    bool yes;
    std::vector<std::string> asked;

    // The callback captures this, so the StopAnswer must outlive every use of it. Each call
    // records the question and returns the fixed answer.
    ProgressState::Ask Ask() {
        return [this](const std::string& question) {
            asked.push_back(question);
            return yes;
        };
    }
};

TEST(ProgressState, HiddenUntilShown) {
    ProgressState progress;
    EXPECT_FALSE(progress.Visible());
    EXPECT_FALSE(progress.CancelRequested());
    EXPECT_EQ(progress.Position(), 0);

    progress.Show(3, "Building payslip lines");
    EXPECT_TRUE(progress.Visible());
    // The title is fixed and does not follow the text passed to Show.
    EXPECT_EQ(progress.Title(), "Progress Bar");
    EXPECT_EQ(progress.Text(), "Building payslip lines");
    EXPECT_EQ(progress.Maximum(), 3);
    // Maximum is the latest requested value and RangeMaximum the range actually in use; they match
    // only on a first display.
    EXPECT_EQ(progress.RangeMaximum(), 3);
    EXPECT_EQ(progress.StepSize(), 1);
    EXPECT_EQ(progress.Position(), 0);
}

TEST(ProgressState, ShowWhileVisibleChangesOnlyTextAndMaximum) {
    ProgressState progress;
    progress.Show(3, "first");
    progress.Step();
    progress.Show(3, "second");
    EXPECT_EQ(progress.Text(), "second");
    EXPECT_EQ(progress.Position(), 1);
    EXPECT_EQ(progress.RangeMaximum(), 3);

    progress.Show(10, "third");
    EXPECT_EQ(progress.Maximum(), 10);
    EXPECT_EQ(progress.RangeMaximum(), 3);  // the range waits for the next display
}

TEST(ProgressState, PositionCarriesOverLimitedToTheNewRange) {
    struct Case {
        const char* name;
        int nextMaximum;
        int expectedPosition;
    };
    // Four steps on a range of 5 leave position 4. A reopened range of 10 keeps 4, a range of 2
    // clamps it to 2, and a range of 0 gives 0.
    const Case cases[] = {
        {"wider range keeps the position", 10, 4},
        {"narrower range limits it", 2, 2},
        {"empty range", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgressState progress;
        progress.Show(5, "first");
        for (int i = 0; i < 4; ++i) progress.Step();
        progress.Close();
        progress.Show(c.nextMaximum, "second");
        EXPECT_EQ(progress.RangeMaximum(), c.nextMaximum);
        EXPECT_EQ(progress.Position(), c.expectedPosition);
    }
}

TEST(ProgressState, StepsStopAtTheEndOfTheRange) {
    ProgressState progress;
    progress.Show(2, "rows");
    EXPECT_TRUE(progress.Step());
    EXPECT_TRUE(progress.Step());
    // A step past the end is still reported as success; only the position stops at 2.
    EXPECT_TRUE(progress.Step());
    EXPECT_EQ(progress.Position(), 2);
}

TEST(ProgressState, StopAnsweredYesEndsTheLoopUntilClosed) {
    ProgressState progress;
    StopAnswer answer{true, {}};
    progress.Show(5, "Generating");
    EXPECT_TRUE(progress.Step());
    progress.RequestStop(answer.Ask());
    EXPECT_EQ(answer.asked, std::vector<std::string>{"Terminate processing ?"});
    EXPECT_TRUE(progress.CancelRequested());
    // Once stop is confirmed, every further step returns false, not just the first.
    EXPECT_FALSE(progress.Step());
    EXPECT_FALSE(progress.Step());

    // Close is what clears the request; the next display starts unstopped.
    progress.Close();
    EXPECT_FALSE(progress.CancelRequested());
    progress.Show(5, "next display");
    EXPECT_TRUE(progress.Step());
}

TEST(ProgressState, StopAnsweredNoGoesOn) {
    ProgressState progress;
    StopAnswer answer{false, {}};
    progress.Show(5, "Generating");
    progress.RequestStop(answer.Ask());
    EXPECT_EQ(answer.asked.size(), 1u);
    EXPECT_FALSE(progress.CancelRequested());
    EXPECT_TRUE(progress.Step());
}

TEST(ProgressState, NoAfterYesLeavesTheRequest) {
    ProgressState progress;
    StopAnswer yes{true, {}};
    StopAnswer no{false, {}};
    progress.Show(5, "Generating");
    progress.RequestStop(yes.Ask());
    // The second question is answered No, yet the earlier Yes stands.
    progress.RequestStop(no.Ask());
    EXPECT_TRUE(progress.CancelRequested());
}

TEST(ProgressState, RequestSurvivesForTheNextCallerWithoutClose) {
    ProgressState progress;
    StopAnswer answer{true, {}};
    progress.Show(5, "first caller");
    progress.RequestStop(answer.Ask());
    // Show while visible keeps the flag, so a second caller that reuses the display without Close
    // stops at its first step.
    progress.Show(8, "second caller");
    EXPECT_FALSE(progress.Step());
}

TEST(ProgressState, HiddenWindowIgnoresTheStopKey) {
    ProgressState progress;
    StopAnswer answer{true, {}};
    // Nothing is shown yet, so the callback is never called and no request is recorded.
    progress.RequestStop(answer.Ask());
    EXPECT_TRUE(answer.asked.empty());
    EXPECT_FALSE(progress.CancelRequested());
}

}  // namespace
}  // namespace ui

/*
 * Tests BackgroundSink, which accepts page-sink calls and replays them on a wrapped PageSink on
 * its own worker thread. The tests check that calls arrive in order, that the wrapped sink is used
 * and destroyed only on that worker, that the wrapped sink's failure reaches the caller, and that
 * dropping without Finish never finishes it. They also check that a PDF rendered through it
 * matches one from the file sink used alone.
 */
#include "report/engine/BackgroundSink.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <stdexcept>
#include <thread>

#include "ReportFixture.h"
#include "report/engine/FileSink.h"
#include "report/engine/Renderer.h"
#include "support/Shell.h"

namespace {

using namespace report;

// Records what reaches it, on which thread, and fails on request.
class RecordingSink : public PageSink {
public:
    // The Log outlives the sink so that it can be checked after destruction. usedOn holds the
    // thread of the latest call.
    struct Log {
        std::vector<std::string> calls;
        std::thread::id usedOn, destroyedOn;
        bool finished = false;
    };
    RecordingSink(Log& log, int failAtPage) : log_(log), failAtPage_(failAtPage) {}
    ~RecordingSink() override { log_.destroyedOn = std::this_thread::get_id(); }
    void BeginGroup(const std::string& key, int n) override { Note("begin " + key + " " + std::to_string(n)); }
    void AddPage(const Page& page) override {
        // A failAtPage of 0 never fails, because the counter is at least 1 after the increment.
        if (++pages_ == failAtPage_) throw std::runtime_error("disk full");
        Note("page " + std::to_string(page.number));
    }
    void EndGroup(const std::string& key) override { Note("end " + key); }
    void Finish() override {
        Note("finish");
        log_.finished = true;
    }

private:
    void Note(std::string call) {
        log_.usedOn = std::this_thread::get_id();
        log_.calls.push_back(std::move(call));
    }
    Log& log_;
    int failAtPage_;
    int pages_ = 0;
};

Page Numbered(int n) {
    Page page;
    page.number = n;
    return page;
}

TEST(BackgroundSink, PassesEverythingInOrderAndUsesTheSinkOnItsOwnThreadOnly) {
    RecordingSink::Log log;
    {
        BackgroundSink sink(std::make_unique<RecordingSink>(log, 0));
        for (int g = 1; g <= 20; ++g) {
            sink.BeginGroup("E" + std::to_string(g), g);
            sink.AddPage(Numbered(g));
            sink.EndGroup("E" + std::to_string(g));
        }
        sink.Finish();
    }
    // 20 groups of begin, page and end plus finish make 61 calls. Group g begins at index 3(g-1),
    // so page 20 lands at 58 and finish at 60.
    ASSERT_EQ(log.calls.size(), 61u);
    EXPECT_EQ(log.calls[0], "begin E1 1");
    EXPECT_EQ(log.calls[58], "page 20");
    EXPECT_EQ(log.calls[60], "finish");
    EXPECT_NE(log.usedOn, std::this_thread::get_id());
    EXPECT_EQ(log.destroyedOn, log.usedOn);
}

TEST(BackgroundSink, AFailureOfTheSinkReachesTheRender) {
    RecordingSink::Log log;
    BackgroundSink sink(std::make_unique<RecordingSink>(log, 3));
    auto render = [&] {
        for (int n = 1; n <= 100; ++n) sink.AddPage(Numbered(n));
        sink.Finish();
    };
    // The third page throws on the worker. The error must surface from some later call on this
    // thread, before the wrapped sink's Finish runs.
    EXPECT_THROW(render(), std::runtime_error);
    EXPECT_FALSE(log.finished);
    // The failure stays stored, so every later call throws it again.
    EXPECT_THROW(sink.Finish(), std::runtime_error) << "asked again, the failure stays";
}

TEST(BackgroundSink, DroppedWithoutFinishLeavesTheSinkUnfinished) {
    RecordingSink::Log log;
    {
        BackgroundSink sink(std::make_unique<RecordingSink>(log, 0));
        for (int n = 1; n <= 5; ++n) sink.AddPage(Numbered(n));
    }
    EXPECT_FALSE(log.finished);
    // Even unfinished, the wrapped sink is destroyed on the worker, not on the test thread.
    EXPECT_NE(log.destroyedOn, std::this_thread::get_id());
}

// Qt's font engines belong to the thread that drew: a PDF drawn in the
// background and finished there must come out whole.
TEST(BackgroundSink, WritesTheSamePdfAsTheSinkAlone) {
    QTemporaryDir dir;
    auto layout = reporttest::MakeLayout();
    std::vector<reporttest::TestRow> rows;
    for (int e = 0; e < 40; ++e) rows.push_back({"E" + std::to_string(100 + e), "BASIC PAY", 1000.0 + e, 0});
    // Returns Renderer::Run's result, which must be 40 with either sink. The background variant
    // destroys its sink before returning.
    auto render = [&](const std::string& path, bool background) {
        auto source = reporttest::MakeRows(rows);
        auto file = std::make_unique<FileSink>(path, "");
        if (!background) return Renderer(layout).Run(source, *file);
        BackgroundSink sink(std::move(file));
        return Renderer(layout).Run(source, sink);
    };
    const std::string alone = dir.filePath("alone.pdf").toStdString();
    const std::string background = dir.filePath("background.pdf").toStdString();
    EXPECT_EQ(render(alone, false), 40);
    EXPECT_EQ(render(background, true), 40);
    EXPECT_EQ(testsupport::PdfPageCount(background), "40");
    const std::string text = testsupport::Shell("pdftotext -layout '" + background + "' -");
    EXPECT_EQ(text, testsupport::Shell("pdftotext -layout '" + alone + "' -"));
    EXPECT_NE(text.find("Name of E139"), std::string::npos);
}

}  // namespace

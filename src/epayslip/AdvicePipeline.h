#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "report/engine/Page.h"

namespace epayslip {

// One employee's laid-out pages and how its document is to be finished.
struct AdviceJob {
    std::string empNo;
    std::vector<report::Page> pages;
    bool protect = false;
    std::string userPassword;   // secret
    std::string ownerPassword;  // secret
};

// The finished document, or what went wrong with it, and where the worker's
// time went (seconds of the worker's CPU; an advice painted in a batch has
// its share of the batch).
struct AdviceOutcome {
    std::string pdf;
    std::string error;  // empty when the document passed its check
    double paintSeconds = 0;
    double protectSeconds = 0;
    double checkSeconds = 0;
};

// Paints, protects and checks pay advices on worker threads while the caller
// lays out the next employees. A worker takes several waiting jobs at once and
// paints them as one batch (AdvicePainter). Outcomes come back in the order
// the jobs went in; at most `capacity` jobs are held at once, so memory stays
// flat however many employees a run has. The page model of a job must not share anything
// mutable with the caller (pages hold their images as shared const data).
class AdvicePipeline {
public:
    // Runs on the worker before the check; may replace the document. Tests
    // use it to hand the check a damaged document.
    using Finisher = std::function<void(const std::string& empNo, std::string& pdf)>;

    // threads 0: one per core; capacity 0: room for two batches a worker.
    explicit AdvicePipeline(int threads = 0, int capacity = 0, Finisher afterPaint = {});
    ~AdvicePipeline();
    AdvicePipeline(const AdvicePipeline&) = delete;
    AdvicePipeline& operator=(const AdvicePipeline&) = delete;

    // Whether Submit would exceed the capacity; take the oldest outcome first.
    bool Full() const;
    bool Empty() const;
    void Submit(AdviceJob job);
    // Whether the oldest job is finished, so that TakeOldest returns at once.
    bool OldestReady() const;
    // Waits for the oldest job and hands it back with its outcome.
    std::pair<AdviceJob, AdviceOutcome> TakeOldest();

    // The document of one job, painted alone, on the calling thread.
    static AdviceOutcome Finish(const AdviceJob& job, const Finisher& afterPaint = {});

private:
    struct Slot {
        AdviceJob job;
        AdviceOutcome outcome;
        bool started = false;
        bool done = false;
    };
    void Work();
    // Protects and checks a painted document.
    static AdviceOutcome FinishPainted(const AdviceJob& job, std::string pdf, std::string paintError,
                                       double paintSeconds, const Finisher& afterPaint);

    Finisher afterPaint_;
    std::size_t threads_;
    std::size_t capacity_;
    mutable std::mutex mutex_;
    std::condition_variable workAvailable_;
    std::condition_variable slotDone_;
    std::deque<std::shared_ptr<Slot>> slots_;  // oldest first
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace epayslip

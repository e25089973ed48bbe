#include "epayslip/AdvicePipeline.h"

#include <time.h>

#include <algorithm>
#include <exception>

#include "epayslip/AdvicePainter.h"
#include "epayslip/AdviceProtection.h"

namespace epayslip {
namespace {

// Advices painted into one PDF at most: the writer's set-up and its fonts
// cost about as much as a dozen pages, so a batch this size pays them on
// little more than the pages themselves.
constexpr std::size_t kBatchAdvices = 32;

// The worker's own CPU time: the machine may be shared, and the stages are
// about the work an advice costs, not the time it waited for a core.
double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct Painted {
    std::string pdf;
    std::string error;
    double seconds = 0;
};

Painted PaintAlone(const AdviceJob& job) {
    Painted painted;
    const double start = ThreadSeconds();
    try {
        painted.pdf = PaintAdvice(job.pages);
    } catch (const std::exception& e) {
        painted.error = e.what();
    }
    painted.seconds = ThreadSeconds() - start;
    return painted;
}

// The documents of consecutive jobs: those that can share a PDF writer are
// painted as one batch, the others (and all of them, should the batch fail)
// one by one.
std::vector<Painted> PaintAll(const std::vector<const AdviceJob*>& jobs) {
    std::vector<Painted> painted(jobs.size());
    std::vector<bool> done(jobs.size(), false);
    std::vector<std::size_t> batch;
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        if (jobs[i]->pages.empty()) done[i] = true;  // nothing to make
        else if (PaintableInBatch(jobs[i]->pages)) batch.push_back(i);
    }
    if (batch.size() >= 2) {
        std::vector<const std::vector<report::Page>*> advices;
        for (std::size_t i : batch) advices.push_back(&jobs[i]->pages);
        const double start = ThreadSeconds();
        try {
            std::vector<std::string> documents = PaintAdviceBatch(advices);
            const double each = (ThreadSeconds() - start) / static_cast<double>(batch.size());
            for (std::size_t k = 0; k < batch.size(); ++k) {
                painted[batch[k]].pdf = std::move(documents[k]);
                painted[batch[k]].seconds = each;
                done[batch[k]] = true;
            }
        } catch (const std::exception&) {
            // Painted one by one below, where an error is the employee's own.
        }
    }
    for (std::size_t i = 0; i < jobs.size(); ++i)
        if (!done[i]) painted[i] = PaintAlone(*jobs[i]);
    return painted;
}

}  // namespace

AdviceOutcome AdvicePipeline::Finish(const AdviceJob& job, const Finisher& afterPaint) {
    if (job.pages.empty()) return {};
    Painted painted = PaintAlone(job);
    return FinishPainted(job, std::move(painted.pdf), std::move(painted.error), painted.seconds, afterPaint);
}

AdviceOutcome AdvicePipeline::FinishPainted(const AdviceJob& job, std::string pdf, std::string paintError,
                                            double paintSeconds, const Finisher& afterPaint) {
    AdviceOutcome outcome;
    if (job.pages.empty()) return outcome;  // nothing to make
    outcome.paintSeconds = paintSeconds;
    if (!paintError.empty()) {
        outcome.error = std::move(paintError);
        return outcome;
    }
    try {
        outcome.pdf = std::move(pdf);
        double start = ThreadSeconds();
        ProtectedPdf protectedPdf;
        if (job.protect) {
            protectedPdf = ProtectPdf(outcome.pdf, job.userPassword, job.ownerPassword);
            outcome.pdf = std::move(protectedPdf.pdf);
            outcome.protectSeconds = ThreadSeconds() - start;
        }
        if (afterPaint) afterPaint(job.empNo, outcome.pdf);
        start = ThreadSeconds();
        if (job.protect)
            CheckAdvice(outcome.pdf, job.userPassword, protectedPdf.fileKey, static_cast<int>(job.pages.size()));
        else
            CheckAdvice(outcome.pdf, std::string(), false, static_cast<int>(job.pages.size()));
        outcome.checkSeconds = ThreadSeconds() - start;
    } catch (const std::exception& e) {
        outcome.pdf.clear();
        outcome.error = e.what();
    }
    return outcome;
}

AdvicePipeline::AdvicePipeline(int threads, int capacity, Finisher afterPaint) : afterPaint_(std::move(afterPaint)) {
    if (threads <= 0) threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    threads_ = static_cast<std::size_t>(threads);
    // Enough queued work that every worker finds a whole batch while the
    // caller lays out the next employees, few enough that memory does not
    // grow with the run.
    capacity_ = capacity > 0 ? static_cast<std::size_t>(capacity) : 2 * kBatchAdvices * threads_;
    workers_.reserve(static_cast<std::size_t>(threads));
    for (int i = 0; i < threads; ++i) workers_.emplace_back([this] { Work(); });
}

AdvicePipeline::~AdvicePipeline() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    workAvailable_.notify_all();
    for (std::thread& worker : workers_) worker.join();
}

bool AdvicePipeline::Full() const {
    std::lock_guard lock(mutex_);
    return slots_.size() >= capacity_;
}

bool AdvicePipeline::Empty() const {
    std::lock_guard lock(mutex_);
    return slots_.empty();
}

void AdvicePipeline::Submit(AdviceJob job) {
    auto slot = std::make_shared<Slot>();
    slot->job = std::move(job);
    {
        std::lock_guard lock(mutex_);
        slots_.push_back(std::move(slot));
    }
    workAvailable_.notify_one();
}

bool AdvicePipeline::OldestReady() const {
    std::lock_guard lock(mutex_);
    return !slots_.empty() && slots_.front()->done;
}

std::pair<AdviceJob, AdviceOutcome> AdvicePipeline::TakeOldest() {
    std::unique_lock lock(mutex_);
    if (slots_.empty()) throw std::logic_error("no pay advice is in the pipeline");
    slotDone_.wait(lock, [this] { return slots_.front()->done; });
    std::shared_ptr<Slot> slot = std::move(slots_.front());
    slots_.pop_front();
    return {std::move(slot->job), std::move(slot->outcome)};
}

void AdvicePipeline::Work() {
    for (;;) {
        std::vector<std::shared_ptr<Slot>> taken;
        {
            std::unique_lock lock(mutex_);
            workAvailable_.wait(lock, [this] {
                return stopping_ || std::any_of(slots_.begin(), slots_.end(), [](const auto& s) { return !s->started; });
            });
            if (stopping_) return;
            // An even share of the waiting jobs, so that the last ones of a
            // run do not all go to one worker.
            const std::size_t waiting = static_cast<std::size_t>(
                std::count_if(slots_.begin(), slots_.end(), [](const auto& s) { return !s->started; }));
            const std::size_t share = std::clamp<std::size_t>((waiting + threads_ - 1) / threads_, 1, kBatchAdvices);
            for (const auto& s : slots_) {
                if (taken.size() == share) break;
                if (!s->started) {
                    s->started = true;
                    taken.push_back(s);
                }
            }
        }
        std::vector<const AdviceJob*> jobs;
        for (const auto& slot : taken) jobs.push_back(&slot->job);
        std::vector<Painted> painted = PaintAll(jobs);
        for (std::size_t i = 0; i < taken.size(); ++i) {
            AdviceOutcome outcome = FinishPainted(taken[i]->job, std::move(painted[i].pdf),
                                                  std::move(painted[i].error), painted[i].seconds, afterPaint_);
            {
                std::lock_guard lock(mutex_);
                taken[i]->outcome = std::move(outcome);
                taken[i]->done = true;
            }
            slotDone_.notify_all();
        }
    }
}

}  // namespace epayslip

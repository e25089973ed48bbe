#include "epayslip/AdvicePipeline.h"

#include <QBuffer>
#include <QByteArray>
#include <algorithm>
#include <chrono>
#include <exception>

#include "epayslip/AdviceProtection.h"
#include "report/engine/PdfSink.h"

namespace epayslip {
namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

std::string Paint(const std::vector<report::Page>& pages) {
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        report::PdfSink sink(buffer);
        for (const report::Page& page : pages) sink.AddPage(page);
        sink.Finish();
    }
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

}  // namespace

AdviceOutcome AdvicePipeline::Finish(const AdviceJob& job, const Finisher& afterPaint) {
    AdviceOutcome outcome;
    if (job.pages.empty()) return outcome;  // nothing to make
    try {
        auto start = Clock::now();
        outcome.pdf = Paint(job.pages);
        outcome.paintSeconds = SecondsSince(start);
        ProtectedPdf protectedPdf;
        if (job.protect) {
            start = Clock::now();
            protectedPdf = ProtectPdf(outcome.pdf, job.userPassword, job.ownerPassword);
            outcome.pdf = std::move(protectedPdf.pdf);
            outcome.protectSeconds = SecondsSince(start);
        }
        if (afterPaint) afterPaint(job.empNo, outcome.pdf);
        start = Clock::now();
        if (job.protect)
            CheckAdvice(outcome.pdf, job.userPassword, protectedPdf.fileKey, static_cast<int>(job.pages.size()));
        else
            CheckAdvice(outcome.pdf, std::string(), false, static_cast<int>(job.pages.size()));
        outcome.checkSeconds = SecondsSince(start);
    } catch (const std::exception& e) {
        outcome.pdf.clear();
        outcome.error = e.what();
    }
    return outcome;
}

AdvicePipeline::AdvicePipeline(int threads, int capacity, Finisher afterPaint) : afterPaint_(std::move(afterPaint)) {
    if (threads <= 0) threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    // Enough queued work that no worker waits while the caller lays out the
    // next employee, few enough that memory does not grow with the run.
    capacity_ = static_cast<std::size_t>(capacity > 0 ? capacity : 4 * threads);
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
        std::shared_ptr<Slot> slot;
        {
            std::unique_lock lock(mutex_);
            workAvailable_.wait(lock, [this] {
                return stopping_ || std::any_of(slots_.begin(), slots_.end(), [](const auto& s) { return !s->started; });
            });
            if (stopping_) return;
            for (const auto& s : slots_) {
                if (!s->started) {
                    s->started = true;
                    slot = s;
                    break;
                }
            }
        }
        AdviceOutcome outcome = Finish(slot->job, afterPaint_);
        {
            std::lock_guard lock(mutex_);
            slot->outcome = std::move(outcome);
            slot->done = true;
        }
        slotDone_.notify_all();
    }
}

}  // namespace epayslip

/*
 * Runs the inner sink's calls on one worker thread through a task queue. One mutex and one
 * condition variable are shared by both sides. BeginGroup, AddPage and EndGroup wrap their call in
 * a task and push it, blocking while eight tasks already wait; the worker pops and runs them in
 * order. A failing task stores its exception and empties the queue, and Push or Finish rethrows
 * it. Finish stops with draining and finishing, the destructor with dropping; either way the
 * thread is joined.
 */
#include "report/engine/BackgroundSink.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace report {

struct BackgroundSink::Impl {
    // Push blocks once eight tasks are waiting.
    static constexpr std::size_t kWaiting = 8;

    std::unique_ptr<PageSink> inner;
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::function<void(PageSink&)>> work;
    bool closing = false;  // no more work comes
    bool abandon = false;  // drop what waits
    bool finishing = false;  // the inner sink is finished after the last page
    // The first exception from the inner sink. It is set on the worker, read by Push under the
    // lock, and read by Finish after the join.
    std::exception_ptr failure;
    std::thread thread;

    explicit Impl(std::unique_ptr<PageSink> sink) : inner(std::move(sink)) {
        // The thread starts last, once inner and the queue exist.
        thread = std::thread([this] { Drain(); });
    }

    void Drain() {
        Run();
        // Font engines belong to the thread that drew with them, and go when
        // it ends: the sink is finished and let go here, never elsewhere.
        try {
            bool finish = false;
            {
                std::lock_guard lock(mutex);
                // The sink is finished only when Stop asked for it and nothing was dropped or
                // failed.
                finish = finishing && !abandon && !failure;
            }
            if (finish) inner->Finish();
        } catch (...) {
            std::lock_guard lock(mutex);
            failure = std::current_exception();
        }
        // Released here, so the inner sink is destroyed on the worker even after a failure.
        inner.reset();
    }

    void Run() {
        for (;;) {
            std::function<void(PageSink&)> next;
            {
                std::unique_lock lock(mutex);
                // Wakes on new work, closing or abandoning. After closing it keeps taking tasks
                // until the queue is empty, so Finish draws every page already pushed.
                changed.wait(lock, [&] { return abandon || closing || !work.empty(); });
                if (abandon || failure || work.empty()) return;
                next = std::move(work.front());
                work.pop_front();
            }
            // Room was made, so a Push waiting for it can go on.
            changed.notify_all();
            try {
                next(*inner);
            } catch (...) {
                std::lock_guard lock(mutex);
                failure = std::current_exception();
                // Waiting tasks are dropped and waiters woken, so a blocked Push sees the failure
                // and rethrows it.
                work.clear();
                changed.notify_all();
                return;
            }
        }
    }

    void Push(std::function<void(PageSink&)> task) {
        std::unique_lock lock(mutex);
        // Waits for room or a failure; on a failure the caller gets the exception and nothing is
        // queued.
        changed.wait(lock, [&] { return failure || work.size() < kWaiting; });
        if (failure) std::rethrow_exception(failure);
        work.push_back(std::move(task));
        lock.unlock();
        changed.notify_all();
    }

    void Stop(bool drop) {
        {
            std::lock_guard lock(mutex);
            closing = true;
            abandon = abandon || drop;
            // A drop request wins over an earlier finish request: once abandoning, the sink is
            // never finished.
            finishing = finishing || !drop;
        }
        changed.notify_all();
        if (thread.joinable()) thread.join();
    }
};

BackgroundSink::BackgroundSink(std::unique_ptr<PageSink> inner) : impl_(std::make_unique<Impl>(std::move(inner))) {}

// After Finish the thread is already joined and this only sets flags; without Finish it drops what
// is still waiting.
BackgroundSink::~BackgroundSink() { impl_->Stop(true); }

void BackgroundSink::BeginGroup(const std::string& key, int groupNumber) {
    impl_->Push([key, groupNumber](PageSink& sink) { sink.BeginGroup(key, groupNumber); });
}

void BackgroundSink::AddPage(const Page& page) {
    // The lambda captures the page by value, so the worker never depends on the caller's page
    // still existing.
    impl_->Push([page](PageSink& sink) { sink.AddPage(page); });
}

void BackgroundSink::EndGroup(const std::string& key) {
    impl_->Push([key](PageSink& sink) { sink.EndGroup(key); });
}

void BackgroundSink::Finish() {
    impl_->Stop(false);
    // Read without the lock, since the worker has been joined and nothing writes it any more.
    if (impl_->failure) std::rethrow_exception(impl_->failure);
}

}  // namespace report

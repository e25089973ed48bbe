#pragma once

#include <memory>

#include "report/engine/PageSink.h"

namespace report {

// Hands finished pages to another sink on a thread of its own, so that laying
// out the next pages (and reading their rows) overlaps with drawing and
// compressing the last ones. At most a few pages wait, so memory stays flat.
//
// The inner sink is used, finished and destroyed on that thread only (Qt's
// font engines live with the thread that drew). A failure of the inner sink
// is thrown from the next call after it, at the latest from Finish. Destroyed
// without Finish (a stopped or failed render), it drops the pages still
// waiting and destroys the inner sink unfinished, as it would have been left.
class BackgroundSink : public PageSink {
public:
    explicit BackgroundSink(std::unique_ptr<PageSink> inner);
    ~BackgroundSink() override;
    BackgroundSink(const BackgroundSink&) = delete;
    BackgroundSink& operator=(const BackgroundSink&) = delete;

    void BeginGroup(const std::string& key, int groupNumber) override;
    void AddPage(const Page& page) override;
    void EndGroup(const std::string& key) override;
    void Finish() override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace report

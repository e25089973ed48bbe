#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "report/engine/PageSink.h"
#include "report/engine/RowSource.h"

class QImage;

namespace report {

// Thrown into a render (from AddPage or a StoppableRowSource) once the
// reader asked the store to stop; the render thread catches it and ends.
class RenderStopped : public std::runtime_error {
public:
    RenderStopped() : std::runtime_error("render stopped") {}
};

// The pages of a report while it is still being rendered: a render thread
// adds pages as a PageSink while one reader thread (the preview's GUI) reads
// them as a PageProvider and sees the count grow.
//
// Finished pages are kept compressed in an anonymous temporary file, so the
// store's memory is a few dozen bytes per page (its place in the file and its
// size) plus the distinct images of the report and a handful of decoded pages
// the reader looked at last; a page costs about a kilobyte of disk (see
// StoredBytes). Images are shared, not copied: a background printed on every
// page is kept once.
//
// PageAt's reference stays valid until the reader's next call of PageAt or
// DecodePage; PageAt, PageSize and DecodePage are for the one reader thread.
class GrowingPageStore : public PageSink, public PageProvider {
public:
    // Throws std::runtime_error when no temporary file can be made.
    GrowingPageStore();
    ~GrowingPageStore() override;

    // Render thread. AddPage throws RenderStopped after RequestStop.
    void AddPage(const Page& page) override;
    void Finish() override;
    // Called on the render thread after a page is stored and after Finish;
    // set it before the render starts.
    void SetChangeCallback(std::function<void()> changed) { changed_ = std::move(changed); }

    // Reader thread.
    int PageCount() const override;
    const Page& PageAt(int index) const override;
    PageSizeMm PageSize(int index) const override;
    // A copy that does not disturb PageAt's cache: searches through many pages.
    Page DecodePage(int index) const;
    bool Finished() const { return finished_.load(); }
    // Compressed bytes written so far.
    std::int64_t StoredBytes() const;

    // Any thread: the render ends at its next page or row.
    void RequestStop() { stop_.store(true); }
    bool StopRequested() const { return stop_.load(); }

private:
    struct Entry {
        std::int64_t offset;
        std::uint32_t size;
        float width;
        float height;
    };
    int ImageIndex(const std::shared_ptr<const QImage>& image);

    struct File;
    std::unique_ptr<File> file_;
    mutable std::mutex mutex_;  // entries_, images_, written_
    std::vector<Entry> entries_;
    std::vector<std::shared_ptr<const QImage>> images_;
    std::int64_t written_ = 0;
    std::atomic<bool> finished_{false};
    std::atomic<bool> stop_{false};
    std::function<void()> changed_;

    static constexpr std::size_t kCachedPages = 8;
    mutable std::list<std::pair<int, Page>> cache_;  // most recent first
};

// Passes rows through until the store is asked to stop, then throws
// RenderStopped: a long first pass (counting pages) ends as soon as the
// pages would.
class StoppableRowSource : public RowSource {
public:
    StoppableRowSource(RowSource& rows, const GrowingPageStore& store) : rows_(rows), store_(store) {}

    std::shared_ptr<const ColumnSet> Columns() const override { return rows_.Columns(); }
    bool Next(RowView& row) override;
    void Rewind() override { rows_.Rewind(); }

private:
    RowSource& rows_;
    const GrowingPageStore& store_;
};

}  // namespace report

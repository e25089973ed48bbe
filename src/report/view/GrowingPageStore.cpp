/*
 * Keeps rendered report pages compressed in an unlinked temporary file while a render thread is
 * still adding them, and decodes them on demand for one reader. AddPage serialises a page with
 * QDataStream, compresses it and writes it at the file's end with pwrite. Only after that does it
 * append the page's offset, size and page size to the entry table under the mutex. DecodePage
 * reads an entry's bytes back with pread and parses them in the same field order. Images never go
 * into the file: each distinct one is kept once in a shared list and pages store its index. PageAt
 * adds a small most-recent-first cache of decoded pages.
 */
#include "report/view/GrowingPageStore.h"

#include <unistd.h>

#include <QByteArray>
#include <QDataStream>
#include <QIODevice>
#include <QImage>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace report {
namespace {

// Fast compression: a page's runs repeat fonts and ids, so even the lightest
// level keeps most of the gain at a fraction of the time.
constexpr int kCompression = 1;

// fromRawData wraps the string's bytes without copying them; QDataStream writes them with a length
// prefix, which GetString reads back.
void Put(QDataStream& out, const std::string& text) {
    out << QByteArray::fromRawData(text.data(), static_cast<qsizetype>(text.size()));
}

std::string GetString(QDataStream& in) {
    QByteArray bytes;
    in >> bytes;
    return bytes.toStdString();
}

// Each Put and its Get must keep the same field order, because DecodePage reads exactly what
// AddPage wrote.
void Put(QDataStream& out, const Rect& box) { out << box.left << box.top << box.width << box.height; }

Rect GetRect(QDataStream& in) {
    Rect box;
    in >> box.left >> box.top >> box.width >> box.height;
    return box;
}

void Put(QDataStream& out, const FontDef& font) {
    Put(out, font.family);
    out << font.size << font.bold << font.italic << font.underline;
}

FontDef GetFont(QDataStream& in) {
    FontDef font;
    font.family = GetString(in);
    in >> font.size >> font.bold >> font.italic >> font.underline;
    return font;
}

}  // namespace

// Owns the FILE so the store's destruction closes it. pread and pwrite take explicit offsets and
// leave the file position alone, so reader and writer never disturb each other's position.
struct GrowingPageStore::File {
    std::FILE* handle = nullptr;
    ~File() {
        if (handle) std::fclose(handle);
    }
    int Descriptor() const { return fileno(handle); }
};

GrowingPageStore::GrowingPageStore() : file_(std::make_unique<File>()) {
    // tmpfile() is already unlinked: nothing is left behind, even on a crash.
    file_->handle = std::tmpfile();
    if (!file_->handle) throw std::runtime_error(std::string("cannot make a temporary file: ") + std::strerror(errno));
}

GrowingPageStore::~GrowingPageStore() = default;

// Returns -1 for no image. Otherwise it returns the position of an image that matches by pointer
// or by QImage cache key, and appends the image when none matches. A background used on every page
// is therefore stored once and written as the same index. The lock is needed because DecodePage
// reads images_ on the reader thread while this method grows it.
int GrowingPageStore::ImageIndex(const std::shared_ptr<const QImage>& image) {
    if (!image) return -1;
    std::lock_guard lock(mutex_);
    for (std::size_t i = 0; i < images_.size(); ++i) {
        if (images_[i] == image || images_[i]->cacheKey() == image->cacheKey()) return static_cast<int>(i);
    }
    images_.push_back(image);
    return static_cast<int>(images_.size() - 1);
}

void GrowingPageStore::AddPage(const Page& page) {
    // Checked before any work, so a stopped render ends at its next page without writing it.
    if (stop_.load()) throw RenderStopped();
    QByteArray raw;
    {
        QDataStream out(&raw, QIODevice::WriteOnly);
        out << page.width << page.height << qint32(page.number) << qint32(page.groupNumber)
            << qint32(page.pageInGroup);
        Put(out, page.groupKey);
        out << quint32(page.images.size());
        for (const auto& item : page.images) {
            Put(out, item.elementId);
            Put(out, item.box);
            out << qint32(ImageIndex(item.image));
        }
        out << quint32(page.lines.size());
        for (const auto& line : page.lines) {
            Put(out, line.elementId);
            out << line.x1 << line.y1 << line.x2 << line.y2 << line.penWidth;
        }
        out << quint32(page.texts.size());
        for (const auto& run : page.texts) {
            Put(out, run.elementId);
            Put(out, run.box);
            Put(out, run.font);
            out << qint8(run.align);
            Put(out, run.text);
        }
    }
    QByteArray packed = qCompress(raw, kCompression);

    // Only this thread writes, so the end of the file is ours until the
    // entry below publishes the page.
    std::int64_t offset;
    {
        std::lock_guard lock(mutex_);
        offset = written_;
    }
    const char* data = packed.constData();
    std::size_t left = static_cast<std::size_t>(packed.size());
    std::int64_t at = offset;
    while (left > 0) {
        // pwrite may write fewer bytes than asked. The loop advances past what was written and
        // retries, restarting after EINTR, until the whole compressed page is in the file.
        ssize_t done = ::pwrite(file_->Descriptor(), data, left, static_cast<off_t>(at));
        if (done < 0) {
            if (errno == EINTR) continue;
            throw std::runtime_error(std::string("cannot keep a preview page: ") + std::strerror(errno));
        }
        data += done;
        at += done;
        left -= static_cast<std::size_t>(done);
    }
    {
        // The entry and written_ are published together after the bytes are in place, so PageCount
        // and DecodePage only ever see pages whose data is complete.
        std::lock_guard lock(mutex_);
        entries_.push_back(Entry{offset, static_cast<std::uint32_t>(packed.size()), static_cast<float>(page.width),
                                 static_cast<float>(page.height)});
        written_ = at;
    }
    // Called after the lock is released, so the callback may call PageCount or StoredBytes without
    // locking the non-recursive mutex twice.
    if (changed_) changed_();
}

void GrowingPageStore::Finish() {
    // The flag is set before notifying, so a callback that checks Finished sees true.
    finished_.store(true);
    if (changed_) changed_();
}

int GrowingPageStore::PageCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(entries_.size());
}

PageSizeMm GrowingPageStore::PageSize(int index) const {
    std::lock_guard lock(mutex_);
    const Entry& entry = entries_.at(static_cast<std::size_t>(index));
    return {entry.width, entry.height};
}

std::int64_t GrowingPageStore::StoredBytes() const {
    std::lock_guard lock(mutex_);
    return written_;
}

Page GrowingPageStore::DecodePage(int index) const {
    Entry entry;
    {
        std::lock_guard lock(mutex_);
        // Copied under the lock because a push_back on the render thread may reallocate entries_
        // at any moment.
        entry = entries_.at(static_cast<std::size_t>(index));
    }
    QByteArray packed(static_cast<qsizetype>(entry.size), Qt::Uninitialized);
    std::size_t got = 0;
    while (got < entry.size) {
        ssize_t done = ::pread(file_->Descriptor(), packed.data() + got, entry.size - got,
                               static_cast<off_t>(entry.offset + static_cast<std::int64_t>(got)));
        if (done < 0 && errno == EINTR) continue;
        // A read of zero bytes means the file ended before the entry's size, and it is handled
        // like a failed read.
        if (done <= 0) throw std::runtime_error(std::string("cannot read a preview page: ") + std::strerror(errno));
        got += static_cast<std::size_t>(done);
    }
    QByteArray raw = qUncompress(packed);
    QDataStream in(raw);
    Page page;
    qint32 number, group, inGroup;
    in >> page.width >> page.height >> number >> group >> inGroup;
    page.number = number;
    page.groupNumber = group;
    page.pageInGroup = inGroup;
    page.groupKey = GetString(in);
    quint32 count;
    in >> count;
    for (quint32 i = 0; i < count; ++i) {
        ImageItem item;
        item.elementId = GetString(in);
        item.box = GetRect(in);
        qint32 image;
        in >> image;
        // -1 was written for a missing image, so item.image stays empty.
        if (image >= 0) {
            std::lock_guard lock(mutex_);
            item.image = images_.at(static_cast<std::size_t>(image));
        }
        page.images.push_back(std::move(item));
    }
    in >> count;
    page.lines.resize(count);
    for (auto& line : page.lines) {
        line.elementId = GetString(in);
        in >> line.x1 >> line.y1 >> line.x2 >> line.y2 >> line.penWidth;
    }
    in >> count;
    page.texts.resize(count);
    for (auto& run : page.texts) {
        run.elementId = GetString(in);
        run.box = GetRect(in);
        run.font = GetFont(in);
        qint8 align;
        in >> align;
        run.align = static_cast<Align>(align);
        run.text = GetString(in);
    }
    // QDataStream stops reading at a short or corrupt stream and records this in its status. One
    // check after all reads therefore catches damage anywhere in the page, including an empty
    // result from qUncompress.
    if (in.status() != QDataStream::Ok) throw std::runtime_error("a preview page is damaged");
    return page;
}

// Holds up to kCachedPages (8) decoded pages, most recent first. A hit is spliced to the front,
// which moves the node without invalidating its reference. A miss decodes the page, puts it in
// front and drops the least recently used once a ninth arrives. There is no lock, because only the
// single reader thread calls this.
const Page& GrowingPageStore::PageAt(int index) const {
    for (auto it = cache_.begin(); it != cache_.end(); ++it) {
        if (it->first != index) continue;
        if (it != cache_.begin()) cache_.splice(cache_.begin(), cache_, it);
        return cache_.front().second;
    }
    cache_.emplace_front(index, DecodePage(index));
    if (cache_.size() > kCachedPages) cache_.pop_back();
    return cache_.front().second;
}

bool StoppableRowSource::Next(RowView& row) {
    // Checked before each row is fetched, so a pass that adds no pages still stops within one row
    // of RequestStop.
    if (store_.StopRequested()) throw RenderStopped();
    return rows_.Next(row);
}

}  // namespace report

/*
 * Measures text in millimetres with Qt font metrics taken on a 1x1 image set to 1200 dots per
 * inch. Each distinct FontDef gets one cached Entry, built on first use by Get and reused by every
 * measuring call. The Entry holds the font's QFont, its metrics, its widest printable ASCII
 * advance and its line height. Cut and Wrap work on UTF-16 QStrings and convert back to UTF-8
 * std::string.
 */
#include "report/engine/TextMeasure_p.h"

#include <algorithm>

#include "report/engine/Fonts.h"
#include "report/engine/GuiApplication.h"

namespace report {
namespace {

constexpr int kDpi = 1200;

bool IsAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

TextMeasure::TextMeasure() : device_(1, 1, QImage::Format_RGB32) {
    RequireGuiApplication();
    // 1200 / 0.0254 + 0.5 = 47244.59, truncated to 47244 dots per metre; the + 0.5 makes the
    // truncation round to nearest.
    const int dotsPerMeter = static_cast<int>(kDpi / 0.0254 + 0.5);
    device_.setDotsPerMeterX(dotsPerMeter);
    device_.setDotsPerMeterY(dotsPerMeter);
}

double TextMeasure::ToMm(double pixels) const { return pixels * 25.4 / device_.logicalDpiX(); }

TextMeasure::Entry& TextMeasure::Get(const FontDef& font) {
    // Tries the last font used first, then a linear scan. Entries live behind unique_ptr, so last_
    // and returned references stay valid when the vector grows.
    if (last_ && last_->def == font) return *last_;
    for (auto& entry : entries_) {
        if (entry->def == font) return *(last_ = entry.get());
    }
    QFont qfont = ToQFont(font);
    QFontMetricsF metrics(qfont, &device_);
    double widest = 0;
    // Scans ' ' through '~' for the widest advance, which Fits uses as an upper bound per
    // character.
    for (char c = ' '; c < 0x7f; ++c) widest = std::max(widest, metrics.horizontalAdvance(QChar(c)));
    entries_.push_back(std::make_unique<Entry>(Entry{font, qfont, metrics, ToMm(widest), ToMm(metrics.lineSpacing())}));
    return *(last_ = entries_.back().get());
}

double TextMeasure::Width(const FontDef& font, std::string_view text) {
    Entry& entry = Get(font);
    return ToMm(entry.metrics.horizontalAdvance(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))));
}

double TextMeasure::LineHeight(const FontDef& font) { return Get(font).lineHeight; }

bool TextMeasure::Fits(const FontDef& font, std::string_view text, double width) {
    Entry& entry = Get(font);
    // Most texts are far shorter than their box: skip measuring those.
    if (IsAscii(text) && entry.widestAscii * static_cast<double>(text.size()) <= width) return true;
    // Otherwise measures exactly. The 1e-6 mm tolerance keeps text exactly as wide as the box from
    // failing on rounding.
    return Width(font, text) <= width + 1e-6;
}

std::string TextMeasure::Cut(const FontDef& font, std::string_view text, double width) {
    Entry& entry = Get(font);
    QString all = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    qsizetype low = 0;
    qsizetype high = all.size();
    while (low < high) {
        // Binary search for the longest prefix, in UTF-16 units, that fits. mid rounds up so that
        // low = mid always moves and the loop ends. For 10 units the first mid is 5.
        qsizetype mid = (low + high + 1) / 2;
        if (ToMm(entry.metrics.horizontalAdvance(all.left(mid))) <= width + 1e-6) {
            low = mid;
        } else {
            high = mid - 1;
        }
    }
    // Drops a trailing high surrogate so a character outside the BMP is never split in half.
    if (low > 0 && all.at(low - 1).isHighSurrogate()) --low;
    return all.left(low).toStdString();
}

void TextMeasure::Wrap(const FontDef& font, std::string_view text, double width, std::vector<std::string>& lines) {
    // The caller's vector is cleared, so it ends up holding only this text's lines.
    lines.clear();
    Entry& entry = Get(font);
    auto widthOf = [&](const QString& s) { return ToMm(entry.metrics.horizontalAdvance(s)); };
    const QStringList paragraphs =
        QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).split(QLatin1Char('\n'));
    for (QString paragraph : paragraphs) {
        // Strips the '\r' of a CRLF break.
        if (paragraph.endsWith(QLatin1Char('\r'))) paragraph.chop(1);
        // A paragraph that fits whole is kept as it is, blanks included; an empty paragraph gives
        // an empty line.
        if (widthOf(paragraph) <= width + 1e-6) {
            lines.push_back(paragraph.toStdString());
            continue;
        }
        QString line;
        // Otherwise fills lines greedily. Runs of blanks collapse to one, since empty parts are
        // skipped.
        for (const QString& word : paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
            if (widthOf(candidate) <= width + 1e-6) {
                line = candidate;
                continue;
            }
            if (!line.isEmpty()) lines.push_back(line.toStdString());
            line = word;
            // A word wider than the box breaks where it must.
            while (widthOf(line) > width + 1e-6 && line.size() > 1) {
                // Shrinks the piece one unit at a time from size - 1 until it fits or is one unit
                // long. The rest is checked again by the loop, and what fits starts the next line.
                qsizetype keep = line.size() - 1;
                while (keep > 1 && widthOf(line.left(keep)) > width + 1e-6) --keep;
                lines.push_back(line.left(keep).toStdString());
                line = line.mid(keep);
            }
        }
        lines.push_back(line.toStdString());
    }
}

}  // namespace report

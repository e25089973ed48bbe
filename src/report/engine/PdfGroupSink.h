#pragma once

#include <QByteArray>
#include <functional>
#include <memory>
#include <string>

#include "report/engine/PageSink.h"

namespace report {

// One PDF document per group, made in memory and handed over when the group
// ends: the per-employee pay advices. Needs a layout that starts every group
// on a new page.
class PdfGroupSink : public PageSink {
public:
    using Handler = std::function<void(const std::string& groupKey, const QByteArray& pdf)>;
    explicit PdfGroupSink(Handler handler);
    ~PdfGroupSink() override;

    void BeginGroup(const std::string& key, int groupNumber) override;
    void AddPage(const Page& page) override;
    void EndGroup(const std::string& key) override;

private:
    Handler handler_;
    struct Document;
    std::unique_ptr<Document> document_;
};

}  // namespace report

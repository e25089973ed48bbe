#pragma once

#include <string>
#include <string_view>

namespace epayslip {

struct PublishedEmployee;

// Where a generation run sends each stored advice at publishing sites (the
// publishing window); the run owns no connection to the publishing database.
class AdvicePublisher {
public:
    virtual ~AdvicePublisher() = default;
    // One employee with its advice; errors are reported and absorbed inside.
    // Returns whether the employee is published.
    virtual bool PublishEmployeeAdvice(const PublishedEmployee& employee, const std::string& period,
                                       std::string_view pdf, const std::string& fileName,
                                       const std::string& cycle) = 0;
    // At the run's end: closes the publishing connection and shows the log.
    virtual void FinishRun() = 0;
};

}  // namespace epayslip

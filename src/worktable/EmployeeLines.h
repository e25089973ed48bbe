#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "worktable/PayslipLine.h"

namespace worktable {

// The lines of the employee being built, held in memory until they are
// written in one batch. They are kept in the order the work table's
// USERID;EMP_NO;PRTLINE index gives them: by line code as text, lines with
// equal codes in the order they were created. Pointers returned by the finders
// stay valid until the next Insert or Recode.
//
// Also holds the two counters of the lines: LineCount (an 8-bit count of the
// counted lines, so it wraps after 255 as the table's counter did) and
// LineSequence behind NextLineNumber.
class EmployeeLines {
public:
    // Starts the next employee: no lines, LineCount 0.
    void Start(std::string empNo);
    const std::string& EmpNo() const { return empNo_; }

    // Adds a line in code order and returns it.
    PayslipLine& Insert(PayslipLine line);
    // Gives a line a new code and moves it to the place the code sorts to.
    PayslipLine& Recode(PayslipLine* line, std::string prtLine);

    PayslipLine* FindCode(std::string_view prtLine);
    // First line in code order whose right half is free.
    PayslipLine* FirstFreeRightHalf();
    // First line in code order whose right half is free or whose DESC2 is desc2.
    PayslipLine* FirstFreeOrDesc2(std::string_view desc2);
    // First line in code order whose DESC1 is desc1.
    PayslipLine* FirstWithDesc1(std::string_view desc1);
    // The overtime lookup on USERID;PERIOD;EMP_NO;DESC1: among the lines of
    // that period and description, the one created first.
    PayslipLine* FindByPeriodDesc1(std::string_view period, std::string_view desc1);

    const std::vector<PayslipLine>& Lines() const { return lines_; }
    void ClearLines() { lines_.clear(); seq_.clear(); }

    std::uint8_t LineCount = 0;
    int LineSequence = 0;

    // Adds 1 to LineSequence: "01" to "09", then "10", "11", ... "100".
    std::string NextLineNumber();

    // Blank filler lines "Z" + LineCount (two digits) while limit >= LineCount,
    // each after adding 1 to LineCount: 17 - c lines for c counted lines.
    void PadPayslipLines(int limit, const std::string& period);

private:
    std::size_t PlaceFor(std::string_view prtLine, long seq) const;
    std::string empNo_;
    std::vector<PayslipLine> lines_;
    std::vector<long> seq_;  // creation order of lines_[i]
    long nextSeq_ = 0;
};

}  // namespace worktable

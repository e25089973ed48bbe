/*
 * Keeps one employee's payslip lines sorted by PRTLINE text, with ties in creation order. A
 * parallel seq_ vector of creation numbers is kept in step with lines_ by every insert, recode and
 * clear. Insert and Recode find their position through PlaceFor, and the finders scan in that
 * order. LineCount and LineSequence are advanced by the producers and by PadPayslipLines.
 */
#include "worktable/EmployeeLines.h"

#include <cstdio>

#include "util/Format.h"

namespace worktable {

std::string NumberText(util::Money value) { return util::FormatNumber("", value); }
std::string NumberText(double value) { return util::FormatNumber("", value); }

// An absent value counts as zero, so the first row's HOURS or DAYS add to nothing.
util::Money TextAsMoney(const std::optional<std::string>& text) {
    if (!text) return {};
    return util::Money::Parse(*text);
}

// nextSeq_ keeps running across employees, since only relative order matters. LineSequence is left
// for the producers to reset.
void EmployeeLines::Start(std::string empNo) {
    empNo_ = std::move(empNo);
    ClearLines();
    LineCount = 0;
}

// Returns the first index whose code sorts after prtLine, or that has an equal code and a later
// seq. Inserting F01 into A00, F01, F01, K01 with the newest seq gives index 3.
std::size_t EmployeeLines::PlaceFor(std::string_view prtLine, long seq) const {
    std::size_t i = 0;
    while (i < lines_.size() &&
           (lines_[i].PRTLINE < prtLine || (lines_[i].PRTLINE == prtLine && seq_[i] < seq)))
        ++i;
    return i;
}

PayslipLine& EmployeeLines::Insert(PayslipLine line) {
    long seq = nextSeq_++;
    std::size_t at = PlaceFor(line.PRTLINE, seq);
    seq_.insert(seq_.begin() + static_cast<long>(at), seq);
    return *lines_.insert(lines_.begin() + static_cast<long>(at), std::move(line));
}

// line must point into lines_; its index comes from pointer difference. The line keeps its
// original seq, so among equal codes it sorts by when it was first created, not when it was
// recoded.
PayslipLine& EmployeeLines::Recode(PayslipLine* line, std::string prtLine) {
    std::size_t from = static_cast<std::size_t>(line - lines_.data());
    PayslipLine moved = std::move(lines_[from]);
    long seq = seq_[from];
    lines_.erase(lines_.begin() + static_cast<long>(from));
    seq_.erase(seq_.begin() + static_cast<long>(from));
    moved.PRTLINE = std::move(prtLine);
    std::size_t at = PlaceFor(moved.PRTLINE, seq);
    seq_.insert(seq_.begin() + static_cast<long>(at), seq);
    return *lines_.insert(lines_.begin() + static_cast<long>(at), std::move(moved));
}

PayslipLine* EmployeeLines::FindCode(std::string_view prtLine) {
    for (auto& l : lines_)
        if (l.PRTLINE == prtLine) return &l;
    return nullptr;
}

PayslipLine* EmployeeLines::FirstFreeRightHalf() {
    for (auto& l : lines_)
        if (l.RightHalfFree()) return &l;
    return nullptr;
}

PayslipLine* EmployeeLines::FirstFreeOrDesc2(std::string_view desc2) {
    for (auto& l : lines_)
        if (l.RightHalfFree() || (l.DESC2 && *l.DESC2 == desc2)) return &l;
    return nullptr;
}

PayslipLine* EmployeeLines::FirstWithDesc1(std::string_view desc1) {
    for (auto& l : lines_)
        if (l.DESC1.value_or("") == desc1) return &l;
    return nullptr;
}

// Chooses the lowest seq rather than the first in code order; these can differ once Recode has
// moved a line.
PayslipLine* EmployeeLines::FindByPeriodDesc1(std::string_view period, std::string_view desc1) {
    PayslipLine* best = nullptr;
    long bestSeq = 0;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const PayslipLine& l = lines_[i];
        if (l.PERIOD == period && l.DESC1.value_or("") == desc1 && (!best || seq_[i] < bestSeq)) {
            best = &lines_[i];
            bestSeq = seq_[i];
        }
    }
    return best;
}

// LineSequence 9 gives "09" and 10 gives "10".
std::string EmployeeLines::NextLineNumber() {
    ++LineSequence;
    if (LineSequence < 10) return "0" + std::to_string(LineSequence);
    return std::to_string(LineSequence);
}

// LineCount 5 with limit 16 adds Z06 to Z17 (12 lines) and ends at 17; with LineCount already 17
// nothing is added. A filler code can equal a claim line's Z code, and it then sorts after that
// line as the newer one.
void EmployeeLines::PadPayslipLines(int limit, const std::string& period) {
    while (limit >= LineCount) {
        ++LineCount;
        char code[8];
        std::snprintf(code, sizeof code, "Z%02d", static_cast<int>(LineCount));
        PayslipLine l;
        l.PRTLINE = code;
        l.PERIOD = period;
        l.CYCLE = "E";
        l.EMP_NO = empNo_;
        Insert(std::move(l));
    }
}

}  // namespace worktable

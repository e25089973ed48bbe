/*
 * Turns one payroll row and its details into payslip lines in the shared EmployeeLines buffer. For
 * each row RunBuild calls SetRow, then the Add methods in a fixed order. Earnings fill a line's
 * left half (DESC1, AMT1, RATE1, DAYS or HOURS). Deductions take the right half (DESC2, AMT2,
 * RATE2) of existing lines before new K lines are made, so earlier producers decide where
 * deductions land. Code letters keep kinds apart, and most producers reset LineSequence so their
 * digits restart at 01. Most new lines raise LineCount; casual and foreign lines do not.
 */
#include "worktable/LineProducers.h"

#include "util/Format.h"
#include "util/Text.h"

namespace worktable {

namespace {

std::string F62(double v) { return util::FormatNumber("%6.2f", v); }
std::string F62(util::Money v) { return util::FormatNumber("%6.2f", v); }

// An absent amount counts as zero: absent plus 100 gives 100.
util::Money Add(const std::optional<util::Money>& a, util::Money b) { return a.value_or(util::Money()) + b; }

// Deductions with these codes may join a line whose DESC2 already matches; other codes take only a
// free right half.
bool IsFundCode(const std::string& code) {
    return code == "CDAC" || code == "MOSQ" || code == "EUCF" || code == "SINDA";
}

}  // namespace

LineProducers::LineProducers(BuildData& data, EmployeeLines& lines, const host::TSessionContext& session,
                             const run::RunParameters& params)
    : data_(data), lines_(lines), session_(session), run_(params) {}

// Every producer reads row_ and details_, so this must come before each row's Add calls.
void LineProducers::SetRow(const PayrollRow& row, PayrollDetails details) {
    row_ = row;
    details_ = std::move(details);
}

PayslipLine LineProducers::NewLine(const std::string& prtLine, const std::string& cycle) const {
    PayslipLine l;
    l.PRTLINE = prtLine;
    l.PERIOD = row_.PERIOD;
    l.CYCLE = cycle;
    l.EMP_NO = row_.EMPCODE;
    return l;
}

// ---- basic wage and casual lines ----

void LineProducers::AddBasicWageLine() {
    // One A00 per employee: two rows with BASIC 1000 and 500 give AMT1 1500, and CPFEMPEE adds up
    // in AMT2 the same way. AMT3 and DESC1 are set only when the line is created, from the first
    // row.
    PayslipLine* line = lines_.FindCode("A00");
    if (!line) {
        ++lines_.LineCount;
        PayslipLine l = NewLine("A00", "E");
        l.DESC1 = "BASIC WAGES";
        if (row_.PAY_TYPE.starts_with("S") && run_.chkBASIC) l.AMT3 = row_.NEW_SALARY;
        if (session_.Site.NonPayableAllowanceLine) l.DESC1 = "Payable Allowance";
        l.TYPE1 = "O";
        line = &lines_.Insert(std::move(l));
    }
    line->AMT1 = Add(line->AMT1, row_.BASIC);
    line->AMT2 = Add(line->AMT2, row_.CPFEMPEE);
    // HOURS or DAYS add up as text read back through TextAsMoney. RATE1 holds the last row's rate,
    // and other pay types leave both untouched.
    if (row_.PAY_TYPE.starts_with("H")) {
        line->RATE1 = NumberText(row_.HOURLY_RATE);
        line->HOURS = NumberText(TextAsMoney(line->HOURS) + row_.PAYDAY);
    } else if (row_.PAY_TYPE.starts_with("D")) {
        line->RATE1 = NumberText(row_.DAILY_RATE);
        line->DAYS = NumberText(TextAsMoney(line->DAYS) + row_.PAYDAY);
    }
}

void LineProducers::AddNonPayableLine() {
    // The A02 line is made once per employee, from the first row that reaches here.
    if (lines_.FindCode("A02")) return;
    ++lines_.LineCount;
    PayslipLine l = NewLine("A02", row_.CYCLE);
    l.DESC1 = "Non Payable Allowance";
    l.DAYS = F62(data_.TableRefPayday(row_.EMPCODE));
    lines_.Insert(std::move(l));
}

void LineProducers::AddCasualLines() {
    const bool harbourly = session_.Site.CasualDepartmentLines;
    // Codes start at A03 on each call, so a second row of the same employee reuses A03 onward,
    // with ties in creation order. Zero amounts are skipped without using up a number, and the
    // first line placed carries any employee CPF in its right half.
    int n = 3;
    for (const CasualRate& r : data_.CasualRates(row_.EMPCODE)) {
        if (r.AMOUNT.IsZero()) continue;
        PayslipLine l = NewLine("A0" + std::to_string(n), row_.CYCLE);
        l.DESC1 = harbourly ? r.DEPARTMENT_CODE : "BASIC WAGES";
        l.TYPE1 = "O";
        l.AMT1 = r.AMOUNT;
        l.HOURS = NumberText(r.HOUR);
        l.RATE1 = util::FormatNumber("0.00", r.RATE);
        if (n == 3 && !row_.CPFEMPEE.IsZero()) {
            l.DESC2 = "EMPLOYEE CPF";
            l.AMT2 = row_.CPFEMPEE;
        }
        lines_.Insert(std::move(l));
        ++n;
    }
}

// ---- overtime, shift and rest-day lines ----

void LineProducers::AddOvertimeLines() {
    // In one-total mode the entries are not looked at, and only a positive OTAMT makes or grows
    // the F99 line.
    lines_.LineSequence = 0;
    if (session_.Site.OneOvertimeTotalLine) {
        // The row's OTAMT wins over the sum of the entries whenever they differ,
        // so the total is OTAMT.
        util::Money total = row_.OTAMT;
        if (total > util::Money()) AddTotalOvertimeLine(total);
        return;
    }
    for (const OvertimeEntry& e : details_.overtime) {
        std::string fund = data_.OvertimeFund(e.OTTYPE).value_or("");
        if (!e.OTAMT.IsZero()) AddOvertimeLine(e.OT_DESC, e.OTHRS, e.OTRATE, e.OTAMT, fund);
    }
}

void LineProducers::AddOvertimeLine(const std::string& description, double hours, util::Money rate,
                                    util::Money amount, const std::string& typeFlag) {
    PayslipLine* found = lines_.FindByPeriodDesc1(row_.PERIOD, description);
    // Merges only with the oldest line of the same period and description whose trimmed RATE1
    // equals the rate as "0.00". Row 1 with 3 hours at 12.00 makes F01; row 2 with 2 hours at
    // 12.00 recodes it to its own F code and ends with 5 hours and summed AMT1. A found line with
    // another rate gets a separate line that LineCount does not count.
    bool merge = found && util::TrimBlanks(found->RATE1.value_or("")) == util::FormatNumber("0.00", rate);
    std::string code = "F" + lines_.NextLineNumber();
    PayslipLine* line;
    if (merge) {
        line = &lines_.Recode(found, code);
        line->AMT1 = Add(line->AMT1, amount);
        hours = TextAsMoney(line->HOURS).ToDouble() + hours;
    } else {
        if (!found) ++lines_.LineCount;
        PayslipLine l = NewLine(code, "E");
        l.AMT1 = amount;
        line = &lines_.Insert(std::move(l));
    }
    line->RATE1 = F62(rate);
    line->DESC1 = description;
    line->TYPE1 = typeFlag;
    line->HOURS = F62(hours);
    line->IS_OT = "T";
}

void LineProducers::AddTotalOvertimeLine(util::Money total) {
    // One TOTAL OT line per employee; each row's OTAMT adds to AMT1, and TYPE1 comes from the
    // first overtime fund.
    PayslipLine* line = lines_.FindByPeriodDesc1(row_.PERIOD, "TOTAL OT");
    if (!line) {
        ++lines_.LineCount;
        PayslipLine l = NewLine("F99", "E");
        l.DESC1 = "TOTAL OT";
        l.TYPE1 = data_.FirstOvertimeFund();
        line = &lines_.Insert(std::move(l));
    }
    line->AMT1 = Add(line->AMT1, total);
}

void LineProducers::AddShiftLines() {
    lines_.LineSequence = 0;
    // Each nonzero shift entry makes its own counted G line; shift lines are never merged.
    for (const ShiftEntry& e : details_.shifts) {
        std::string fund = data_.ShiftFund(e.SHIFT_STATUS).value_or("");
        if (e.SHIFTAMT.IsZero()) continue;
        ++lines_.LineCount;
        PayslipLine l = NewLine("G" + lines_.NextLineNumber(), "E");
        l.DESC1 = e.SHIFT_DESC;
        l.RATE1 = F62(e.SHIFT_RATE);
        l.DAYS = F62(e.SHIFT_NO);
        l.TYPE1 = fund;
        l.AMT1 = e.SHIFTAMT;
        lines_.Insert(std::move(l));
    }
}

void LineProducers::AddRestDayLines() {
    lines_.LineSequence = 0;
    for (const RestDayEntry& e : details_.restDays) {
        if (e.AMOUNT.IsZero()) continue;
        ++lines_.LineCount;
        PayslipLine l = NewLine("H" + lines_.NextLineNumber(), "E");
        l.DESC1 = e.RESTDAY_TYPE;
        l.RATE1 = F62(e.RATE);
        l.DAYS = F62(e.FREQUENCY);
        l.TYPE1 = data_.RestDayFund();
        l.AMT1 = e.AMOUNT;
        lines_.Insert(std::move(l));
    }
}

// ---- allowance and claim lines ----

void LineProducers::AddAllowanceLines() {
    lines_.LineSequence = 0;
    for (const AllowanceEntry& e : details_.allowances) {
        // Non-positive amounts are skipped. When FREQUENCY is zero, the first leave entry with the
        // same code supplies days or hours, whichever of DAILYAMT and HOURLYAMT alone is nonzero.
        // If both or neither are nonzero, nothing is taken, but the search still stops there.
        if (e.AMOUNT <= util::Money()) continue;
        Carried c;
        c.quantity = e.FREQUENCY;
        c.rate = e.RATE;
        if (c.quantity.IsZero()) {
            for (const LeaveEntry& lv : details_.leave) {
                if (lv.ALLW_DED_CODE != e.ALLW_DED_CODE) continue;
                if (!lv.DAILYAMT.IsZero() && lv.HOURLYAMT.IsZero()) {
                    c.quantity = util::Money::FromDouble(lv.DAY);
                    c.rate = lv.DAILYRATE;
                } else if (lv.DAILYAMT.IsZero() && !lv.HOURLYAMT.IsZero()) {
                    c.quantity = util::Money::FromDouble(lv.HOUR);
                    c.rate = lv.HOURLYRATE;
                }
                break;
            }
        }
        std::string description;
        if (const AllowanceCode* a = data_.Allowance(e.ALLW_DED_CODE)) {
            // Benefit codes (IS_ABSENT "X") are dropped when DBCheckBoxBenefit is set. With a
            // claim section, a code with a recorded claim for this row is dropped too.
            if (a->IS_ABSENT == "X" && run_.DBCheckBoxBenefit) continue;
            if (session_.Site.ClaimSection &&
                data_.HasClaim(row_.EMPCODE, row_.PERIOD, row_.CYCLE, e.ALLW_DED_CODE))
                continue;
            description = a->DESC;
            c.typeFlag = a->IS_FUND;
            c.benefit = a->IS_ABSENT == "X";
            // A grouped code prints no quantity or rate, and takes description and flags from its
            // group code when that code exists.
            if (!a->GROUPCODE.empty()) {
                c.grouped = true;
                c.quantity = util::Money();
                c.rate = util::Money();
                if (const AllowanceCode* g = data_.Allowance(a->GROUPCODE)) {
                    description = g->DESC;
                    c.typeFlag = g->IS_FUND;
                    c.benefit = g->IS_ABSENT == "X";
                }
            }
        } else {
            // An unknown code prints as "N/A" with an empty type flag and is never grouped.
            description = "N/A";
        }
        AddAllowanceLine(description, e.AMOUNT, e.CYCLE, c);
    }
    if (session_.Site.ForeignEntries) AddForeignAllowanceLines();
    // In mode 4 the claims query covers cycles M and E together, so it runs only for the E row to
    // avoid printing the claims twice.
    if (session_.Site.ClaimSection && (run_.RadioGroup1 != 4 || row_.CYCLE == "E")) AddClaimLines();
}

void LineProducers::AddAllowanceLine(const std::string& description, util::Money amount,
                                     const std::string& entryCycle, const Carried& c) {
    // Only grouped entries merge, into the first line with the same DESC1. Week cycles 1 to 5 map
    // to letters M to Q with a suffix: cycle "3" gives letter O and " - WK3". Benefit lines all
    // take code 99 without advancing LineSequence.
    PayslipLine* line = c.grouped ? lines_.FirstWithDesc1(description) : nullptr;
    if (line) {
        line->AMT1 = Add(line->AMT1, amount);
    } else {
        ++lines_.LineCount;
        std::string letter = "J", suffix;
        if (entryCycle.size() == 1 && entryCycle[0] >= '1' && entryCycle[0] <= '5') {
            letter = std::string(1, static_cast<char>('M' + (entryCycle[0] - '1')));
            suffix = " - WK" + entryCycle;
        }
        PayslipLine l = NewLine(letter + (c.benefit ? "99" : lines_.NextLineNumber()), "E");
        l.DESC1 = description + suffix;
        l.TYPE1 = c.typeFlag;
        l.AMT1 = amount;
        line = &lines_.Insert(std::move(l));
    }
    // DAYS and RATE1 are overwritten even on a merge, so a grouped line ends with both absent.
    line->DAYS = c.quantity.IsZero() ? std::nullopt : std::optional(NumberText(c.quantity));
    line->RATE1 = c.rate.IsZero() ? std::nullopt : std::optional(NumberText(c.rate));
}

// Only E rows take part. Negative amounts are skipped and zero is kept. With FCURR_CODE "SGD" the
// amount goes to ARATE1 and AMT1 is zero; otherwise it goes to AMT1. These lines are not counted.
void LineProducers::AddForeignAllowanceLines() {
    if (row_.CYCLE != "E") return;
    for (const ForeignEntry& f : data_.ForeignEntries(row_.EMPCODE)) {
        if (f.AMOUNT < util::Money()) continue;
        const AllowanceCode* a = data_.Allowance(f.ALLOWANCE);
        bool benefit = a && a->IS_ABSENT == "X";
        PayslipLine l = NewLine(benefit ? "J99" : "J" + lines_.NextLineNumber(), row_.CYCLE);
        l.DESC1 = a ? a->DESC : f.ALLOWANCE;
        l.TYPE1 = "";
        const bool home = row_.FCURR_CODE == "SGD";
        l.AMT1 = home ? util::Money() : f.AMOUNT;
        l.ARATE1 = home ? f.AMOUNT : util::Money();
        lines_.Insert(std::move(l));
    }
}

// Each kind with claims gets a header line with a zero amount, then one indented line per claim,
// all under Z codes from the shared LineSequence.
void LineProducers::AddClaimLines() {
    static const std::pair<const char*, const char*> kinds[] = {
        {"EXPENSES", "EXPENSE CLAIM:"},
        {"ENTER", "ENTERTAINMENT CLAIM:"},
        {"OVERSEA", "BUSINESS TRIP CLAIM"},
        {"AMED", "MEDICAL CLAIM"},
    };
    const bool both = run_.RadioGroup1 == 4;
    for (const auto& [code, header] : kinds) {
        std::vector<Claim> claims =
            data_.Claims(row_.EMPCODE, row_.PERIOD, both ? "M" : row_.CYCLE, both ? "E" : row_.CYCLE, code);
        if (claims.empty()) continue;
        AddClaimLine(header, util::Money());
        for (const Claim& c : claims) AddClaimLine(" " + c.REMARK, c.EMPLOYER_AMOUNT);
    }
}

void LineProducers::AddClaimLine(const std::string& text, util::Money amount) {
    ++lines_.LineCount;
    PayslipLine l = NewLine("Z" + lines_.NextLineNumber(), "E");
    l.DESC1 = text;
    l.AMT1 = amount;
    lines_.Insert(std::move(l));
}

// ---- deductions ----

util::Money LineProducers::PlaceTimeDeductions(const std::vector<TimeDeduction>& rows,
                                               const std::string* fixedText) {
    lines_.LineSequence = 0;
    util::Money total;
    for (const TimeDeduction& d : rows) {
        if (d.AMOUNT.IsZero()) continue;
        total += d.AMOUNT;
        PlaceDeduction(fixedText ? *fixedText : d.TYPE, d.FREQUENCY, d.AMOUNT);
    }
    return total;
}

util::Money LineProducers::AddNoPayDayLines() { return PlaceTimeDeductions(details_.noPayDays, nullptr); }

util::Money LineProducers::AddNoPayHourLines() {
    static const std::string lateness = "Latesness/Undertime";
    return PlaceTimeDeductions(details_.noPayHours, session_.Site.LatenessLabel ? &lateness : nullptr);
}

util::Money LineProducers::AddAbsenceLines() { return PlaceTimeDeductions(details_.absences, nullptr); }

// Fills the first free right half in code order, or else a new counted K line. RATE2 holds the
// quantity, which LineWriter writes through NumberText.
void LineProducers::PlaceDeduction(const std::string& text, double quantity, util::Money amount) {
    PayslipLine* line = lines_.FirstFreeRightHalf();
    if (!line) {
        ++lines_.LineCount;
        line = &lines_.Insert(NewLine("K" + lines_.NextLineNumber(), "E"));
    }
    line->DESC2 = text;
    line->TYPE2 = "O";
    line->AMT2 = amount;
    line->RATE2 = quantity;
}

// Positive amounts are skipped and zero is kept. New K lines here are not counted in LineCount,
// and the home-currency split matches AddForeignAllowanceLines but uses DRATE1.
void LineProducers::AddForeignDeductionLines() {
    if (row_.CYCLE != "E") return;
    for (const ForeignEntry& f : data_.ForeignEntries(row_.EMPCODE)) {
        if (f.AMOUNT > util::Money()) continue;
        const AllowanceCode* a = data_.Allowance(f.ALLOWANCE);
        const bool home = row_.FCURR_CODE == "SGD";
        PayslipLine* line = lines_.FirstFreeRightHalf();
        if (!line) line = &lines_.Insert(NewLine("K" + lines_.NextLineNumber(), row_.CYCLE));
        line->DESC2 = a ? a->DESC : f.ALLOWANCE;
        line->TYPE2 = a ? (a->IS_ABSENT == "X" ? "X" : a->IS_FUND) : "";
        line->AMT2 = home ? util::Money() : f.AMOUNT;
        line->DRATE1 = home ? f.AMOUNT : util::Money();
    }
}

// Called once per employee after the row loop.
void LineProducers::AddDeductionLines(const std::vector<Deduction>& deductions) {
    lines_.LineSequence = 0;
    for (const Deduction& d : deductions) {
        std::string description = "N/A", typeFlag;
        bool benefit = false;
        if (const AllowanceCode* a = data_.Allowance(d.ALLW_DED_CODE)) {
            if (a->IS_ABSENT == "X" && run_.DBCheckBoxBenefit) continue;
            description = a->DESC;
            typeFlag = a->IS_FUND;
            benefit = a->IS_ABSENT == "X";
            if (!a->GROUPCODE.empty()) {
                if (const AllowanceCode* g = data_.Allowance(a->GROUPCODE)) {
                    description = g->DESC;
                    typeFlag = g->IS_FUND;
                    benefit = g->IS_ABSENT == "X";
                }
            }
        }
        const bool separate = !IsFundCode(d.ALLW_DED_CODE);
        // For a fund code, a line whose DESC2 already matches adds up its AMT2. For any other
        // code, a matching but occupied line is refused, so a new K line is made.
        PayslipLine* line = lines_.FirstFreeOrDesc2(description);
        if (line && !line->RightHalfFree() && separate) line = nullptr;
        if (!line) {
            ++lines_.LineCount;
            PayslipLine l = NewLine("K" + lines_.NextLineNumber(), "E");
            // Taken from the session and the buffer rather than row_, which by now holds the
            // employee's last processed row.
            l.PERIOD = session_.Period;
            l.EMP_NO = lines_.EmpNo();
            line = &lines_.Insert(std::move(l));
        }
        line->DESC2 = description;
        line->TYPE2 = benefit ? "X" : typeFlag;
        // Deduction entries are stored negative; the deductions column and its
        // total take them as amounts deducted, like the CPF and no-pay amounts
        // beside them, so that earnings less deductions is the net pay.
        line->AMT2 = Add(line->AMT2, -d.AMOUNT);
    }
}

}  // namespace worktable

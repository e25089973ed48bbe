/*
 * Defines payroll invariants as SQL queries that return one row per violation, and runs them.
 * ResultInvariants holds the rules every payroll result must keep, tying P_HTRX totals to their
 * detail tables and to one another. DemoInvariants appends rules on employees, bank splits, leave
 * ledgers, claims and set-up, with bind values taken from a DemoScope. Check executes one query,
 * counts its rows and keeps up to five as readable examples, so an empty result means the rule
 * holds. Most header rules share the kRow prefix and the Sum helper, and both rely on P_HTRX being
 * aliased h.
 */
#include "PayrollInvariants.h"

namespace demotest {

namespace {

// Amounts are compared to the half cent: SQLite keeps them as binary floats.
constexpr const char* kOff = " > 0.005";

// Builds a correlated subquery summing a detail column over rows keyed like the outer row h.
// COALESCE turns "no detail rows" into 0, so a header total of 0 passes. The extra filter is
// appended verbatim and must begin with " AND ".
std::string Sum(const std::string& table, const std::string& column, const std::string& extra = "") {
    return "COALESCE((SELECT SUM(d." + column + ") FROM " + table +
           " d WHERE d.PERIOD = h.PERIOD AND d.CYCLE = h.CYCLE AND d.EMPCODE = h.EMPCODE" + extra + "), 0)";
}

// Selects the key of each offending P_HTRX row; callers append a condition that is true for
// violations.
const char* kRow = "SELECT h.PERIOD, h.CYCLE, h.EMPCODE FROM P_HTRX h WHERE ";

}  // namespace

std::vector<Invariant> ResultInvariants() {
    // Built once because each of the three no-pay sums is used by two rules.
    std::string nd = Sum("P_DTRXND", "AMOUNT"), nh = Sum("P_DTRXNH", "AMOUNT"), as = Sum("P_DTRXAS", "AMOUNT");
    // The names are what tests compare against, so renaming an entry changes what
    // PayrollFixtureTest's Violated returns.
    std::vector<Invariant> list = {
        {"TOTAL_NPL equals its no-pay day, no-pay hour and absence details",
         kRow + std::string("ABS(h.TOTAL_NPL - ") + nd + " - " + nh + " - " + as + ")" + kOff},
        {"NPL_AMT, LATENESS_AMT and ABSENT_AMT equal their detail tables",
         kRow + std::string("ABS(h.NPL_AMT - ") + nd + ")" + kOff + " OR ABS(h.LATENESS_AMT - " + nh + ")" + kOff +
             " OR ABS(h.ABSENT_AMT - " + as + ")" + kOff},
        {"TOTAL_ALLOWANCE is the sum of the positive P_DTRXAW entries",
         kRow + std::string("ABS(h.TOTAL_ALLOWANCE - ") + Sum("P_DTRXAW", "AMOUNT", " AND d.AMOUNT > 0") + ")" + kOff},
        {"TOTAL_DEDUCTION is the sum of the negative P_DTRXAW entries",
         kRow + std::string("ABS(h.TOTAL_DEDUCTION - ") + Sum("P_DTRXAW", "AMOUNT", " AND d.AMOUNT < 0") + ")" + kOff},
        {"OTAMT, SHIFTAMT and RESTAMT equal their detail tables",
         kRow + std::string("ABS(h.OTAMT - ") + Sum("P_DTRXOT", "OTAMT") + ")" + kOff + " OR ABS(h.SHIFTAMT - " +
             Sum("P_DTRXSF", "SHIFTAMT") + ")" + kOff + " OR ABS(h.RESTAMT - " + Sum("P_DTRXRD", "AMOUNT") + ")" +
             kOff},
        {"GROSS_WAGE = BASIC - TOTAL_NPL + OTAMT + SHIFTAMT + RESTAMT + TOTAL_ALLOWANCE",
         kRow + std::string("ABS(h.GROSS_WAGE - (h.BASIC - h.TOTAL_NPL + h.OTAMT + h.SHIFTAMT + h.RESTAMT + "
                            "h.TOTAL_ALLOWANCE))") + kOff},
        {"NETT_WAGE = GROSS_WAGE - CPFEMPEE + TOTAL_DEDUCTION",
         kRow + std::string("ABS(h.NETT_WAGE - (h.GROSS_WAGE - h.CPFEMPEE + h.TOTAL_DEDUCTION))") + kOff},
        {"BANKAMT + CHEQAMT + CASHAMT = NETT_WAGE",
         kRow + std::string("ABS(h.BANKAMT + h.CHEQAMT + h.CASHAMT - h.NETT_WAGE)") + kOff},
        {"CHEQNO is set exactly where a cheque is paid",
         kRow + std::string("(h.CHEQAMT <> 0 AND COALESCE(h.CHEQNO, 0) = 0) OR "
                            "(h.CHEQAMT = 0 AND COALESCE(h.CHEQNO, 0) <> 0)")},
        {"TOTAL_CPF = CPFEMPEE + CPFEMPER", kRow + std::string("ABS(h.TOTAL_CPF - h.CPFEMPEE - h.CPFEMPER)") + kOff},
        {"every payroll row has its YTDEMPL record with the same CPF",
         kRow + std::string("NOT EXISTS (SELECT 1 FROM YTDEMPL y WHERE y.PERIOD = h.PERIOD AND y.CYCLE = h.CYCLE AND "
                            "y.EMPCODE = h.EMPCODE AND ABS(y.EmployeeCPF - h.CPFEMPEE) < 0.005 AND "
                            "ABS(y.EmployerCPF - h.CPFEMPER) < 0.005)")},
        {"every YTDEMPL record belongs to a payroll row",
         "SELECT y.PERIOD, y.CYCLE, y.EMPCODE FROM YTDEMPL y WHERE NOT EXISTS (SELECT 1 FROM P_HTRX h WHERE "
         "h.PERIOD = y.PERIOD AND h.CYCLE = y.CYCLE AND h.EMPCODE = y.EMPCODE)"},
        {"P_DTRXLV amounts are the daily plus the hourly amount and match their allowance entries",
         "SELECT l.PERIOD, l.CYCLE, l.EMPCODE, l.ALLW_DED_CODE FROM P_DTRXLV l WHERE ABS(l.AMOUNT - l.DAILYAMT - "
         "l.HOURLYAMT) > 0.005 OR ABS(l.AMOUNT - COALESCE((SELECT SUM(a.AMOUNT) FROM P_DTRXAW a WHERE a.PERIOD = "
         "l.PERIOD AND a.CYCLE = l.CYCLE AND a.EMPCODE = l.EMPCODE AND a.ALLW_DED_CODE = l.ALLW_DED_CODE), 0)) > "
         "0.005"},
        {"pay codes of the details are ALLOWNCE codes of the period's year",
         "SELECT a.PERIOD, a.CYCLE, a.EMPCODE, a.ALLW_DED_CODE FROM P_DTRXAW a WHERE NOT EXISTS (SELECT 1 FROM "
         "ALLOWNCE w WHERE w.ALLOW_CODE = a.ALLW_DED_CODE AND w.YEAR = substr(a.PERIOD, 1, 4))"},
    };
    // One query with a UNION ALL branch per detail table; each branch tags its rows with the table
    // name in TBL, so the examples show where an orphan lies.
    std::string orphans;
    for (const char* table : {"P_DTRXAW", "P_DTRXOT", "P_DTRXSF", "P_DTRXRD", "P_DTRXLV", "P_DTRXAS", "P_DTRXND",
                              "P_DTRXNH"}) {
        // The separator goes only between branches, so the first branch starts the string.
        if (!orphans.empty()) orphans += " UNION ALL ";
        orphans += std::string("SELECT '") + table + "' AS TBL, d.PERIOD, d.CYCLE, d.EMPCODE FROM " + table +
                   " d WHERE NOT EXISTS (SELECT 1 FROM P_HTRX h WHERE h.PERIOD = d.PERIOD AND h.CYCLE = d.CYCLE AND "
                   "h.EMPCODE = d.EMPCODE)";
    }
    // Pushed after the initialiser, so the orphan rule is the last result invariant.
    list.push_back({"every detail row belongs to a payroll row", orphans});
    return list;
}

// Starts from every result invariant and adds the demo-wide rules; the scope supplies the wage
// ceiling, first and last periods and first user.
std::vector<Invariant> DemoInvariants(const DemoScope& s) {
    std::vector<Invariant> list = ResultInvariants();
    // Params default to none; rules that need values bind them by name to the :NAME markers in
    // their SQL.
    auto add = [&](std::string name, std::string sql, db::Params params = {}) {
        list.push_back({std::move(name), std::move(sql), std::move(params)});
    };

    // Payroll results against the employee.
    add("net pay is never negative", kRow + std::string("h.NETT_WAGE < 0"));
    // A work pass number forbids any CPF on the row: either share, or the CPF wage.
    add("no CPF for holders of a work pass",
        "SELECT h.PERIOD, h.CYCLE, h.EMPCODE FROM P_HTRX h JOIN EMPLOYEE e ON e.EMP_NO = h.EMPCODE WHERE "
        "e.EMP_PASS_AC_NO IS NOT NULL AND (h.CPFEMPEE <> 0 OR h.CPFEMPER <> 0 OR h.CPF_WAGE <> 0)");
    // Limits the employee share to 20% of the CPF wage and the total to 37% plus 0.5 of slack; a
    // CPF wage of 3000 allows 600.005 and 1110.5.
    add("CPF stays within the highest rates on the wage it was computed on",
        kRow + std::string("h.CPFEMPEE > h.CPF_WAGE * 0.20 + 0.005 OR h.TOTAL_CPF > h.CPF_WAGE * 0.37 + 0.5 OR "
                           "h.CPFEMPEE < 0 OR h.CPFEMPER < 0"));
    add("ordinary wages subject to CPF stay under the monthly ceiling",
        "SELECT y.PERIOD, y.CYCLE, y.EMPCODE, y.CPFOWWAGE FROM YTDEMPL y WHERE y.CPFOWWAGE > :CEILING",
        {db::Param::Text("CEILING", s.wageCeiling)});
    // Any nonzero FWL needs a levy class on the employee.
    add("FWL only for employees with a levy class",
        "SELECT h.PERIOD, h.CYCLE, h.EMPCODE FROM P_HTRX h JOIN EMPLOYEE e ON e.EMP_NO = h.EMPCODE WHERE "
        "h.FWL <> 0 AND e.FUND_LEVY IS NULL");
    // Only end-of-month rows, cycle 'E', must carry FWL for levy payers; other cycles may have
    // none.
    add("every end-of-month row of a levy payer carries FWL",
        "SELECT h.PERIOD, h.CYCLE, h.EMPCODE FROM P_HTRX h JOIN EMPLOYEE e ON e.EMP_NO = h.EMPCODE WHERE "
        "h.CYCLE = 'E' AND e.FUND_LEVY IS NOT NULL AND h.FWL <= 0");
    // On 'E' rows SDF must lie between 2 and 11.25. On any other row it may be 0, but it may never
    // exceed 11.25.
    add("SDF on every end-of-month row, between $2 and $11.25, nowhere else below 0",
        kRow + std::string("(h.CYCLE = 'E' AND (h.SDF < 2 OR h.SDF > 11.25)) OR h.SDF < 0 OR h.SDF > 11.25"));
    // Flags a fund code that is not a deduction, that differs from the employee's RFUND_CODE1, or
    // whose employee has none.
    add("community fund deductions use the employee's own fund",
        "SELECT a.PERIOD, a.CYCLE, a.EMPCODE, a.ALLW_DED_CODE FROM P_DTRXAW a JOIN EMPLOYEE e ON e.EMP_NO = "
        "a.EMPCODE WHERE a.ALLW_DED_CODE IN ('CDAC', 'MOSQ', 'EUCF', 'SINDA') AND (a.AMOUNT >= 0 OR "
        "e.RFUND_CODE1 IS NULL OR a.ALLW_DED_CODE <> e.RFUND_CODE1)");
    // Periods compare as yyyymm integers. A termination in May 2024 gives 202405, so a 202406 row
    // is flagged; a hire in April 2024 flags a 202403 row.
    add("no results before the hire month or after the termination month",
        "SELECT h.PERIOD, h.CYCLE, h.EMPCODE FROM P_HTRX h JOIN EMPLOYEE e ON e.EMP_NO = h.EMPCODE WHERE "
        "CAST(h.PERIOD AS INTEGER) > extract(year from e.TERMINATION_DATE) * 100 + "
        "extract(month from e.TERMINATION_DATE) OR CAST(h.PERIOD AS INTEGER) < "
        "extract(year from e.HIRED_DATE) * 100 + extract(month from e.HIRED_DATE)");
    // A calendar month is due when it overlaps employment and lies within the scope's periods. Any
    // regular cycle, M, E or 1 to 5, satisfies it; claims cycles do not.
    add("a regular result for every month of service (calendar of the employee's pay group)",
        "SELECT e.EMP_NO, t.PERIOD FROM EMPLOYEE e JOIN PGRP_TRX t ON t.PAY_GROUP = e.PAY_GROUP WHERE "
        "t.PERIOD >= :FIRST AND t.PERIOD <= :LAST AND e.HIRED_DATE <= t.END_DATE AND (e.TERMINATION_DATE IS NULL "
        "OR e.TERMINATION_DATE >= t.START_DATE) AND NOT EXISTS (SELECT 1 FROM P_HTRX h WHERE h.EMPCODE = e.EMP_NO "
        "AND h.PERIOD = t.PERIOD AND h.CYCLE IN ('M', 'E', '1', '2', '3', '4', '5'))",
        {db::Param::Text("FIRST", s.firstPeriod), db::Param::Text("LAST", s.lastPeriod)});
    // For example, a WEEKLY employee with an 'E' row is flagged, and so is a MONTHLY one with an
    // 'M' row.
    add("cycles fit the pay group (mid-month for SEMI and DAILY, weeks only for WEEKLY)",
        "SELECT h.PERIOD, h.CYCLE, h.EMPCODE FROM P_HTRX h JOIN EMPLOYEE e ON e.EMP_NO = h.EMPCODE WHERE "
        "(h.CYCLE = 'M' AND e.PAY_GROUP NOT IN ('SEMI', 'DAILY')) OR (h.CYCLE IN ('1', '2', '3', '4', '5') AND "
        "e.PAY_GROUP <> 'WEEKLY') OR (h.CYCLE = 'E' AND e.PAY_GROUP = 'WEEKLY')");
    // Two branches: claims-cycle details with a non-claim code, and claims-cycle headers with
    // basic pay or employee CPF. Header rows are tagged 'BASIC/CPF' where a pay code would stand.
    add("claims runs pay claims only, without basic pay or CPF",
        "SELECT a.PERIOD, a.CYCLE, a.EMPCODE, a.ALLW_DED_CODE FROM P_DTRXAW a WHERE a.CYCLE IN ('C', 'D') AND "
        "a.ALLW_DED_CODE NOT IN ('CLMMED', 'CLMEXP', 'CLMENT', 'CLMTRV') UNION ALL SELECT h.PERIOD, h.CYCLE, "
        "h.EMPCODE, 'BASIC/CPF' FROM P_HTRX h WHERE h.CYCLE IN ('C', 'D') AND (h.BASIC <> 0 OR h.CPFEMPEE <> 0)");

    // Employees.
    add("leavers: LAST_PAYMENT_DATE is the termination date, which follows the hire date",
        "SELECT EMP_NO FROM EMPLOYEE WHERE TERMINATION_DATE IS NOT NULL AND (LAST_PAYMENT_DATE IS NULL OR "
        "LAST_PAYMENT_DATE <> TERMINATION_DATE OR TERMINATION_DATE < HIRED_DATE)");
    // A NULL id is itself a violation; otherwise the query tests the leading X and a length of
    // nine.
    add("NRIC-like ids are clearly fake: X and seven digits and a letter",
        "SELECT EMP_NO, NEW_IC FROM EMPLOYEE WHERE NEW_IC IS NULL OR NEW_IC NOT LIKE 'X%' OR LENGTH(NEW_IC) <> 9");
    add("NRIC-like ids are unique", "SELECT NEW_IC FROM EMPLOYEE GROUP BY NEW_IC HAVING COUNT(*) > 1");
    // Every employee needs an EMPSERV row for the scope's first user.
    add("the first user sees every employee",
        "SELECT e.EMP_NO FROM EMPLOYEE e WHERE NOT EXISTS (SELECT 1 FROM EMPSERV s WHERE s.EMP_NO = e.EMP_NO AND "
        "s.USERID = :USERID)",
        {db::Param::Text("USERID", s.firstUser)});
    // Each user's row is compared with the first user's row for the same employee on age, salary
    // and department.
    add("every user sees the same service figures",
        "SELECT s.EMP_NO, s.USERID FROM EMPSERV s JOIN EMPSERV f ON f.EMP_NO = s.EMP_NO AND f.USERID = :USERID "
        "WHERE s.AGE <> f.AGE OR ABS(s.NEW_SALARY - f.NEW_SALARY) > 0.005 OR s.DEPARTMENT <> f.DEPARTMENT",
        {db::Param::Text("USERID", s.firstUser)});

    // Bank accounts.
    add("a split over several accounts has exactly one remainder account (BANK_CODE = EMP_CODE)",
        "SELECT EMP_CODE FROM EMP_BNK GROUP BY EMP_CODE HAVING COUNT(*) > 1 AND "
        "SUM(CASE WHEN BANK_CODE = EMP_CODE THEN 1 ELSE 0 END) <> 1");
    // Judged on per-employee sums: any fixed amount together with any percentage is flagged.
    add("a split uses fixed amounts or percentages, never both",
        "SELECT EMP_CODE FROM EMP_BNK GROUP BY EMP_CODE HAVING SUM(AMOUNT) > 0 AND SUM(PERCENT) > 0");
    // With no fixed amounts, the percentages of all the employee's rows must total 100, for
    // example 60 and 40.
    add("percentage splits add up to 100",
        "SELECT EMP_CODE FROM EMP_BNK GROUP BY EMP_CODE HAVING SUM(AMOUNT) = 0 AND SUM(PERCENT) <> 100");
    // Fixed splits of 300 and 200 flag any payroll row whose BANKAMT is below 499.995.
    add("fixed amounts fit every bank payment of the employee",
        "SELECT b.EMP_CODE, h.PERIOD, h.CYCLE FROM (SELECT EMP_CODE, SUM(AMOUNT) AS FIXED FROM EMP_BNK GROUP BY "
        "EMP_CODE) b JOIN P_HTRX h ON h.EMPCODE = b.EMP_CODE WHERE b.FIXED > 0 AND h.BANKAMT < b.FIXED - 0.005");
    add("bank payments go to an account of the employee",
        kRow + std::string("h.BANKAMT > 0 AND NOT EXISTS (SELECT 1 FROM EMP_BNK b WHERE b.EMP_CODE = h.EMPCODE)"));
    // The EMP_BNK row whose BANK_CODE is the employee number must hold the account recorded on
    // EMPLOYEE.
    add("the employee's own account is the remainder account",
        "SELECT e.EMP_NO FROM EMPLOYEE e WHERE e.BANK_AC_NO IS NOT NULL AND NOT EXISTS (SELECT 1 FROM EMP_BNK b "
        "WHERE b.EMP_CODE = e.EMP_NO AND b.BANK_AC_NO = e.BANK_AC_NO AND b.BANK_CODE = e.EMP_NO)");

    // Leave.
    add("leave ledger: TXTOTAL = TXBF + TXENTITLE, TXBALANCE = TXTOTAL - TXTAKE, nothing negative",
        "SELECT FIN_PERIOD, EMPCODE, LEAVE_CODE, MONTH FROM EMP_LVTX WHERE ABS(TXTOTAL - TXBF - TXENTITLE) > 0.005 "
        "OR ABS(TXBALANCE - TXTOTAL + TXTAKE) > 0.005 OR TXTAKE < 0 OR TXBALANCE < 0 OR TXBF < 0");
    // Joins each month to the one before by integer value, so '03' follows '02'; a ledger's first
    // month has no predecessor and is never flagged.
    add("leave taken never decreases within a leave year",
        "SELECT l.FIN_PERIOD, l.EMPCODE, l.LEAVE_CODE, l.MONTH FROM EMP_LVTX l JOIN EMP_LVTX p ON "
        "p.FIN_PERIOD = l.FIN_PERIOD AND p.EMPCODE = l.EMPCODE AND p.LEAVE_CODE = l.LEAVE_CODE AND "
        "CAST(p.MONTH AS INTEGER) + 1 = CAST(l.MONTH AS INTEGER) WHERE l.TXTAKE < p.TXTAKE");
    // Codes on the calendar basis file under LEAVESET years; a code with its
    // own anniversary basis files under the year of the hire anniversary.
    add("ledger years are LEAVESET years",
        "SELECT l.FIN_PERIOD, l.EMPCODE FROM EMP_LVTX l WHERE l.YEAR <> l.FIN_PERIOD OR (NOT EXISTS (SELECT 1 FROM "
        "LEAVESET s WHERE s.PERIOD = l.FIN_PERIOD) AND NOT EXISTS (SELECT 1 FROM CODE c WHERE c.CATEGORY = 'LEA' "
        "AND c.\"CODE\" = l.LEAVE_CODE AND c.VAR_BUDGET = 'A'))");
    // The ledger row is found by the period's first four characters as year and the next two as
    // month, for code ANNU.
    add("leave figures of end-of-month rows match the ANNU ledger",
        "SELECT h.PERIOD, h.EMPCODE FROM P_HTRX h JOIN EMP_LVTX l ON l.EMPCODE = h.EMPCODE AND l.FIN_PERIOD = "
        "substr(h.PERIOD, 1, 4) AND l.MONTH = substr(h.PERIOD, 5, 2) AND l.LEAVE_CODE = 'ANNU' "
        "WHERE h.CYCLE = 'E' AND (ABS(h.ANLV_YTD - l.TXTAKE) > 0.005 OR ABS(h.ANLV_BAL - l.TXBALANCE) > 0.005)");
    // Only employees with some SICK ledger are checked. For 202403, a row for '2024' or '2023'
    // must match both SICKLV_YTD and SICKLV_BAL.
    add("leave figures of end-of-month rows are a row of the SICK ledger of this or the last anniversary year",
        "SELECT h.PERIOD, h.EMPCODE FROM P_HTRX h WHERE h.CYCLE = 'E' AND EXISTS (SELECT 1 FROM EMP_LVTX a WHERE "
        "a.EMPCODE = h.EMPCODE AND a.LEAVE_CODE = 'SICK') AND NOT EXISTS (SELECT 1 FROM EMP_LVTX l WHERE "
        "l.EMPCODE = h.EMPCODE AND l.LEAVE_CODE = 'SICK' AND (l.FIN_PERIOD = substr(h.PERIOD, 1, 4) OR "
        "l.FIN_PERIOD = CAST(CAST(substr(h.PERIOD, 1, 4) AS INTEGER) - 1 AS TEXT)) AND "
        "ABS(h.SICKLV_YTD - l.TXTAKE) <= 0.005 AND ABS(h.SICKLV_BAL - l.TXBALANCE) <= 0.005)");

    // Claims.
    add("transferred claims are approved",
        "SELECT EMPCODE, MEDICAL_CODE FROM MEDICAL WHERE TRANSFER_TO_PAYROLL = True AND CLAIM_APPROVED = False");
    // Sums employer amounts of transferred claims per employee, period, cycle and code, and
    // compares them with the P_DTRXAW entries for that key; a missing entry counts as 0.
    add("transferred claims are paid in the claims run of their period",
        "SELECT m.EMPCODE, m.PERIOD_TO_TRANSFER, m.CYCLE, m.ALLW_DED_CODE FROM MEDICAL m WHERE "
        "m.TRANSFER_TO_PAYROLL = True GROUP BY m.EMPCODE, m.PERIOD_TO_TRANSFER, m.CYCLE, m.ALLW_DED_CODE HAVING "
        "ABS(SUM(m.EMPLOYER_AMOUNT) - COALESCE((SELECT SUM(a.AMOUNT) FROM P_DTRXAW a WHERE a.EMPCODE = m.EMPCODE "
        "AND a.PERIOD = m.PERIOD_TO_TRANSFER AND a.CYCLE = m.CYCLE AND a.ALLW_DED_CODE = m.ALLW_DED_CODE), 0)) > "
        "0.005");
    // The converse: each claim-code payroll entry needs a transferred claim with the same key.
    add("claims paid by payroll come from transferred claims",
        "SELECT a.PERIOD, a.CYCLE, a.EMPCODE, a.ALLW_DED_CODE FROM P_DTRXAW a WHERE a.ALLW_DED_CODE IN ('CLMMED', "
        "'CLMEXP', 'CLMENT', 'CLMTRV') AND NOT EXISTS (SELECT 1 FROM MEDICAL m WHERE m.EMPCODE = a.EMPCODE AND "
        "m.PERIOD_TO_TRANSFER = a.PERIOD AND m.CYCLE = a.CYCLE AND m.ALLW_DED_CODE = a.ALLW_DED_CODE AND "
        "m.TRANSFER_TO_PAYROLL = True)");

    // Set-up.
    // Protected pay advices are the one variant every demo site has.
    add("a standard site: no site variant switched on but protected pay advices",
        "SELECT ID, PROGRAM FROM CUSTOM WHERE PROGRAM IN ('CUSTOMID', 'CUSTOMID1', 'CUSTOMID2', 'CUSTOMID3', "
        "'CUSTOMID5') AND NOT (PROGRAM = 'CUSTOMID2' AND PARAMETER = 'ENABLED_PWD')");
    // Exactly twelve PGRP_TRX rows per pay group and year; eleven or thirteen both fail.
    add("every pay group has a calendar row for each month of its years",
        "SELECT g.PAY_GROUP, g.YEAR FROM PGRP_HDR g WHERE (SELECT COUNT(*) FROM PGRP_TRX t WHERE t.PAY_GROUP = "
        "g.PAY_GROUP AND t.YEAR = g.YEAR) <> 12");
    add("employees belong to a pay group with a calendar",
        "SELECT e.EMP_NO FROM EMPLOYEE e WHERE NOT EXISTS (SELECT 1 FROM PGRP_HDR g WHERE g.PAY_GROUP = e.PAY_GROUP)");
    return list;
}

// Reads the query to the end, so the count covers every violating row while only the first five
// become examples.
Violations Check(db::Connection& connection, const Invariant& invariant) {
    Violations v;
    db::Cursor c = connection.Query(invariant.sql, invariant.params);
    while (c.Next()) {
        if (v.examples.size() < 5) {
            std::string row;
            // Joins columns with " | ", for example "202405 | E | E002" for a row selected by
            // kRow.
            for (int i = 0; i < c.ColumnCount(); ++i) row += (i ? " | " : "") + c.Text(i);
            v.examples.push_back(row);
        }
        ++v.count;
    }
    return v;
}

}  // namespace demotest

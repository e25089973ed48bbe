/*
 * Holds the lookup lists behind the run dialog's From and To fields. The constructor proves that
 * the employee and code tables open and loads each pay group's first-period start date.
 * SetupRangeLookups then builds either the employee list, filtered by last payment against that
 * start, or the code list, filtered to the sort's category. PickRows presents the current list in
 * the column order of the last lookup, and the list kind recorded by each build decides which one
 * it shows.
 */
#include "run/TDataModuleEmp.h"

#include <charconv>

#include "db/Connection.h"
#include "host/TSessionContext.h"
#include "ui/ProgressGuard.h"
#include "ui/UserInterface.h"
#include "util/Format.h"

// Table passwords: a free-table connection opens its encrypted tables keyed,
// so the statements here need no password of their own.

namespace run {
namespace {

// The lines are joined with newlines, so the select list ends without a trailing comma before
// FROM. The session's QueryWhere, AccessFilter and the order line are appended after the USERID
// condition.
const char* const kEmployeeListHead[] = {
    "SELECT EMPLOYEE.EMP_NAME,EMPLOYEE.EMP_NO,EMPLOYEE.LEAVE_SCHEME,EMPLOYEE.BENEFIT_SCHEME,EMPLOYEE.COMPANY_CODE,",
    "EMPLOYEE.IS_SEMI_MTH,EMPLOYEE.IS_CHG_FUND,EMPLOYEE.CHANGE_DATE,",
    "EMPLOYEE.TERMINATION_DATE,EMPLOYEE.HIDE_WAGE,",
    "EMPLOYEE.PAY_TYPE,EMPLOYEE.PR_APPROVE_DATE,",
    "EMPLOYEE.PAY_GROUP,EMPLOYEE.HIRED_DATE,",
    "EMPLOYEE.FUND_LEVY,EMPLOYEE.TERMINATION_STATUS,",
    "EMPLOYEE.FWL_TO_PR_DATE,EMPLOYEE.DAY_WORK_PERWEEK,",
    "EMPLOYEE.HRS_WORK_PERYEAR,EMPLOYEE.FUND_INITIAL,",
    "EMPLOYEE.DOB,EMPLOYEE.RACE_CODE,EMPLOYEE.COST_CENTRE_CODE,",
    "EMPLOYEE.RFUND_CODE1,EMPLOYEE.RFUND_CODE2,",
    "EMPLOYEE.DAYRATE_FMLR_CODE,EMPLOYEE.NPLRATE_FMLR_CODE,",
    "EMPLOYEE.REASON_TERMINATE_CODE,EMPLOYEE.IS_CP22A_OLD,",
    "EMPLOYEE.MID_MTH_PERCENT,EMPLOYEE.MID_MTH_AMT,EMPLOYEE.CONFIRM_ON_DATE,",
    "EMPLOYEE.BONUS_FACTOR,EMPLOYEE.SOCSO_CLASS,EMPLOYEE.CLASSIFICATION_CODE,",
    "EMPLOYEE.SERVICE_POINT,EMPLOYEE.POINT_AMT,EMPLOYEE.FUND_CLASS,",
    "EMPLOYEE.EMP_PASS_ISSUE_DATE,EMPLOYEE.EMP_PASS_EXPIRY,",
    "EMPLOYEE.SVS_PERIOD,EMPLOYEE.EE_VOLNTRY_FUND,",
    "EMPLOYEE.ER_VOLNTRY_FUND,EMPLOYEE.TOTAL_SERVAMT,EMPLOYEE.CATEGORY,",
    "EMPLOYEE.SECTION_CODE,EMPLOYEE.LAST_PAYMENT_DATE,EMPLOYEE.SERVICE_CODE,EMPLOYEE.SVS_PERCENT,EMPLOYEE.SVS_PERIOD,",
    "EMPSERV.EMP_STATUS,EMPLOYEE.DEPARTMENT_CODE,EMPSERV.OLD_SALARY,EMPSERV.INCREMENT_SALARY,EMPSERV.NEW_SALARY,",
    "EMPLOYEE.CATEGORY_CODE,EMPLOYEE.JOB_GRADE_CODE,EMPLOYEE.WIFE_WORK_STATUS,EMPLOYEE.DEPENDENT_CHILD,",
    "EMPLOYEE.SEX,EMPLOYEE.MARITAL_STATUS,EMPLOYEE.NK_NO,EMPLOYEE.STOP_IND,EMPLOYEE.RENEWAL,EMPLOYEE.EMP_PASS_CANCEL,",
    "EMPLOYEE.IS_SVS_DISPY_YR,EMPSERV.LEN_OF_SVS_MTH AS LEN_OF_SVS_MTH_1,EMPSERV.LEN_OF_SVS_YRS AS LEN_OF_SVS_YRS_1",
    "FROM EMPLOYEE,EMPSERV WHERE EMPLOYEE.EMP_NO = EMPSERV.EMP_NO AND ",
    // The user id is a bound value, so a quote in it is an ordinary character.
    "EMPSERV.USERID =:USERID",
};

// The leading blank lets each order line follow the filters directly. BuildEmployeeList compares
// its argument with kOrderByEmpName, so any other order counts as employee-number order.
const char* const kOrderByEmpNo = " order by employee.emp_no ";
const char* const kOrderByEmpName = " order by employee.emp_name ";

// A stored date; a zero date for an empty or unreadable one.
util::Date DateOrZero(const std::string& iso) { return util::ParseIsoDate(iso).value_or(util::Date{}); }

// For example, "2015-07-01" becomes "01/07/2015"; an empty or unreadable date gives empty text.
std::string DisplayDate(const std::string& iso) {
    auto d = util::ParseIsoDate(iso);
    return d ? util::FormatDate("DD/MM/YYYY", *d) : std::string();
}

// The value of the last row, or of the one before it when the last is empty.
template <typename Rows, typename Value>
std::string LastValue(const Rows& rows, Value value) {
    // Rows "A", "B", "" give "B"; a single empty row gives "". The function steps back only once,
    // so "A", "", "" gives "".
    if (rows.empty()) return {};
    std::size_t i = rows.size() - 1;
    if (value(rows[i]).empty() && i > 0) --i;
    return value(rows[i]);
}

}  // namespace

TDataModuleEmp::TDataModuleEmp(db::Connection& connection, const host::TSessionContext& session, ui::UserInterface& ui)
    : connection_(connection), session_(session), ui_(ui) {
    wwTableEmpSql_ = "SELECT * FROM EMPLOYEE";
    // The access filter applies only when the host reports that EMPLOYEE uses it. Its text follows
    // the WHERE condition on a line of its own.
    if (host::EmployeeTableUsesAccessFilter(connection_)) {
        wwTableEmpSql_ = "SELECT * FROM EMPLOYEE WHERE EMP_NO is not Null";
        if (!session_.AccessFilter.empty()) wwTableEmpSql_ += "\n" + session_.AccessFilter;
    }

    // The guard closes the progress window when the constructor ends, including when a query
    // throws.
    ui::ProgressGuard progress(ui_);
    ui_.ShowProgress(3, "Opening file wwTableEmp in progress, please wait !");
    // Nothing reads wwTableEmp; opening it proves the table and the filter.
    connection_.Query(wwTableEmpSql_).Next();

    ui_.ShowProgress(3, "Opening file wwTableCode in progress, please wait !");
    // The condition 1=0 returns no rows, so the query only proves the table and the three columns.
    connection_.Query("SELECT CODE,CATEGORY,\"DESC\" FROM CODE WHERE 1=0").Next();

    // The period is Year + "01", so Year "2016" reads period "201601".
    db::Cursor group = connection_.Query(
        "SELECT PAY_GROUP,PERIOD,START_DATE FROM PGRP_TRX WHERE PERIOD=:PERIOD ORDER BY PAY_GROUP,PERIOD,\"YEAR\"",
        {db::Param::Text("PERIOD", session_.Year + "01")});
    while (group.Next()) groupStart_.emplace(group.Text("PAY_GROUP"), DateOrZero(group.Text("START_DATE")));
    groupOpen_ = true;
}

// Sorts 0, 1 and 4 are employee sorts and have no category. Any other unlisted index, including
// -1, gives "". AcceptCode then keeps only codes whose category is empty.
std::string TDataModuleEmp::CategoryOfSort(int sort) {
    switch (sort) {
        case 2:
        case 8:
        case 11:
            return "DEP";
        case 3:
            return "CST";
        case 5:
            return "CAT";
        case 6:
            return "DIV";
        case 7:
            return "SEC";
        case 9:
        case 10:
            return "COM";
        default:
            return "";
    }
}

void TDataModuleEmp::BuildEmployeeList(const std::string& order) {
    // The list and its kind are cleared before the query, so a thrown error leaves them empty.
    query1_.clear();
    list_ = ListKind::None;
    query1Sql_.clear();
    for (const char* line : kEmployeeListHead) {
        query1Sql_ += line;
        query1Sql_ += '\n';
    }
    // The three parts are joined with no separator, so each supplies its own spacing, as the order
    // constants do.
    query1Sql_ += session_.QueryWhere + session_.AccessFilter + order;

    db::Cursor rows = connection_.Query(query1Sql_, {db::Param::Text("USERID", session_.UserId)});
    std::vector<EmployeeListRow> list;
    while (rows.Next()) {
        EmployeeListRow row{rows.Text("EMP_NO"),           rows.Text("EMP_NAME"),  rows.Text("HIRED_DATE"),
                            rows.Text("TERMINATION_DATE"), rows.Text("PAY_GROUP"), rows.Text("LAST_PAYMENT_DATE")};
        if (AcceptEmployee(row)) list.push_back(std::move(row));
    }
    query1_ = std::move(list);
    // The kind is set only after the list is complete, and it tells PickRows which column order to
    // use.
    list_ = order == kOrderByEmpName ? ListKind::EmployeeName : ListKind::EmployeeNo;
}

bool TDataModuleEmp::AcceptEmployee(const EmployeeListRow& row) {
    if (!groupOpen_) return true;
    int year = 0;
    // If the year does not parse, year stays 0 and the default window starts at 0-01-01.
    std::from_chars(session_.Year.data(), session_.Year.data() + session_.Year.size(), year);
    // windowStart_ is reset for every row, so WindowStart() reports the window of the last row
    // checked.
    windowStart_ = util::Date{year, 1, 1};
    // A group with an empty START_DATE has a zero-date window, which no readable payment date
    // precedes.
    if (auto it = groupStart_.find(row.PAY_GROUP); it != groupStart_.end()) windowStart_ = it->second;
    auto last = util::ParseIsoDate(row.LAST_PAYMENT_DATE);
    // An employee with no readable last payment date is kept. For example, with a window of
    // 2016-01-04, a last payment on 2015-12-31 drops the employee.
    return !(last && *last < windowStart_);
}

bool TDataModuleEmp::AcceptCode(const CodeListRow& row) const { return row.CATEGORY == codeCategory_; }

// All codes are read and then filtered in memory by codeCategory_, so the category must be set
// first, as SetupRangeLookups does.
void TDataModuleEmp::OpenCodeList() {
    codes_.clear();
    list_ = ListKind::None;
    db::Cursor rows = connection_.Query("SELECT CODE,CATEGORY,\"DESC\" FROM CODE ORDER BY CODE,CATEGORY");
    std::vector<CodeListRow> list;
    while (rows.Next()) {
        CodeListRow row{rows.Text("CODE"), rows.Text("CATEGORY"), rows.Text("DESC")};
        if (AcceptCode(row)) list.push_back(std::move(row));
    }
    codes_ = std::move(list);
    list_ = ListKind::Code;
}

RangeLookup TDataModuleEmp::SetupRangeLookups(int sort) {
    RangeLookup r;
    r.FieldWidth = 80;
    // Both lists are emptied whatever the sort, so after an employee sort the code list is empty,
    // and the reverse.
    query1_.clear();
    codes_.clear();
    list_ = ListKind::None;
    auto empNo = [](const EmployeeListRow& e) -> const std::string& { return e.EMP_NO; };
    auto empName = [](const EmployeeListRow& e) -> const std::string& { return e.EMP_NAME; };
    // Sorts 0 and 4 order employees by number, and sort 1 orders them by name with a wider field.
    // Every other index, -1 included, uses the code list.
    if (sort == 0 || sort == 4) {
        BuildEmployeeList(kOrderByEmpNo);
        r.FromCaption = "From Employee";
        r.ToCaption = "To Employee";
        r.Columns = {"EMP_NO\t10\tEMP_NO", "EMP_NAME\t40\tEMP_NAME", "HIRED_DATE\t10\tHIRED_DATE",
                     "TERMINATION_DATE\t10\tTERMINATION_DATE"};
        r.LookupField = "EMP_NO";
        // With an empty list, From and To stay empty.
        if (!query1_.empty()) r.From = query1_.front().EMP_NO;
        r.To = LastValue(query1_, empNo);
    } else if (sort == 1) {
        r.FieldWidth = 142;
        r.FromCaption = "From Employee";
        r.ToCaption = "To Employee";
        BuildEmployeeList(kOrderByEmpName);
        r.Columns = {"EMP_NAME\t40\tEMP_NAME", "EMP_NO\t10\tEMP_NO", "HIRED_DATE\t10\tHIRED_DATE",
                     "TERMINATION_DATE\t10\tTERMINATION_DATE"};
        r.LookupField = "EMP_NAME";
        if (!query1_.empty()) r.From = query1_.front().EMP_NAME;
        r.To = LastValue(query1_, empName);
    } else {
        r.FromCaption = "From Code";
        r.ToCaption = "To Code";
        r.Columns = {"CODE\t10\tCODE", "DESC\t40\tDESCRIPTION"};
        r.LookupField = "CODE";
        codeCategory_ = CategoryOfSort(sort);
        OpenCodeList();
        if (!codes_.empty()) r.From = codes_.front().CODE;
        r.To = LastValue(codes_, [](const CodeListRow& c) -> const std::string& { return c.CODE; });
    }
    return r;
}

// Each row follows the Columns set by SetupRangeLookups for the same list kind, with the taken
// value first. No list gives no rows.
std::vector<std::vector<std::string>> TDataModuleEmp::PickRows() const {
    std::vector<std::vector<std::string>> rows;
    switch (list_) {
        case ListKind::EmployeeNo:
            for (const EmployeeListRow& e : query1_)
                rows.push_back({e.EMP_NO, e.EMP_NAME, DisplayDate(e.HIRED_DATE), DisplayDate(e.TERMINATION_DATE)});
            break;
        case ListKind::EmployeeName:
            for (const EmployeeListRow& e : query1_)
                rows.push_back({e.EMP_NAME, e.EMP_NO, DisplayDate(e.HIRED_DATE), DisplayDate(e.TERMINATION_DATE)});
            break;
        case ListKind::Code:
            for (const CodeListRow& c : codes_) rows.push_back({c.CODE, c.DESC});
            break;
        case ListKind::None:
            break;
    }
    return rows;
}

}  // namespace run

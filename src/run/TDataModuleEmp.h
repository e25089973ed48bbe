#pragma once

#include <map>
#include <string>
#include <vector>

#include "util/Date.h"

namespace db {
class Connection;
}

namespace host {
struct TSessionContext;
}

namespace ui {
class UserInterface;
}

namespace run {

// One employee of the pick list; dates as ISO text, empty when not set.
struct EmployeeListRow {
    std::string EMP_NO;
    std::string EMP_NAME;
    std::string HIRED_DATE;
    std::string TERMINATION_DATE;
    std::string PAY_GROUP;
    std::string LAST_PAYMENT_DATE;
};

struct CodeListRow {
    std::string CODE;
    std::string CATEGORY;
    std::string DESC;
};

// How the dialog's From and To fields look and what they hold after a sort
// change.
struct RangeLookup {
    std::string FromCaption;
    std::string ToCaption;
    int FieldWidth = 80;
    // Pick-list columns as "COLUMN\tWIDTH\tTITLE"; the first is the value taken.
    std::vector<std::string> Columns;
    std::string LookupField;  // EMP_NO, EMP_NAME or CODE
    std::string From;  // first entry of the list
    std::string To;    // last entry, or the one before it when the last is empty
};

// The selection lookups behind the run dialog's From and To fields: the
// employee list (Query1), the code list filtered to one category
// (wwTableCode), the pay calendar (wwTableGroup) and all employees
// (wwTableEmp, opened only). Lives as long as the run dialog.
class TDataModuleEmp {
public:
    // Opens wwTableEmp, wwTableCode and wwTableGroup, showing the progress
    // window meanwhile. Engine errors (a missing table, a malformed access
    // filter) propagate with the progress window closed.
    TDataModuleEmp(db::Connection& connection, const host::TSessionContext& session, ui::UserInterface& ui);

    // Builds the lists for a DBRadioGroupSort index (-1: none chosen) and
    // gives the captions, columns and From/To defaults. On failure the lists
    // stay empty and the error propagates.
    RangeLookup SetupRangeLookups(int sort);

    // Builds and opens Query1 with an order line such as " order by employee.emp_no ".
    void BuildEmployeeList(const std::string& order);

    // Filter of Query1: drops an employee whose last payment lies before the
    // start of his pay group's first period of the session year.
    bool AcceptEmployee(const EmployeeListRow& row);
    // Filter of wwTableCode: the row's category is the current one, exactly.
    bool AcceptCode(const CodeListRow& row) const;

    // The code category of a code sort ("DEP", "CST", ...); empty otherwise.
    static std::string CategoryOfSort(int sort);

    const std::vector<EmployeeListRow>& Query1() const { return query1_; }
    const std::vector<CodeListRow>& CodeList() const { return codes_; }
    // The current pick list, one text per column of the last RangeLookup
    // (dates as DD/MM/YYYY); the first text is the value taken.
    std::vector<std::vector<std::string>> PickRows() const;

    const std::string& Query1Sql() const { return query1Sql_; }
    const std::string& wwTableEmpSql() const { return wwTableEmpSql_; }
    const std::string& CodeCategory() const { return codeCategory_; }
    const util::Date& WindowStart() const { return windowStart_; }

private:
    enum class ListKind { None, EmployeeNo, EmployeeName, Code };

    void OpenCodeList();

    db::Connection& connection_;
    const host::TSessionContext& session_;
    ui::UserInterface& ui_;
    std::string wwTableEmpSql_;
    std::string query1Sql_;
    std::vector<EmployeeListRow> query1_;
    std::vector<CodeListRow> codes_;
    // START_DATE of PGRP_TRX rows of period Year + "01", by PAY_GROUP; an
    // empty date is kept as a zero date.
    std::map<std::string, util::Date> groupStart_;
    bool groupOpen_ = false;
    std::string codeCategory_;
    util::Date windowStart_;
    ListKind list_ = ListKind::None;
};

}  // namespace run

/*
 * Checks the table catalogue returned by db::AllTables against what the module's statements and
 * readers expect: unique upper-case table names, well-formed columns, keys and indexes that name
 * real columns, the encrypted flag, the leading column order, the columns each statement refers
 * to, and selected column types. Every test reaches the catalogue through Table, Column and
 * ColumnNames, which scan it in order; Table matches names exactly, while Column ignores case by
 * comparing Upper of both sides. No test changes shared state, so they can run in any order. Table
 * lookups mostly use ASSERT, so a missing table ends that test before it is dereferenced; column
 * mismatches use EXPECT, so one run reports all of them.
 */
#include "db/Schema.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

using db::ColumnType;
using db::TableDef;

// SQL names compare without regard to case ("anlv_bal", "EmployeeCPF").
std::string Upper(std::string_view s) {
    // Copies the view into an owned string so it can be upper-cased in place; the cast to unsigned
    // char keeps toupper defined for bytes above 127.
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// Exact, case-sensitive match that returns the first table with this name, or nullptr; callers
// must pass upper-case names, which TableNamesAreUniqueUpperCaseAndWithoutSuffix requires of every
// stored name.
const TableDef* Table(std::string_view name) {
    for (const TableDef& t : db::AllTables())
        if (t.name == name) return &t;
    return nullptr;
}

// Case-insensitive, so "anlv_bal" finds a column stored as ANLV_BAL; both sides are upper-cased on
// every comparison. The first match wins, and ColumnsAreWellFormed makes sure there is never a
// second one.
const db::ColumnDef* Column(const TableDef& table, std::string_view name) {
    for (const db::ColumnDef& c : table.columns)
        if (Upper(c.name) == Upper(name)) return &c;
    return nullptr;
}

// Names keep their stored spelling and declared order, so the vectors can be compared position by
// position.
std::vector<std::string> ColumnNames(const TableDef& table) {
    std::vector<std::string> names;
    for (const db::ColumnDef& c : table.columns) names.push_back(c.name);
    return names;
}

TEST(SchemaTables, TableNamesAreUniqueUpperCaseAndWithoutSuffix) {
    std::set<std::string> seen;
    for (const TableDef& t : db::AllTables()) {
        SCOPED_TRACE(t.name);
        EXPECT_FALSE(t.name.empty());
        // A mixed-case table name would never be found, because Table matches exactly and the
        // other tests look tables up by upper-case names.
        EXPECT_EQ(t.name, Upper(t.name));
        // StatementColumnsResolve splits "T.C" at the first dot, so a dot inside a table name
        // would split such a reference in the wrong place.
        EXPECT_EQ(t.name.find('.'), std::string::npos);
        EXPECT_TRUE(seen.insert(t.name).second) << "defined twice";
        EXPECT_FALSE(t.columns.empty());
    }
}

TEST(SchemaTables, ColumnsAreWellFormed) {
    for (const TableDef& t : db::AllTables()) {
        std::set<std::string> seen;
        // Counted per table and reset for each one, because the limit applies within a single
        // table.
        int autoIncs = 0;
        for (const db::ColumnDef& c : t.columns) {
            SCOPED_TRACE(t.name + "." + c.name);
            // Duplicates are judged after upper-casing, since Column would only ever return the
            // first of two names that differ only in case.
            EXPECT_TRUE(seen.insert(Upper(c.name)).second) << "column defined twice";
            // Only the two mixed-case CPF columns keep the host's spelling.
            if (c.name != "EmployeeCPF" && c.name != "EmployerCPF") {
                EXPECT_EQ(c.name, Upper(c.name));
            }
            // Text columns need a positive size and every other type must carry 0; for example
            // EMPLOYEE.EMP_NO is Text 12 while EMPLOYEE.HIRED_DATE is Date 0 in
            // ColumnTypesTheModuleReliesOn.
            if (c.type == ColumnType::Text)
                EXPECT_GT(c.size, 0);
            else
                EXPECT_EQ(c.size, 0) << "a size only means something for text";
            if (c.type == ColumnType::AutoInc) ++autoIncs;
        }
        // Zero autoinc columns is allowed; two or more fails for that table.
        EXPECT_LE(autoIncs, 1) << t.name << ": the engine numbers one column per table";
    }
}

TEST(SchemaTables, KeysAndIndexesNameExistingColumns) {
    for (const TableDef& t : db::AllTables()) {
        SCOPED_TRACE(t.name);
        // Holds key names exactly as written in primaryKey, not upper-cased, so the duplicate
        // check here is case-sensitive even though the existence check goes through the
        // case-insensitive Column.
        std::set<std::string> keyColumns;
        for (const std::string& k : t.primaryKey) {
            EXPECT_NE(Column(t, k), nullptr) << "key column " << k;
            EXPECT_TRUE(keyColumns.insert(k).second) << "key column twice: " << k;
        }
        std::set<std::string> indexNames;
        for (const db::IndexDef& ix : t.indexes) {
            SCOPED_TRACE(ix.name);
            EXPECT_FALSE(ix.name.empty());
            // Index names must be unique ignoring case; the same index name may appear in two
            // different tables because indexNames is rebuilt per table.
            EXPECT_TRUE(indexNames.insert(Upper(ix.name)).second) << "index name twice";
            EXPECT_FALSE(ix.columns.empty());
            for (const std::string& c : ix.columns) EXPECT_NE(Column(t, c), nullptr) << "index column " << c;
            // Compares whole vectors in order, so an index on the key columns in a different order
            // passes.
            EXPECT_NE(ix.columns, t.primaryKey) << "repeats the primary key";
        }
        // An autoinc column inside a key is what makes that key unique.
        for (const db::ColumnDef& c : t.columns) {
            // Applies only to tables with a primary key; a keyless table may hold its autoinc
            // column anywhere. The lookup uses the column's stored spelling, so a key that lists
            // it in another case fails here although Column accepted it.
            if (c.type == ColumnType::AutoInc && !t.primaryKey.empty()) {
                EXPECT_TRUE(keyColumns.count(c.name)) << c.name << " should be part of the key";
            }
        }
    }
}

TEST(SchemaTables, EncryptedFlagMatchesTheTablePasswordList) {
    // The tables that must be flagged encrypted; the second loop requires the flag to be false on
    // every other table, so this list and the flags must change together.
    const std::set<std::string> encrypted = {
        // employee and organisation
        "EMPLOYEE", "EMPSERV", "EMPMISC", "EMP_PROS", "EMP_ALW", "EMP_BNK", "EMP_BKDS", "CODE", "CUSTOM",
        "PAYPARA1",
        // payroll transactions
        "P_HTRX", "P_DTRXAS", "P_DTRXAW", "P_DTRXLV", "P_DTRXND", "P_DTRXNH", "P_DTRXOT", "P_DTRXRD",
        "P_DTRXSF", "P_DTRXF", "YTDEMPL", "CASUAL",
        // written by the module
        "PAYSLIP", "TPAYSLIP", "P_HIST1", "P_HISTRPT1", "AUDITDET"};
    for (const std::string& name : encrypted) {
        const TableDef* t = Table(name);
        // Ends the test at the first listed table the catalogue lacks, before t is dereferenced.
        ASSERT_NE(t, nullptr) << name;
        EXPECT_TRUE(t->encrypted) << name;
    }
    for (const TableDef& t : db::AllTables()) {
        if (!encrypted.count(t.name)) {
            EXPECT_FALSE(t.encrypted) << t.name << " is read as stored";
        }
    }
}

TEST(SchemaTables, EveryTableTheModuleOpensIsDefined) {
    // Each table the module reads or writes, listed once.
    const char* used[] = {
        // read
        "EMPLOYEE", "EMPSERV", "EMPMISC", "EMP_PROS", "EMP_ALW", "EMP_BNK", "PAY_BANK", "CODE", "CUSTOM",
        "PAYPARA1", "PAYPARA", "PGRP_HDR", "PGRP_TRX", "LEAVESET", "ALLOWNCE", "PPARA_OT", "PPARA_SF",
        "PPARA_RD", "FW_LEVY", "MEDSCH", "MEDTBL", "EXRATE", "P_HTRX", "P_DTRXAW", "P_DTRXOT", "P_DTRXSF",
        "P_DTRXRD", "P_DTRXLV", "P_DTRXAS", "P_DTRXND", "P_DTRXNH", "P_DTRXF", "YTDEMPL", "CASUAL",
        "TABLE_REF2", "MVPTRX", "MEDICAL", "MEDISAVE", "EMP_LVTX", "EMPCLAIM",
        // written
        "PAYSLIP", "P_HIST1", "P_HIST4", "P_HISTRPT1", "EMP_BKDS", "OP_HTRX", "OP_DTRXAW", "OYTDEMPL",
        "TPAYSLIP", "AUDITDET", "ERRORLOG", "EMAIL", "INTPASS", "QUERYHD", "QUERY", "RTABLE", "LIST"};
    for (const char* name : used) EXPECT_NE(Table(name), nullptr) << name;
    // Catalogue names are unique and each listed name was found, so equal counts leave no room for
    // an extra table, as long as this list repeats no name.
    EXPECT_EQ(db::AllTables().size(), std::size(used)) << "a table nobody uses";
}

// The host's own table definitions fix the stored order; inserts and
// "SELECT *" readers depend on it.
TEST(SchemaTables, DeclaredLayoutsComeFirstInStoredOrder) {
    // A table and the names its stored column list must start with, in order.
    struct Case {
        const char* table;
        std::vector<std::string> leading;
    };
    const Case cases[] = {
        {"P_DTRXAW", {"PERIOD", "CYCLE", "EMPCODE", "ALLW_DED_CODE", "NO", "AMOUNT", "RATE", "FREQUENCY"}},
        {"P_HTRX", {"PERIOD", "CYCLE", "EMPCODE", "PAYDAY", "DAILY_RATE", "HOURLY_RATE", "BASIC"}},
        {"EMP_BNK", {"EMP_CODE", "BANK_ID", "BANK_AC_NO", "BANK_CODE", "BANK_BRANCH", "AMOUNT", "PERCENT", "CYCLE"}},
        {"CUSTOM", {"ID", "PROGRAM", "DESC", "MODULE", "PARAMETER", "PARAMETER_VALUE"}},
        {"MEDTBL", {"TRNNO", "ID", "MAX_CLAIM", "FROM", "TO"}},
        {"AUDITDET", {"USERID", "DATE", "TIME", "TRNNO", "EMPCODE", "OPERATION", "PERIOD", "CYCLE"}},
        {"TPAYSLIP", {"EMPCODE", "PERIOD", "CYCLE", "PAYSLIP", "USERID", "TPAYSLIP"}},
        {"CODE", {"CODE", "CATEGORY", "DESC", "METHOD", "DAY", "SELECTED", "ELVFLAG", "REFFLAG",
                  "CONFIRM_APPLY", "LEVEL_1ST", "N1CLAIM", "N2CLAIM", "MAPFIELD", "VAR_BUDGET"}},
    };
    for (const Case& c : cases) {
        const TableDef* t = Table(c.table);
        ASSERT_NE(t, nullptr) << c.table;
        // Stored names in declared order, compared only over the length of the expected prefix.
        std::vector<std::string> names = ColumnNames(*t);
        // Required first so the resize below only ever shortens; a shorter table would otherwise
        // be padded with empty names before the comparison.
        ASSERT_GE(names.size(), c.leading.size()) << c.table;
        // Drops everything after the prefix; for P_DTRXAW, with 8 expected names, only stored
        // positions 0 to 7 are compared and later columns may be in any order.
        names.resize(c.leading.size());
        EXPECT_EQ(names, c.leading) << c.table;
    }
    // The long company set-up row: first, a print option in the middle, last.
    const TableDef* setup = Table("PAYPARA1");
    ASSERT_NE(setup, nullptr);
    // An exact count, so that index 80, the 81st column, and back() point at fixed places in the
    // row.
    ASSERT_EQ(setup->columns.size(), 113u);
    EXPECT_EQ(setup->columns.front().name, "YEAR");
    EXPECT_EQ(setup->columns[80].name, "PAYSLIP_SORT");
    EXPECT_EQ(setup->columns.back().name, "MASTEREL");
}

// Columns of statements the module runs. "T.C" must exist in T; a bare name
// must exist in exactly one of the statement's tables, or the engine reports
// it missing or ambiguous.
TEST(SchemaTables, StatementColumnsResolve) {
    // A statement label, the tables the statement uses, and the column references it makes, either
    // "T.C" or a bare name.
    struct Case {
        const char* statement;
        std::vector<std::string> tables;
        std::vector<std::string> columns;
    };
    const Case cases[] = {
        {"work-table selection",
         {"P_HTRX", "EMPLOYEE", "EMPSERV"},
         {"P_HTRX.PERIOD", "P_HTRX.CYCLE", "P_HTRX.EMPCODE", "EMPSERV.NEW_SALARY", "P_HTRX.BASIC",
          "EMPLOYEE.PAY_TYPE", "EMPLOYEE.CVP_SCHEME", "EMPLOYEE.FCURR_CODE", "FUND_LEVY", "P_HTRX.NETT_WAGE",
          "P_HTRX.PAYDAY", "P_HTRX.NVC", "EMPSERV.NVCMAX", "P_HTRX.BASICNVC", "P_HTRX.TOTAL_NPL", "DAILY_RATE",
          "HOURLY_RATE", "P_HTRX.FWL", "P_HTRX.SDF", "P_HTRX.GROSS_WAGE", "P_HTRX.OTAMT", "P_HTRX.CPFEMPEE",
          "P_HTRX.CPFEMPER", "P_HTRX.TOTAL_DEDUCTION", "P_HTRX.TOTAL_ALLOWANCE", "EMPLOYEE.EMP_NAME",
          "EMPLOYEE.DEPARTMENT_CODE", "EMPLOYEE.COST_CENTRE_CODE", "EMPLOYEE.CATEGORY_CODE",
          "EMPLOYEE.DIVISION_CODE", "EMPLOYEE.SECTION_CODE", "EMPLOYEE.COMPANY_CODE", "EMPLOYEE.EMP_NO",
          "EMPSERV.EMP_NO", "EMPSERV.USERID"}},
        {"employee pick list",
         {"EMPLOYEE", "EMPSERV"},
         {"EMPLOYEE.LEAVE_SCHEME", "EMPLOYEE.BENEFIT_SCHEME", "EMPLOYEE.IS_SEMI_MTH", "EMPLOYEE.IS_CHG_FUND",
          "EMPLOYEE.CHANGE_DATE", "EMPLOYEE.HIDE_WAGE", "EMPLOYEE.PR_APPROVE_DATE", "EMPLOYEE.FUND_LEVY",
          "EMPLOYEE.TERMINATION_STATUS", "EMPLOYEE.FWL_TO_PR_DATE", "EMPLOYEE.DAY_WORK_PERWEEK",
          "EMPLOYEE.HRS_WORK_PERYEAR", "EMPLOYEE.FUND_INITIAL", "EMPLOYEE.DOB", "EMPLOYEE.RACE_CODE",
          "EMPLOYEE.RFUND_CODE1", "EMPLOYEE.RFUND_CODE2", "EMPLOYEE.DAYRATE_FMLR_CODE",
          "EMPLOYEE.NPLRATE_FMLR_CODE", "EMPLOYEE.REASON_TERMINATE_CODE", "EMPLOYEE.IS_CP22A_OLD",
          "EMPLOYEE.MID_MTH_PERCENT", "EMPLOYEE.MID_MTH_AMT", "EMPLOYEE.CONFIRM_ON_DATE",
          "EMPLOYEE.BONUS_FACTOR", "EMPLOYEE.SOCSO_CLASS", "EMPLOYEE.CLASSIFICATION_CODE",
          "EMPLOYEE.SERVICE_POINT", "EMPLOYEE.POINT_AMT", "EMPLOYEE.FUND_CLASS", "EMPLOYEE.EMP_PASS_ISSUE_DATE",
          "EMPLOYEE.EMP_PASS_EXPIRY", "EMPLOYEE.SVS_PERIOD", "EMPLOYEE.EE_VOLNTRY_FUND",
          "EMPLOYEE.ER_VOLNTRY_FUND", "EMPLOYEE.TOTAL_SERVAMT", "EMPLOYEE.CATEGORY", "EMPLOYEE.LAST_PAYMENT_DATE",
          "EMPLOYEE.SERVICE_CODE", "EMPLOYEE.SVS_PERCENT", "EMPSERV.EMP_STATUS", "EMPSERV.OLD_SALARY",
          "EMPSERV.INCREMENT_SALARY", "EMPLOYEE.JOB_GRADE_CODE", "EMPLOYEE.WIFE_WORK_STATUS",
          "EMPLOYEE.DEPENDENT_CHILD", "EMPLOYEE.SEX", "EMPLOYEE.MARITAL_STATUS", "EMPLOYEE.NK_NO",
          "EMPLOYEE.STOP_IND", "EMPLOYEE.RENEWAL", "EMPLOYEE.EMP_PASS_CANCEL", "EMPLOYEE.IS_SVS_DISPY_YR",
          "EMPSERV.LEN_OF_SVS_MTH", "EMPSERV.LEN_OF_SVS_YRS"}},
        {"report rows",
         {"EMPLOYEE", "PAYSLIP", "EMPSERV"},
         {"PAY_GROUP", "EMPSERV.COST_CENTRE", "EMPSERV.DEPARTMENT", "EMPLOYEE.SURNAME", "E_PASS",
          "EMPLOYEE.NEW_IC", "BANK_ID", "BANK_BRANCH_CODE", "BANK_AC_NO", "LEAVE_SCHEME", "EMPLOYEE.HIRED_DATE",
          "FUND_LEVY", "BENEFIT_SCHEME", "SS_NO", "PAG_IBIG", "PHIC_NO", "INCOME_TAX_AC_NO", "PAY_TYPE",
          "DIVISION_CODE", "EMPSERV.OCCUPATION", "MESSAGE1", "MESSAGE2", "EMPLOYEE.ADDR1", "EMPLOYEE.ADDR2",
          "EMPLOYEE.ADDR3", "EMPLOYEE.POSTAL_CODE", "EMPLOYEE.SUPERVISOR_CODE", "EMPSERV.CATEGORY",
          "TERMINATION_DATE", "EMPSERV.COMPANY", "EMPSERV.SECTION", "EMPLOYEE.BRANCH_CODE", "PAYSLIP.USERID",
          "EMPSERV.USERID", "EMAIL_AC_NO", "PRTLINE"}},
        {"pay advice rows",
         {"PAYSLIP", "EMPLOYEE", "EMPSERV"},
         {"PAY_GROUP", "EMP_ALIAS", "HIRED_DATE", "EMP_PASS_AC_NO", "PASSPORT_NO", "E_PASS", "EMAIL_AC_NO",
          "SURNAME", "IS_SEMI_MTH", "NEW_IC", "ADDR1", "POSTAL_CODE", "EMP_NAME"}},
        {"pay advice employee list", {"EMPLOYEE", "PAYSLIP"}, {"EMPLOYEE.EMP_NO", "EMP_NAME", "PAYSLIP.USERID"}},
        {"current totals",
         {"P_HTRX"},
         {"EMPCODE", "payday", "NETT_WAGE", "GROSS_WAGE", "CPF_WAGE", "anlv_bal", "TOTAL_CPF", "SDF", "CPFEMPEE",
          "FWL", "CPFEMPER", "PERIOD", "CYCLE"}},
        {"other-payroll totals",
         {"OP_HTRX"},
         {"EMPCODE", "PAYDAY", "NETT_WAGE", "GROSS_WAGE", "CPF_WAGE", "ANLV_BAL", "TOTAL_CPF", "SDF", "CPFEMPEE",
          "FWL", "CPFEMPER", "BANKAMT", "TOTAL_ALLOWANCE", "TOTAL_DEDUCTION"}},
        {"bank payment per employee",
         {"P_HTRX", "EMPLOYEE", "EMPSERV"},
         {"EMPLOYEE.EMP_NO", "NETT_WAGE", "BANKAMT", "CHEQAMT", "CASHAMT", "P_HTRX.EMPCODE", "P_HTRX.PERIOD",
          "P_HTRX.CYCLE", "EMPSERV.USERID", "EMPLOYEE.EMP_NAME"}},
        {"bank accounts",
         {"P_HTRX", "EMP_BNK"},
         {"P_HTRX.NETT_WAGE", "P_HTRX.BANKAMT", "P_HTRX.CHEQAMT", "P_HTRX.CASHAMT", "EMP_BNK.BANK_ID",
          "EMP_BNK.BANK_BRANCH", "EMP_BNK.BANK_AC_NO", "EMP_BNK.PERCENT", "EMP_BNK.BANK_CODE",
          "EMP_BNK.EMP_CODE", "EMP_BNK.AMOUNT", "EMP_BNK.CYCLE"}},
        {"cheque numbers", {"P_HTRX"}, {"EMPCODE", "CHEQNO", "PERIOD", "CYCLE"}},
        {"bank distribution", {"EMP_BKDS"}, {"USERID", "EMPCODE", "BANK_ID", "BANK_BRANCH", "BANK_AC_NO", "AMOUNT"}},
        {"alternative bank line", {"EMPMISC"}, {"EMP_NO", "char11", "char12", "char13", "BOOLEAN1"}},
        {"currency split employees",
         {"P_HTRX", "EMPLOYEE", "EMPSERV"},
         {"EMPLOYEE.BANK_ID", "EMPLOYEE.BANK_BRANCH_CODE", "EMPLOYEE.BANK_AC_NO", "EMPLOYEE.FCURR_CODE",
          "P_HTRX.TOTAL_NPL", "P_HTRX.BASIC", "P_HTRX.NETT_WAGE"}},
        {"currency split inputs",
         {"EMPMISC", "P_DTRXF"},
         {"EMPMISC.METHOD", "EMPMISC.INPUT_AMOUNT", "EMPMISC.EX_RATE", "EMPMISC.HOME_CTRY", "EMPMISC.HOST_CTRY",
          "P_DTRXF.EMP_NO", "P_DTRXF.PERIOD", "P_DTRXF.ALLOWANCE", "P_DTRXF.currency", "P_DTRXF.amount"}},
        {"currency split rows",
         {"P_HISTRPT1"},
         {"USERID", "EMP_NO", "EMP_NAME", "CURR_CODE", "EX_RATE", "HOME_CTRY", "HOST_CTRY", "NETTPAY",
          "HOME_NETT", "HOST_NETT", "HOME_ALLW", "HOME_DEDUCT", "HOST_ALLW", "HOST_DEDUCT", "TOTAL_HOME_ALLWDED",
          "TOTAL_HOST_ALLWDED", "FINAL_HOME_NETT", "FINAL_HOST_NETT", "HOME_SPLIT%", "HOST_SPLIT%"}},
        {"casual summary", {"CASUAL"}, {"EMPCODE", "RATE", "HOUR", "AMOUNT", "DEPARTMENT_CODE", "PERIOD", "CYCLE"}},
        {"non-payable days", {"TABLE_REF2"}, {"EMP_NO", "VALUE", "PERIOD"}},
        {"claim lines",
         {"MEDICAL"},
         {"EMPCODE", "REMARK", "MEDICAL_CODE", "EMPLOYER_AMOUNT", "PERIOD_TO_TRANSFER", "CYCLE",
          "TRANSFER_TO_PAYROLL", "ALLW_DED_CODE"}},
        {"claims taken", {"MEDICAL"}, {"EMPLOYER_AMOUNT", "EMPCODE", "MEDICAL_CODE", "MEDICAL_DATE", "CLAIM_APPROVED"}},
        {"claim entitlement",
         {"MEDSCH", "MEDTBL", "EMPCLAIM"},
         {"MEDSCH.SCHEME_CODE", "MEDSCH.CLAIM_CODE", "MEDSCH.TRNNO", "MEDTBL.TRNNO", "MEDTBL.from", "MEDTBL.to",
          "MEDTBL.MAX_CLAIM", "EMPCLAIM.EMPCODE", "EMPCLAIM.YEAR", "EMPCLAIM.MEDICAL_CODE", "EMPCLAIM.entitle"}},
        {"pay-code totals", {"P_DTRXAW"}, {"AMOUNT", "EMPCODE", "ALLW_DED_CODE", "PERIOD"}},
        {"medical transfer employees",
         {"EMPLOYEE", "MEDICAL"},
         {"EMPLOYEE.EMP_NO", "PERIOD_TO_TRANSFER", "MEDICAL.EMPCODE"}},
        {"medical transfer codes", {"CODE"}, {"CODE", "CATEGORY", "DESC", "MAPFIELD"}},
        {"medical transfer rows",
         {"OP_DTRXAW", "OYTDEMPL"},
         {"OP_DTRXAW.ALLW_DED_CODE", "OP_DTRXAW.AMOUNT", "OYTDEMPL.EMPCODE", "OYTDEMPL.PERIOD", "OYTDEMPL.CYCLE"}},
        {"leave figures",
         {"LEAVESET", "EMP_LVTX", "CODE"},
         {"LEAVESET.PERIOD", "LEAVESET.START_DATE", "LEAVESET.END_DATE", "LEAVESET.PRORATE_METHOD",
          "LEAVESET.cut_off_date", "EMP_LVTX.FIN_PERIOD", "EMP_LVTX.MONTH", "EMP_LVTX.TXTAKE",
          "EMP_LVTX.TXBALANCE", "EMP_LVTX.TXENTITLE", "CODE.VAR_BUDGET"}},
        {"allowance lines",
         {"P_DTRXAW", "P_DTRXLV", "ALLOWNCE"},
         {"P_DTRXAW.FREQUENCY", "P_DTRXAW.RATE", "P_DTRXLV.DAY", "P_DTRXLV.HOUR", "P_DTRXLV.DAILYRATE",
          "P_DTRXLV.HOURLYRATE", "P_DTRXLV.DAILYAMT", "P_DTRXLV.HOURLYAMT", "ALLOWNCE.DESC", "ALLOWNCE.IS_FUND",
          "ALLOWNCE.IS_ABSENT", "ALLOWNCE.GROUPCODE"}},
        {"overtime, shift and rest-day lines",
         {"P_DTRXOT", "P_DTRXSF", "P_DTRXRD", "PPARA_OT", "PPARA_SF", "PAYPARA1"},
         {"P_DTRXOT.OT_DESC", "P_DTRXOT.OTHRS", "P_DTRXOT.OTRATE", "P_DTRXOT.OTAMT", "P_DTRXSF.SHIFT_NO",
          "P_DTRXSF.SHIFT_RATE", "P_DTRXSF.SHIFTAMT", "P_DTRXRD.RESTDAY_TYPE", "PPARA_OT.IS_FUND",
          "PPARA_SF.IS_FUND", "PAYPARA1.RESTDAY_FUND"}},
        {"no-pay and absence lines",
         {"P_DTRXND", "P_DTRXNH", "P_DTRXAS"},
         {"P_DTRXND.NPL_DAY_TYPE", "P_DTRXNH.NPL_HOUR_TYPE", "P_DTRXAS.ABSENT_TYPE", "P_DTRXAS.FREQUENCY"}},
        {"print options and messages",
         {"PAYPARA1"},
         {"PAYSLIP_SORT", "PAYSLIP_ANLV_FLAG", "PAYSLIP_SKLV_FLAG", "PAYSLIP_MSG", "PAY_MESSAGE1", "PAY_MESSAGE2",
          "COMPANY", "PRORATE_MEDICAL"}},
        {"site settings", {"CUSTOM"}, {"PROGRAM", "MODULE", "PARAMETER", "PARAMETER_VALUE"}},
        {"pay advice clear and view",
         {"EMPLOYEE", "EMPSERV", "TPAYSLIP"},
         {"EMPLOYEE.EMP_NO", "EMP_NAME", "TPAYSLIP.CYCLE", "TPAYSLIP.EMPCODE", "TPAYSLIP.PERIOD",
          "EMPSERV.USERID"}},
        {"publishing upload",
         {"EMPLOYEE", "INTPASS", "EMAIL", "ERRORLOG"},
         {"EMPLOYEE.EMP_NO", "EMPLOYEE.EMP_NAME", "EMPLOYEE.PAY_GROUP", "EMPLOYEE.HIRED_DATE",
          "EMPLOYEE.TERMINATION_DATE", "EMPLOYEE.DEPARTMENT_CODE", "EMPLOYEE.COST_CENTRE_CODE",
          "EMPLOYEE.EMP_ALIAS", "EMPLOYEE.E_PASS", "EMPLOYEE.EMAIL_AC_NO", "EMPLOYEE.INCOME_TAX_AC_NO",
          "EMPLOYEE.NEW_IC", "EMPLOYEE.PASSPORT_NO", "EMPLOYEE.EMP_PASS_AC_NO", "INTPASS.ID", "INTPASS.PASSWORD",
          "INTPASS.REPASSWORD", "INTPASS.COMPANY", "EMAIL.EMP_NO", "EMAIL.PERIOD", "EMAIL.E_PASS",
          "ERRORLOG.USERID", "ERRORLOG.MSG"}},
        {"query preview",
         {"EMPLOYEE", "EMPSERV"},
         {"employee.pay_group", "employee.emp_no", "employee.emp_name", "hired_date", "last_payment_date",
          "termination_date", "EMPSERV.department", "EMPSERV.category", "EMPSERV.userid"}},
        {"query conditions",
         {"EMPLOYEE", "EMPSERV"},
         {"EMPSERV.AGE", "EMPSERV.LEN_OF_SVS_MTH", "EMPSERV.OLD_SALARY", "EMPSERV.INCREMENT_SALARY",
          "EMPSERV.NEW_SALARY", "EMPSERV.LEN_OF_SVS_YRS", "EMPSERV.CATEGORY", "EMPSERV.DEPARTMENT",
          "EMPSERV.OCCUPATION", "EMPSERV.COST_CENTRE", "EMPSERV.EFFECTIVE_DATE", "EMPSERV.PAYMENT_DATE",
          "EMPLOYEE.TERMINATION_DATE", "EMPLOYEE.HIRED_DATE", "EMPLOYEE.CONFIRM_DUE_DATE"}},
        {"pay window",
         {"PGRP_HDR", "PGRP_TRX"},
         {"PGRP_HDR.PAY_GROUP", "PGRP_HDR.YEAR", "PGRP_TRX.PAY_GROUP", "PGRP_TRX.PERIOD", "PGRP_TRX.START_DATE",
          "PGRP_TRX.END_DATE"}},
        {"saved queries",
         {"QUERYHD", "QUERY", "RTABLE", "LIST"},
         {"QUERYHD.CODE", "QUERYHD.DESCRIPTION", "QUERY.ID", "QUERY.STATUS", "QUERY.FIELDNO", "QUERY.OP",
          "QUERY.VALUE", "QUERY.STATUS2", "QUERY.RELATION", "QUERY.TYPE", "QUERY.FIELD", "RTABLE.database1",
          "RTABLE.no2", "RTABLE.HEADING", "RTABLE.TYPE1", "LIST.TYPE", "LIST.ID", "LIST.DESC", "LIST.VALUE"}},
        {"value lookups",
         {"FW_LEVY", "PAY_BANK"},
         {"FW_LEVY.CLASS", "FW_LEVY.DESC", "FW_LEVY.YEAR", "PAY_BANK.BANK_ID", "PAY_BANK.BANK_BRANCH",
          "PAY_BANK.BANK_NAME"}},
        {"audit line",
         {"AUDITDET"},
         {"USERID", "DATE", "TIME", "TRNNO", "EMPCODE", "OPERATION", "PERIOD", "CYCLE"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        std::vector<const TableDef*> tables;
        // Each table is pushed and then asserted, so a null pointer never reaches Column in the
        // bare-name loop.
        for (const std::string& name : c.tables) {
            tables.push_back(Table(name));
            ASSERT_NE(tables.back(), nullptr) << name;
        }
        for (const std::string& ref : c.columns) {
            const auto dot = ref.find('.');
            if (dot != std::string::npos) {
                // The table part is upper-cased because Table matches exactly:
                // "employee.pay_group" looks up EMPLOYEE, then Column finds PAY_GROUP without
                // regard to case. A qualified table need not be one of c.tables.
                const TableDef* t = Table(Upper(ref.substr(0, dot)));
                ASSERT_NE(t, nullptr) << ref;
                EXPECT_NE(Column(*t, ref.substr(dot + 1)), nullptr) << ref;
            } else {
                // A bare name must belong to exactly one listed table: 0 owners means missing and
                // 2 or more means ambiguous. For example, "employee pick list" shows FUND_LEVY in
                // EMPLOYEE, so in "work-table selection" it must be absent from both P_HTRX and
                // EMPSERV.
                int owners = 0;
                // The bool comparison adds 1 for each table that has the column.
                for (const TableDef* t : tables) owners += Column(*t, ref) != nullptr;
                EXPECT_EQ(owners, 1) << ref << " must name a column of exactly one table";
            }
        }
    }
}

// Types the statements and readers rely on: dates compare as dates, amounts
// add up as numbers, stored advices are bytes.
TEST(SchemaTables, ColumnTypesTheModuleReliesOn) {
    // A qualified column with the type and size it must have; size is 0 for every non-text type,
    // as ColumnsAreWellFormed requires.
    struct Case {
        const char* column;
        ColumnType type;
        int size;
    };
    const Case cases[] = {
        {"EMPLOYEE.EMP_NO", ColumnType::Text, 12},
        {"EMPLOYEE.EMP_NAME", ColumnType::Text, 40},
        {"EMPLOYEE.HIRED_DATE", ColumnType::Date, 0},
        {"EMPLOYEE.TERMINATION_DATE", ColumnType::Date, 0},
        {"EMPLOYEE.LAST_PAYMENT_DATE", ColumnType::Date, 0},
        {"EMPLOYEE.CONFIRM_DUE_DATE", ColumnType::Date, 0},
        {"EMPSERV.USERID", ColumnType::Text, 8},
        {"EMPSERV.AGE", ColumnType::Int32, 0},  // compared with an unquoted number
        {"EMPSERV.NEW_SALARY", ColumnType::Currency, 0},
        {"P_HTRX.BANKAMT", ColumnType::Currency, 0},
        {"P_HTRX.CHEQNO", ColumnType::Int32, 0},  // cheque number 0 means none
        {"P_DTRXAW.NO", ColumnType::AutoInc, 0},
        {"PAYSLIP.RATE1", ColumnType::Text, 12},  // keeps "%6.2f" text as written
        {"PAYSLIP.AMT1", ColumnType::Currency, 0},
        {"PAYSLIP.ID", ColumnType::AutoInc, 0},
        {"MEDICAL.MEDICAL_DATE", ColumnType::Date, 0},
        {"MEDICAL.CLAIM_APPROVED", ColumnType::Logical, 0},
        {"MEDICAL.TRANSFER_TO_PAYROLL", ColumnType::Logical, 0},
        {"TPAYSLIP.TPAYSLIP", ColumnType::Blob, 0},
        {"TPAYSLIP.PAYSLIP", ColumnType::Memo, 0},
        {"AUDITDET.DATE", ColumnType::Date, 0},
        {"AUDITDET.TIME", ColumnType::Time, 0},
        {"AUDITDET.TRNNO", ColumnType::AutoInc, 0},
        {"AUDITDET.OPERATION", ColumnType::Text, 60},
        {"QUERY.ID", ColumnType::AutoInc, 0},
        {"PGRP_TRX.YEAR", ColumnType::Int32, 0},
        {"PAYPARA1.YEAR", ColumnType::Text, 4},
        {"YTDEMPL.EmployeeCPF", ColumnType::Currency, 0},
        {"OYTDEMPL.EmployerCPF", ColumnType::Currency, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        const std::string ref = c.column;
        const auto dot = ref.find('.');
        // Unlike StatementColumnsResolve, the table part is not upper-cased, so the cases must
        // spell tables in upper case.
        const TableDef* t = Table(ref.substr(0, dot));
        ASSERT_NE(t, nullptr);
        // Found without regard to case, so a spelling difference is reported by the check below
        // instead of as a missing column.
        const db::ColumnDef* col = Column(*t, ref.substr(dot + 1));
        ASSERT_NE(col, nullptr);
        // Demands the exact stored spelling, so "YTDEMPL.EmployeeCPF" passes only if the column
        // keeps that mixed case, which is the exception ColumnsAreWellFormed allows.
        EXPECT_EQ(col->name, ref.substr(dot + 1)) << "spelling as the statements write it";
        EXPECT_EQ(col->type, c.type);
        EXPECT_EQ(col->size, c.size);
    }
}

// The other-payroll tables stand in for the result tables under their names.
TEST(SchemaTables, OtherPayrollCopiesMatchTheResultTables) {
    // Each pair names a result table and the table that must share its column layout.
    const std::pair<const char*, const char*> copies[] = {
        {"P_HTRX", "OP_HTRX"}, {"P_DTRXAW", "OP_DTRXAW"}, {"YTDEMPL", "OYTDEMPL"}};
    for (const auto& [original, copy] : copies) {
        const TableDef* a = Table(original);
        const TableDef* b = Table(copy);
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        // Same names in the same order; types and sizes are not compared here.
        EXPECT_EQ(ColumnNames(*a), ColumnNames(*b)) << copy;
        // Keys are compared as ordered vectors, so the same key columns listed in another order
        // fail.
        EXPECT_EQ(a->primaryKey, b->primaryKey) << copy;
    }
}

}  // namespace

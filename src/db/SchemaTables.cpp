#include "db/Schema.h"

#include <utility>

// The host payroll database as the module sees it. Host tables carry their
// declared layout in stored order, then the columns the module reads beyond
// it (installations have them), then columns our own statements rely on.
// Tables the module writes are laid out for their writers.

namespace db {
namespace {

ColumnDef Text(std::string name, int size) { return {std::move(name), ColumnType::Text, size}; }
ColumnDef Memo(std::string name) { return {std::move(name), ColumnType::Memo}; }
ColumnDef Blob(std::string name) { return {std::move(name), ColumnType::Blob}; }
ColumnDef Date(std::string name) { return {std::move(name), ColumnType::Date}; }
ColumnDef Time(std::string name) { return {std::move(name), ColumnType::Time}; }
ColumnDef Int16(std::string name) { return {std::move(name), ColumnType::Int16}; }
ColumnDef Int32(std::string name) { return {std::move(name), ColumnType::Int32}; }
ColumnDef AutoInc(std::string name) { return {std::move(name), ColumnType::AutoInc}; }
ColumnDef Double(std::string name) { return {std::move(name), ColumnType::Double}; }
ColumnDef Currency(std::string name) { return {std::move(name), ColumnType::Currency}; }
ColumnDef Logical(std::string name) { return {std::move(name), ColumnType::Logical}; }

// The other-payroll copies (OP_HTRX, OP_DTRXAW, OYTDEMPL) stand in for the
// result tables under their aliases, so they share these layouts.

std::vector<ColumnDef> ResultHeaderColumns() {
    return {
        Text("PERIOD", 6), Text("CYCLE", 1), Text("EMPCODE", 12), Double("PAYDAY"),
        Currency("DAILY_RATE"), Currency("HOURLY_RATE"), Currency("BASIC"), Currency("NPL_AMT"),
        Currency("ABSENT_AMT"), Currency("LATENESS_AMT"), Currency("TOTAL_NPL"),
        Currency("CPFEMPEE"), Currency("CPFEMPER"), Currency("FWL"), Currency("SDF"),
        Currency("GROSS_WAGE"), Currency("CPF_WAGE"), Currency("NETT_WAGE"), Currency("OTAMT"),
        Currency("SHIFTAMT"), Currency("RESTAMT"), Currency("TOTAL_ALLOWANCE"),
        Currency("TOTAL_DEDUCTION"), Double("ANLV_CUR"), Double("ANLV_YTD"), Double("ANLV_BAL"),
        Double("SICKLV_CUR"), Double("SICKLV_YTD"), Double("SICKLV_BAL"), Currency("TOTAL_CPF"),
        Currency("NVC"), Currency("BASICNVC"),
        // How the net pay went out; read by the bank, cheque and cash lines.
        Currency("BANKAMT"), Currency("CASHAMT"), Currency("CHEQAMT"), Int32("CHEQNO"),
    };
}

std::vector<ColumnDef> AllowanceDetailColumns() {
    return {
        Text("PERIOD", 6), Text("CYCLE", 1), Text("EMPCODE", 12), Text("ALLW_DED_CODE", 8),
        AutoInc("NO"), Currency("AMOUNT"), Currency("RATE"), Currency("FREQUENCY"),
    };
}

std::vector<ColumnDef> CpfWageColumns() {
    return {
        Text("PERIOD", 6), Text("CYCLE", 1), Text("EMPCODE", 12),
        Currency("CPFOWWAGE"), Currency("CPFAWWAGE"), Currency("EmployeeCPF"),
        Currency("EmployerCPF"), Currency("OTWAGE"), Currency("NPLWAGE"),
        Currency("ACTUAL_AW_PAID"), Double("NPLDAY"), Double("ABSENTDAY"), Double("WORKDAY"),
    };
}

const std::vector<std::string> kResultKey = {"PERIOD", "CYCLE", "EMPCODE"};

std::vector<TableDef> BuildTables() {
    return {
        // ---------------------------------------------------------------
        // Employees and organisation
        // ---------------------------------------------------------------

        // Employee master; every selection starts here. Payslip texts, the
        // range lookups, query conditions and the portal upload read it.
        {.name = "EMPLOYEE",
         .columns = {
             Text("EMP_NO", 12), Text("EMP_NAME", 40), Text("PAY_GROUP", 8),
             Date("HIRED_DATE"), Date("LAST_PAYMENT_DATE"), Date("TERMINATION_DATE"),
             Text("DEPARTMENT_CODE", 8), Text("COST_CENTRE_CODE", 8), Text("CATEGORY_CODE", 8),
             Text("DIVISION_CODE", 8), Text("SECTION_CODE", 8), Text("COMPANY_CODE", 8),
             Text("SUPERVISOR_CODE", 12), Text("BRANCH_CODE", 8), Text("FCURR_CODE", 8),
             Text("ADDR1", 40), Text("ADDR2", 40), Text("ADDR3", 40),
             Text("BANK_AC_NO", 18), Text("BANK_BRANCH_CODE", 6), Text("BANK_ID", 4),
             Text("BENEFIT_SCHEME", 8), Double("BONUS_FACTOR"), Text("CATEGORY", 8),
             Date("CHANGE_DATE"), Text("CLASSIFICATION_CODE", 8), Date("CONFIRM_DUE_DATE"),
             Date("CONFIRM_ON_DATE"), Text("CVP_SCHEME", 8), Text("DAYRATE_FMLR_CODE", 1),
             Double("DAY_WORK_PERWEEK"), Int32("DEPENDENT_CHILD"), Date("DOB"),
             Currency("EE_VOLNTRY_FUND"), Text("EMAIL_AC_NO", 60), Text("EMP_ALIAS", 40),
             Text("EMP_PASS_AC_NO", 20), Date("EMP_PASS_CANCEL"), Date("EMP_PASS_EXPIRY"),
             Date("EMP_PASS_ISSUE_DATE"), Currency("ER_VOLNTRY_FUND"), Text("E_PASS", 20),
             Text("FUND_CLASS", 8), Text("FUND_INITIAL", 8), Text("FUND_LEVY", 8),
             Date("FWL_TO_PR_DATE"), Text("HIDE_WAGE", 1), Double("HRS_WORK_PERYEAR"),
             Text("INCOME_TAX_AC_NO", 20), Text("IS_CHG_FUND", 1), Text("IS_CP22A_OLD", 1),
             Text("IS_SEMI_MTH", 1), Text("IS_SVS_DISPY_YR", 1), Text("JOB_GRADE_CODE", 8),
             Text("LEAVE_SCHEME", 8), Text("MARITAL_STATUS", 1), Currency("MID_MTH_AMT"),
             Double("MID_MTH_PERCENT"), Text("NEW_IC", 20), Text("NK_NO", 20),
             Text("NPLRATE_FMLR_CODE", 1), Text("PASSPORT_NO", 20), Text("PAY_TYPE", 8),
             Currency("POINT_AMT"), Text("POSTAL_CODE", 8), Date("PR_APPROVE_DATE"),
             Text("RACE_CODE", 8), Text("REASON_TERMINATE_CODE", 8), Text("RENEWAL", 1),
             Text("RFUND_CODE1", 8), Text("RFUND_CODE2", 8), Text("SERVICE_CODE", 8),
             Double("SERVICE_POINT"), Text("SEX", 1), Text("SOCSO_CLASS", 8), Text("STOP_IND", 1),
             Text("SURNAME", 40), Double("SVS_PERCENT"), Int32("SVS_PERIOD"),
             Text("TERMINATION_STATUS", 8), Currency("TOTAL_SERVAMT"), Text("WIFE_WORK_STATUS", 1),
             // Printed in the footer and the employee's own payslip messages.
             Text("SS_NO", 20), Text("PAG_IBIG", 20), Text("PHIC_NO", 20),
             Text("MESSAGE1", 50), Text("MESSAGE2", 50),
             // Code columns the query editor offers value lists for.
             Text("SEX_TITLE", 8), Text("LOCATION_CODE", 8), Text("EDUCATION_C0DE", 8),
             Text("RELIGION_CODE", 8), Text("NATIONAL_CODE", 8),
         },
         .primaryKey = {"EMP_NO"},
         .indexes = {},
         .encrypted = true},

        // The user's own view of each employee: which employees a user may
        // process, with service figures and the organisation codes printed.
        {.name = "EMPSERV",
         .columns = {
             Text("EMP_NO", 12), Text("USERID", 8), Text("EMP_STATUS", 8), Int32("AGE"),
             Int32("LEN_OF_SVS_MTH"), Int32("LEN_OF_SVS_YRS"), Currency("OLD_SALARY"),
             Currency("INCREMENT_SALARY"), Currency("NEW_SALARY"), Currency("NVCMAX"),
             Text("DEPARTMENT", 8), Text("CATEGORY", 8), Text("COMPANY", 8),
             Text("COST_CENTRE", 8), Text("OCCUPATION", 8), Text("SECTION", 8),
             // Date conditions of saved queries address these on the service row.
             Date("EFFECTIVE_DATE"), Date("PAYMENT_DATE"),
         },
         .primaryKey = {"EMP_NO", "USERID"},
         .indexes = {},
         .encrypted = true},

        // User-defined employee fields: the e-payslip exclusion flag, the
        // alternative bank account and the home/host pay split.
        {.name = "EMPMISC",
         .columns = {
             Text("EMP_NO", 12), Text("CHAR1", 50), Text("CHAR2", 50), Text("CHAR3", 50),
             Text("CHAR4", 50), Text("CHAR5", 50), Text("CHAR6", 50), Text("CHAR7", 50),
             Text("CHAR8", 50), Text("CHAR9", 50), Text("CHAR10", 50), Date("DATE1"), Date("DATE2"),
             Date("DATE3"), Date("DATE4"), Date("DATE5"), Date("DATE6"), Date("DATE7"),
             Date("DATE8"), Date("DATE9"), Date("DATE10"), Text("BOOLEAN1", 1), Text("BOOLEAN2", 1),
             Text("BOOLEAN3", 1), Text("BOOLEAN4", 1), Text("BOOLEAN5", 1), Text("BOOLEAN6", 1),
             Text("BOOLEAN7", 1), Text("BOOLEAN8", 1), Text("BOOLEAN9", 1), Text("BOOLEAN10", 1),
             Double("NUMERIC1"), Double("NUMERIC2"), Double("NUMERIC3"), Double("NUMERIC4"),
             Double("NUMERIC5"), Double("NUMERIC6"), Double("NUMERIC7"), Double("NUMERIC8"),
             Double("NUMERIC9"), Double("NUMERIC10"), Text("EXCLUDE60", 1), Text("AWS_IND", 1),
             Logical("CHECKFLAG1"), Logical("CHECKFLAG2"), Logical("CHECKFLAG3"),
             Logical("CHECKFLAG4"), Logical("CHECKFLAG5"), Logical("CHECKFLAG6"),
             Logical("CHECKFLAG7"), Logical("CHECKFLAG8"), Logical("CHECKFLAG9"),
             Logical("CHECKFLAG10"), Logical("CONFIRM"), Text("N1CLAIM", 12), Text("N2CLAIM", 12),
             Text("N3CLAIM", 12), Text("DEMERIT_INDICATOR", 1), Int32("LOCKED"), Date("ACCESSDATE"),
             Int32("ACCESSNUM"), Text("HOBBY_1", 8), Text("HOBBY_2", 8), Text("HOBBY_3", 8),
             // Alternative bank id, branch and account.
             Text("CHAR11", 50), Text("CHAR12", 50), Text("CHAR13", 50),
             // Home/host split: method F or P, amount or percentage, rate, countries.
             Text("METHOD", 1), Double("INPUT_AMOUNT"), Double("EX_RATE"),
             Text("HOME_CTRY", 20), Text("HOST_CTRY", 20),
         },
         .primaryKey = {"EMP_NO"},
         .indexes = {},
         .encrypted = true},

        // Career progression history; opened with the build, not read.
        {.name = "EMP_PROS",
         .columns = {
             Text("EMP_CODE", 12), Date("PAY_EFFECTIVE_DATE"), AutoInc("ID"), Text("CODE", 20),
             Date("PROGRESSION_DATE"), Text("COST_CENTRE", 8), Text("DEPARTMENT", 8),
             Text("CATEGORY", 8), Text("OCCUPATION", 8), Text("SECTION", 8), Text("LEAVE_TYPE", 4),
             Currency("OLD_SALARY"), Currency("INCREMENT_AMT"), Currency("NEW_SALARY"),
             Text("REASONS", 50), Text("REMARKS", 50), Currency("NVC"), Currency("ANNUALINC"),
             Currency("AIPERCENT"), Currency("NVCPERCENT"), Currency("NVCACCUM"), Currency("NVCMAX"),
             Date("NEXT_INCR_DATE"), Currency("GROSS_PAY"), Text("SALARY_SCALE", 8),
             Text("HOLDER_INDICATOR", 1), Text("CONFIDENTIAL", 1), Text("SCALE_INDICATOR", 1),
             Text("MVP_INDICATOR", 1), Currency("NEXT_INCR_VALUE"), Text("MKT_ADJ_INDICATOR", 1),
             Currency("MAA_AMOUNT"), Date("INCRE_REVIEW_DATE"), Text("COMPANY", 8), Currency("MVP"),
             Currency("MVP2000"), Currency("GROSS_WAGE"), Currency("NEXT_INCR_PAY"),
             Text("MVP2000_INDICATOR", 1), Text("SALTYPE", 1), Currency("PERCENT"), Int32("STEP"),
             Currency("REV_NEW_SALARY"), Text("JOBGRADE", 8), Currency("SVC"), Currency("SVCTOTAL"),
             Text("GRADE", 8),
         },
         .primaryKey = {"EMP_CODE", "PAY_EFFECTIVE_DATE", "ID"},
         .indexes = {
             {"PROINDE2", {"EMP_CODE", "CODE"}},
             {"PROINDE3", {"EMP_CODE", "ID"}},
             {"PROSINDEX", {"EMP_CODE", "PROGRESSION_DATE"}},
             {"EMPLOYEE", {"EMP_CODE"}},
         },
         .encrypted = true},

        // Recurring allowances and deductions; opened with the build, not read.
        {.name = "EMP_ALW",
         .columns = {
             Text("EMP_NO", 12), Text("ALLOW_CODE", 8), AutoInc("ID"), Currency("AMT"),
             Int32("EA_IRA"), Text("IS_FUND", 1), Text("IS_VOL", 1), Text("IS_SOCSO", 1),
             Text("IS_OT", 1), Text("IS_TAX", 1), Text("IS_RECURRING", 1), Text("IS_PCB", 1),
             Double("IS_PCB_FREQ"), Text("IS_NSP", 1), Text("IS_GRP", 1), Int32("REPAY_COUNT"),
             Text("IS_NPL", 1), Text("IS_ANL", 1), Text("IS_SICK", 1), Text("IS_ABSENT", 1),
             Text("IS_PAY_MONTHLY", 1), Currency("TAMT"), Int32("START_MTH"), Int32("START_YEAR"),
             Int32("END_MTH"), Int32("END_YEAR"), Date("STARTDATE"), Date("EFFDATE"),
             Date("ENDDATE"), Text("BILLABLE", 1), Text("CURR_CODE", 8), Double("WKDAY"),
             Double("PAYDAY"), Text("REF_NO", 15), Text("PLACEMENT_NO", 15), Int32("SEQ_NO"),
         },
         .primaryKey = {"EMP_NO", "ALLOW_CODE", "ID"},
         .indexes = {
             {"EMP_ALLW2", {"EMP_NO", "ID"}},
             {"EMPALW2", {"EMP_NO", "ALLOW_CODE", "START_MTH", "START_YEAR"}},
             {"EMPLOYEE", {"EMP_NO"}},
         },
         .encrypted = true},

        // Employee bank accounts and how the bank payment is split over them.
        {.name = "EMP_BNK",
         .columns = {
             Text("EMP_CODE", 12), Text("BANK_ID", 4), Text("BANK_AC_NO", 18),
             Text("BANK_CODE", 12), Text("BANK_BRANCH", 6), Double("AMOUNT"), Double("PERCENT"),
             // Installations that keep one split per cycle.
             Text("CYCLE", 1),
         },
         .primaryKey = {"EMP_CODE", "BANK_ID", "BANK_AC_NO"},
         .indexes = {
             {"PAY_BANK1", {"BANK_CODE"}},
             {"CYCLESPLIT", {"EMP_CODE", "BANK_ID", "BANK_AC_NO", "CYCLE"}},
         },
         .encrypted = true},

        // Bank branches, offered when a query compares the bank id.
        {.name = "PAY_BANK",
         .columns = {
             Text("BANK_ID", 4), Text("BANK_BRANCH", 6), Text("BANK_NAME", 40),
             Text("BK_ADDR1", 40), Text("BK_ADDR2", 40), Text("BK_ADDR3", 40), Text("BK_ADDR4", 40),
             Text("BK_POSTCODE", 15), Text("BK_OFFICER", 25), Text("BK_EMAIL", 30),
             Text("BK_TEL", 15), Text("BK_FAX", 15),
         },
         .primaryKey = {"BANK_ID", "BANK_BRANCH"},
         .indexes = {}},

        // General code table: descriptions of organisation, medical claim
        // and leave codes, and the pay code a medical claim is booked under.
        {.name = "CODE",
         .columns = {
             Text("CODE", 8), Text("CATEGORY", 3), Text("DESC", 30), Text("METHOD", 1),
             Currency("DAY"), Text("SELECTED", 1), Int32("ELVFLAG"), Int32("REFFLAG"),
             Int32("CONFIRM_APPLY"), Int32("LEVEL_1ST"), Text("N1CLAIM", 8), Text("N2CLAIM", 8),
             Text("MAPFIELD", 8), Text("VAR_BUDGET", 1),
         },
         .primaryKey = {"CODE", "CATEGORY"},
         .indexes = {
             {"DESC1", {"DESC"}},
             {"BY CATEGORY", {"CATEGORY", "CODE"}},
         },
         .encrypted = true},

        // Site settings that switch the site variants; scanned in stored order.
        // A value may be a folder or a connect path, so it gets the room of one.
        {.name = "CUSTOM",
         .columns = {
             Int32("ID"), Text("PROGRAM", 25), Text("DESC", 30), Text("MODULE", 30),
             Text("PARAMETER", 30), Text("PARAMETER_VALUE", 254),
         },
         .primaryKey = {},
         .indexes = {},
         .encrypted = true},

        // Company set-up per year: name, messages, proration rules and the
        // payslip print options the run dialog saves.
        {.name = "PAYPARA1",
         .columns = {
             Text("YEAR", 4), Text("CO_REG", 20), Text("COMPANY", 40), Text("CADDR1", 40),
             Text("CADDR2", 40), Text("CADDR3", 40), Text("CPOSTAL_CODE", 8), Text("CFUND_NO", 18),
             Text("CSOCSO_NO", 18), Text("CINCOME_TAX_NO", 18), Text("CBANK_CODE", 8),
             Text("CBANK_BRANCH", 8), Text("CBANK_ACCOUNT_NO", 25), Text("CTEL_NO", 20),
             Text("CFAX_NO", 20), Text("CEMAIL_NO", 40), Text("CCONTACT", 30),
             Text("CCONTACT_JOB_TITLE", 30), Text("CHOMEPAGE_URL", 50), Text("CTABUNG_HAJI_AC", 25),
             Double("DAYS_WORK_PERWEEK"), Double("HRS_WRK_PERYR"), Text("FLAG_SHIFT", 1),
             Text("FLAG_OT", 1), Text("IS_MALAYSIA_PAYROLL", 1), Text("OEA_IRA", 8),
             Double("FUND_EMPY_PERCENT"), Text("OT_CEILING_BASIC", 1), Text("OT_CEILING_ALLW", 1),
             Double("OT_CEILING_MAX"), Double("OT_CEILING_MIN"), Text("OT_ROUND", 1),
             Text("PREV_MTH_OT", 1), Text("COMBINE_VOL_FUND", 1), Text("IS_DAY_MTH", 1),
             Int32("CURR_YEAR"), Date("FROM_DATE"), Date("TO_DATE"), Int32("RETIRE_AGE"),
             Double("PROBATION_PRD"), Text("LOCAL_CURR_CODE", 8), Text("BONUS_CODE", 8),
             Text("CP38_CODE", 8), Int32("TAX_OPTION"), Int32("NO_MTH_SALARY"), Double("PREMIUM"),
             Text("IS_PREMIUM_GRP", 1), Int32("SHF_AVG_MTH"), Text("DAYRATE_FMLR_CODE", 1),
             Text("OTRATE_FMLR_CODE", 1), Text("NPLRATE_FMLR_CODE", 1),
             Text("IS_HIRE_TRMT_PRORATE", 1), Text("HIRE_TERMINATE_PRORATE", 1),
             Int32("HIRE_TRMT_FLATDAY"), Text("SUBJECT_NPL", 1), Double("SDF"), Currency("SDF_MIN"),
             Currency("SDF_MAX"), Text("USE_COUNTRY", 8), Text("RESTDAY_OT", 1),
             Text("RESTDAY_FUND", 1), Int32("RESTDAY_TAX"), Text("RESTDAY_NPL", 1),
             Text("DEDUCT_MID_CPF", 1), Text("DEDUCT_MID_LEVY", 1), Text("G_DATEFORMAT", 10),
             Text("OT_NSP", 1), Text("SHF_NSP", 1), Int16("NSP_FORMULA"), Text("PAY_MESSAGE1", 50),
             Text("PAY_MESSAGE2", 50), Text("ON_NPL", 1), Text("ON_ABSENT", 1),
             Text("ON_NPLHOUR", 1), Text("ON_OT", 1), Text("ON_SHF", 1), Text("ON_RESTDAY", 1),
             Text("AUDIT", 1), Int16("PAYSLIP_GAP"), Text("LINK_LEAVE", 1), Int16("PAYSLIP_SORT"),
             Int16("PAYSLIP_MSG"), Text("PAYSLIP_ANLV_FLAG", 1), Text("PAYSLIP_SKLV_FLAG", 1),
             Text("PAYSLIP_LAST_LINE", 1), Text("PAYSLIP_PRN_YTD", 1),
             Text("PAYSLIP_PRN_BNKCODE", 1), Text("PAYSLIP_PRN_OTRATE", 1),
             Int32("PAYSLIP_CTRL_SIZE"), Text("MASTER", 12), Text("PRORATE_ALLW_FMLR", 1),
             Int16("PRORATE_ALLW_DAY"), Double("CPFLATEINTEREST"), Double("FWLLATEINTEREST"),
             Text("CPFLN_ADVICECODE", 2), Text("MN_MAIL_BOXID", 8), Text("MN_DOC_ID", 28),
             Text("MN_VIA_NJE", 1), Int32("MN_SERIAL_ID"), Text("LOCKPERIOD", 6), Text("LOCK", 1),
             Text("CPFPERIOD", 6), Text("CPFTABLE", 20), Text("AUTO_ALLW", 1),
             Text("SATURDAY_FULL", 1), Text("ISINCPREFIXS", 1), Text("AUTO_CONFIRMATION", 1),
             Text("PRORATE_MEDICAL", 1), Text("IS_FIX_GRP", 1), Text("IS_FIX_NPL", 1),
             Text("MVC", 1), Currency("NVCCAP"), Text("MASTEREL", 12),
         },
         .primaryKey = {"YEAR"},
         .indexes = {},
         .encrypted = true},

        // ---------------------------------------------------------------
        // Yearly set-up and reference tables
        // ---------------------------------------------------------------

        // Company parameters the run dialog opens without reading a column.
        {.name = "PAYPARA",
         .columns = {Text("YEAR", 4)},
         .primaryKey = {"YEAR"},
         .indexes = {}},

        // Pay groups per year; the reserved queries derive the pay window from them.
        {.name = "PGRP_HDR",
         .columns = {
             Text("PAY_GROUP", 8), Int32("YEAR"), Date("START_DATE"), Date("END_DATE"),
             Text("NPL_FORMULA", 8), Text("DAILR_RATE_FORMULA", 8), Text("OT_FORMULA", 1),
             Text("MON_1", 1), Text("MON_2", 1), Text("TUE_1", 1), Text("TUE_2", 1),
             Text("WED_1", 1), Text("WED_2", 1), Text("THU_1", 1), Text("THU_2", 1),
             Text("FRI_1", 1), Text("FRI_2", 1), Text("SAT_1", 1), Text("SAT_2", 1),
             Text("SUN_1", 1), Text("SUN_2", 1), Text("IS_ALT_WEEK_SAME", 1),
             Double("DAY_WORKPERWEEK"), Int32("HOUR_WORKPERYEAR"), Text("ADV_SETTING", 1),
             Text("MON_3", 1), Text("MON_4", 1), Text("TUE_3", 1), Text("TUE_4", 1),
             Text("WED_3", 1), Text("WED_4", 1), Text("THU_3", 1), Text("THU_4", 1),
             Text("FRI_3", 1), Text("FRI_4", 1), Text("SAT_3", 1), Text("SAT_4", 1),
             Text("SUN_3", 1), Text("SUN_4", 1), Currency("HOURWORK"),
         },
         .primaryKey = {"PAY_GROUP", "YEAR"},
         .indexes = {}},

        // Pay calendar: each pay group's period dates (also the CLAIM year).
        {.name = "PGRP_TRX",
         .columns = {
             Text("PAY_GROUP", 8), Int32("YEAR"), Text("PERIOD", 6), Date("START_DATE"),
             Date("MID_DATE"), Date("END_DATE"), Double("WORK_DAY1"), Double("WORK_DAY2"),
             Double("TOTAL"),
         },
         .primaryKey = {"PAY_GROUP", "YEAR", "PERIOD"},
         .indexes = {
             {"GROUPPERIOD", {"PAY_GROUP", "PERIOD"}},
             {"PERIOD", {"PERIOD"}},
             {"YEAR", {"YEAR"}},
         }},

        // Leave years: which ledger year a period falls in, and the cut-off day.
        {.name = "LEAVESET",
         .columns = {
             Text("PERIOD", 4), Date("START_DATE"), Date("END_DATE"), Text("METHOD_C_A", 1),
             Int16("CUT_OFF_DATE"), Text("LEAVE_ENTITLEMENT", 1), Text("PRORATE_METHOD", 1),
             Text("CURRENT_METHOD", 1), Text("CATEGORY", 1), Text("ALTERNATE", 1),
         },
         .primaryKey = {"PERIOD"},
         .indexes = {}},

        // Allowance and deduction codes per year: line descriptions, fund
        // flag, benefit marker and grouping.
        {.name = "ALLOWNCE",
         .columns = {
             Text("ALLOW_CODE", 8), Text("YEAR", 4), Text("DESC", 30), Int32("EA_IRA"),
             Text("IS_FUND", 1), Text("IS_VOL", 1), Text("IS_SOCSO", 1), Text("IS_OT", 1),
             Double("IS_TAX"), Text("IS_RECURRING", 1), Text("IS_PCB", 1), Double("IS_PCB_FREQ"),
             Text("IS_NSP", 1), Text("IS_GROSS_RATEPAY", 1), Text("IS_FORMULA", 1),
             Text("FORMULA_CODE", 100), Text("ACTUAL_FORMULA", 150), Text("IS_SHIFT", 1),
             Text("IS_NPL", 1), Text("IS_ANL", 1), Text("IS_SICK_LV", 1), Text("IS_ABSENT", 1),
             Text("IS_PRORATE", 1), Currency("AMOUNT"), Text("IS_GRP", 1), Int32("TRNNO"),
             Text("GROUPCODE", 8),
         },
         .primaryKey = {"ALLOW_CODE", "YEAR"},
         .indexes = {
             {"ALLW3", {"DESC"}},
             {"ALLW2", {"YEAR", "ALLOW_CODE"}},
         }},

        // Overtime types per year (fund flag of the overtime lines).
        {.name = "PPARA_OT",
         .columns = {
             Text("YEAR", 4), Int32("OTTYPE"), Text("OT_DESC", 10), Double("OT_RATE"),
             Text("IS_OT_CURR", 1), Text("OT_STATUS", 1), Text("IS_FUND", 1),
             Text("IS_VOLUNTARY", 1), Text("IS_SOCSO", 1), Text("IS_NPL", 1), Int32("IS_TAX"),
             Text("IS_SAL", 1), Text("IS_GRP", 1), Int32("SHF_AVG_MTH"), Text("OT_ORD_ADD_WAGE", 1),
             Text("IS_PRORATE_HIRE_TERMINATE", 1), Double("SDF_PERCENT"), Currency("SDF_MAX"),
             Currency("SDF_MIN"),
         },
         .primaryKey = {"YEAR", "OTTYPE", "OT_DESC"},
         .indexes = {
             {"PARAOT2", {"OT_DESC"}},
             {"PARAOT1", {"OTTYPE"}},
         }},

        // Shift types per year (fund flag of the shift lines).
        {.name = "PPARA_SF",
         .columns = {
             Text("YEAR", 4), Int32("SHIFT_STATUS"), Text("SHIFT_DESC", 10), Double("RATE"),
             Text("IS_FUND", 1), Text("IS_VOLUNTARY", 1), Text("IS_SOCSO", 1), Text("IS_OT", 1),
             Text("IS_NPL", 1), Int32("IS_TAX"), Text("IS_GRP", 1),
         },
         .primaryKey = {"YEAR", "SHIFT_STATUS", "SHIFT_DESC"},
         .indexes = {
             {"PARASHIFT1", {"SHIFT_STATUS"}},
             {"PARASHIFT2", {"SHIFT_DESC"}},
         }},

        // Rest-day work types per year.
        {.name = "PPARA_RD",
         .columns = {
             Text("YEAR", 4), Int32("RD_STATUS"), Text("RESTDAY_TYPE", 10), Text("RESTDAY_DESC", 30),
             Text("RD_DESC", 30), Text("RESTDAY_FUND", 1), Text("FORMULA", 1),
             Text("RESTDAY_RATE_TYPE", 1), Double("FACTOR"), Text("RESTDAY_VOLUNTARY", 1),
             Text("RESTDAY_MSO", 1), Text("RESTDAY_OT", 1), Text("RESTDAY_NPL", 1),
             Int32("RESTDAY_TAX"), Text("RESTDAY_GRP", 1),
         },
         .primaryKey = {"YEAR", "RESTDAY_TYPE"},
         .indexes = {
             {"YEAR", {"YEAR", "RD_STATUS"}, true},
         }},

        // Foreign worker levy classes, offered when a query compares FUND_LEVY.
        {.name = "FW_LEVY",
         .columns = {
             Text("YEAR", 4), Text("CLASS", 8), Text("CATEGORY", 3), Text("DESC", 35),
             Currency("DAILY_RATE"), Currency("MAX_PER_MTH"),
         },
         .primaryKey = {"YEAR", "CLASS", "CATEGORY"},
         .indexes = {
             {"CLASS1", {"CLASS"}},
         }},

        // Benefit schemes: one row per scheme and claim code, pointing at its bands.
        {.name = "MEDSCH",
         .columns = {
             Text("SCHEME_CODE", 8), Text("CLAIM_CODE", 8), Double("ANNUAL_LIMIT"),
             Double("LIMIT_PTE"), Double("LIMIT_GOV"), Double("GOV_PERCENT"), Double("OUT_EE"),
             Double("OUT_DEP"), Double("IN_EE"), Double("IN_DEP"), Int32("TRNNO"),
             Text("APPLY_PREILLNESS", 1), Text("ITEMTYPE", 1), Text("CLAIMTYPE", 1),
             Text("SUBCLAIM", 8), Currency("SUBLIMIT"),
         },
         .primaryKey = {"SCHEME_CODE", "CLAIM_CODE", "SUBCLAIM", "CLAIMTYPE"},
         .indexes = {
             {"SCHEME_CODE", {"CLAIMTYPE", "SCHEME_CODE", "CLAIM_CODE", "SUBCLAIM"}, true},
         }},

        // Claim limits by years of service for one scheme row.
        {.name = "MEDTBL",
         .columns = {
             Int32("TRNNO"), AutoInc("ID"), Double("MAX_CLAIM"), Double("FROM"), Double("TO"),
         },
         .primaryKey = {"TRNNO", "ID"},
         .indexes = {}},

        // Exchange rates per currency and period.
        {.name = "EXRATE",
         .columns = {
             Text("CURR", 8), Text("EXCODE", 8), Text("PERIOD", 6), Double("RATE"),
         },
         .primaryKey = {},
         .indexes = {
             {"CURR", {"CURR", "PERIOD"}},
             {"CURR2", {"CURR", "EXCODE", "PERIOD"}},
         }},

        // ---------------------------------------------------------------
        // Payroll results of a period and their side tables
        // ---------------------------------------------------------------

        // One payroll result per employee, period and cycle: the payslip's
        // basic pay, totals and net pay split.
        {.name = "P_HTRX",
         .columns = ResultHeaderColumns(),
         .primaryKey = kResultKey,
         .indexes = {
             {"HTRX1", {"EMPCODE", "PERIOD", "CYCLE", "PAYDAY"}},
             {"EMPCODE", {"EMPCODE"}},
             {"EMPCODE1", {"EMPCODE", "CYCLE"}},
         },
         .encrypted = true},

        // Allowance (positive) and deduction (negative) entries of a result.
        {.name = "P_DTRXAW",
         .columns = AllowanceDetailColumns(),
         .primaryKey = {"PERIOD", "CYCLE", "EMPCODE", "ALLW_DED_CODE", "NO"},
         .indexes = {
             {"MODINDEX2", {"EMPCODE", "PERIOD", "CYCLE", "ALLW_DED_CODE"}},
             {"ALLW1", {"ALLW_DED_CODE"}},
             {"ALLW2", {"EMPCODE", "PERIOD", "ALLW_DED_CODE"}},
             {"EMPLOYEE", {"EMPCODE"}},
             {"MODINDEX3", {"PERIOD", "CYCLE", "EMPCODE", "ALLW_DED_CODE", "RATE"}},
         },
         .encrypted = true},

        // Overtime per type of a result.
        {.name = "P_DTRXOT",
         .columns = {
             Text("PERIOD", 6), Text("CYCLE", 1), Text("EMPCODE", 12), Text("OTTYPE", 1),
             Text("OT_DESC", 10), Double("OTFACTOR"), Text("OT_TYPE", 1), Double("OTHRS"),
             Currency("OTRATE"), Currency("OTAMT"),
         },
         .primaryKey = {"PERIOD", "CYCLE", "EMPCODE", "OTTYPE"},
         .indexes = {
             {"DTRXOT1", {"EMPCODE", "PERIOD"}},
             {"OTINDEX3", {"EMPCODE", "PERIOD", "CYCLE", "OTTYPE"}},
         },
         .encrypted = true},

        // Shift allowances per shift type of a result.
        {.name = "P_DTRXSF",
         .columns = {
             Text("PERIOD", 6), Text("CYCLE", 1), Text("EMPCODE", 12), Int32("SHIFT_STATUS"),
             Text("SHIFT_DESC", 10), Double("SHIFT_RATE"), Double("SHIFT_NO"), Currency("SHIFTAMT"),
         },
         .primaryKey = {"PERIOD", "CYCLE", "EMPCODE", "SHIFT_STATUS"},
         .indexes = {
             {"SHFINDEX2", {"EMPCODE", "PERIOD"}},
             {"SHFINDEX", {"EMPCODE", "PERIOD", "CYCLE", "SHIFT_STATUS"}},
         },
         .encrypted = true},

        // Rest-day work per rest-day type of a result.
        {.name = "P_DTRXRD",
         .columns = {
             Text("PERIOD", 6), Text("CYCLE", 1), Text("EMPCODE", 12), Text("RESTDAY_TYPE", 10),
             Currency("RATE"), Double("FREQUENCY"), Currency("AMOUNT"),
         },
         .primaryKey = {"PERIOD", "CYCLE", "EMPCODE", "RESTDAY_TYPE"},
         .indexes = {
             {"RDINDEX2", {"EMPCODE", "PERIOD", "CYCLE", "RESTDAY_TYPE"}},
             {"RDINDEX1", {"EMPCODE"}},
         },
         .encrypted = true},

        // Leave paid in a result: days or hours behind an allowance line.
        {.name = "P_DTRXLV",
         .columns = {
             Text("PERIOD", 6), Text("CYCLE", 1), Text("EMPCODE", 12), Text("ALLW_DED_CODE", 8),
             AutoInc("ID"), Double("DAY"), Double("HOUR"), Currency("HOURLYRATE"),
             Currency("DAILYRATE"), Currency("AMOUNT"), Currency("DAILYAMT"), Currency("HOURLYAMT"),
         },
         .primaryKey = {"PERIOD", "CYCLE", "EMPCODE", "ALLW_DED_CODE", "ID"},
         .indexes = {
             {"P_DTRXLVL", {"EMPCODE", "PERIOD", "CYCLE", "ALLW_DED_CODE"}},
             {"EMPLOYEE", {"EMPCODE"}},
         },
         .encrypted = true},

        // Absence deductions of a result.
        {.name = "P_DTRXAS",
         .columns = {
             Text("PERIOD", 6), Text("CYCLE", 1), Text("EMPCODE", 12), Text("ABSENT_TYPE", 10),
             Currency("RATE"), Double("FREQUENCY"), Currency("AMOUNT"),
         },
         .primaryKey = {"PERIOD", "CYCLE", "EMPCODE", "ABSENT_TYPE"},
         .indexes = {
             {"EMPCODE", {"EMPCODE"}},
             {"ABSINDEX3", {"EMPCODE", "PERIOD", "CYCLE", "ABSENT_TYPE"}},
         },
         .encrypted = true},

        // No-pay leave in days of a result.
        {.name = "P_DTRXND",
         .columns = {
             Text("PERIOD", 6), Text("CYCLE", 1), Text("EMPCODE", 12), Text("NPL_DAY_TYPE", 10),
             Currency("RATE"), Double("FREQUENCY"), Currency("AMOUNT"),
         },
         .primaryKey = {"PERIOD", "CYCLE", "EMPCODE", "NPL_DAY_TYPE"},
         .indexes = {
             {"EMPCODE", {"EMPCODE"}},
             {"INDEXNPL2", {"EMPCODE", "PERIOD", "CYCLE", "NPL_DAY_TYPE"}},
         },
         .encrypted = true},

        // No-pay leave in hours of a result.
        {.name = "P_DTRXNH",
         .columns = {
             Text("PERIOD", 6), Text("CYCLE", 1), Text("EMPCODE", 12), Text("NPL_HOUR_TYPE", 10),
             Currency("RATE"), Double("FREQUENCY"), Currency("AMOUNT"),
         },
         .primaryKey = {"PERIOD", "CYCLE", "EMPCODE", "NPL_HOUR_TYPE"},
         .indexes = {
             {"NPLHOUR2", {"EMPCODE", "PERIOD", "CYCLE", "NPL_HOUR_TYPE"}},
             {"P_DTRXNH2", {"EMPCODE"}},
         },
         .encrypted = true},

        // Allowances and deductions paid in a second currency (home or host side).
        {.name = "P_DTRXF",
         .columns = {
             Text("EMP_NO", 12), Text("PERIOD", 6), Text("ALLOWANCE", 8), Text("CURRENCY", 4),
             Currency("AMOUNT"),
         },
         .primaryKey = {},
         .indexes = {
             {"EMPORDER", {"EMP_NO", "PERIOD", "ALLOWANCE"}},
         },
         .encrypted = true},

        // CPF wage record of each result.
        {.name = "YTDEMPL",
         .columns = CpfWageColumns(),
         .primaryKey = kResultKey,
         .indexes = {},
         .encrypted = true},

        // Hourly pay of casual workers per period and cycle, possibly at several rates.
        {.name = "CASUAL",
         .columns = {
             Text("EMPCODE", 12), Text("PERIOD", 6), Text("CYCLE", 1), Currency("RATE"),
             Double("HOUR"), Currency("AMOUNT"), Text("DEPARTMENT_CODE", 8),
         },
         .primaryKey = {},
         .indexes = {},
         .encrypted = true},

        // Per-employee reference value of a period (the non-payable days).
        {.name = "TABLE_REF2",
         .columns = {Text("EMP_NO", 12), Text("PERIOD", 6), Double("VALUE")},
         .primaryKey = {"EMP_NO", "PERIOD"},
         .indexes = {}},

        // Per-result records the build keeps open beside the payroll rows.
        {.name = "MVPTRX",
         .columns = {Text("PERIOD", 6), Text("CYCLE", 1), Text("EMPCODE", 12)},
         .primaryKey = kResultKey,
         .indexes = {}},

        // Medical and other claims: the claim section, the benefit block and
        // the medical transfer payslip are built from them.
        {.name = "MEDICAL",
         .columns = {
             Text("EMPCODE", 12), Text("MEDICAL_CODE", 8), Currency("EMPLOYER_AMOUNT"),
             Text("PERIOD_TO_TRANSFER", 6), Text("CYCLE", 1), Text("ALLW_DED_CODE", 8),
             Text("REMARK", 50), Logical("TRANSFER_TO_PAYROLL"),
             Date("MEDICAL_DATE"), Logical("CLAIM_APPROVED"),
         },
         .primaryKey = {},
         .indexes = {
             {"CLAIMLIST", {"EMPCODE", "PERIOD_TO_TRANSFER", "CYCLE", "ALLW_DED_CODE"}},
         }},

        // MEDISAVE amount per period and employee; opened when a run starts.
        {.name = "MEDISAVE",
         .columns = {Text("PERIOD", 6), Text("EMPCODE", 12), Currency("MEDISAVE")},
         .primaryKey = {"PERIOD", "EMPCODE"},
         .indexes = {}},

        // Monthly leave ledger: cumulative taken, balance and entitlement.
        {.name = "EMP_LVTX",
         .columns = {
             Text("FIN_PERIOD", 4), Text("EMPCODE", 12), Text("LEAVE_CODE", 8), Text("YEAR", 4),
             Text("MONTH", 2), Currency("ENTITLE_DAY"), Currency("TXTOTAL"), Currency("TXBF"),
             Currency("TXENTITLE"), Currency("TXTAKE"), Currency("TXBALANCE"), Text("DESC", 15),
         },
         .primaryKey = {"FIN_PERIOD", "EMPCODE", "LEAVE_CODE", "YEAR", "MONTH"},
         .indexes = {
             {"EMPCODE", {"EMPCODE"}},
         }},

        // Per-employee yearly override of a claim entitlement.
        {.name = "EMPCLAIM",
         .columns = {
             Text("EMPCODE", 12), Text("YEAR", 4), Text("MEDICAL_CODE", 8), Currency("ENTITLE"),
         },
         .primaryKey = {},
         .indexes = {
             {"EMPORDER", {"EMPCODE", "YEAR", "MEDICAL_CODE"}},
         }},

        // ---------------------------------------------------------------
        // Work tables and records the module writes
        // ---------------------------------------------------------------

        // The user's printable payslip lines: earnings left, deductions
        // right. RATE1, DAYS and HOURS hold numbers or padded texts, so they
        // keep the stored text.
        {.name = "PAYSLIP",
         .columns = {
             Text("USERID", 8), Text("PERIOD", 6), Text("CYCLE", 1), Text("EMP_NO", 12),
             Text("PRTLINE", 8), Text("DESC1", 60), Text("RATE1", 12), Text("DAYS", 12),
             Text("HOURS", 12), Text("TYPE1", 1), Currency("AMT1"), Currency("AMT3"),
             Text("IS_OT", 1), Currency("ARATE1"), Currency("ARATE2"), Text("DESC2", 40),
             Double("RATE2"), Text("TYPE2", 1), Currency("AMT2"), Currency("DRATE1"),
             AutoInc("ID"),
         },
         .primaryKey = {"USERID", "PERIOD", "CYCLE", "EMP_NO", "ID"},
         .indexes = {
             {"USERLINE", {"USERID", "EMP_NO", "PRTLINE"}},
             {"USERDESC", {"USERID", "PERIOD", "EMP_NO", "DESC1"}},
         },
         .encrypted = true},

        // Per-user year-to-date history work tables; the build opens P_HIST1.
        {.name = "P_HIST1",
         .columns = {Text("USERID", 8), Text("EMPCODE", 12), Text("PERIOD", 6), Text("CYCLE", 1)},
         .primaryKey = {"USERID", "EMPCODE", "PERIOD", "CYCLE"},
         .indexes = {},
         .encrypted = true},
        {.name = "P_HIST4",
         .columns = {Text("USERID", 8), Text("EMPCODE", 12), Text("PERIOD", 6), Text("CYCLE", 1)},
         .primaryKey = {"USERID", "EMPCODE", "PERIOD", "CYCLE"},
         .indexes = {}},

        // Per-user home/host currency split of each employee's net pay.
        {.name = "P_HISTRPT1",
         .columns = {
             Text("USERID", 8), Text("EMP_NO", 12), Text("EMP_NAME", 40), Text("CURR_CODE", 8),
             Double("EX_RATE"), Text("HOME_CTRY", 20), Text("HOST_CTRY", 20), Double("NETTPAY"),
             Double("HOME_NETT"), Double("HOST_NETT"), Double("HOME_ALLW"), Double("HOME_DEDUCT"),
             Double("HOST_ALLW"), Double("HOST_DEDUCT"), Double("TOTAL_HOME_ALLWDED"),
             Double("TOTAL_HOST_ALLWDED"), Double("FINAL_HOME_NETT"), Double("FINAL_HOST_NETT"),
             Double("HOME_SPLIT%"), Double("HOST_SPLIT%"),
         },
         .primaryKey = {"USERID", "EMP_NO"},
         .indexes = {},
         .encrypted = true},

        // Bank, cheque and cash distribution of each user's last run; a run replaces its user's rows.
        // BANK_AC_NO also carries the comma-separated cheque numbers.
        {.name = "EMP_BKDS",
         .columns = {
             // Each user's preview builds and reads its own rows.
             Text("USERID", 8), Text("EMPCODE", 12), Text("BANK_ID", 4), Text("BANK_BRANCH", 6),
             Text("BANK_AC_NO", 30), Double("AMOUNT"),
         },
         .primaryKey = {"USERID", "EMPCODE", "BANK_ID", "BANK_BRANCH", "BANK_AC_NO"},
         .indexes = {},
         .encrypted = true},

        // Other-payroll copies rebuilt from medical claims; the totals read
        // OP_HTRX under the name P_HTRX.
        {.name = "OP_HTRX",
         .columns = ResultHeaderColumns(),
         .primaryKey = kResultKey,
         .indexes = {
             {"EMPCODE", {"EMPCODE", "PERIOD", "CYCLE"}},
         }},
        {.name = "OP_DTRXAW",
         .columns = AllowanceDetailColumns(),
         .primaryKey = {"PERIOD", "CYCLE", "EMPCODE", "ALLW_DED_CODE", "NO"},
         .indexes = {}},
        {.name = "OYTDEMPL",
         .columns = CpfWageColumns(),
         .primaryKey = kResultKey,
         .indexes = {
             {"EMPCODE", {"EMPCODE", "PERIOD", "CYCLE"}},
         }},

        // Stored PDF pay advices, one per employee, period and cycle. The
        // publishing database holds the same table.
        {.name = "TPAYSLIP",
         .columns = {
             Text("EMPCODE", 12), Text("PERIOD", 6), Text("CYCLE", 1), Memo("PAYSLIP"),
             Text("USERID", 8), Blob("TPAYSLIP"),
         },
         .primaryKey = {"EMPCODE", "PERIOD", "CYCLE"},
         .indexes = {},
         .encrypted = true},

        // Audit trail the host reads: who published or removed advices, when.
        {.name = "AUDITDET",
         .columns = {
             Text("USERID", 8), Date("DATE"), Time("TIME"), AutoInc("TRNNO"),
             Text("EMPCODE", 12), Text("OPERATION", 60), Text("PERIOD", 6), Text("CYCLE", 1),
         },
         .primaryKey = {"USERID", "DATE", "TIME", "TRNNO"},
         .indexes = {},
         .encrypted = true},

        // Purge log lines per user. ID keeps them in the order they were written.
        {.name = "ERRORLOG",
         .columns = {Text("USERID", 8), Text("MSG", 200), AutoInc("ID")},
         .primaryKey = {"ID"},
         .indexes = {
             {"USERID", {"USERID"}},
         }},

        // Portal password given to each published employee, kept for the purge.
        {.name = "EMAIL",
         .columns = {Text("EMP_NO", 12), Text("PERIOD", 6), Text("E_PASS", 20)},
         .primaryKey = {},
         .indexes = {
             {"EMP_NO", {"EMP_NO"}},
         }},

        // Portal login of a published employee (publishing database).
        {.name = "INTPASS",
         .columns = {
             Text("ID", 12), Text("PASSWORD", 20), Text("REPASSWORD", 1), Text("COMPANY", 30),
         },
         .primaryKey = {"ID"},
         .indexes = {}},

        // ---------------------------------------------------------------
        // Saved queries
        // ---------------------------------------------------------------

        // Saved employee selections, including the reserved codes.
        {.name = "QUERYHD",
         .columns = {Text("CODE", 8), Text("DESCRIPTION", 30)},
         .primaryKey = {"CODE"},
         .indexes = {}},

        // Condition lines of a saved query, translated in ID order.
        {.name = "QUERY",
         .columns = {
             Text("CODE", 8), AutoInc("ID"), Text("STATUS", 3), Int32("FIELDNO"),
             Text("DESCRIPTION", 30), Text("OP", 2), Text("VALUE", 40), Text("STATUS2", 3),
             Text("RELATION", 3), Text("TYPE", 1), Text("FIELD", 30),
         },
         .primaryKey = {"CODE", "ID"},
         .indexes = {
             {"CODE", {"CODE"}},
         }},

        // Field dictionary: the employee and service columns a query may use.
        {.name = "RTABLE",
         .columns = {
             Text("DATABASE1", 20), Int32("NO2"), Text("HEADING", 30), Text("FIELD", 30),
             Text("TYPE1", 1),
         },
         .primaryKey = {},
         .indexes = {
             {"NO2", {"NO2"}},
             {"HEADING", {"HEADING"}},
         }},

        // Shared choice lists for condition values.
        {.name = "LIST",
         .columns = {Text("TYPE", 10), Int32("ID"), Text("DESC", 30), Text("VALUE", 10)},
         .primaryKey = {},
         .indexes = {
             {"TYPE", {"TYPE", "ID"}},
         }},
    };
}

}  // namespace

const std::vector<TableDef>& AllTables() {
    static const std::vector<TableDef> tables = BuildTables();
    return tables;
}

}  // namespace db

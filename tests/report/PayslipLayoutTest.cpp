/*
 * Tests the payslip form's layout without a database-backed row query. SetUp seeds code
 * descriptions and one year's company set-up into a file-backed SQLite connection. Each test then
 * adjusts the fixture's settings, run parameters or session, builds a TFormPayslip as the preview
 * path does, and feeds rows built from Line and Employee records through Renderer into a
 * PageCollector. The assertions check the text, box, font and visibility of named layout elements
 * on the collected pages. Changes must come before MakeForm or Render, because the form reads the
 * fixture's objects while it is prepared. The last test draws a real PNG page and samples its
 * pixels.
 */
#include "report/payslip/TFormPayslip.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <cmath>
#include <fstream>
#include <functional>
#include <map>

#include "db/Connection.h"
#include "host/TSessionContext.h"
#include "report/engine/PngSink.h"
#include "report/engine/Renderer.h"
#include "report/payslip/PayslipLayout.h"
#include "report/prepare/DbPayslipLookups.h"
#include "run/RunParameters.h"
#include "support/StandardSession.h"
#include "support/TestDatabase.h"
#include "ui/ScriptedUserInterface.h"

namespace {

using namespace report;
using ui::ScriptedUserInterface;
using EventKind = ui::ScriptedUserInterface::EventKind;

constexpr double kTop = 6.35;   // top margin
constexpr double kLeft = 12.7;  // left margin
// Height of the header band: detail line n starts at kTop + kHeader + n * kDetail, the sum CellOf
// and the footer test rebuild.
constexpr double kHeader = 75.4;
// Vertical pitch of one detail line.
constexpr double kDetail = 5.3;
// 297 - 6.35 - 18.8 = 271.85, the top of an 18.8-high footer band on an A4 page 297 high.
constexpr double kFooterTop = 297 - 6.35 - 18.8;  // the page footer ends on the bottom margin

// ---- report rows ----------------------------------------------------------

struct Employee {
    // Values RowOf copies into the employee columns. The code fields (department, occupation,
    // category, company) are looked up against the CODE rows seeded in SetUp.
    std::string no, name, department, occupation, category, section, branch, company;
    // hired feeds HIRED_DATE, password the E_PASS column and message1/message2 the per-employee
    // MESSAGE1/MESSAGE2 columns.
    std::string hired, password, message1, message2;
};

// One PAYSLIP line. Quantities and rates come as the build writes them:
// "%6.2f" texts or numbers.
struct Line {
    std::string empNo, prtLine, desc1;
    // Each may be a number, a preformatted text or kNone, so the tests can check how each kind
    // prints.
    FieldValue rate1, days, hours;
    // Plain doubles that RowOf turns into util::Money; amt1 is the earnings cell and amt2 the
    // deduction cell.
    double amt1 = 0, amt3 = 0;
    std::string desc2;
    FieldValue rate2;
    double amt2 = 0;
};

// Column names for MemoryRowSource. The order must match RowOf position for position: 21 PAYSLIP
// columns, then 35 employee columns. Inserting a name here without inserting its value there
// shifts every later cell.
const std::vector<std::string> kColumns = {
    // PAYSLIP.*
    "USERID", "PERIOD", "CYCLE", "EMP_NO", "PRTLINE", "DESC1", "RATE1", "DAYS", "HOURS", "TYPE1", "AMT1", "AMT3",
    "IS_OT", "ARATE1", "ARATE2", "DESC2", "RATE2", "TYPE2", "AMT2", "DRATE1", "ID",
    // employee columns of the report rows
    "PAY_GROUP", "COST_CENTRE_CODE", "DEPARTMENT_CODE", "FCURR_CODE", "SURNAME", "E_PASS", "IS_SEMI_MTH", "NEW_IC",
    "BANK_ID", "BANK_BRANCH_CODE", "BANK_AC_NO", "LEAVE_SCHEME", "HIRED_DATE", "FUND_LEVY", "BENEFIT_SCHEME", "SS_NO",
    "PAG_IBIG", "PHIC_NO", "INCOME_TAX_AC_NO", "PAY_TYPE", "DIVISION_CODE", "OCCUPATION_CODE", "MESSAGE1",
    "MESSAGE2", "EMP_NAME", "ADDR1", "ADDR2", "ADDR3", "POSTAL_CODE", "SUPERVISOR_CODE", "CATEGORY_CODE",
    "TERMINATION_DATE", "COMPANY_CODE", "SECTION_CODE", "BRANCH_CODE"};

// Keyed by employee number. E001's codes all have descriptions seeded in SetUp. E002's D99, O99,
// C99 and CO9 have none, which is how the tests see a bare code printed in place of a description.
const std::map<std::string, Employee> kEmployees = {
    {"E001", {"E001", "TAN AH KOW", "D01", "O01", "C01", "S01", "B01", "CO1", "2019-03-01", "tan-pw", "Happy Vesak Day",
              ""}},
    {"E002", {"E002", "SITI BINTE ALI", "D99", "O99", "C99", "S02", "B02", "CO9", "2021-11-15", "siti-pw", "", ""}},
};

// Builds one report row: fixed PAYSLIP values around the line's own fields, followed by its
// employee's columns. kEmployees.at throws for an employee number not in the map.
std::vector<FieldValue> RowOf(const Line& line) {
    const Employee& e = kEmployees.at(line.empNo);
    // Amounts go in as Money rather than doubles, so the layout's money formatting applies to
    // them.
    auto money = [](double value) { return FieldValue(util::Money::FromDouble(value)); };
    auto text = [](const std::string& value) { return FieldValue(value); };
    // 21 values in kColumns order; the trailing FieldValue() leaves ID empty.
    std::vector<FieldValue> payslip = {
        text("ADMIN"), text("202405"), text("E"), text(line.empNo), text(line.prtLine), text(line.desc1), line.rate1,
        line.days, line.hours, text("O"), money(line.amt1), money(line.amt3), text(""), money(0), money(0),
        text(line.desc2), line.rate2, text(""), money(line.amt2), money(0), FieldValue()};
    // 35 values. SS_NO and INCOME_TAX_AC_NO are built from the employee number ("SS-E001",
    // "T-E001"), and TERMINATION_DATE is left empty.
    std::vector<FieldValue> employee = {
        text("MONTHLY"), text("CC1"), text(e.department), text("SGD"), text("TAN"), text(e.password), text("N"),
        text("S1234567A"), text("DBS"), text("001"), text("123-456-789"), text("LS1"), text(e.hired), text(""),
        text(""), text("SS-" + e.no), text(""), text(""), text("T-" + e.no), text("M"), text("DV1"),
        text(e.occupation), text(e.message1), text(e.message2), text(e.name), text("1 RAFFLES PLACE"), text(""),
        text(""), text("048616"), text("SUP1"), text(e.category), FieldValue(), text(e.company), text(e.section),
        text(e.branch)};
    // PAYSLIP part first, then the employee part, matching the two halves of kColumns.
    payslip.insert(payslip.end(), employee.begin(), employee.end());
    return payslip;
}

// An empty text value, used for a blank quantity or rate.
const FieldValue kNone = std::string();

// E001: salaried (the monthly salary in the days column), overtime in hours,
// an allowance, an unpaid day with no amount, deductions of which one is 0.
// E002: paid by the day.
std::vector<Line> StandardLines() {
    // E001 earnings are 3000 + 125 + 200.5 + 0 = 3,325.50 and deductions 600 + 0 + 230.77 + 0 =
    // 830.77. E002 has 1,760.00 and 352.00. The lines stay grouped by employee, and each employee
    // starts a new page.
    return {
        {"E001", "A00", "BASIC SALARY", 3000.0, 0.0, 0.0, 3000, 3000, "EMPLOYEE CPF", kNone, 600},
        {"E001", "B01", "OVERTIME 1.5X", std::string("  12.50"), kNone, std::string("  10.00"), 125, 0, "LOAN", kNone,
         0},
        {"E001", "C01", "TRANSPORT ALLOWANCE FOR SITE VISITS", kNone, kNone, kNone, 200.5, 0, "NO PAY LEAVE", 2.0,
         230.77},
        {"E001", "D01", "UNPAID PUBLIC HOLIDAY", kNone, std::string("  1.00"), kNone, 0, 0, "", kNone, 0},
        {"E002", "A00", "BASIC WAGE", 80.0, 22.0, 0.0, 1760, 0, "EMPLOYEE CPF", kNone, 352},
    };
}

// ---- fixture --------------------------------------------------------------

std::vector<std::string> Texts(const Page& page, std::string_view id) {
    // Every run of the element, in the order the page holds them; a detail element gives one run
    // per line.
    std::vector<std::string> texts;
    for (const TextRun* run : page.TextsOf(id)) texts.push_back(run->text);
    return texts;
}

// The text of an element, "" when it printed nothing (or is hidden).
std::string TextOf(const Page& page, std::string_view id) {
    // FindText gives null when the element printed nothing, which becomes "".
    const TextRun* run = page.FindText(id);
    return run ? run->text : std::string();
}

// The text an element printed on the detail line at index (from 0), or "".
std::string CellOf(const Page& page, std::string_view id, int line, double elementTop) {
    const double top = kTop + kHeader + kDetail * line + elementTop;
    for (const TextRun* run : page.TextsOf(id)) {
        if (std::abs(run->box.top - top) < 1e-6) return run->text;
    }
    return {};
}

// The fixture owns everything a form takes by argument: the connection and its look-ups, session,
// run parameters, settings and a scripted user interface that records messages and errors.
class PayslipLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The connection comes from the "sqlite-file" engine declared in the member list.
        connection = engine.Create();
        // Inserts one CODE row: code value, category and its description.
        auto code = [&](const char* category, const char* value, const char* desc) {
            connection->Execute("INSERT INTO CODE (CODE,CATEGORY,\"DESC\") VALUES (:CODE,:CATEGORY,:DESC)",
                                {db::Param::Text("CODE", value), db::Param::Text("CATEGORY", category),
                                 db::Param::Text("DESC", desc)});
        };
        // These descriptions are what the header prints instead of E001's codes, e.g. D01 prints
        // as FINANCE.
        code("DEP", "D01", "FINANCE");
        code("OCU", "O01", "ACCOUNTS CLERK");
        code("CAT", "C01", "PERMANENT");
        code("COM", "CO1", "ACME HOLDINGS PTE LTD");
        code("DIV", "DV1", "CORPORATE");
        code("CST", "CC1", "HEAD OFFICE");
        // Sections and branches have no place in the code list: these never print.
        code("SEC", "S01", "SECTION DESCRIPTION");
        code("BRH", "B01", "BRANCH DESCRIPTION");
        // The 2024 set-up supplies the company's address, registration, phone, fax and homepage
        // lines to the footer memo, and the two global messages.
        connection->Execute(
            "INSERT INTO PAYPARA1 (\"YEAR\",COMPANY,CADDR1,CADDR2,CPOSTAL_CODE,CO_REG,CTEL_NO,CFAX_NO,CHOMEPAGE_URL,"
            "PAY_MESSAGE1,PAY_MESSAGE2) VALUES ('2024','ACME PTE LTD','1 RAFFLES PLACE','#10-01','048616',"
            "'199901234K','6123 4567','6123 4568','www.acme.example','Global message one','Global message two')");

        // The company name set here is what ppLabel9 prints unless a site option takes the line
        // from the company code.
        session = testsupport::StandardSession();
        session.CompanyName = "ACME PTE LTD";
        session.CompanyId = "ACME";
    }

    // Look-ups of their own for each form, as every print path makes them.
    PayslipLookups& FreshLookups() {
        // Each call adds a new DbPayslipLookups, so no two forms share a code-list cache. Because
        // each one sits in a unique_ptr, the reference handed out stays valid even when the vector
        // grows, until the fixture is destroyed.
        return *lookups.emplace_back(std::make_unique<DbPayslipLookups>(*connection, session));
    }

    // A form prepared the way the preview path prepares it.
    std::unique_ptr<TFormPayslip> MakeForm(bool preview = true) {
        auto form = std::make_unique<TFormPayslip>(FreshLookups(), session, parameters, userInterface);
        // Settings are copied in before the Apply steps, which read them.
        form->Settings() = settings;
        form->ApplyLayoutVariants();
        // preview=false leaves the department line as created; see
        // GenerateKeepsTheDepartmentLineAsCreated.
        form->ApplyRunOptions(preview);
        form->ApplyCustomFormat();
        // Hiding comes last; a form that skips it still prints the CPF block, as
        // TheCpfBlockIsInTheLayoutUntilHidden shows.
        form->HideCpfBlock();
        return form;
    }

    // Static, so a test can render a form it built itself, even the same form twice. Rows are
    // converted with RowOf, and every page the Renderer emits is collected.
    static std::vector<Page> Render(TFormPayslip& form, const std::vector<Line>& lines) {
        std::vector<std::vector<FieldValue>> rows;
        for (const Line& line : lines) rows.push_back(RowOf(line));
        MemoryRowSource source(kColumns, std::move(rows));
        PageCollector pages;
        Renderer(form.Layout()).Run(source, pages);
        return pages.pages;
    }

    // A new form per call, so changes made to the fixture between calls take effect in the next
    // render.
    std::vector<Page> Render(const std::vector<Line>& lines = StandardLines()) {
        auto form = MakeForm();
        return Render(*form, lines);
    }

public:  // the case tables set them
    // Public, not protected, so the lambdas in the case tables, which take a PayslipLayoutTest&,
    // can set these members.
    testsupport::EngineCase engine{"sqlite-file"};
    std::unique_ptr<db::Connection> connection;
    std::vector<std::unique_ptr<DbPayslipLookups>> lookups;
    host::TSessionContext session;
    run::RunParameters parameters;
    ReportSettings settings;
    ScriptedUserInterface userInterface;
};

// ---- page header ----------------------------------------------------------

TEST_F(PayslipLayoutTest, PageOneHoldsTheTitleCompanyPeriodAndEmployeeAtTheirPlaces) {
    // With the fixture as SetUp leaves it: standard session, default parameters and settings.
    auto pages = Render();
    ASSERT_EQ(pages.size(), 2u);  // a new page per employee
    const Page& page = pages[0];

    const TextRun* title = page.FindText("ppLabel3");
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text, "PAYSLIP ADVICE");
    // Positions are in the same unit as the margin constants: the title's left edge is 12.7 + 66.2
    // = 78.9.
    EXPECT_DOUBLE_EQ(title->box.left, kLeft + 66.2);
    EXPECT_DOUBLE_EQ(title->box.top, kTop + 35.4);
    EXPECT_EQ(title->font, (FontDef{"Arial", 12, true, false, false}));
    EXPECT_EQ(title->align, Align::Center);

    const TextRun* company = page.FindText("ppLabel9");
    ASSERT_TRUE(company);
    EXPECT_EQ(company->text, "ACME PTE LTD");
    EXPECT_EQ(company->font, (FontDef{"Arial", 9, true, false, false}));

    const TextRun* period = page.FindText("ppLabel23");
    ASSERT_TRUE(period);
    EXPECT_EQ(period->text, "END-MAY 2024   ");  // padded to 15
    EXPECT_DOUBLE_EQ(period->box.left, kLeft + 140.4);
    EXPECT_DOUBLE_EQ(period->box.top, kTop + 44.3);

    const TextRun* name = page.FindText("ppDBText6");
    ASSERT_TRUE(name);
    EXPECT_EQ(name->text, "TAN AH KOW");
    EXPECT_DOUBLE_EQ(name->box.left, kLeft + 21.6);
    EXPECT_DOUBLE_EQ(name->box.top, kTop + 49.8);
    EXPECT_EQ(name->font, (FontDef{"Arial", 7, true, false, false}));

    EXPECT_EQ(TextOf(page, "plblEMPNO"), "EMPLOYEE#");
    EXPECT_EQ(TextOf(page, "ppDBText8"), "E001");
    EXPECT_EQ(TextOf(page, "plblDEPT"), "DEPT");
    EXPECT_EQ(TextOf(page, "ppDBText7"), "FINANCE");  // the department's description
    // The column headings of the standard layout all print on page one.
    for (const char* heading : {"plblDESC", "ppLabel_DAYS", "ppLabelRATE", "plblearning", "plblDESCHRS", "ppLabel22"}) {
        EXPECT_TRUE(page.FindText(heading)) << heading;
    }
    EXPECT_EQ(TextOf(page, "ppLabel_DAYS"), "HOURS / DAYS ");
    EXPECT_EQ(TextOf(page, "ppLabel22"), "DEDUCTIONS");

    // Hidden by default and by the variants of a standard run.
    for (const char* hidden : {"ppLabelOCCP", "ppDBTextOccp", "pplabelCategory", "ppDBTextCategoryDesc", "plblC1",
                               "plblC7", "ppLabelSTATUS", "ppDBTextSTATUS"}) {
        EXPECT_FALSE(page.FindText(hidden)) << hidden;
    }
    EXPECT_TRUE(page.images.empty());  // neither logo nor watermark

    // The box of the employee block: four rules of the header.
    int headerRules = 0;
    // rfind with start 0 matches only at the front, so this counts elements whose id begins with
    // "ppLineHeader".
    for (const LineItem& line : page.lines) {
        if (line.elementId.rfind("ppLineHeader", 0) == 0) ++headerRules;
    }
    EXPECT_EQ(headerRules, 4);

    // The second page belongs to E002, whose department has no description, and it holds only that
    // employee's one line.
    const Page& second = pages[1];
    EXPECT_EQ(TextOf(second, "ppDBText6"), "SITI BINTE ALI");
    EXPECT_EQ(TextOf(second, "ppDBText7"), "D99");  // no description: the code
    EXPECT_EQ(Texts(second, "ppDBText2"), (std::vector<std::string>{"BASIC WAGE"}));
}

// ---- detail lines ---------------------------------------------------------

TEST_F(PayslipLayoutTest, DetailLinesFollowTheirCellRules) {
    auto pages = Render();
    ASSERT_EQ(pages.size(), 2u);

    struct Case {
        const char* name;
        int page, line;
        const char* desc1;
        const char* hoursDays;  // hours first, then days, then the salary in parentheses
        const char* rate1;
        const char* earnings;   // blank when 0
        const char* desc2;
        const char* rate2;
        const char* deduction;  // blank when it prints as 0.00
        double descWidth;       // wider without days
    };
    // Two rules show up here. An amount of 0 prints blank: the loan line, and the unpaid day with
    // no amount. The description is 60.96 wide when the days value is zero or empty and 43.65 when
    // it is non-zero (1.00 and 22). Numeric rates print without decimals (3000, 80, 2), while text
    // rates keep their spaces ("  12.50").
    const Case cases[] = {
        {"salary line", 0, 0, "BASIC SALARY", "( 3,000.00 )", "3000", "3,000.00", "EMPLOYEE CPF", "", "600.00", 60.96},
        {"hours line", 0, 1, "OVERTIME 1.5X", "10.00", "  12.50", "125.00", "LOAN", "", "", 60.96},
        {"no quantity", 0, 2, "TRANSPORT ALLOWANCE FOR SITE VISITS", "", "", "200.50", "NO PAY LEAVE", "2", "230.77",
         60.96},
        {"days, no amount", 0, 3, "UNPAID PUBLIC HOLIDAY", "1.00", "", "", "", "", "", 43.65},
        {"day-paid", 1, 0, "BASIC WAGE", "22.00", "80", "1,760.00", "EMPLOYEE CPF", "", "352.00", 43.65},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Page& page = pages[c.page];
        // Most cells sit 0.8 below their line's top; the earnings cell ppDBText3 sits 0.3 below.
        EXPECT_EQ(CellOf(page, "ppDBText2", c.line, 0.8), c.desc1);
        EXPECT_EQ(CellOf(page, "ppDBTextDAYS", c.line, 0.8), c.hoursDays);
        EXPECT_EQ(CellOf(page, "ppDBTextRATE1", c.line, 0.8), c.rate1);
        EXPECT_EQ(CellOf(page, "ppDBText3", c.line, 0.3), c.earnings);
        EXPECT_EQ(CellOf(page, "ppDBText4", c.line, 0.8), c.desc2);
        EXPECT_EQ(CellOf(page, "ppDBText13", c.line, 0.8), c.rate2);
        EXPECT_EQ(CellOf(page, "ppDBText5", c.line, 0.8), c.deduction);
        auto descs = page.TextsOf("ppDBText2");
        // Guards the index so a short page fails here instead of reading past the end.
        ASSERT_GT(descs.size(), static_cast<std::size_t>(c.line));
        EXPECT_DOUBLE_EQ(descs[c.line]->box.width, c.descWidth);
    }

    // Fonts and alignment of the amount columns.
    const TextRun* amount = pages[0].FindText("ppDBText3");
    ASSERT_TRUE(amount);
    EXPECT_DOUBLE_EQ(amount->box.left, kLeft + 71.4);
    EXPECT_EQ(amount->align, Align::Right);
    EXPECT_EQ(amount->font, (FontDef{"Arial", 8, true, false, false}));
    EXPECT_EQ(pages[0].FindText("ppDBTextDAYS")->font, (FontDef{"Arial", 7, false, false, false}));
}

TEST_F(PayslipLayoutTest, HoursAndDaysTakeTheDisplayFormat) {
    // A pattern of one decimal: the text "  10.00" prints as "10.0" and the number 22 as "22.0".
    settings.DisplayFormat = "0.0";
    auto pages = Render();
    EXPECT_EQ(CellOf(pages[0], "ppDBTextDAYS", 1, 0.8), "10.0");
    EXPECT_EQ(CellOf(pages[1], "ppDBTextDAYS", 0, 0.8), "22.0");
    EXPECT_EQ(CellOf(pages[0], "ppDBTextDAYS", 0, 0.8), "( 3,000.00 )");  // the salary keeps its own pattern
}

TEST_F(PayslipLayoutTest, GroupFooterSumsEachEmployeeAndHidesTheCpfBlock) {
    auto pages = Render();
    ASSERT_EQ(pages.size(), 2u);
    // The sums worked out at StandardLines: 3,325.50 earnings and 830.77 deductions.
    EXPECT_EQ(TextOf(pages[0], "ppDBCalc1"), "3,325.50");
    EXPECT_EQ(TextOf(pages[0], "ppDBCalc2"), "830.77");
    EXPECT_EQ(TextOf(pages[1], "ppDBCalc1"), "1,760.00");  // reset per employee
    EXPECT_EQ(TextOf(pages[1], "ppDBCalc2"), "352.00");
    EXPECT_EQ(TextOf(pages[0], "ppDBCalc3"), "");  // no field: blank zero
    EXPECT_EQ(TextOf(pages[0], "plblEARNING1"), "TOTAL EARNINGS");
    EXPECT_EQ(TextOf(pages[0], "ppLabel25"), "Current");
    EXPECT_EQ(TextOf(pages[0], "ppDBText9"), "SS-E001");
    EXPECT_EQ(TextOf(pages[0], "ppDBText14"), "T-E001");

    // The footer follows the four detail lines.
    const TextRun* earnings = pages[0].FindText("plblEARNING1");
    ASSERT_TRUE(earnings);
    // 6.35 + 75.4 + 4 * 5.3 + 1.9 = 104.85; EXPECT_NEAR because the summed doubles need not be
    // exact.
    EXPECT_NEAR(earnings->box.top, kTop + kHeader + 4 * kDetail + 1.9, 1e-9);

    // Every id in kCpfBlock is absent once MakeForm has hidden the block.
    for (std::string_view id : kCpfBlock) EXPECT_FALSE(pages[0].FindText(id)) << id;
}

TEST_F(PayslipLayoutTest, TheCpfBlockIsInTheLayoutUntilHidden) {
    // Built bare, with none of MakeForm's steps, to show the layout as constructed.
    TFormPayslip form(FreshLookups(), session, parameters, userInterface);
    auto pages = Render(form, StandardLines());
    EXPECT_EQ(TextOf(pages[0], "ppLabelCPFWAGE"), "CPF WAGE");
    EXPECT_EQ(Texts(pages[0], "ppLabel4"), (std::vector<std::string>{"0.00"}));
    // The same form object is rendered again, so hiding acts on its layout from then on.
    form.HideCpfBlock();
    pages = Render(form, StandardLines());
    for (std::string_view id : kCpfBlock) EXPECT_FALSE(pages[0].FindText(id)) << id;
}

// ---- layout variants ------------------------------------------------------

TEST_F(PayslipLayoutTest, ZqbSiteRenamesTheCaptionsAndDropsTheDeductionHeading) {
    // The intern site option swaps the captions. The department value still prints its
    // description.
    session.Site.InternCaptions = true;
    settings.TotEarnDisplay = "GROSS EARNINGS";  // the ZQB caption comes later and wins
    // A copy of page one; the vector returned by Render is a temporary.
    const Page page = Render()[0];
    EXPECT_EQ(TextOf(page, "plblDEPT"), "SCHOOL:");
    EXPECT_EQ(TextOf(page, "plblEMPNO"), "INTERN#");
    EXPECT_EQ(TextOf(page, "ppLabel_DAYS"), "DAYS");
    EXPECT_EQ(TextOf(page, "plblearning"), "TOTAL PAY");
    EXPECT_EQ(TextOf(page, "plblEARNING1"), "TOTAL PAY");
    EXPECT_FALSE(page.FindText("ppLabel22"));
    EXPECT_EQ(TextOf(page, "ppDBText7"), "FINANCE");
}

// Each case sets one switch and lists elements with their expected text. A claims block needs
// Claim1: Claim2 alone shows none. The category option prints the plain code C01, the occupation
// option the description. Message mode 0 takes the employee's messages, mode 1 the year's global
// ones.
TEST_F(PayslipLayoutTest, SettingsAndRunOptionsSwitchTheirParts) {
    struct Case {
        const char* name;
        std::function<void(PayslipLayoutTest&)> set;
        std::map<std::string, std::string> texts;  // element -> text; "" means it prints nothing
    };
    const Case cases[] = {
        {"earnings caption setting",
         [](PayslipLayoutTest& t) { t.settings.TotEarnDisplay = "GROSS EARNINGS"; },
         {{"plblEARNING1", "GROSS EARNINGS"}}},
        {"claims block with a first claim code",
         [](PayslipLayoutTest& t) { t.settings.Claim1 = "MED"; },
         {{"ppLabel12", "Claim Description"}, {"plbl_Claim2", "Flexi Claim"}, {"plblBAL3", "0.00"}}},
        {"no claims block without one",
         [](PayslipLayoutTest& t) { t.settings.Claim2 = "FLEXI"; },
         {{"ppLabel12", ""}, {"plbl_Claim1", ""}}},
        {"year to date off",
         [](PayslipLayoutTest& t) { t.parameters.CheckBoxYTD = false; },
         {{"ppLabel28", ""}, {"ppLabel29", ""}}},
        {"year to date on",
         [](PayslipLayoutTest& t) { t.parameters.CheckBoxYTD = true; },
         {{"ppLabel28", "YTD"}, {"ppLabel29", "Balance"}}},
        {"category option: the plain code",
         [](PayslipLayoutTest& t) { t.parameters.wwCheckBoxCategory = true; },
         {{"pplabelCategory", "CATE"}, {"plblCATE1", ":"}, {"ppDBTextCategoryDesc", "C01"}, {"ppLabelOCCP", ""}}},
        {"occupation option: the description",
         [](PayslipLayoutTest& t) { t.parameters.CheckBoxOccp = true; },
         {{"ppLabelOCCP", "OCCP"}, {"ppDBTextOccp", "ACCOUNTS CLERK"}, {"pplabelCategory", ""}}},
        {"password option",
         [](PayslipLayoutTest& t) { t.parameters.chkPassword = true; },
         {{"plblPassword", " PASSWORD : tan-pw"}}},
        {"no password option",
         [](PayslipLayoutTest& t) { t.parameters.chkPassword = false; },
         {{"plblPassword", ""}}},
        {"annual and sick leave rows",
         [](PayslipLayoutTest& t) { t.parameters.wwCheckBoxAnnu = t.parameters.wwCheckBoxSick = true; },
         {{"ppLabel34", "ANNUAL LEAVE"}, {"plblSICK", "SICK LEAVE"}}},
        {"no leave rows",
         [](PayslipLayoutTest& t) { t.parameters.wwCheckBoxAnnu = t.parameters.wwCheckBoxSick = false; },
         {{"ppLabel34", ""}, {"plblSICK", ""}}},
        {"employee messages",
         [](PayslipLayoutTest& t) { t.parameters.DBRadioGroupMsg = 0; },
         {{"ppLabelMessage1", "Happy Vesak Day"}, {"ppLabelMessage2", ""}}},
        {"global messages of the year's set-up",
         [](PayslipLayoutTest& t) { t.parameters.DBRadioGroupMsg = 1; },
         {{"ppLabelMessage1", "Global message one"}, {"ppLabelMessage2", "Global message two"}}},
        {"company-id mode: the company code's description",
         [](PayslipLayoutTest& t) { t.session.Site.CompanyLineFromCode = true; },
         {{"ppLabel9", "ACME HOLDINGS PTE LTD"}}},
        {"company-id mode of the exempt company",
         [](PayslipLayoutTest& t) {
             // With both site options on, the company line keeps the session's name rather than
             // the description of the company code.
             t.session.Site.CompanyLineFromCode = true;
             t.session.Site.CompanyNameFromHost = true;
         },
         {{"ppLabel9", "ACME PTE LTD"}}},
        {"currency split block stays hidden", [](PayslipLayoutTest&) {}, {{"ppLabel36", ""}, {"ppLabel42", ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Back to defaults before each case, so one case's switches never carry into the next.
        settings = ReportSettings();
        parameters = run::RunParameters();
        session.Site = host::SiteProfile();
        c.set(*this);
        // Only page one, E001, is checked.
        const Page page = Render()[0];
        for (const auto& [id, text] : c.texts) EXPECT_EQ(TextOf(page, id), text) << id;
    }
}

TEST_F(PayslipLayoutTest, CompanyIdModePrintsTheCodeWithoutDescription) {
    // E002's company CO9 has no description, so its code prints.
    session.Site.CompanyLineFromCode = true;
    EXPECT_EQ(TextOf(Render()[1], "ppLabel9"), "CO9");
}

TEST_F(PayslipLayoutTest, FooterMemoShowsWithTheFooterSettingAndTheClosingLineMovesBelowIt) {
    const char* closing = "This is a computer generated report. No signature is required.";
    {
        // Default settings: no footer memo.
        const Page page = Render()[0];
        EXPECT_FALSE(page.FindText("ppMemo2"));
        const TextRun* line = page.FindText("ppLabel32");
        ASSERT_TRUE(line);
        EXPECT_EQ(line->text, closing);
        // 271.85 + 11.6 - 9.7 = 273.75, with the memo hidden.
        EXPECT_NEAR(line->box.top, kFooterTop + 11.6 - 9.7, 1e-9);  // moved up into the hidden memo's place
    }
    // Only the exact text "YES" turns the memo on.
    settings.Footer = "YES";
    const Page page = Render()[0];
    // The memo's two lines are put together from the PAYPARA1 row seeded in SetUp.
    EXPECT_EQ(Texts(page, "ppMemo2"),
              (std::vector<std::string>{"ACME PTE LTD, 1 RAFFLES PLACE, #10-01, 048616",
                                        "Co. Reg. No. 199901234K   Tel 6123 4567   Fax 6123 4568   www.acme.example"}));
    const TextRun* line = page.FindText("ppLabel32");
    ASSERT_TRUE(line);
    // 271.85 + 11.6 = 283.45, below the memo.
    EXPECT_NEAR(line->box.top, kFooterTop + 11.6, 1e-9);

    settings.Footer = "yes";  // exact comparison
    EXPECT_FALSE(Render()[0].FindText("ppMemo2"));
}

TEST_F(PayslipLayoutTest, WatermarkAndLogoLoadWhenTheirFilesExist) {
    // Both paths point into a new empty folder, so at first neither file exists.
    const std::string dir = testsupport::MakeTempDir("payslip-images");
    // Without files: no pictures and no message.
    session.LogoPath = dir + "/ACME.JPG";
    session.WatermarkPath = dir + "/ACME_WATERMARK.PNG";
    EXPECT_TRUE(Render()[0].images.empty());
    EXPECT_TRUE(userInterface.Events().empty());

    // One picture saved under both names, as JPG for the logo and PNG for the watermark.
    QImage picture(96, 48, QImage::Format_RGB32);
    picture.fill(QColor(200, 200, 255));
    // 3780 dots per metre is about 96 dpi, so 96 px come to 25.4 wide; the 0.1 tolerance covers
    // the rounding.
    picture.setDotsPerMeterX(3780);  // 96 dpi: 96 px are 25.4 mm
    picture.setDotsPerMeterY(3780);
    ASSERT_TRUE(picture.save(QString::fromStdString(session.LogoPath), "JPG"));
    ASSERT_TRUE(picture.save(QString::fromStdString(session.WatermarkPath), "PNG"));

    const Page page = Render()[0];
    ASSERT_EQ(page.images.size(), 2u);
    const ImageItem& watermark = page.images[0];  // the page background first
    EXPECT_EQ(watermark.elementId, "ppImage1");
    // The watermark is placed at its box 12.7 + 13.8 across and 6.35 + 86.5 down.
    EXPECT_NEAR(watermark.box.left, kLeft + 13.8, 1e-9);
    EXPECT_NEAR(watermark.box.top, kTop + 86.5, 1e-9);
    EXPECT_NEAR(watermark.box.width, 147.6, 1e-9);  // stretched to its box
    const ImageItem& logo = page.images[1];
    EXPECT_EQ(logo.elementId, "ppImage2");
    // Unlike the watermark, the logo keeps the size the picture's resolution gives it.
    EXPECT_NEAR(logo.box.width, 25.4, 0.1);  // its own size
    // The logo's path is shown once the logo loaded.
    EXPECT_EQ(userInterface.Texts(EventKind::Message), (std::vector<std::string>{session.LogoPath}));
}

TEST_F(PayslipLayoutTest, UnreadablePicturesShowTheErrorAndTheReportGoesOn) {
    const std::string dir = testsupport::MakeTempDir("payslip-images");
    session.LogoPath = dir + "/ACME.JPG";
    session.WatermarkPath = dir + "/ACME_WATERMARK.PNG";
    // Files that exist but hold no picture, so loading fails after the existence check passes.
    std::ofstream(session.LogoPath) << "not a picture";
    std::ofstream(session.WatermarkPath) << "not a picture either";

    // Both pages still render; each failed load shows one error instead of stopping the run.
    auto pages = Render();
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_TRUE(pages[0].images.empty());
    EXPECT_EQ(userInterface.Texts(EventKind::Error).size(), 2u);
    EXPECT_TRUE(userInterface.Texts(EventKind::Message).empty());  // no path without a logo
}

TEST_F(PayslipLayoutTest, StatusLineIsEmptiedAtCreation) {
    // None of the three status elements prints, whatever holds them at creation.
    const Page page = Render()[0];
    EXPECT_FALSE(page.FindText("ppLabelSTATUS"));
    EXPECT_FALSE(page.FindText("ppLabelSTATUS1"));
    EXPECT_FALSE(page.FindText("ppDBTextSTATUS"));
}

// ---- sort orders ----------------------------------------------------------

TEST_F(PayslipLayoutTest, PreviewSetsTheDepartmentLineFromTheSortOrder) {
    // Sort orders 0 to 11 with the caption and code of the department line each one sets. The
    // occupation and category lines are given as "caption|text". Orders 4, 7 and 9 print codes
    // because supervisors, sections and companies get no description on this line.
    struct Case {
        int sort;
        const char* caption;     // plblDEPT
        const char* code;        // ppDBText7
        const char* occupation;  // "caption|text" of the occupation line, or "" when hidden
        const char* category;    // the same for the category line
    };
    const Case cases[] = {
        {0, "DEPT", "FINANCE", "", ""},
        {1, "DEPT", "FINANCE", "", ""},
        {2, "DEPT", "FINANCE", "", ""},
        {3, "CTR", "HEAD OFFICE", "", ""},
        {4, "SUPP", "SUP1", "", ""},  // supervisors have no category: the code
        {5, "CATE", "PERMANENT", "", ""},
        {6, "DIVT", "CORPORATE", "", ""},
        {7, "SECT", "S01", "", ""},  // sections print their codes, never descriptions
        {8, "DEPT", "FINANCE", "CATE|PERMANENT", ""},
        {9, "COMP", "CO1", "", ""},  // companies are not a code line category
        {10, "DEPT", "FINANCE", "", ""},
        {11, "DEPT", "FINANCE", "SECT|S01", "BRH |B01"},  // three code lines, options off
    };
    // Joins caption and value as "caption|text", or gives "" when the caption printed nothing.
    auto line = [](const Page& page, const char* caption, const char* text) {
        std::string shown = TextOf(page, caption);
        return shown.empty() ? shown : shown + "|" + TextOf(page, text);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("sort " + std::to_string(c.sort));
        // The only parameter changed per case; MakeForm inside Render applies it through the
        // preview run options.
        parameters.DBRadioGroupSort = c.sort;
        const Page page = Render()[0];
        EXPECT_EQ(TextOf(page, "plblDEPT"), c.caption);
        EXPECT_EQ(TextOf(page, "ppDBText7"), c.code);
        EXPECT_EQ(line(page, "ppLabelOCCP", "ppDBTextOccp"), c.occupation);
        EXPECT_EQ(line(page, "pplabelCategory", "ppDBTextCategoryDesc"), c.category);
    }
}

TEST_F(PayslipLayoutTest, GenerateKeepsTheDepartmentLineAsCreated) {
    // Sort 11 would show two extra code lines in preview; generation keeps the line as created.
    parameters.DBRadioGroupSort = 11;
    auto form = MakeForm(/*preview=*/false);
    const Page page = Render(*form, StandardLines())[0];
    EXPECT_EQ(TextOf(page, "plblDEPT"), "DEPT");
    EXPECT_FALSE(page.FindText("ppLabelOCCP"));
    EXPECT_FALSE(page.FindText("pplabelCategory"));
}

// ---- "Custom 1" -----------------------------------------------------------

TEST_F(PayslipLayoutTest, CustomOneShowsTheJoiningDateStatusAndItsOwnHeadings) {
    // The custom format shows the joining date even with the category option off.
    parameters.wwDBComboBoxFORMAT = "CUSTOM1";
    parameters.wwCheckBoxCategory = false;  // the joining date shows all the same
    const Page page = Render()[0];

    EXPECT_EQ(TextOf(page, "pplabelCategory"), "DATE OF JOINING");
    const TextRun* joined = page.FindText("ppDBTextCategoryDesc");
    ASSERT_TRUE(joined);
    // HIRED_DATE "2019-03-01" prints day first, as 01/03/2019.
    EXPECT_EQ(joined->text, "01/03/2019");
    EXPECT_DOUBLE_EQ(joined->box.left, kLeft + 35.56);
    EXPECT_DOUBLE_EQ(page.FindText("plblCATE1")->box.left, kLeft + 34.29);

    EXPECT_EQ(TextOf(page, "ppLabelSTATUS"), "EMP STATUS");
    EXPECT_EQ(TextOf(page, "ppLabelSTATUS1"), ":");
    EXPECT_EQ(TextOf(page, "ppDBTextSTATUS"), "PERMANENT");
    EXPECT_EQ(TextOf(page, "ppLabelOCCP"), "OCCP");
    EXPECT_EQ(TextOf(page, "ppDBTextOccp"), "ACCOUNTS CLERK");

    // The format swaps in its own column headings. An empty expected text means that standard
    // heading prints nothing under this format.
    const std::map<std::string, std::string> headings = {
        {"plblC1", "DESCRIPTION "}, {"plblC2", "OT HR/MTH"}, {"plblC3", "OT"},    {"plblC4", "DESCRIPTION "},
        {"plblC5", "DAYS/MTH"},     {"plblC6", "TOTAL"},     {"plblC7", "TOTAL WAGES"}, {"ppLabelRATE", "RATE/HR"},
        {"plblDESC", ""},           {"plblDESCHRS", ""},     {"ppLabel_DAYS", ""},
    };
    for (const auto& [id, text] : headings) EXPECT_EQ(TextOf(page, id), text) << id;

    // On page two the status shows E002's category code C99, which has no description.
    EXPECT_EQ(TextOf(Render()[1], "ppDBTextSTATUS"), "C99");  // no description: the code
}

TEST_F(PayslipLayoutTest, StandardFormatLeavesTheLayoutAlone) {
    // "STD" keeps the standard headings and leaves the custom headings hidden.
    parameters.wwDBComboBoxFORMAT = "STD";
    const Page page = Render()[0];
    EXPECT_EQ(TextOf(page, "ppLabelRATE"), "RATE");
    EXPECT_EQ(TextOf(page, "plblDESC"), "DESCRIPTION ");
    EXPECT_FALSE(page.FindText("plblC1"));
}

// ---- header texts ---------------------------------------------------------

TEST_F(PayslipLayoutTest, PeriodLineNamesTheCycleMonthAndYearInFifteenCharacters) {
    struct Case {
        const char* name;
        const char* period;
        int radio;
        const char* cycle;
        const char* expected;
    };
    // Each text is padded with blanks to 15 characters; "BONUS-MAY 2024" has 14 and gets one
    // blank. An unknown cycle drops the prefix, and month 13 leaves the month name empty ("END-
    // 2024").
    const Case cases[] = {
        {"end month", "202405", 1, "E", "END-MAY 2024   "},
        {"mid month", "202401", 0, "M", "MID-JAN 2024   "},
        {"bonus: 14 characters, one blank added", "202405", 3, "B", "BONUS-MAY 2024 "},
        {"special", "202412", 2, "S", "SPE-DEC 2024   "},
        {"week 1", "202402", 5, "1", "WK1-FEB 2024   "},
        {"week 5", "202402", 9, "5", "WK5-FEB 2024   "},
        {"claims 1", "202406", 10, "C", "SPE1-JUN 2024  "},
        {"claims 2", "202406", 11, "D", "SPE2-JUN 2024  "},
        {"mid and end month", "202410", 4, "M,E", "M&E-OCT 2024   "},
        {"unknown cycle elsewhere: no prefix", "202410", 1, "X", "OCT 2024       "},
        {"invalid month: no abbreviation", "202413", 1, "E", "END- 2024      "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        session.Period = c.period;
        parameters.RadioGroup1 = c.radio;
        parameters.CycleCode = c.cycle;
        // Built directly with no preparation steps; each case gets new look-ups.
        TFormPayslip form(FreshLookups(), session, parameters, userInterface);
        // Called with an empty RowView, so the text comes from the Period, RadioGroup1 and
        // CycleCode set just above.
        EXPECT_EQ(form.ppLabel13GetText(RowView()), c.expected);
    }
}

TEST_F(PayslipLayoutTest, CodeListIsReadOnceForTheWholeRun) {
    auto form = MakeForm();
    // Loads the CODE table into this form's look-ups before the rows are deleted.
    form->Lookups().OpenCodeList();
    connection->Execute("DELETE FROM CODE");
    auto pages = Render(*form, StandardLines());
    // The department still prints FINANCE after the delete, so the run uses the list loaded
    // earlier.
    EXPECT_EQ(TextOf(pages[0], "ppDBText7"), "FINANCE");
    // A category and code pair that was never seeded gives no description.
    EXPECT_EQ(form->Lookups().CodeDescription("MED", "X"), std::nullopt);
}

// ---- a drawn page ---------------------------------------------------------

TEST_F(PayslipLayoutTest, DrawsARealisticPageToPng) {
    // Leave rows, password and footer memo on, so more of the page carries ink.
    parameters.wwCheckBoxAnnu = parameters.wwCheckBoxSick = true;
    parameters.chkPassword = true;
    settings.Footer = "YES";
    auto form = MakeForm();
    std::vector<std::vector<FieldValue>> rows;
    for (const Line& line : StandardLines()) rows.push_back(RowOf(line));
    MemoryRowSource source(kColumns, std::move(rows));
    const std::string dir = testsupport::MakeTempDir("payslip-png");
    // 100 dots per inch, matching the width check: 210 / 25.4 * 100 = 826.77, rounded to 827 px.
    PngSink sink(dir, 100);
    // Run returns the number of pages written, one per employee.
    ASSERT_EQ(Renderer(form->Layout()).Run(source, sink), 2);

    // The first page's file name, numbered from 0001.
    QImage image(QString::fromStdString(dir + "/page-0001.png"));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.width(), std::lround(210 / 25.4 * 100));
    // Ink where the title is drawn, none in the right margin.
    auto inked = [&](double xMm, double yMm, double wMm, double hMm) {
        const double px = 100 / 25.4;
        for (int y = static_cast<int>(yMm * px); y < static_cast<int>((yMm + hMm) * px); ++y) {
            for (int x = static_cast<int>(xMm * px); x < static_cast<int>((xMm + wMm) * px); ++x) {
                if (qGray(image.pixel(x, y)) < 128) return true;
            }
        }
        return false;
    };
    // The title's box starts at 12.7 + 66.2 = 78.9 across and 6.35 + 35.4 = 41.75 down.
    EXPECT_TRUE(inked(kLeft + 66.2, kTop + 35.4, 55.8, 5.0));
    // The strip from 200 to 210 across, 787 to 826 px, stays inside the 827 px width and holds no
    // ink.
    EXPECT_FALSE(inked(200, 0, 10, 297));
}

}  // namespace

/*
 * Edits stored query definitions and turns them into an employee condition. A query is a header
 * (code and description) plus grid lines (field number, operator, value, brackets, relation). The
 * code box, `header_`, `headerPending_` and `newMode_` decide which query the grid shows and
 * whether it can be edited. Line edits stay in `lines_` with a `modified` flag until a save writes
 * them, and writes that touch several records go through `Atomically`. `FormShow` must run first,
 * since it reads the field dictionary and opens the year filter. Validation builds the condition
 * and runs it against the employee tables; `Close` can hand the condition to the session, and
 * `PreviewQuery` lists the matching employees through the year filter.
 */
#include "query/TFormQuery.h"

#include <algorithm>
#include <charconv>

#include "db/Connection.h"
#include "host/TFormMain.h"
#include "host/TSessionContext.h"
#include "query/QueryTranslation.h"
#include "report/engine/RowSource.h"
#include "report/prepare/QueryRowSource.h"
#include "ui/ProgressGuard.h"
#include "ui/UserInterface.h"
#include "util/Text.h"

namespace query {
namespace {

// Sets a flag back however the scope ends.
class FlagGuard {
public:
    // Keeps the flag's value from construction in `after_`, then sets `during`; the destructor
    // writes `after_` back even when an exception leaves the scope. `PreviewQuery` uses it to hold
    // `previewEnabled_` false while the listing is shown.
    FlagGuard(bool& flag, bool during) : flag_(flag), after_(flag) { flag_ = during; }
    ~FlagGuard() { flag_ = after_; }
    FlagGuard(const FlagGuard&) = delete;
    FlagGuard& operator=(const FlagGuard&) = delete;

private:
    bool& flag_;
    bool after_;
};

// The employee rows of a statement, less those the year filter hides; only
// the current row is held.
class FilteredRows : public report::RowSource {
public:
    // Holds references only, so the row source and the filter must outlive this object; in
    // `PreviewQuery` both do.
    FilteredRows(report::RowSource& rows, const YearEmploymentFilter& filter) : rows_(rows), filter_(filter) {}
    std::shared_ptr<const report::ColumnSet> Columns() const override { return rows_.Columns(); }
    // Reads rows from the inner source until the filter accepts one, so rejected rows are never
    // seen by the caller. The inner statement must select PAY_GROUP, LAST_PAYMENT_DATE and
    // HIRED_DATE, which `PreviewStatement` does. Returns false once the inner source is exhausted.
    bool Next(report::RowView& row) override {
        while (rows_.Next(row))
            if (filter_.Accept(row.Text("PAY_GROUP"), row.Text("LAST_PAYMENT_DATE"), row.Text("HIRED_DATE")))
                return true;
        return false;
    }
    // The filter keeps no state between rows, so rewinding the inner source is enough to replay
    // the same filtered sequence.
    void Rewind() override { rows_.Rewind(); }

private:
    report::RowSource& rows_;
    const YearEmploymentFilter& filter_;
};

// `find` gives `npos` when there is no newline, and `substr(0, npos)` then returns the whole text;
// "a\nb" becomes "a".
std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// An empty or unparsable date gives an empty string, so the pick list shows a blank cell instead
// of failing.
std::string ShortDate(const std::string& iso) {
    auto d = util::ParseIsoDate(iso);
    return d ? util::ToShortDate(*d) : std::string();
}

// The CODE category of a code column; empty for any other column.
std::string CodeCategoryOf(const std::string& field) {
    // Built once and searched front to back; the first matching column wins, and several columns
    // share one category, for example CATEGORY_CODE and CATEGORY both give CAT.
    static const std::vector<std::pair<std::string, std::string>> kCategories = {
        {"BENEFIT_SCHEME", "BEN"},  {"LEAVE_SCHEME", "LSC"},       {"CATEGORY_CODE", "CAT"},
        {"CATEGORY", "CAT"},        {"DEPARTMENT_CODE", "DEP"},    {"DEPARTMENT", "DEP"},
        {"LOCATION_CODE", "LOC"},   {"BRANCH_CODE", "BRH"},        {"DIVISION_CODE", "DIV"},
        // The dictionary spells this column with a zero.
        {"EDUCATION_C0DE", "EDU"},  {"JOB_GRADE_CODE", "JOB"},     {"CLASSIFICATION_CODE", "CLS"},
        {"RELIGION_CODE", "REL"},   {"COST_CENTRE_CODE", "CST"},   {"COST_CENTRE", "CST"},
        {"OCCUPATION_CODE", "OCU"}, {"OCCUPATION", "OCU"},         {"NATIONAL_CODE", "NAT"},
        {"RACE_CODE", "RAC"},       {"SECTION_CODE", "SEC"},       {"COMPANY_CODE", "COM"},
    };
    for (const auto& [column, category] : kCategories)
        if (column == field) return category;
    return {};
}

// The LIST type of a list column; empty for any other column.
std::string ListTypeOf(const std::string& field) {
    // Same linear lookup as the code categories; both RFUND_CODE1 and RFUND_CODE2 read the FUND
    // list.
    static const std::vector<std::pair<std::string, std::string>> kLists = {
        {"SOCSO_CLASS", "CASUAL"}, {"DAYRATE_FMLR_CODE", "REP"}, {"NPLRATE_FMLR_CODE", "REP"},
        {"SEX", "SEX"},            {"PAY_TYPE", "PAYTYPE"},      {"SEX_TITLE", "TITLE"},
        {"MARITAL_STATUS", "MARITAL"}, {"RFUND_CODE1", "FUND"},  {"RFUND_CODE2", "FUND"},
    };
    for (const auto& [column, type] : kLists)
        if (column == field) return type;
    return {};
}

// A line counts as empty when its value is blank and it has no field number, even if an operator,
// bracket or relation is set.
bool IsEmptyLine(const QueryLine& line) { return util::TrimBlanks(line.VALUE).empty() && !line.FIELDNO; }

}  // namespace

// Only references are kept, so the connection, session and user interface must outlive the form;
// `mainWindow` may be null, and `Close` checks it.
TFormQuery::TFormQuery(db::Connection& connection, host::TSessionContext& session, ui::UserInterface& ui,
                       host::TFormMain* mainWindow)
    : connection_(connection), session_(session), ui_(ui), mainWindow_(mainWindow) {}

// Each entry has three tab-separated parts, the same shape as every other column list passed to
// `PickFromList` in this file.
const std::vector<std::string>& TFormQuery::CodeListColumns() {
    static const std::vector<std::string> columns = {"CODE\t8\tCODE", "DESCRIPTION\t30\tDESCRIPTION"};
    return columns;
}

// Seven titles in the order of the grid columns; `GridWidths` gives one width per title at the
// same index.
const std::vector<std::string>& TFormQuery::GridTitles() {
    static const std::vector<std::string> titles = {"(", "NO", "DESCRIPTION", "OP", "VALUE", ")", "REL"};
    return titles;
}

const std::vector<int>& TFormQuery::GridWidths() {
    static const std::vector<int> widths = {3, 7, 26, 5, 44, 2, 6};
    return widths;
}

// "Like" is only the displayed form: `SetCell` stores it as "%" and checks any other operator
// against the first six entries.
const std::vector<std::string>& TFormQuery::OpChoices() {
    static const std::vector<std::string> choices = {">", ">=", "<", "<=", "<>", "=", "Like"};
    return choices;
}

// The empty choice lets a line's relation be cleared; `SetCell` accepts exactly these three
// strings.
const std::vector<std::string>& TFormQuery::RelationChoices() {
    static const std::vector<std::string> choices = {"AND", "OR", ""};
    return choices;
}

// Five progress steps are announced and `StepProgress` is called once after each of the five
// stages. The dictionary is read in number order, and the year filter is opened for the session
// year before any employee list or preview needs it. The form ends with an empty, disabled grid.
void TFormQuery::FormShow() {
    ui::ProgressGuard progress(ui_);
    ui_.ShowProgress(5, "Opening Table.Please wait...");
    RefreshCodeList();
    ui_.StepProgress();
    connection_.CheckTableOpens("QUERY");
    ui_.StepProgress();
    dictionary_ = ReadFieldDictionary(connection_, DictionaryOrder::ByNumber);
    ui_.StepProgress();
    connection_.CheckTableOpens("LIST");
    connection_.CheckTableOpens("CODE");
    ui_.StepProgress();
    yearFilter_.Open(connection_, session_.Year);
    ui_.StepProgress();
    ShowNoLines();
    gridEnabled_ = false;
    open_ = true;
}

// ---------------------------------------------------------------- code box

void TFormQuery::SetCodeBox(const std::string& text) { codeBox_ = util::SubText(util::ToUpperAscii(text), 1, kCodeWidth); }

// Entering the code box makes the grid editable again, whatever a previous lookup left it as.
void TFormQuery::EnterCodeBox() {
    gridEnabled_ = true;
    gridReadOnly_ = false;
}

// Returns the message for the first failed check, in the order reserved, duplicate, empty; an
// empty result means the code may be used for a new header.
std::string TFormQuery::NewCodeProblem(const std::string& code) {
    if (IsEditorReservedCode(code)) return "reserved code!";
    if (FindQueryHeader(connection_, code)) return "Duplicated Query!";
    if (code.empty()) return "Invalid empty Heading!";
    return {};
}

// Returns false to keep the focus in the box. A code missing from the cached list is refused when
// it is empty while a query is new or shown, or when it is non-empty outside new mode; the old
// code is put back. After `New`, a valid code inserts the header at once. Otherwise an empty box
// clears the grid, the shown code changes nothing, and another code loads its stored query.
bool TFormQuery::ExitCodeBox() {
    // Checked against `codeList_`, which holds only what `RefreshCodeList` last read; a query
    // stored elsewhere since then counts as unknown.
    const bool inList = std::any_of(codeList_.begin(), codeList_.end(),
                                    [&](const QueryHeader& h) { return h.CODE == codeBox_; });
    if (!inList) {
        if (codeBox_.empty() && (newMode_ || header_)) {
            ui_.ShowError("empty code not accept");
            if (!newMode_) codeBox_ = header_->CODE;
            return false;
        }
        if (!codeBox_.empty() && !newMode_) {
            ui_.ShowError("Invalid Query Code");
            codeBox_ = header_ ? header_->CODE : std::string();
            return false;
        }
    }
    // A pending header from `New` may still be left with an empty code; the header is inserted
    // only once a code has been typed.
    if (headerPending_) {
        if (codeBox_.empty()) return true;
        if (const std::string problem = NewCodeProblem(codeBox_); !problem.empty()) {
            ui_.ShowError(problem);
            return false;
        }
        // The header is stored with an empty description. Because `header_` then matches the box,
        // a later `Save` updates the description instead of inserting the header a second time.
        QueryHeader header{codeBox_, ""};
        try {
            InsertQueryHeader(connection_, header);
        } catch (const std::exception& e) {
            ReportWriteFailure("Query " + codeBox_ + " not saved: ", e);
            return false;
        }
        descriptionBox_.clear();
        header_ = header;
        headerPending_ = false;
        lines_.clear();
        // No current line until `AppendLine` adds one, so every cell edit is refused meanwhile.
        row_ = -1;
        gridReadOnly_ = false;
        return true;
    }
    if (codeBox_.empty()) {
        ShowNoLines();
        return true;
    }
    if (header_ && header_->CODE == codeBox_) return true;
    // A code that is listed but has no stored header shows an empty grid that cannot be edited.
    if (auto found = FindQueryHeader(connection_, codeBox_)) {
        ShowQuery(*found);
    } else {
        ShowNoLines();
        gridReadOnly_ = true;
    }
    return true;
}

// Only codes in the cached list are accepted, and the current line is saved first; if that save
// fails, the shown query stays. The cached entry is used only when the stored header cannot be
// found.
bool TFormQuery::PickCode(const std::string& code) {
    auto it = std::find_if(codeList_.begin(), codeList_.end(), [&](const QueryHeader& h) { return h.CODE == code; });
    if (it == codeList_.end()) return false;
    if (!SaveCurrentLine()) return false;
    codeBox_ = code;
    headerPending_ = false;
    // The stored description, which may have changed since the list was read.
    ShowQuery(FindQueryHeader(connection_, code).value_or(*it));
    return true;
}

// Rows are built in `codeList_` order, so the picked index maps straight back to the cached
// header; a cancelled pick or an out-of-range index returns false.
bool TFormQuery::PickCodeFromList() {
    std::vector<std::vector<std::string>> rows;
    for (const QueryHeader& h : codeList_) rows.push_back({h.CODE, h.DESCRIPTION});
    std::optional<int> pick = ui_.PickFromList(kCodeCaption, CodeListColumns(), rows);
    if (!pick || *pick < 0 || *pick >= static_cast<int>(rows.size())) return false;
    return PickCode(codeList_[*pick].CODE);
}

// Every loaded line starts unmodified, so nothing is written back unless the user edits it; the
// first line becomes current, or -1 when the query has no lines.
void TFormQuery::ShowQuery(const QueryHeader& header) {
    header_ = header;
    descriptionBox_ = header.DESCRIPTION;
    lines_.clear();
    for (QueryLine& line : ReadQueryLines(connection_, header.CODE)) lines_.push_back({std::move(line), false});
    row_ = lines_.empty() ? -1 : 0;
    column_ = Column::No;
    // A chosen query's lines can be edited, also when the code box had the
    // focus from the start and was never entered.
    gridEnabled_ = true;
    gridReadOnly_ = false;
}

// Leaves the code box, the description box and the grid flags alone; callers clear or set those
// themselves.
void TFormQuery::ShowNoLines() {
    header_.reset();
    lines_.clear();
    row_ = -1;
    column_ = Column::No;
}

// Refills the cache that `ExitCodeBox`, `PickCode` and `PickCodeFromList` search.
void TFormQuery::RefreshCodeList() { codeList_ = ReadQueryHeaders(connection_, false); }

// ---------------------------------------------------------------- description box

void TFormQuery::SetDescriptionBox(const std::string& text) {
    // Cut with `util::SubText` to `kDescriptionWidth`, the width used for the stored description.
    descriptionBox_ = util::SubText(text, 1, kDescriptionWidth);
}

void TFormQuery::ExitDescriptionBox() {
    // Pending until Save; Close and Cancel drop it.
    if (header_) header_->DESCRIPTION = descriptionBox_;
}

// ---------------------------------------------------------------- grid

std::string TFormQuery::Code() const { return header_ ? header_->CODE : std::string(); }

// Null when there are no lines or `row_` is out of range; each editing method checks this first.
TFormQuery::GridLine* TFormQuery::Current() {
    if (row_ < 0 || row_ >= static_cast<int>(lines_.size())) return nullptr;
    return &lines_[static_cast<std::size_t>(row_)];
}

// True if any line, not only the current one, has unsaved edits.
bool TFormQuery::LinePending() const {
    return std::any_of(lines_.begin(), lines_.end(), [](const GridLine& l) { return l.modified; });
}

// The grid is usable only while the box shows the code of a stored, settled header; for example, a
// typed but not yet accepted code disables it.
void TFormQuery::EnterGrid() { gridEnabled_ = !codeBox_.empty() && header_ && !headerPending_ && header_->CODE == codeBox_; }

// Only the first line of the exception text is shown.
void TFormQuery::ShowFailure(const std::exception& e) { ui_.ShowError(FirstLine(e.what())); }

void TFormQuery::ReportWriteFailure(const std::string& what, const std::exception& e) {
    ui_.ShowError(what + FirstLine(e.what()));
}

// An ID of 0 marks a line that was never stored; the ID returned by the insert is kept, so the
// next write becomes an update. `modified` is cleared only after the write returns, so a throwing
// write leaves the line pending.
void TFormQuery::WriteLine(GridLine& line) {
    if (line.line.ID == 0)
        line.line.ID = InsertQueryLine(connection_, line.line);
    else
        UpdateQueryLine(connection_, line.line);
    line.modified = false;
}

// Returns true when there is nothing to save. The write goes to a copy that replaces the grid line
// only after success, so a failed insert leaves the line with ID 0 and still modified.
bool TFormQuery::SaveCurrentLine() {
    GridLine* current = Current();
    if (!current || !current->modified) return true;
    if (IsEditorReservedCode(current->line.CODE)) {
        ui_.ShowError("Reserved Code!");
        return false;
    }
    GridLine copy = *current;
    try {
        WriteLine(copy);
    } catch (const std::exception& e) {
        ReportWriteFailure("Line not saved: ", e);
        return false;
    }
    *current = copy;
    return true;
}

// Moving to the same row saves nothing. Example: four lines, `row_` 1 is an untouched new line and
// the target is 3; index 1 is erased and the target becomes 2, so it still points at the same
// line.
bool TFormQuery::SetCurrentRow(int row) {
    if (row < 0 || row >= static_cast<int>(lines_.size())) return false;
    if (row == row_) return true;
    if (!SaveCurrentLine()) return false;
    // An appended line left without anything typed is dropped, as a grid drops an untouched insert.
    GridLine* current = Current();
    if (current && current->line.ID == 0 && !current->modified) {
        lines_.erase(lines_.begin() + row_);
        if (row > row_) --row;
    }
    row_ = row;
    return true;
}

// Copies only the dictionary fields; the operator, value, brackets and relation keep what the user
// set.
void TFormQuery::FillFromEntry(QueryLine& line, const DictionaryEntry& entry) {
    line.FIELDNO = entry.NO2;
    line.DESCRIPTION = entry.HEADING;
    line.FIELD = entry.FIELD;
    line.TYPE = entry.TYPE1;
}

// Returns false when the line has no number or the number is not in the dictionary. The line is
// marked modified only when a copied field differs, so an unchanged line is not written again.
bool TFormQuery::RefillFromDictionary(GridLine& line) {
    if (!line.line.FIELDNO) return false;
    auto entry = FindDictionaryEntry(connection_, *line.line.FIELDNO);
    if (!entry) return false;
    QueryLine filled = line.line;
    FillFromEntry(filled, *entry);
    if (filled.FIELDNO != line.line.FIELDNO || filled.DESCRIPTION != line.line.DESCRIPTION ||
        filled.FIELD != line.line.FIELD || filled.TYPE != line.line.TYPE) {
        line.line = filled;
        line.modified = true;
    }
    return true;
}

// Leaving a column of a line that has a field number refreshes the line from the dictionary and
// saves it; if the save fails, the column stays where it was.
bool TFormQuery::SetCurrentColumn(Column column) {
    GridLine* current = Current();
    if (current && column != column_ && current->line.FIELDNO) {
        RefillFromDictionary(*current);
        if (!SaveCurrentLine()) return false;
    }
    column_ = column;
    return true;
}

// Refused input returns false and leaves both the line and its `modified` flag as they were.
bool TFormQuery::SetCell(const std::string& text) {
    GridLine* current = Current();
    if (!current || !gridEnabled_ || GridReadOnly()) return false;
    QueryLine& line = current->line;
    std::string value = text;
    switch (column_) {
        case Column::Status:
            line.STATUS = util::SubText(value, 1, 3);
            break;
        // A blank cell clears the number. Otherwise the whole trimmed text must parse as an `int`:
        // "12" gives 12, "-3" gives -3, while "12a", "+3" and out-of-range numbers are refused.
        case Column::No: {
            const std::string t = util::TrimBlanks(value);
            if (t.empty()) {
                line.FIELDNO.reset();
                break;
            }
            int number = 0;
            auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), number);
            if (ec != std::errc() || end != t.data() + t.size()) return false;
            line.FIELDNO = number;
            break;
        }
        // The description comes only from the dictionary.
        case Column::Description:
            return false;
        // "Like" and "%" are both stored as "%"; any other value must be one of the first six
        // choices, so "=" is accepted and "==" is refused.
        case Column::Op: {
            if (value == "Like") value = "%";
            const auto& ops = OpChoices();
            if (value != "%" && std::find(ops.begin(), ops.end() - 1, value) == ops.end() - 1) return false;
            line.OP = value;
            break;
        }
        case Column::Value:
            line.VALUE = util::SubText(value, 1, 40);
            break;
        case Column::Status2:
            line.STATUS2 = util::SubText(value, 1, 3);
            break;
        // The match is exact and case-sensitive, so "and" is refused.
        case Column::Relation: {
            const auto& rels = RelationChoices();
            if (std::find(rels.begin(), rels.end(), value) == rels.end()) return false;
            line.RELATION = value;
            break;
        }
    }
    // Set even when the new text equals the old one.
    current->modified = true;
    return true;
}

// The new line takes the header's code and ID 0, and is not stored until it is edited and saved;
// `SetCurrentRow` drops it if it is left untouched.
bool TFormQuery::AppendLine() {
    if (!gridEnabled_ || gridReadOnly_ || !header_ || headerPending_) return false;
    if (!SaveCurrentLine()) return false;
    GridLine line;
    line.line.CODE = header_->CODE;
    lines_.push_back(std::move(line));
    row_ = static_cast<int>(lines_.size()) - 1;
    column_ = Column::No;
    return true;
}

// Only works in the relation column. The current line is saved, then a blank line is appended and
// written at once so it gets an ID. If either check or the write fails, the blank line is removed
// and the previous last line becomes current.
bool TFormQuery::PressEnterInRelation() {
    if (column_ != Column::Relation || !Current()) return false;
    if (!SaveCurrentLine()) return false;
    if (!AppendLine()) return false;
    // The appended line is stored at once, empty; the next Save removes it if it stays so.
    GridLine& added = lines_.back();
    if (IsEditorReservedCode(added.line.CODE)) {
        ui_.ShowError("Reserved Code!");
        lines_.pop_back();
        row_ = static_cast<int>(lines_.size()) - 1;
        return false;
    }
    try {
        WriteLine(added);
    } catch (const std::exception& e) {
        lines_.pop_back();
        row_ = static_cast<int>(lines_.size()) - 1;
        ReportWriteFailure("Line not saved: ", e);
        return false;
    }
    return true;
}

// A relation chosen on the last line also opens a new line; on any other line it only sets the
// cell.
bool TFormQuery::ChooseRelation(const std::string& relation) {
    if (column_ != Column::Relation || !SetCell(relation)) return false;
    if (row_ != static_cast<int>(lines_.size()) - 1) return true;
    return PressEnterInRelation();
}

// Stored lines are deleted from the database before leaving the grid, so a failed delete keeps the
// line. Afterwards `row_` is clamped: deleting row 2 of three lines makes row 1 current, and
// deleting the only line gives -1.
bool TFormQuery::PressF4() {
    GridLine* current = Current();
    if (!current) return false;
    // A new line nobody typed into is not a line yet.
    if (current->line.ID == 0 && !current->modified) return false;
    if (!ui_.AskYesNo("Are you sure to delete this Line ?")) return false;
    if (current->line.ID != 0) {
        try {
            DeleteQueryLine(connection_, current->line.CODE, current->line.ID);
        } catch (const std::exception& e) {
            ReportWriteFailure("Line not deleted: ", e);
            return false;
        }
    }
    lines_.erase(lines_.begin() + row_);
    if (row_ >= static_cast<int>(lines_.size())) row_ = static_cast<int>(lines_.size()) - 1;
    return true;
}

// ---------------------------------------------------------------- value lookup

bool TFormQuery::PickListValue(const std::string& caption, const std::vector<std::string>& columns,
                               const std::vector<std::vector<std::string>>& rows, std::string& value) {
    // The value is always the first column of the picked row, so callers put the wanted value
    // first.
    std::optional<int> pick = ui_.PickFromList(caption, columns, rows);
    if (!pick || *pick < 0 || *pick >= static_cast<int>(rows.size())) return false;
    value = rows[static_cast<std::size_t>(*pick)].front();
    return true;
}

// `accessFilter` is pasted as is between the join and the ORDER BY, so a non-empty filter must end
// with a blank.
std::string TFormQuery::EmployeeListStatement(const std::string& accessFilter, bool byName) {
    // The blank after the parameter keeps it apart from what follows.
    return std::string(
               "select EMPLOYEE.PAY_GROUP,EMPLOYEE.HIRED_DATE,EMPLOYEE.LAST_PAYMENT_DATE,employee.emp_no,"
               "employee.emp_name from \"EMPLOYEE.ADT\" EMPLOYEE,\"EMPSERV.ADT\" EMPSERV "
               "where EMPLOYEE.EMP_NO=EMPSERV.EMP_NO AND EMPSERV.USERID=:USERID ") +
           accessFilter + (byName ? "ORDER BY EMPLOYEE.EMP_Name" : "ORDER BY EMPLOYEE.EMP_NO");
}

// Rows are streamed and those the year filter rejects are skipped. With `byName`, the name is
// swapped into the first column of both the rows and the column list, so `PickListValue` returns
// the name instead of the number.
bool TFormQuery::PickEmployee(bool byName, std::string& value) {
    std::vector<std::vector<std::string>> rows;
    db::Cursor r = connection_.QueryStream(EmployeeListStatement(session_.AccessFilter, byName),
                                           {db::Param::Text("USERID", session_.UserId)});
    while (r.Next()) {
        if (!yearFilter_.Accept(r.Text("PAY_GROUP"), r.Text("LAST_PAYMENT_DATE"), r.Text("HIRED_DATE"))) continue;
        std::vector<std::string> row = {r.Text("EMP_NO"), r.Text("EMP_NAME"), ShortDate(r.Text("HIRED_DATE")),
                                        ShortDate(r.Text("LAST_PAYMENT_DATE"))};
        if (byName) std::swap(row[0], row[1]);
        rows.push_back(std::move(row));
    }
    std::vector<std::string> columns = {"EMP_NO\t12\tEMPCODE", "EMP_NAME\t30\tNAME", "HIRED_DATE\t10\tHIRE DATE",
                                        "LAST_PAYMENT_DATE\t10\tLAST PAYMENT DATE"};
    if (byName) std::swap(columns[0], columns[1]);
    return PickListValue(byName ? "EMP_NAME" : "EMP_NO", columns, rows, value);
}

// The lookup is chosen in this order: the line's date type first, then list columns, then specific
// fields, then employee fields, and finally code categories. A picked value is cut to 40 like a
// typed one, and the line is only marked modified, not saved.
bool TFormQuery::ValueLookup() {
    GridLine* current = Current();
    if (!current || !gridEnabled_ || gridReadOnly_) return false;
    const QueryLine& line = current->line;
    std::string value;
    bool picked = false;
    if (line.TYPE == "D") {
        // Without a date picker callback, date values can only be typed.
        if (!datePicker_) return false;
        std::optional<util::Date> date = datePicker_();
        if (!date) return false;
        value = util::ToShortDate(*date);
        picked = true;
    } else if (const std::string type = ListTypeOf(line.FIELD); !type.empty()) {
        std::vector<std::vector<std::string>> rows;
        for (const ListChoice& c : ReadList(connection_, type)) rows.push_back({c.DESC, c.VALUE});
        std::optional<int> pick =
            ui_.PickFromList(type, {"DESC\t30\tDESC", "VALUE\t10\tVALUE"}, rows);
        if (pick && *pick >= 0 && *pick < static_cast<int>(rows.size())) {
            // The stored value is the VALUE column at index 1, while the description is shown
            // first, so `PickListValue` is not used here.
            value = rows[static_cast<std::size_t>(*pick)][1];
            picked = true;
        }
    } else if (line.FIELD == "PAY_GROUP") {
        std::vector<std::vector<std::string>> rows;
        for (db::Cursor r = connection_.Query("SELECT PAY_GROUP FROM PGRP_HDR WHERE \"YEAR\"=:YEAR ORDER BY PAY_GROUP",
                                              {db::Param::Text("YEAR", session_.Year)});
             r.Next();)
            rows.push_back({r.Text("PAY_GROUP")});
        picked = PickListValue("PAY_GROUP", {"PAY_GROUP\t10\tPAY GROUP"}, rows, value);
    } else if (line.FIELD == "FUND_LEVY") {
        std::vector<std::vector<std::string>> rows;
        for (db::Cursor r = connection_.Query(
                 "SELECT CLASS,\"DESC\" FROM FW_LEVY WHERE \"YEAR\"=:YEAR ORDER BY CLASS,CATEGORY",
                 {db::Param::Text("YEAR", session_.Year)});
             r.Next();)
            rows.push_back({r.Text("CLASS"), r.Text("DESC")});
        picked = PickListValue("FUND_LEVY", {"CLASS\t10\tCLASS", "DESC\t30\tDESC"}, rows, value);
    } else if (line.FIELD == "BANK_ID") {
        std::vector<std::vector<std::string>> rows;
        for (db::Cursor r = connection_.Query("SELECT BANK_ID,BANK_BRANCH,BANK_NAME FROM PAY_BANK ORDER BY BANK_ID,BANK_BRANCH");
             r.Next();)
            rows.push_back({r.Text("BANK_ID"), r.Text("BANK_BRANCH"), r.Text("BANK_NAME")});
        picked = PickListValue("BANK_ID", {"BANK_ID\t4\tBANK_ID", "BANK_BRANCH\t6\tBANK_BRANCH", "BANK_NAME\t40\tBANK_NAME"},
                               rows, value);
    } else if (line.FIELD == "EMP_NO" || line.FIELD == "SUPERVISOR_CODE") {
        // A supervisor code picks from the same employee-number list as EMP_NO.
        picked = PickEmployee(false, value);
    } else if (line.FIELD == "EMP_NAME") {
        picked = PickEmployee(true, value);
    } else {
        std::string category = CodeCategoryOf(line.FIELD);
        // SUPERVISOR has no category of its own: the list shows the last one.
        if (category.empty() && line.FIELD == "SUPERVISOR") category = lastCodeCategory_;
        if (category.empty()) return false;
        // Remembered before the list is shown, so even a cancelled pick sets the category a later
        // SUPERVISOR lookup uses; SUPERVISOR returns false if no category was used before.
        lastCodeCategory_ = category;
        std::vector<std::vector<std::string>> rows;
        for (const CodeChoice& c : ReadCodes(connection_, category)) rows.push_back({c.CODE, c.DESC});
        picked = PickListValue(category, {"CODE\t8\tCODE", "DESC\t30\tDESCRIPTION"}, rows, value);
    }
    if (!picked) return false;
    current->line.VALUE = util::SubText(value, 1, 40);
    current->modified = true;
    return true;
}

// ---------------------------------------------------------------- dictionary

bool TFormQuery::DictionaryPick(const DictionaryEntry& entry) {
    // Fills the line from the entry and saves it at once; if the save fails, the line stays filled
    // and modified.
    GridLine* current = Current();
    if (!current || !gridEnabled_ || gridReadOnly_) return false;
    FillFromEntry(current->line, entry);
    current->modified = true;
    return SaveCurrentLine();
}

// Sorts a copy of the cached dictionary; the stable sort keeps entries with equal headings in the
// order they were read.
std::vector<DictionaryEntry> TFormQuery::DictionaryLookupRows() const {
    std::vector<DictionaryEntry> rows = dictionary_;
    if (lookupOrder_ == DictionaryOrder::ByHeading)
        std::stable_sort(rows.begin(), rows.end(),
                         [](const DictionaryEntry& a, const DictionaryEntry& b) { return a.HEADING < b.HEADING; });
    else
        std::stable_sort(rows.begin(), rows.end(),
                         [](const DictionaryEntry& a, const DictionaryEntry& b) { return a.NO2 < b.NO2; });
    return rows;
}

bool TFormQuery::BeginDictionaryLookup(const std::string& clickedTitle) {
    if (!Current() || !gridEnabled_ || gridReadOnly_) return false;
    // Case-sensitive prefix test: a title starting with "No" sorts by number, any other title
    // sorts by heading.
    lookupOrder_ = clickedTitle.rfind("No", 0) == 0 ? DictionaryOrder::ByNumber : DictionaryOrder::ByHeading;
    return true;
}

bool TFormQuery::DictionaryLookup(const std::string& clickedTitle) {
    if (!BeginDictionaryLookup(clickedTitle)) return false;
    const std::vector<DictionaryEntry> entries = DictionaryLookupRows();
    std::vector<std::vector<std::string>> rows;
    // Rows follow the order of `entries`, so the picked index selects the matching entry.
    for (const DictionaryEntry& e : entries) rows.push_back({std::to_string(e.NO2), e.HEADING});
    std::optional<int> pick = ui_.PickFromList(lookupOrder_ == DictionaryOrder::ByNumber ? kSortByNo : kSortByDesc,
                                               {"NO2\t10\tNO", "HEADING\t30\tHEADING"}, rows);
    if (!pick || *pick < 0 || *pick >= static_cast<int>(entries.size())) return false;
    return DictionaryPick(entries[static_cast<std::size_t>(*pick)]);
}

// ---------------------------------------------------------------- buttons

void TFormQuery::New() {
    // The result is not checked, so `New` goes ahead and the unsaved line is cleared even when the
    // save fails. `header_` is then set to an empty header while `headerPending_` marks it as not
    // yet stored.
    SaveCurrentLine();
    codeBox_.clear();
    gridEnabled_ = true;
    gridReadOnly_ = false;
    newMode_ = true;
    headerPending_ = true;
    header_ = QueryHeader{};
    descriptionBox_.clear();
    lines_.clear();
    row_ = -1;
}

// A header is inserted when one is pending, none is shown, or the box names a different code, and
// the new code is checked first. The header and the current line are written in one transaction
// from copies, so the form changes only after both succeed. Other modified lines are not written.
bool TFormQuery::Save() {
    if (codeBox_.empty()) {
        ui_.ShowError("Empty Query Name not allowed !");
        return false;
    }
    const bool insertHeader = headerPending_ || !header_ || header_->CODE != codeBox_;
    if (insertHeader) {
        if (const std::string problem = NewCodeProblem(codeBox_); !problem.empty()) {
            ui_.ShowError(problem);
            return false;
        }
    }
    GridLine* current = Current();
    const bool linePending = current && current->modified;
    if (linePending && IsEditorReservedCode(current->line.CODE)) {
        ui_.ShowError("Reserved Code!");
        return false;
    }
    QueryHeader header{codeBox_, descriptionBox_};
    std::optional<GridLine> line;
    if (linePending) line = *current;
    try {
        Atomically(connection_, [&] {
            // An existing header is rewritten only if its stored description differs or it is
            // gone.
            if (insertHeader)
                InsertQueryHeader(connection_, header);
            else if (auto stored = FindQueryHeader(connection_, header.CODE);
                     !stored || stored->DESCRIPTION != header.DESCRIPTION)
                UpdateQueryHeader(connection_, header);
            if (line) WriteLine(*line);
        });
    } catch (const std::exception& e) {
        ReportWriteFailure("Query " + header.CODE + " not saved: ", e);
        return false;
    }
    if (line) *current = *line;
    newMode_ = false;
    headerPending_ = false;
    header_ = header;
    if (insertHeader) RefreshCodeList();
    // Shows any problem with the stored condition, but `Save` still returns true once the write
    // succeeded.
    ValidateQuery();
    return true;
}

// The new code is checked for duplicate, then empty, then reserved. The form keeps showing the old
// query afterwards; only the code list learns of the copy.
bool TFormQuery::SaveAs() {
    if (!SaveCurrentLine()) return false;
    std::optional<std::string> answer = ui_.InputBox("Input Box", "Query Code", "");
    if (!answer) return false;
    const std::string code = util::SubText(util::ToUpperAscii(*answer), 1, kCodeWidth);
    if (FindQueryHeader(connection_, code)) {
        ui_.ShowError("Duplicated Query Code!");
        return false;
    }
    if (code.empty()) {
        ui_.ShowError("Invalid empty Heading!");
        return false;
    }
    if (IsEditorReservedCode(code)) {
        ui_.ShowError("reserved code!");
        return false;
    }
    try {
        Atomically(connection_, [&] {
            InsertQueryHeader(connection_, {code, descriptionBox_});
            // Untouched new lines are skipped. Each copy gets ID 0 and the new code, so it is
            // inserted as a fresh line instead of changing the source.
            for (const GridLine& l : lines_) {
                if (l.line.ID == 0 && !l.modified) continue;
                QueryLine copy = l.line;
                copy.ID = 0;
                copy.CODE = code;
                InsertQueryLine(connection_, copy);
            }
        });
    } catch (const std::exception& e) {
        ReportWriteFailure("Query " + code + " not saved: ", e);
        return false;
    }
    RefreshCodeList();
    return true;
}

bool TFormQuery::Delete() {
    // Only a stored header's code: a typed code may name someone else's query.
    const std::string code = header_ ? header_->CODE : std::string();
    // Nothing is deleted while the box is empty outside new mode, or while the shown header has an
    // empty code, as after `New`; the form is cleared either way.
    if (!codeBox_.empty() || newMode_) {
        if (!code.empty()) {
            try {
                DeleteQuery(connection_, code);
            } catch (const std::exception& e) {
                ReportWriteFailure("Query " + code + " not deleted: ", e);
                return false;
            }
        }
    }
    newMode_ = false;
    headerPending_ = false;
    codeBox_.clear();
    descriptionBox_.clear();
    ShowNoLines();
    RefreshCodeList();
    return true;
}

// Drops every unsaved header and line edit without writing anything.
void TFormQuery::Cancel() {
    newMode_ = false;
    headerPending_ = false;
    codeBox_.clear();
    descriptionBox_.clear();
    ShowNoLines();
}

void TFormQuery::Esc() {
    // A header still pending from `New` has nothing stored to restore, so only the box is cleared.
    if (headerPending_) {
        codeBox_.clear();
        return;
    }
    if (header_) {
        // The stored description comes back.
        if (auto stored = FindQueryHeader(connection_, header_->CODE)) header_->DESCRIPTION = stored->DESCRIPTION;
        codeBox_ = header_->CODE;
        descriptionBox_ = header_->DESCRIPTION;
    }
}

// Answering Yes saves only the current line; edits on other lines are dropped. With a code in the
// box, a condition that fails validation keeps the form open. Choosing the first entry,
// `kUseQuery`, hands the code, condition and description to the session, and the code gets " (AR)"
// when an access filter is set.
bool TFormQuery::Close() {
    if (LinePending()) {
        if (ui_.AskYesNo("Do you want Save Query ?")) {
            if (!SaveCurrentLine()) return false;
        }
    }
    // Whatever was not saved is dropped.
    for (GridLine& l : lines_) l.modified = false;
    if (!codeBox_.empty()) {
        std::optional<std::string> where = ValidatedCondition();
        if (!where) return false;
        std::optional<int> choice =
            ui_.PickFromList("What to do with this query ?", {"CHOICE\t30\tCHOICE"}, {{kUseQuery}, {kKeepQuery}});
        if (choice && *choice == 0) {
            session_.QueryCode = codeBox_ + (session_.AccessFilter.empty() ? "" : " (AR)");
            if (mainWindow_) mainWindow_->SetStatusText(2, "Query: " + session_.QueryCode);
            session_.QueryWhere = std::move(*where);
            session_.QueryDescription = descriptionBox_;
        }
    }
    // Switched off on every close; `PreviewQuery` opens the filter again if it is used while off.
    yearFilter_.SwitchOff();
    open_ = false;
    return true;
}

// ---------------------------------------------------------------- algorithms

std::string TFormQuery::ValidationStatement(const std::string& fragment) {
    // The fragment is appended right after the closing bracket and its blank.
    return "select EMPLOYEE.PAY_GROUP,EMPLOYEE.HIRED_DATE,EMPLOYEE.LAST_PAYMENT_DATE,employee.emp_no,employee.emp_name "
           "from \"EMPLOYEE.ADT\" EMPLOYEE,\"EMPSERV.ADT\" empserv where (employee.emp_no = empSERV.emp_no and "
           "EMPSERV.userid = :USERID) " +
           fragment;
}

std::string TFormQuery::PreviewStatement(const std::string& fragment) {
    // The fragment always starts with a blank, which keeps the parameter apart.
    return "select employee.pay_group,employee.emp_no,employee.emp_name,hired_date,last_payment_date,"
           "termination_date,EMPSERV.department,EMPSERV.category from \"EMPLOYEE.ADT\" EMPLOYEE,\"EMPSERV.ADT\" "
           "empserv where employee.emp_no = empSERV.emp_no and EMPSERV.userid = :USERID" +
           fragment + "ORDER BY EMPLOYEE.EMP_NAME";
}

// Keeps only the outcome; side effects such as deleted empty lines and shown errors remain.
bool TFormQuery::ValidateQuery() { return ValidatedCondition().has_value(); }

// Stored empty lines are deleted in one transaction and then dropped from the grid. The condition
// is then built for the code in the box and the period, and tried once against the employee join.
// Any failure is shown and gives `nullopt`; success gives the fragment.
std::optional<std::string> TFormQuery::ValidatedCondition() {
    const std::string code = codeBox_;
    // Empty lines go first, stored ones in one transaction.
    std::vector<std::int64_t> empty;
    for (const GridLine& l : lines_)
        if (l.line.ID != 0 && IsEmptyLine(l.line)) empty.push_back(l.line.ID);
    if (!empty.empty()) {
        try {
            Atomically(connection_, [&] {
                for (std::int64_t id : empty) DeleteQueryLine(connection_, Code(), id);
            });
        } catch (const std::exception& e) {
            ReportWriteFailure("Empty lines not removed: ", e);
            return std::nullopt;
        }
    }
    // Stored empty lines are removed, since they are already deleted, along with new untouched
    // ones; a new line that was edited but is still empty stays. Example: a stored line with a
    // blank value and no number is removed.
    std::erase_if(lines_, [](const GridLine& l) { return IsEmptyLine(l.line) && (l.line.ID != 0 || !l.modified); });
    // Clamped to the new last line, or -1 when no lines remain.
    if (row_ >= static_cast<int>(lines_.size())) row_ = static_cast<int>(lines_.size()) - 1;

    std::string fragment;
    try {
        fragment = BuildQueryCondition(connection_, code, session_.Period);
    } catch (const QueryError& e) {
        ui_.ShowError(e.what());
        return std::nullopt;
    }
    const std::string statement = ValidationStatement(fragment);
    try {
        // Fetching one row is enough for the database to parse and run the statement; the row
        // itself is ignored.
        connection_.Query(statement, {db::Param::Text("USERID", session_.UserId)}).Next();
    } catch (const db::DbError&) {
        // Shown as the user would have typed it, with the user id in place of its parameter.
        std::string shown = statement;
        // Seven is the length of ":USERID", which `ValidationStatement` always puts into the
        // statement.
        shown.replace(shown.find(":USERID"), 7, "'" + session_.UserId + "'");
        ui_.ShowError("Invalid Query String Found ! " + shown);
        return std::nullopt;
    }
    return fragment;
}

// The current line is saved and the condition validated before anything is shown. Preview stays
// disabled only while `show` runs, and the guard restores the flag even if `show` throws. `show`
// gets the filtered rows and the description as the listing title.
bool TFormQuery::PreviewQuery(const ShowListing& show) {
    if (!SaveCurrentLine()) return false;
    const std::optional<std::string> fragment = ValidatedCondition();
    if (!fragment) return false;
    FlagGuard disabled(previewEnabled_, false);
    report::QueryRowSource rows(connection_, PreviewStatement(*fragment), {db::Param::Text("USERID", session_.UserId)});
    // Opened by FormShow; a caller without the window's show step gets it here.
    if (!yearFilter_.IsOn()) yearFilter_.Open(connection_, session_.Year);
    FilteredRows filtered(rows, yearFilter_);
    try {
        show(filtered, descriptionBox_);
    } catch (const std::exception& e) {
        // A statement that failed while the rows were read; the query itself ran.
        ui_.ShowError("Query listing not shown: " + FirstLine(e.what()));
        return false;
    }
    return true;
}

}  // namespace query

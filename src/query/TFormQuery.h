#pragma once

#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "query/SavedQueries.h"
#include "query/YearEmploymentFilter.h"
#include "util/Date.h"

namespace db {
class Connection;
}

namespace host {
struct TSessionContext;
class TFormMain;
}  // namespace host

namespace report {
class RowSource;
}

namespace ui {
class UserInterface;
}

namespace query {

// The query editor ("Query Generator") as a model: the code box with its
// list, the description box, the line grid with its current line and column,
// the field dictionary, the buttons and the new mode. A view shows these and
// forwards the user's keys and clicks to the actions below; questions, pick
// lists and messages go through ui::UserInterface.
//
// Writes: each saved line is one row write; Save (header and pending line),
// Save As (new header and copies of the lines) and Delete (lines and header)
// are one transaction each, or part of the caller's when one is open (a
// command that saves a whole query at once). A failed write leaves the rows as they were, keeps
// the editor's state, and shows one line saying what failed. A line the user
// did not change is never written back.
//
// The employee statements bind the user id as :USERID; the session's
// AccessFilter and the translated query are SQL by design and appended as
// given. A free-table connection opens its encrypted tables keyed, so the
// statements need no table password of their own.
class TFormQuery {
public:
    static constexpr const char* kCaption = "Query Generator";
    static constexpr const char* kCodeCaption = "Query Name :  ";
    static constexpr const char* kDescriptionCaption = "Description :";
    static constexpr const char* kGridHint = "Click grid Title to select code\r\nDate Format  DD/MM/YYYY";
    static constexpr const char* kSortByNo = "Sort by No";
    static constexpr const char* kSortByDesc = "Sort By Desc";
    static constexpr const char* kUseQuery = "Use Query";
    static constexpr const char* kKeepQuery = "Current Query remain unchanged.";
    static constexpr std::size_t kCodeWidth = 8;
    static constexpr std::size_t kDescriptionWidth = 30;

    // The grid's columns, in their order.
    enum class Column { Status, No, Description, Op, Value, Status2, Relation };

    struct GridLine {
        QueryLine line;       // ID 0 until the line is stored
        bool modified = false;  // edited since it was read or last saved
    };

    // Shows the listing of the selected employees: the rows (read twice when
    // the report needs its page count) and the description box's text, which
    // the report titles "Query Listing : " + description. The application
    // passes one that prints the query listing report; tests collect.
    using ShowListing = std::function<void(report::RowSource& rows, const std::string& description)>;
    // The calendar dialog: the picked date, or nullopt when closed without one.
    using DatePicker = std::function<std::optional<util::Date>()>;

    // mainWindow may be null (the tool has no main window); the status text is
    // then left alone.
    TFormQuery(db::Connection& connection, host::TSessionContext& session, ui::UserInterface& ui,
               host::TFormMain* mainWindow = nullptr);
    TFormQuery(const TFormQuery&) = delete;
    TFormQuery& operator=(const TFormQuery&) = delete;

    // Window shown: opens the editor's tables under the progress window and
    // shows no lines.
    void FormShow();

    // --- code box
    const std::string& CodeBox() const { return codeBox_; }
    // Typing: upper case, at most 8 characters.
    void SetCodeBox(const std::string& text);
    void EnterCodeBox();
    // Leaving the code box; false when the value was refused (a message said
    // why; the box keeps the refused text only in new mode, where the user
    // corrects it, and goes back to the current code otherwise).
    bool ExitCodeBox();
    // The list: codes without the reserved ones, refreshed by Save As and Delete.
    const std::vector<QueryHeader>& CodeList() const { return codeList_; }
    static const std::vector<std::string>& CodeListColumns();
    // Picking a code from the list; false when it is not there.
    bool PickCode(const std::string& code);
    // The list through ui.PickFromList; false when nothing was picked.
    bool PickCodeFromList();

    // --- description box
    const std::string& DescriptionBox() const { return descriptionBox_; }
    void SetDescriptionBox(const std::string& text);  // at most 30 characters
    void ExitDescriptionBox();

    // --- the query being edited
    bool NewMode() const { return newMode_; }
    // The header the grid's lines belong to; none before a query is chosen.
    const std::optional<QueryHeader>& Header() const { return header_; }
    // A new header whose code has not been stored yet.
    bool HeaderPending() const { return headerPending_; }

    // --- line grid
    static const std::vector<std::string>& GridTitles();  // "(", "NO", ...
    static const std::vector<int>& GridWidths();          // characters
    static const std::vector<std::string>& OpChoices();   // ">", ..., "Like"
    static const std::vector<std::string>& RelationChoices();  // "AND", "OR", ""
    const std::vector<GridLine>& Lines() const { return lines_; }
    int CurrentRow() const { return row_; }  // -1 without lines
    Column CurrentColumn() const { return column_; }
    bool GridEnabled() const { return gridEnabled_; }
    // Read-only for a code that is not stored, and while DESCRIPTION is current.
    bool GridReadOnly() const { return gridReadOnly_ || column_ == Column::Description; }
    // A line edit not yet written.
    bool LinePending() const;

    void EnterGrid();
    // Moving to another line saves the current one first (false when that
    // save was refused or failed; the current line stays).
    bool SetCurrentRow(int row);
    // Leaving the current column for another: a line with a number in NO
    // takes its dictionary entry again and is saved.
    bool SetCurrentColumn(Column column);
    // Typing into the current cell. OP takes a choice ("Like" or "%" for the
    // pattern match), REL one of its choices, NO a whole number or nothing.
    // False when the value is refused; DESCRIPTION is read-only.
    bool SetCell(const std::string& text);
    // A new empty line after the last one, current, in its NO column; not
    // stored until it is saved.
    bool AppendLine();
    // Enter in the REL column; choosing in the REL list.
    bool PressEnterInRelation();
    bool ChooseRelation(const std::string& relation);
    // F4: asks, then deletes the current line. Nothing happens on a new empty
    // line that was never stored.
    bool PressF4();
    // F2 in VALUE, double-click, the VALUE column's button. True when a value
    // was stored into the line (still to be saved).
    bool ValueLookup();
    void SetDatePicker(DatePicker picker) { datePicker_ = std::move(picker); }
    // The code category the last code list showed ("1" at first), which a
    // SUPERVISOR line's list reuses.
    const std::string& LastCodeCategory() const { return lastCodeCategory_; }

    // --- field dictionary
    const std::vector<DictionaryEntry>& Dictionary() const { return dictionary_; }
    // Double-click in the list: the current line takes the entry and is saved.
    bool DictionaryPick(const DictionaryEntry& entry);
    // The NO column's button (title "NO") or a click on a dictionary title
    // ("No" or "HEADING"): the dictionary lookup, in number order when the
    // title begins with "No", else in heading order. The view offers the two
    // sort buttons through SetDictionaryLookupOrder and DictionaryLookupRows;
    // through ui.PickFromList the lookup shows the initial order.
    bool DictionaryLookup(const std::string& clickedTitle);
    // The lookup's first step, for a view that shows its own lookup with the
    // sort buttons: false when the grid takes no pick now, else the order is
    // set from the title and the view offers DictionaryLookupRows, then
    // passes the chosen entry to DictionaryPick.
    bool BeginDictionaryLookup(const std::string& clickedTitle);
    DictionaryOrder DictionaryLookupOrder() const { return lookupOrder_; }
    void SetDictionaryLookupOrder(DictionaryOrder order) { lookupOrder_ = order; }
    std::vector<DictionaryEntry> DictionaryLookupRows() const;

    // --- buttons
    void New();
    bool Save();
    bool SaveAs();
    bool Delete();
    void Cancel();
    bool Preview(const ShowListing& show) { return PreviewQuery(show); }
    bool PreviewEnabled() const { return previewEnabled_; }
    // The closing steps; false when the window stays open.
    bool Close();
    void Esc();
    bool IsOpen() const { return open_; }
    // An action the view could not finish: its first line, as an error.
    void ShowFailure(const std::exception& e);
    // The run's context, which the listing report takes its company and printer from.
    const host::TSessionContext& Session() const { return session_; }

    // --- algorithms
    // Removes the current query's empty lines, translates it and test-runs
    // the employee statement; a translation or statement failure is shown
    // and gives false.
    bool ValidateQuery();
    // Saves a pending line, validates, then shows the selected employees,
    // filtered by the year's employment. False when it stopped early.
    bool PreviewQuery(const ShowListing& show);

    // The employee statements as the module sends them (user id bound as :USERID).
    static std::string ValidationStatement(const std::string& fragment);
    static std::string PreviewStatement(const std::string& fragment);
    static std::string EmployeeListStatement(const std::string& accessFilter, bool byName);

private:
    // ValidateQuery's work: the translated condition once it has run, so
    // that Preview and Close use it without translating the query again.
    std::optional<std::string> ValidatedCondition();
    GridLine* Current();
    std::string Code() const;  // the code the grid's lines belong to
    void ShowQuery(const QueryHeader& header);
    void ShowNoLines();
    void RefreshCodeList();
    // The header's code check; the message of a refusal, or empty.
    std::string NewCodeProblem(const std::string& code);
    // Writes the current line when it is pending; false when refused or failed.
    bool SaveCurrentLine();
    void WriteLine(GridLine& line);
    bool RefillFromDictionary(GridLine& line);
    void FillFromEntry(QueryLine& line, const DictionaryEntry& entry);
    void ReportWriteFailure(const std::string& what, const std::exception& e);
    bool PickEmployee(bool byName, std::string& value);
    bool PickListValue(const std::string& caption, const std::vector<std::string>& columns,
                       const std::vector<std::vector<std::string>>& rows, std::string& value);

    db::Connection& connection_;
    host::TSessionContext& session_;
    ui::UserInterface& ui_;
    host::TFormMain* mainWindow_;

    std::string codeBox_;
    std::string descriptionBox_;
    std::vector<QueryHeader> codeList_;
    std::optional<QueryHeader> header_;
    bool headerPending_ = false;
    bool newMode_ = false;

    std::vector<GridLine> lines_;
    int row_ = -1;
    Column column_ = Column::No;
    bool gridEnabled_ = false;
    bool gridReadOnly_ = false;

    std::vector<DictionaryEntry> dictionary_;
    DictionaryOrder lookupOrder_ = DictionaryOrder::ByNumber;
    std::string lastCodeCategory_ = "1";
    DatePicker datePicker_;
    YearEmploymentFilter yearFilter_;
    bool previewEnabled_ = true;
    bool open_ = false;
};

}  // namespace query

/*
 * Drives the query editor model from the command line for save, delete and preview, so the
 * editor's own checks and messages apply. Each command builds an Editor (host start-up with an
 * EditorConsole, then a TFormQuery over the main window). It then calls the form's steps in a
 * user's order: show, open or create the code, enter the grid, type the lines, and Save, Delete or
 * Preview. A false return or any error message gives exit 1. Save plans and translates every
 * --line before touching the form, and commits its transaction only at the end.
 */
#include "QueryEditorCommands.h"

#include <charconv>
#include <iostream>
#include <memory>

#include "GuiApplication.h"
#include "app/PayslipRunSession.h"
#include "db/Connection.h"
#include "host/Session.h"
#include "query/QueryTranslation.h"
#include "query/SavedQueries.h"
#include "query/TFormQuery.h"
#include "query/TFormQueryRpt.h"
#include "report/engine/FileSink.h"
#include "ui/ConsoleUserInterface.h"
#include "util/Text.h"

namespace tool {
namespace {

// Used both in the --line help text and in the error for a line with the wrong number of fields.
constexpr const char* kLineForm = "STATUS|FIELDNO|OP|VALUE|STATUS2|RELATION";

// The console, which also remembers whether the editor refused anything, so
// that a command never reports success after a message box said otherwise.
// Deleting the old lines of a query being replaced is what the command asked
// for, so that question is answered Yes.
class EditorConsole : public ui::UserInterface {
public:
    explicit EditorConsole(bool assumeYes) : console_(assumeYes) {}

    bool Refused() const { return refused_; }
    void ConfirmLineDeletes(bool yes) { confirmLineDeletes_ = yes; }

    void ShowMessage(const std::string& text) override { console_.ShowMessage(text); }
    void ShowError(const std::string& text) override {
        // Every error message marks the command refused, even when the form's call then reports
        // success; callers check Refused() after each step for this reason.
        refused_ = true;
        console_.ShowError(text);
    }
    bool AskYesNo(const std::string& question) override {
        // Exact text match: only this question is answered here, and only while
        // ConfirmLineDeletes(true) is in force. Every other question goes to the console, which
        // answers by assumeYes.
        if (confirmLineDeletes_ && question == "Are you sure to delete this Line ?") return true;
        return console_.AskYesNo(question);
    }
    std::optional<std::string> InputBox(const std::string& caption, const std::string& prompt,
                                        const std::string& defaultValue) override {
        return console_.InputBox(caption, prompt, defaultValue);
    }
    std::optional<std::string> PickFolder(const std::string& caption, const std::string& start) override {
        return console_.PickFolder(caption, start);
    }
    std::optional<int> PickFromList(const std::string& caption, const std::vector<std::string>& columns,
                                    const std::vector<std::vector<std::string>>& rows) override {
        return console_.PickFromList(caption, columns, rows);
    }
    void ShowProgress(int maximum, const std::string& text) override { console_.ShowProgress(maximum, text); }
    bool StepProgress() override { return console_.StepProgress(); }
    void CloseProgress() override { console_.CloseProgress(); }

private:
    ui::ConsoleUserInterface console_;
    bool refused_ = false;
    bool confirmLineDeletes_ = false;
};

// The host's start-up, then the editor shown over it.
struct Editor {
    // Declared first, so it is constructed before the session and form that receive it and
    // destroyed after them.
    EditorConsole console;
    std::unique_ptr<host::Session> session;
    std::unique_ptr<query::TFormQuery> form;

    Editor(const SessionOptions& options, bool assumeYes) : console(assumeYes) {
        session = host::StartSession(options.ToHostArguments(), app::ReadStartupOptions(options.hostDir), console);
        // The form needs the session's connection, context and main window, so the session must be
        // started first.
        form = std::make_unique<query::TFormQuery>(session->connection(), session->context(), console,
                                                   &session->mainWindow());
    }
    db::Connection& connection() { return session->connection(); }

    // Edits a stored query of the editor's list; any other code goes the way
    // the user's typing would, and is refused with the editor's message.
    bool Open(const std::string& code) {
        // A listed code is picked directly. Otherwise the code is typed and the box left, which
        // makes the editor show its refusal through ShowError; false is returned either way.
        if (form->PickCode(code)) return true;
        form->SetCodeBox(code);
        form->ExitCodeBox();
        return false;
    }
};

struct PlannedLine {
    query::QueryLine line;
    // Kept as typed because TypeLine types it into the Op column, while line.OP holds the stored
    // form.
    std::string op;  // as given: "Like" or "%" for the pattern match
};

// Splits at each bar and keeps empty fields: "|7|=|1||" has 5 bars and gives 6 parts: "", "7",
// "=", "1", "", "".
std::vector<std::string> SplitLine(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t bar; (bar = text.find('|', start)) != std::string::npos; start = bar + 1)
        parts.push_back(text.substr(start, bar - start));
    parts.push_back(text.substr(start));
    return parts;
}

// The lines as the editor would hold them after the dictionary picks; a
// number the dictionary does not offer is refused here, since the editor
// itself leaves such a line silently without a field.
std::optional<std::vector<PlannedLine>> PlanLines(db::Connection& c, const std::string& code,
                                                  const std::vector<std::string>& texts) {
    std::vector<PlannedLine> planned;
    int number = 0;
    for (const std::string& text : texts) {
        ++number;
        const std::vector<std::string> parts = SplitLine(text);
        // A line of the wrong shape is a usage error (thrown), while an unknown field number below
        // ends with exit 1.
        if (parts.size() != 6) throw UsageError("--line takes " + std::string(kLineForm) + ", not: " + text);
        const std::string no = util::TrimBlanks(parts[1]);
        int fieldNo = 0;
        auto [end, ec] = std::from_chars(no.data(), no.data() + no.size(), fieldNo);
        std::optional<query::DictionaryEntry> entry;
        // The whole trimmed text must be a number: " 12 " trims to "12" and is looked up, while
        // "12a" stops at 'a' and is never looked up.
        if (ec == std::errc() && end == no.data() + no.size()) entry = query::FindDictionaryEntry(c, fieldNo);
        if (!entry) {
            // Lines are counted from 1, and the field is quoted as it was given.
            std::cerr << "Query " << code << ", line " << number << ": field number '" << parts[1]
                      << "' is not in the dictionary\n";
            return std::nullopt;
        }
        PlannedLine p;
        p.line.CODE = code;
        p.line.STATUS = parts[0];
        // The number, heading, field and type come from the dictionary entry, not from the command
        // line.
        p.line.FIELDNO = entry->NO2;
        p.line.DESCRIPTION = entry->HEADING;
        p.line.FIELD = entry->FIELD;
        p.line.TYPE = entry->TYPE1;
        p.op = parts[2];
        // "Like" is stored as "%"; any other operator is kept as given and checked by the
        // translation below.
        p.line.OP = parts[2] == "Like" ? "%" : parts[2];
        p.line.VALUE = parts[3];
        p.line.STATUS2 = parts[4];
        p.line.RELATION = parts[5];
        planned.push_back(std::move(p));
    }
    std::vector<query::QueryLine> lines;
    for (const PlannedLine& p : planned) lines.push_back(p.line);
    try {
        // Translating all lines together against the query fields checks the whole condition
        // before the editor is opened; only a QueryError matters, the result is dropped.
        query::TranslateQueryLines(lines, query::ReadQueryFields(c));
    } catch (const query::QueryError& e) {
        std::cerr << e.what() << "\n";
        return std::nullopt;
    }
    return planned;
}

// Types one planned line into a new grid line, column by column, as a user
// would after picking its dictionary entry.
bool TypeLine(query::TFormQuery& form, const PlannedLine& p, int number) {
    using Column = query::TFormQuery::Column;
    // Order as a user would follow it: append a row, pick the dictionary entry (which fills
    // number, description, field and type), then type the five remaining cells.
    if (!form.AppendLine()) return false;
    query::DictionaryEntry entry{"", *p.line.FIELDNO, p.line.DESCRIPTION, p.line.FIELD, p.line.TYPE};
    if (!form.DictionaryPick(entry)) return false;
    // Points into p, which outlives this loop.
    const std::pair<Column, const std::string*> cells[] = {
        {Column::Status, &p.line.STATUS}, {Column::Op, &p.op},           {Column::Value, &p.line.VALUE},
        {Column::Status2, &p.line.STATUS2}, {Column::Relation, &p.line.RELATION},
    };
    for (const auto& [column, text] : cells) {
        if (!form.SetCurrentColumn(column)) return false;
        if (!form.SetCell(*text)) {
            std::cerr << "line " << number << ": '" << *text << "' is not a choice of column "
                      << query::TFormQuery::GridTitles()[static_cast<std::size_t>(column)] << "\n";
            return false;
        }
    }
    // The row ends with the cursor on the No column; the result of that move is the line's result.
    return form.SetCurrentColumn(Column::No);
}

// The code box takes upper case and at most 8 characters; a longer code is
// refused rather than cut, so a typo never names another query.
std::string EditorCode(const std::string& code) {
    // The length is checked before upper-casing; with the 8-character box, "PAYROLL01" (9) is a
    // usage error.
    if (util::CharCount(code) > static_cast<std::size_t>(query::TFormQuery::kCodeWidth))
        throw UsageError("Query code \"" + code + "\" is longer than " +
                         std::to_string(query::TFormQuery::kCodeWidth) + " characters");
    return util::ToUpperAscii(code);
}

}  // namespace

void AddQueryEditorCommands(CLI::App& query, QueryEditorCommands& commands) {
    // Each of save, delete and preview has its own SessionOptions and code, filled only when that
    // subcommand is given.
    commands.save = query.add_subcommand(
        "save", "create a saved query, or replace the lines of a stored one, through the query editor");
    commands.saveSession.AddTo(*commands.save);
    commands.save->add_option("code", commands.saveCode, "query code (upper-cased, at most 8 characters)")->required();
    commands.save->add_option("--description", commands.description, "the query's description (at most 30 characters)");
    commands.save->add_option("--line", commands.lines,
                              "one condition line, in order: " + std::string(kLineForm) +
                                  "; FIELDNO is the dictionary number, OP one of > >= < <= <> = Like (or %), "
                                  "RELATION AND, OR or empty")
        ->expected(1)
        ->take_all();

    commands.remove = query.add_subcommand("delete", "delete a saved query and its lines through the query editor");
    commands.deleteSession.AddTo(*commands.remove);
    commands.remove->add_option("code", commands.deleteCode, "query code")->required();
    commands.remove->add_flag("--yes", commands.yes, "delete without asking");

    commands.preview = query.add_subcommand("preview", "write the listing of the employees a saved query selects");
    commands.previewSession.AddTo(*commands.preview);
    commands.preview->add_option("code", commands.previewCode, "query code")->required();
    commands.preview->add_option("--out", commands.out, "the PDF file the listing is written to")->required();
    commands.preview->add_option("--png", commands.png, "also write every page as DIR/page-0001.png and on");
}

int RunQueryEditorCommands(const QueryEditorCommands& commands) {
    if (commands.save && commands.save->parsed())
        return RunQuerySave(commands.saveSession, commands.saveCode, commands.description, commands.lines);
    if (commands.remove && commands.remove->parsed())
        return RunQueryDelete(commands.deleteSession, commands.deleteCode, commands.yes);
    if (commands.preview && commands.preview->parsed())
        return RunQueryPreview(commands.previewSession, commands.previewCode, commands.out, commands.png);
    // -1 tells the caller none of these three was chosen.
    return -1;
}

int RunQuerySave(const SessionOptions& session, const std::string& code, const std::optional<std::string>& description,
                 const std::vector<std::string>& lines) {
    Editor editor(session, false);
    query::TFormQuery& form = *editor.form;
    // The code and every line are checked before the transaction and before the form is shown, so
    // a bad line stops with nothing shown or written.
    const std::string upper = EditorCode(code);
    const auto planned = PlanLines(editor.connection(), upper, lines);
    if (!planned) return 1;

    // All of it or nothing: the editor's own writes join this transaction.
    db::Transaction tx(editor.connection());
    form.FormShow();
    // Uses the editor's own code list, so a replacement is chosen exactly when the editor would
    // offer the code.
    const bool listed = [&] {
        for (const query::QueryHeader& h : form.CodeList())
            if (h.CODE == upper) return true;
        return false;
    }();
    if (listed) {
        if (!editor.Open(upper)) return 1;
        editor.console.ConfirmLineDeletes(true);
        form.EnterGrid();
        // Each pass selects row 0 and presses F4, so a query with 3 lines takes 3 presses; the
        // delete question is answered Yes only within this loop.
        while (!form.Lines().empty())
            if (!form.SetCurrentRow(0) || !form.PressF4()) return 1;
        editor.console.ConfirmLineDeletes(false);
    } else {
        // For a new query the code is typed and the box left, which is where the editor checks the
        // code.
        form.New();
        form.SetCodeBox(upper);
        if (!form.ExitCodeBox()) return 1;
    }
    // Without --description, a stored query keeps its own description.
    if (description) {
        form.SetDescriptionBox(*description);
        form.ExitDescriptionBox();
    }
    form.EnterGrid();
    int number = 0;
    for (const PlannedLine& p : *planned)
        if (!TypeLine(form, p, ++number) || editor.console.Refused()) return 1;
    if (!form.Save() || editor.console.Refused()) return 1;
    // Reached only when Save succeeded and no message refused anything.
    tx.Commit();
    std::cout << "query " << upper << " saved: " << planned->size() << " lines\n";
    return 0;
}

int RunQueryDelete(const SessionOptions& session, const std::string& code, bool assumeYes) {
    Editor editor(session, assumeYes);
    const std::string upper = EditorCode(code);
    editor.form->FormShow();
    if (!editor.Open(upper)) return 1;
    // The editor deletes without asking; a command line that can wipe a query asks first.
    if (!editor.console.AskYesNo("Delete query " + upper + " and all its lines ?")) return 1;
    if (!editor.form->Delete() || editor.console.Refused()) return 1;
    std::cout << "query " << upper << " deleted\n";
    return 0;
}

int RunQueryPreview(const SessionOptions& session, const std::string& code, const std::string& out,
                    const std::string& pngFolder) {
    StartGuiApplication();
    Editor editor(session, false);
    const std::string upper = EditorCode(code);
    editor.form->FormShow();
    if (!editor.Open(upper)) return 1;
    int pages = 0;
    const host::TSessionContext& context = editor.session->context();
    // Preview hands the selected rows and the query's description to this callback, which prints
    // the listing to the PDF file (and PNG pages) and records the page count; if it is never
    // called, pages stays 0.
    const bool shown = editor.form->Preview([&](report::RowSource& rows, const std::string& description) {
        query::TFormQueryRpt listing(context, query::InstalledPrinters());
        listing.SetTitle(description);
        report::FileSink sink(out, pngFolder);
        pages = listing.Print(rows, sink);
    });
    // A preview that was not shown, or that raised an error message, is a failure.
    if (!shown || editor.console.Refused()) return 1;
    std::cout << "query listing pages written to " << out << ": " << pages << "\n";
    return 0;
}

}  // namespace tool

// Stored query lines, as any row could hold them, through the translation to
// an SQL condition. A line may be refused; a condition that comes out must
// keep every value inside its literal: quotes pair up, and outside the
// literals there is no statement separator and no comment.
#include "fuzz/FuzzInput.h"
#include "query/QueryTranslation.h"

namespace {

void CheckCondition(const std::string& sql) {
    bool inLiteral = false;
    for (std::size_t i = 0; i < sql.size(); ++i) {
        const char c = sql[i];
        if (c == '\0') fuzz::Fail("NUL in the condition");
        if (inLiteral) {
            if (c == '\'') {
                if (i + 1 < sql.size() && sql[i + 1] == '\'') ++i;
                else inLiteral = false;
            }
            continue;
        }
        if (c == '\'') inLiteral = true;
        else if (c == ';') fuzz::Fail("statement separator outside a literal");
        else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') fuzz::Fail("comment outside a literal");
        else if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') fuzz::Fail("comment outside a literal");
        else if (c == '"') fuzz::Fail("quoted identifier outside a literal");
    }
    if (inLiteral) fuzz::Fail("literal left open");
}

}  // namespace

// Input: lines separated by '\n', each "STATUS|FIELD|OP|VALUE|STATUS2|RELATION|TYPE".
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const query::QueryFields fields{
        {"EMP_NO", "EMP_NAME", "SEX", "PAY_GROUP", "HIRED_DATE", "TERMINATION_DATE", "BIRTH_DATE", "NEW_IC"},
        {"AGE", "LEN_OF_SVS_MTH", "NEW_SALARY", "CATEGORY", "DEPARTMENT", "EFFECTIVE_DATE", "PAYMENT_DATE"}};
    std::vector<query::QueryLine> lines;
    for (const std::string& row : fuzz::Split(fuzz::Text(data, size), '\n')) {
        std::vector<std::string> f = fuzz::Split(row, '|');
        f.resize(7);
        query::QueryLine line;
        line.CODE = "FUZZ";
        line.STATUS = f[0];
        line.FIELD = f[1];
        line.OP = f[2];
        line.VALUE = f[3];
        line.STATUS2 = f[4];
        line.RELATION = f[5];
        line.TYPE = f[6];
        lines.push_back(std::move(line));
    }
    try {
        CheckCondition(query::TranslateQueryLines(lines, fields));
    } catch (const query::QueryError&) {
    }
    return 0;
}

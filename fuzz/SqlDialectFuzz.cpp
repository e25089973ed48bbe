// The module's statement text through both engines' translation: a malformed
// statement may be refused, never read out of bounds, and the same text
// always gives the same statement.
#include "db/DbError.h"
#include "db/SqlDialect.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view sql = fuzz::Text(data, size);
    for (db::Engine engine : {db::Engine::SQLite, db::Engine::PostgreSQL}) {
        const db::SqlDialect dialect(engine);
        try {
            const db::TranslatedSql first = dialect.Translate(sql);
            const db::TranslatedSql again = dialect.Translate(sql);
            if (first.text != again.text || first.parameters != again.parameters) fuzz::Fail("translation differs");
        } catch (const db::DbError&) {
        }
        (void)dialect.TableName(sql);
        (void)dialect.QuoteIdentifier(sql);
    }
    return 0;
}

#pragma once

#include <string>
#include <string_view>

#include "util/Date.h"
#include "util/Money.h"

// The one formatter for number and date patterns used by the report, the
// work-table lines and the messages.
namespace util {

// Two pattern kinds:
//  - picture patterns such as "0.00", "#,##0.00", "( #,##0.00 )", "0.0000":
//    "0" a required digit, "#" an optional digit, "," thousands grouping
//    (every three digits, wherever the comma stands, e.g. "#,###0.00" and
//    "##,##0.00" group like "#,##0.00"), "." the decimal point. The digits are
//    the first run of these characters; text before and after it is copied.
//    Optional decimals drop trailing zeros. A negative result gets a '-' in
//    front of the whole text ("-( 5.00 )"); a value that rounds to zero shows
//    no sign. A pattern without digit placeholders is copied as it stands, and
//    an empty pattern gives the plain shortest decimal ("1.5").
//  - printf-style conversions "%[flags][width][.precision]f" such as "%6.2f"
//    and "%.2f", flags '-', '0', '+' and ' ', with text around copied and "%%"
//    for a percent sign.
// Values are rounded half away from zero at the pattern's decimals; a double is
// first read to 15 significant digits, so 2.675 with "0.00" gives "2.68". Blank
// output for zero and similar choices belong to the callers.
// Throws std::invalid_argument for a malformed printf-style pattern and for
// NaN and infinities.
std::string FormatNumber(std::string_view pattern, double value);
std::string FormatNumber(std::string_view pattern, Money value);

// Date patterns: "YYYY" four-digit year, "YY" its last two digits, "MM" the
// month and "DD" the day as two digits, in either letter case ("DD/MM/YYYY",
// "dd/MM/yyyy", "YYYY-MM-DD", "YYYYMM"); other characters are copied.
std::string FormatDate(std::string_view pattern, const Date& date);

}  // namespace util

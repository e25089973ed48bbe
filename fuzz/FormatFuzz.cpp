// Number and date patterns and the number and date parsers, on any text.
// Input: 8 bytes of a double, then "pattern\nvalue text".
#include <stdexcept>

#include "fuzz/FuzzInput.h"
#include "util/Date.h"
#include "util/Format.h"
#include "util/Money.h"

// Input shorter than eight bytes leaves the number 0 and yearBits 0 and is all text. yearBits
// reuses the first two bytes of that same double.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    double number = 0;
    std::uint16_t yearBits = 0;
    if (size >= sizeof number) {
        std::memcpy(&number, data, sizeof number);
        std::memcpy(&yearBits, data, sizeof yearBits);
        data += sizeof number;
        size -= sizeof number;
    }
    const std::vector<std::string> parts = fuzz::Split(fuzz::Text(data, size), '\n');
    // Split always returns at least one piece, so parts[0] exists even for empty input.
    const std::string& pattern = parts[0];
    const std::string text = parts.size() > 1 ? parts[1] : std::string();

    try {
        (void)util::FormatNumber(pattern, number);
    } catch (const std::invalid_argument&) {
    }
    try {
        const util::Money money = util::Money::Parse(text);
        (void)util::FormatNumber(pattern, money);
    } catch (const std::invalid_argument&) {
    } catch (const std::overflow_error&) {
        // An amount beyond the money range is refused, as documented.
    }

    // The year is 1 + yearBits % 9999, a value from 1 to 9999. February 29 is valid only in leap
    // years, so FormatDate runs only for those: yearBits 2023 gives 2024 and is formatted, while
    // 2022 gives 2023 and is skipped.
    const util::Date date{1 + yearBits % 9999, 2, 29};
    if (util::IsValidDate(date)) (void)util::FormatDate(pattern, date);

    // Both the pattern and the value text are tried as short and ISO dates. A date that parses
    // must be valid and must read back the same after being written out.
    for (const std::string* candidate : {&pattern, &text}) {
        if (std::optional<util::Date> d = util::ParseShortDate(*candidate)) {
            if (!util::IsValidDate(*d)) fuzz::Fail("short date parsed to an invalid date");
            if (util::ParseShortDate(util::ToShortDate(*d)) != d) fuzz::Fail("short date does not read back");
        } else {
            (void)util::InvalidDateMessage(*candidate);
        }
        if (std::optional<util::Date> d = util::ParseIsoDate(*candidate)) {
            if (!util::IsValidDate(*d)) fuzz::Fail("ISO date parsed to an invalid date");
            if (util::ParseIsoDate(util::ToIso(*d)) != d) fuzz::Fail("ISO date does not read back");
        }
    }
    return 0;
}

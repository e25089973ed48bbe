#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "demo/Random.h"
#include "util/Date.h"

namespace demo {

// What every part of the generator needs to know about the run.
struct Context {
    std::uint64_t seed = 1;
    int employees = 0;
    int year = 0;       // of the period
    int lastMonth = 0;  // of the period: results run from January to here
    std::vector<std::string> users;
    // Which site the demo employer is set up as (DemoOptions::site).
    enum class Site { Standard, CurrencySplit, MedicalTransfer };
    Site site = Site::Standard;
    // Connect path of the publishing database the demo uploads to; empty: none.
    std::string publishDb;

    util::Date PeriodEnd() const;
    static std::string Period(int year, int month);  // "YYYYMM"

    // Separate streams, so that adding a draw to one part of an employee's
    // data leaves every other part unchanged.
    enum Stream : std::uint64_t { kProfile = 1, kLeave, kBank, kClaims, kPayroll, kMisc, kSplitPay };
    Random StreamFor(int employee, Stream stream, std::uint64_t extra = 0) const {
        return Random::For(seed, {static_cast<std::uint64_t>(employee), stream, extra});
    }
};

}  // namespace demo

#pragma once

namespace db {
class Connection;
}

namespace host {
struct TSessionContext;
}

namespace run {

// The payslip data module that lives beside the run dialog. Nothing the module
// prints depends on what it reads, but a run starts only when its tables are
// there: creation fails with the engine's error when one is missing, except
// MEDISAVE, whose failure is ignored.
class TDM_PaySlip {
public:
    TDM_PaySlip(db::Connection& connection, const host::TSessionContext& session);

    // PAYPARA1 has a row for the session's Year.
    bool HasYearRow() const { return hasYearRow_; }
    bool MedisaveOpen() const { return medisaveOpen_; }

private:
    bool hasYearRow_ = false;
    bool medisaveOpen_ = false;
};

}  // namespace run

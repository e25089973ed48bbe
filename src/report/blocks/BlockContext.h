#pragma once

namespace db {
class Connection;
}
namespace host {
struct TSessionContext;
}
namespace run {
struct RunParameters;
}
namespace ui {
class UserInterface;
}

namespace report {

// What every block of one payslip run reads: the connection, the session, the
// run's options and the user interface for its messages. All outlive the block.
struct BlockContext {
    db::Connection& connection;
    const host::TSessionContext& session;
    const run::RunParameters& parameters;
    ui::UserInterface& ui;
};

}  // namespace report

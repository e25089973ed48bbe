#include "epayslip/PayAdviceStore.h"

#include "db/Connection.h"

namespace epayslip {
namespace {

db::Params KeyParams(const std::string& empNo, const std::string& period, const std::string& cycle) {
    return {db::Param::Text("EMPCODE", empNo), db::Param::Text("PERIOD", period), db::Param::Text("CYCLE", cycle)};
}

constexpr const char* kKeyCondition = " WHERE EMPCODE=:EMPCODE AND PERIOD=:PERIOD AND \"CYCLE\"=:CYCLE";

}  // namespace

void StorePayAdvice(db::Connection& connection, const std::string& empNo, const std::string& period,
                    const std::string& cycle, std::string_view pdf) {
    db::Params params = KeyParams(empNo, period, cycle);
    params.push_back(db::Param::Blob("PDF", std::string(pdf)));
    if (connection.Execute(std::string("UPDATE TPAYSLIP SET TPAYSLIP=:PDF") + kKeyCondition, params) > 0) return;
    connection.Execute("INSERT INTO TPAYSLIP (EMPCODE,PERIOD,\"CYCLE\",TPAYSLIP) VALUES (:EMPCODE,:PERIOD,:CYCLE,:PDF)",
                       params);
}

void DeletePayAdvice(db::Connection& connection, const std::string& empNo, const std::string& period,
                     const std::string& cycle) {
    connection.Execute(std::string("DELETE FROM TPAYSLIP") + kKeyCondition, KeyParams(empNo, period, cycle));
}

std::optional<std::string> ReadPayAdvice(db::Connection& connection, const std::string& empNo,
                                         const std::string& period, const std::string& cycle) {
    db::Cursor row =
        connection.Query(std::string("SELECT TPAYSLIP FROM TPAYSLIP") + kKeyCondition, KeyParams(empNo, period, cycle));
    if (!row.Next()) return std::nullopt;
    return row.Blob("TPAYSLIP");
}

}  // namespace epayslip

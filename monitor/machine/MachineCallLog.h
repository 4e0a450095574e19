#pragma once

#include <cstdint>
#include <string>

// One day-log line per machine call: the call's word, the caller's tag and "_" (when there is
// a tag), the outcome ("OK", "CANCEL", "ERROR_" and the code, ...), then ": " and KEY=value
// pairs in plain decimal minor units.
namespace modTessivane {

void LogCharge(const std::string& tag, std::int64_t value, std::int64_t paidIn, std::int64_t paidOut,
               const std::string& outcome);
void LogGetLevels(const std::string& tag, std::int32_t levelType, const std::string& denominations,
                  const std::string& levels, const std::string& outcome);
void LogChange(const std::string& tag, std::int64_t paidIn, std::int64_t paidOut, const std::string& outcome);
void LogAddChange(const std::string& tag, std::int64_t paidIn, const std::string& outcome);
void LogPay(const std::string& tag, std::int64_t value, std::int64_t paidOut, const std::string& outcome);
void LogConnect(const std::string& tag, const std::string& outcome);
/// The mode is not written.
void LogCashBoxControl(const std::string& tag, std::int32_t mode, std::int64_t coins, std::int64_t notes,
                       std::int64_t remainingChange, const std::string& outcome);
void LogEmptyCB(const std::string& tag, std::int32_t device, std::int64_t value, const std::string& outcome);

}  // namespace modTessivane

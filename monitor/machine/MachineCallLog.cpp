/*
 * Writes one day-log line per machine call. Each public function picks the call's word and builds
 * its KEY=value pairs in a fixed order, and logCall joins word, optional tag, outcome and optional
 * values.
 */
#include "monitor/machine/MachineCallLog.h"

#include "monitor/foundation/DayLog.h"

namespace modTessivane {

namespace {

void logCall(const std::string& word, const std::string& tag, const std::string& outcome, const std::string& values) {
  // Example: word "QZPAY_", tag "T1", outcome "OK" and values "VALUEINCENTS=500 PAIDOUTVALUE=0"
  // give "QZPAY_T1_OK: VALUEINCENTS=500 PAIDOUTVALUE=0"; with an empty tag the line starts
  // "QZPAY_OK".
  modQZ::EscribirLog(word + (tag.empty() ? "" : tag + "_") + outcome + (values.empty() ? "" : ": " + values));
}

// std::to_string writes plain decimal, keeping a minus sign on negative amounts.
std::string pair(const char* key, std::int64_t value) { return std::string(key) + "=" + std::to_string(value); }

}  // namespace

void LogCharge(const std::string& tag, std::int64_t value, std::int64_t paidIn, std::int64_t paidOut,
               const std::string& outcome) {
  logCall("QZCHARGE_", tag, outcome,
          pair("VALUEINCENTS", value) + " " + pair("PAIDINVALUE", paidIn) + " " + pair("PAIDOUTVALUE", paidOut));
}

void LogGetLevels(const std::string& tag, std::int32_t levelType, const std::string& denominations,
                  const std::string& levels, const std::string& outcome) {
  // The lists are written as the machine gave them, unparsed, so a reading that later fails to
  // make sense can still be inspected.
  logCall("QZGETLEVELS_", tag, outcome, pair("LEVELTYPE", levelType) + " NOMS=" + denominations + " LEVELS=" + levels);
}

void LogChange(const std::string& tag, std::int64_t paidIn, std::int64_t paidOut, const std::string& outcome) {
  logCall("QZCHANGE_", tag, outcome, pair("PAIDINVALUE", paidIn) + " " + pair("PAIDOUTVALUE", paidOut));
}

void LogAddChange(const std::string& tag, std::int64_t paidIn, const std::string& outcome) {
  logCall("QZADDCHANGE_", tag, outcome, pair("PAIDINVALUE", paidIn));
}

void LogPay(const std::string& tag, std::int64_t value, std::int64_t paidOut, const std::string& outcome) {
  logCall("QZPAY_", tag, outcome, pair("VALUEINCENTS", value) + " " + pair("PAIDOUTVALUE", paidOut));
}

// With no values the line ends at the outcome, with no ": ".
void LogConnect(const std::string& tag, const std::string& outcome) { logCall("QZCONNECT_", tag, outcome, ""); }

void LogCashBoxControl(const std::string& tag, std::int32_t, std::int64_t coins, std::int64_t notes,
                       std::int64_t remainingChange, const std::string& outcome) {
  logCall("QZCASHBOXCONTROL_", tag, outcome,
          pair("COINSVALUEINCB", coins) + " " + pair("NOTESVALUEINCB", notes) + " " +
              pair("REMAININGCHANGE", remainingChange));
}

// The device is written as the plain number it was given.
void LogEmptyCB(const std::string& tag, std::int32_t device, std::int64_t value, const std::string& outcome) {
  logCall("QZEMPTYCB_", tag, outcome, pair("DEVICE", device) + " " + pair("VALUE", value));
}

}  // namespace modTessivane

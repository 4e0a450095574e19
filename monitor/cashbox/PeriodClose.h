#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "monitor/cashbox/ConceptRule.h"
#include "monitor/cashbox/MachineLevels.h"
#include "monitor/foundation/Clock.h"

class Recording;

// The period close that the closings, the cash-box control and their recovery share: one Cierres row with the
// period's totals and what the closing moved, every row of the open period stamped with its
// id, in one transaction; then the date in the settings file and the machine's new total as
// the next period's initial balance.

/// What a closing made, as the window shows it and its summary prints it.
struct ClosingResult {
  std::int64_t importeCierre = 0;   // what the machine holds after the closing
  std::int64_t cambioMonedas = 0;   // change coins after
  std::int64_t cambioBilletes = 0;  // change notes after
  std::int64_t cajonMonedas = 0;    // the coin value that left the machine
  std::int64_t cajonBilletes = 0;   // the note value that left the machine

  friend bool operator==(const ClosingResult&, const ClosingResult&) = default;
};

/// What the levels before and after a closing say it made.
ClosingResult closingResult(const MachineLevels& before, const MachineLevels& after);

struct PeriodClosing {
  std::string kindWord;  // "INICIALES", "PORVALOR" or "CASHBOXCONTROL", for the day log
  std::int64_t saldoInicial = 0;
  PeriodTotals totals;   // of the rows the closing takes: the open period's but those of later calls
  MachineLevels before;
  MachineLevels after;
  std::int64_t nuevoSaldoInicial = 0;
  std::int64_t call = 0;  // the closing's own journaled machine call, the period holding what came before
                          // it; 0: the journal's last
  std::vector<std::int64_t> keptOnList;  // rows the registers go on listing (an incident to deal with)
};

/// Closes the open period; the new closing's id. Throws on any failure, with the transaction
/// rolled back and the busy flag cleared when it failed before the commit.
std::int64_t closePeriod(const PeriodClosing& closing);

/// Closes the open period inside `recording`, whose rows belong to the period it closes, and
/// commits it, logged "<head>_<id>_COMMIT"; then keeps the date and the new initial balance.
/// The new closing's id. Throws DatabaseError, with nothing committed, when the database
/// refuses; another std::runtime_error, once committed, when the settings cannot be written.
std::int64_t closePeriod(Recording& recording, const PeriodClosing& closing, const std::string& head);

/// The initial balance of the open period (registry value Saldo_Inicial, "0" when missing);
/// nothing when the value is not a whole number.
std::optional<std::int64_t> leerSaldoInicial();

/// The closing's date as stored in Cierres: now, at midnight when dates go without time.
monitor::DateTime closingDate();
/// The closing's date as the settings file keeps it: "dd/mm/yy hh:nn:ss", or "dd/mm/yy".
std::string closingDateText(const monitor::DateTime& date);

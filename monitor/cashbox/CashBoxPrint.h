#pragma once

#include <cstdint>
#include <string>

#include "monitor/cashbox/CashBox.h"
#include "monitor/foundation/Clock.h"

class PrintableGrid;

namespace monitor {
class PrintJob;
}

/// The captions of the cash-box window's panel as it shows them (translated), which the print
/// puts before its amounts.
struct CashBoxCaptions {
  std::string cobros = "Cobros por ventas";
  std::string abonos = "Abonos por ventas";
  std::string pagos = "Pagos";
  std::string ingresos = "Ingresos";
  std::string tardios = "De ellos, apuntes tardíos de periodos cerrados";
  std::string saldoFinal = "SALDO FINAL";
  std::string cambio = "Cambio";
  std::string cajones = "Cajones";
  std::string saldoCierre = "SALDO CIERRE";
  std::string quebranto = "Quebranto";
};

/// What the print button prints.
enum class CashBoxPrintChoice : std::uint8_t { Nothing = 0, Summary = 1, Movements = 2, Both = 3 };

/// Prints the cash box's choice on the job and ends it: the movements (the grid without its
/// running balance, then the period's totals), then the summary (of the last closing made
/// in the window, else of the machine's balances). Amounts come from the cash box, never
/// from the labels. A failure while the print is composed drops the job, which then prints
/// nothing, and says why. False when nothing was printed.
bool printCashBox(monitor::PrintJob& job, CashBoxPrintChoice choice, const PrintableGrid& grid,
                  const CashBox& cashBox, const CashBoxCaptions& captions, const monitor::DateTime& now);

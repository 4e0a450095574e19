/*
 * Writes the cash box's print: a movements part (the grid under a dated title, then the period's
 * totals and final balance, closed by a dashed rule) and a summary part (the last closing made in
 * the window when there is one, else the machine's balances). The print choice selects the parts,
 * and both run inside one print document. Amounts are read from the CashBox's period, closing and
 * balances. Every summary line goes through SummaryLines, and one date format serves both the
 * title and the closing heading.
 */
#include "monitor/cashbox/CashBoxPrint.h"

#include <string_view>

#include "monitor/cashbox/GeneralDate.h"
#include "monitor/foundation/Amounts.h"
#include "monitor/foundation/Texts.h"
#include "monitor/queue/printing/PrintJob.h"
#include "monitor/queue/printing/Printing.h"

namespace {

const std::string kSeparator(50, '-');
constexpr const char* kIndent = "     ";

// Written as the movements' rows write their dates, so that a print holds one date order.
std::string printedDate(const monitor::DateTime& date) { return monitor::GeneralDateFormat()(date); }

// An amount as the window shows it: empty when the machine's reading failed.
std::string shown(std::optional<std::int64_t> amount) {
  // An unread part prints as an empty amount rather than as 0, so it is never taken for an empty
  // drawer.
  return amount ? GlobalVars::FormatoImporte(*amount) : std::string();
}

// One unread part leaves the total unknown: coins of 500 with notes unread give an empty total,
// not 500.
std::optional<std::int64_t> sumOf(std::optional<std::int64_t> first, std::optional<std::int64_t> second) {
  if (!first || !second) return std::nullopt;
  return *first + *second;
}

class SummaryLines {
 public:
  explicit SummaryLines(monitor::PrintJob& job) : job_(job) {}

  void line(std::string_view text, bool underline = false) {
    // Every summary line uses the same font and flags; only the underline varies from call to
    // call.
    modTessivane::ImprimirLinea(job_, text, true, -1, 10, "Arial", "10", true, underline, false);
  }

  // A block: its caption with the total of coins and notes, then each of them.
  void block(const std::string& caption, std::optional<std::int64_t> coins, std::optional<std::int64_t> notes) {
    line(caption + ": " + shown(sumOf(coins, notes)));
    line(kIndent + ModIdi::TextoComun("monedas", "Monedas: ") + shown(coins));
    line(kIndent + ModIdi::TextoComun("billetes", "Billetes: ") + shown(notes));
  }

 private:
  monitor::PrintJob& job_;
};

void printMovements(monitor::PrintJob& job, const PrintableGrid& grid, const CashBox& cashBox,
                    const CashBoxCaptions& captions, const monitor::DateTime& now) {
  const std::string title =
      ModIdi::TextoComun("movimientosDeCajaHasta", "MOVIMIENTOS DE CAJA HASTA") + " " + printedDate(now) + "\r\n";
  modTessivane::ImprimirTexto(job, grid, title, "5", 0);
  const PeriodMovements& period = cashBox.period();
  SummaryLines lines(job);
  lines.line("");
  lines.line(captions.cobros + ": " + GlobalVars::FormatoImporte(period.totals.cobros));
  lines.line(captions.abonos + ": " + GlobalVars::FormatoImporte(period.totals.abonos));
  lines.line(captions.pagos + ": " + GlobalVars::FormatoImporte(period.totals.pagos));
  lines.line(captions.ingresos + ": " + GlobalVars::FormatoImporte(period.totals.ingresos));
  // Late entries get a line only when their total is not zero.
  if (period.totals.tardios != 0) {
    lines.line(captions.tardios + ": " + GlobalVars::FormatoImporte(period.totals.tardios));
  }
  lines.line("\r\n" + captions.saldoFinal + ": " + GlobalVars::FormatoImporte(period.saldoFinal));
  lines.line(kSeparator);
}

void printSummary(monitor::PrintJob& job, const CashBox& cashBox, const CashBoxCaptions& captions,
                  const monitor::DateTime& now) {
  SummaryLines lines(job);
  // A closing made since the window opened takes priority: its change, drawers and closing balance
  // are printed instead of the balances read from the machine.
  if (const std::optional<ClosingResult>& closing = cashBox.lastClosing()) {
    lines.line(ModIdi::TextoComun("cierreDeCaja2b", "CIERRE DE CAJA (") + printedDate(now) + ")", true);
    lines.block(captions.cambio, closing->cambioMonedas, closing->cambioBilletes);
    lines.block(captions.cajones, closing->cajonMonedas, closing->cajonBilletes);
    lines.line(captions.saldoCierre + ": " + GlobalVars::FormatoImporte(closing->importeCierre));
  } else {
    const MachineBalances& balances = cashBox.balances();
    lines.block(captions.cambio, balances.cambioMonedas, balances.cambioBilletes);
    // Here value_or(0) counts an unread drawer part as empty only to decide whether the drawers
    // block is printed; once it is printed, an unread part still shows empty.
    if (balances.cbMonedas.value_or(0) > 0 || balances.cbBilletes.value_or(0) > 0) {
      lines.block(captions.cajones, balances.cbMonedas, balances.cbBilletes);
    }
  }
  if (cashBox.quebranto() != 0) {
    lines.line(kSeparator);
    lines.line(captions.quebranto + ": " + GlobalVars::FormatoImporte(cashBox.quebranto()));
  }
}

}  // namespace

bool printCashBox(monitor::PrintJob& job, CashBoxPrintChoice choice, const PrintableGrid& grid,
                  const CashBox& cashBox, const CashBoxCaptions& captions, const monitor::DateTime& now) {
  return monitor::printDocument(job, [&] {
    // Both prints the movements before the summary; Nothing runs neither part, so the document
    // gets no content.
    if (choice == CashBoxPrintChoice::Movements || choice == CashBoxPrintChoice::Both) {
      printMovements(job, grid, cashBox, captions, now);
    }
    if (choice == CashBoxPrintChoice::Summary || choice == CashBoxPrintChoice::Both) {
      printSummary(job, cashBox, captions, now);
    }
  });
}

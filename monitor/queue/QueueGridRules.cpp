/*
 * Computes, without any window, what the queue grid and the status band show: header texts and
 * alignments, which columns carry text, column widths, cell texts, the page size, the counter
 * line, the level light and which buttons are on. Column widths come from the fixed button columns
 * first, then the free width shared among the text columns the settings show. Scrolling defers to
 * the monitor's shared list rules. A grouped selection is kept as a comma-joined string that
 * toggleSelection edits in place.
 */
#include "monitor/queue/QueueGridRules.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "monitor/foundation/ColumnShares.h"
#include "monitor/foundation/Texts.h"
#include "monitor/queue/GridScrolling.h"

namespace queueGrid {

// Column 4 reuses the looked-up "idVenta" text with " 2" added; the id column is not looked up,
// and any column outside 0 to 10 gets an empty header.
std::string headerText(int column) {
  switch (column) {
    case 0: return ModIdi::TextoComun("anular", "Anular");
    case 1: return "IdCola";
    case 2: return ModIdi::TextoComun("fechaVenta", "Fecha Venta");
    case 3: return ModIdi::TextoComun("idVenta", "Id. Venta");
    case 4: return ModIdi::TextoComun("idVenta", "Id. Venta") + " 2";
    case 5: return "Id. " + ModIdi::TextoComun("caja2", "Caja");
    case 6: return ModIdi::TextoComun("terminal", "Terminal");
    case 7: return ModIdi::TextoComun("vendedor", "Vendedor");
    case 8: return ModIdi::TextoComun("formapago", "Forma Pago");
    case 9: return ModIdi::TextoComun("importe2", "Importe");
    case 10: return ModIdi::TextoComun("enviar", "Enviar");
    default: return "";
  }
}

Alignment alignment(int column) {
  // Checked before showsFigure, so the picture columns stay centred; only the date and the amount
  // align right.
  if (column == kCancelColumn || column == kSendColumn) return Alignment::Centre;
  if (showsFigure(column)) return Alignment::Right;
  return Alignment::Left;
}

bool showsText(int column) {
  // Negative or too-high columns show no text, so callers may pass any index.
  return column >= 0 && column < kColumns && column != kCancelColumn && column != kIdColumn && column != kSendColumn;
}

bool showsFigure(int column) { return column == kDateColumn || column == kAmountColumn; }

namespace {

int needOf(const std::vector<int>& needs, int column) {
  // A needs list shorter than the column count, such as the default empty one, counts the missing
  // columns as needing no width.
  return column < static_cast<int>(needs.size()) ? needs[static_cast<std::size_t>(column)] : 0;
}

}  // namespace

std::vector<bool> textColumnsShown(const Configuracio& settings) {
  std::vector<bool> shown(kColumns, false);
  // The date, column 3 and the amount are always on; an optional column shows only when its
  // setting is exactly 1, and columns 0, 1 and 10 stay off.
  shown[kDateColumn] = shown[3] = shown[kAmountColumn] = true;
  shown[4] = settings.qzColId2 == 1;
  shown[5] = settings.qzColIdCaja == 1;
  shown[6] = settings.qzColTerminal == 1;
  shown[7] = settings.qzColVendedor == 1;
  shown[8] = settings.qzColFormaPago == 1;
  return shown;
}

std::array<int, kColumns> columnWidths(int gridWidth, int scrollBar, const Configuracio& settings,
                                       const monitor::ColumnNeeds& needs) {
  // A button column is 1300 twips unless its heading needs more.
  const int cancel = std::max(kButtonColumnWidth, needOf(needs.texts, kCancelColumn));
  const int send = std::max(kButtonColumnWidth, needOf(needs.texts, kSendColumn));
  // A grid 9000 wide with a 300 scroll bar and both buttons at 1300 leaves 6100 to share.
  const int free = gridWidth - cancel - send - scrollBar;
  // Where the texts take more than there is, the amount keeps its room first, then the date.
  const std::vector<int> shares =
      monitor::shareOrCutTexts(free, needs, textColumnsShown(settings), {kAmountColumn, kDateColumn});
  // Zeroed so any column the shares leave out is 0 wide; the shares must not hold more than eleven
  // entries.
  std::array<int, kColumns> widths{};
  std::copy(shares.begin(), shares.end(), widths.begin());
  // The button widths overwrite whatever the share gave these columns.
  widths[kCancelColumn] = cancel;
  widths[kSendColumn] = send;
  return widths;
}

int filasPagina(int gridHeight, int rowHeight) {
  // One row is kept back for the header: 3000 high with 300 rows gives 9.
  if (rowHeight <= 0) return 1;
  return std::max(1, gridHeight / rowHeight - 1);
}

std::string dateCell(const monitor::DateTime& fecha, bool sinHora) {
  if (!sinHora) return monitor::formatListDate(fecha);
  char text[32];
  // Two-digit year, so 2024 prints as 24.
  std::snprintf(text, sizeof text, "%02d/%02d/%02d", fecha.day, fecha.month, fecha.year % 100);
  return text;
}

std::string amountCell(const GlobalVars::AmountFormat& format, std::int64_t importe,
                       std::optional<std::int64_t> credit) {
  const std::string amount = format.repeated(importe);
  // A credit that is absent or 0 shows the bare amount.
  return credit && *credit != 0 ? "! >>> " + amount : amount;
}

std::string owedWords() { return ModIdi::TextoComun("enviarPagaCambioDebido", "Enviar paga el cambio debido:"); }

std::string paidWords() { return ModIdi::TextoComun("enviarRegistraPagado", "Pagado, Enviar lo registra:"); }

std::string toldAmountCell(const GlobalVars::AmountFormat& format, std::int64_t amount, const std::string& words) {
  return words + " " + format.repeated(amount);
}

std::string counterLine(int orders, int refunds) {
  const std::string cobros = ModIdi::TextoComun("cobros", "cobros");
  // `orders` includes the refunds: 4 orders with 1 refund reads "3 cobros / 1 abonos".
  if (refunds == 0) return std::to_string(orders) + " " + cobros;
  return std::to_string(orders - refunds) + " " + cobros + " / " + std::to_string(refunds) + " " +
         ModIdi::TextoComun("abonos", "abonos");
}

Light levelLight(bool connected, const std::string& levels) {
  // Being disconnected outweighs any levels; a "2" anywhere, as in "012", is critical before any
  // "1" is looked at.
  if (!connected || levels.find('2') != std::string::npos) return Light::Critical;
  return levels.find('1') != std::string::npos ? Light::Alert : Light::Ok;
}

// The queue grid scrolls by the rules every list of the monitor shares.
ScrollButtons scrollButtons(int topRow, int page, int rows) {
  const monitor::ScrollEnabling enabling = monitor::scrollEnabling({topRow, rows, page});
  return {enabling.up, enabling.down};
}

int pageDown(int topRow, int page, int rows) { return monitor::pageDown({topRow, rows, page}); }

int pageUp(int topRow, int page) { return monitor::pageUp({topRow, 0, page}); }

ConnectionButtons connectionButtons(bool connected, bool enable, bool paymentsBlocked, std::int32_t queued,
                                    bool selecting) {
  const bool operations = connected && !selecting;
  // Agrupar stays on while selecting so the selection can be ended; otherwise it needs `enable`
  // and at least two queued orders.
  return {!connected, connected, operations && !paymentsBlocked, operations, selecting || (enable && queued >= 2)};
}

// Toggling "5" in "3,5,7" gives "3,7" and false; toggling "9" gives "3,5,7,9" and true; an empty
// selection becomes the id alone.
bool toggleSelection(std::string& selection, const std::string& id) {
  std::string rebuilt;
  bool found = false;
  std::size_t start = 0;
  // Running to the size itself reads the last part: find gives npos there and min clamps it to the
  // end.
  while (!selection.empty() && start <= selection.size()) {
    const std::size_t end = std::min(selection.find(',', start), selection.size());
    const std::string part = selection.substr(start, end - start);
    if (part == id) {
      found = true;
    } else {
      rebuilt += (rebuilt.empty() ? "" : ",") + part;
    }
    start = end + 1;
  }
  selection = found ? rebuilt : selection + (selection.empty() ? "" : ",") + id;
  return !found;
}

}  // namespace queueGrid

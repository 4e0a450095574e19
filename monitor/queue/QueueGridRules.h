#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "monitor/foundation/Amounts.h"
#include "monitor/foundation/Clock.h"
#include "monitor/foundation/Configuracio.h"

// The rules of the queue grid and the status band of the main window, without the window:
// columns and their widths, cell texts, the page of rows, the counter line, the level light,
// which scroll, mode and action buttons are on.
namespace queueGrid {

inline constexpr int kColumns = 11;
inline constexpr int kCancelColumn = 0;
inline constexpr int kIdColumn = 1;
inline constexpr int kAmountColumn = 9;
inline constexpr int kSendColumn = 10;
inline constexpr int kButtonColumnWidth = 1300;  // twips

enum class Alignment { Left, Centre, Right };

/// Column `column`'s header text (looked up) and alignment.
std::string headerText(int column);
Alignment alignment(int column);

/// Whether column `column` shows its cells' texts: not the hidden id, nor Anular and Enviar,
/// which show pictures.
bool showsText(int column);

/// The widths of the eleven columns in twips for a grid `gridWidth` wide less the scroll bar
/// `scrollBar`: the id column hidden, Anular and Enviar 1300, the free width shared evenly
/// (rounded) among the date, the identifier, the amount and the optional columns that are on,
/// none of them narrower than `needs` (twips, by column) says its texts take.
std::array<int, kColumns> columnWidths(int gridWidth, int scrollBar, const Configuracio& settings,
                                       const std::vector<int>& needs = {});

/// The order rows that fit in the grid's height (the page for scrolling): at least 1.
int filasPagina(int gridHeight, int rowHeight);

/// The date cell: "dd/mm/yy hh:mm:ss", or "dd/mm/yy" with `sinHora`.
std::string dateCell(const monitor::DateTime& fecha, bool sinHora);

/// The amount cell: the amount in `format`, after "! >>> " while a partial payment is held.
std::string amountCell(const GlobalVars::AmountFormat& format, std::int64_t importe,
                       std::optional<std::int64_t> credit);

/// The counter line: "3 cobros", or "3 cobros / 1 abonos" with refunds among the orders.
std::string counterLine(int orders, int refunds);

enum class Light { Ok, Alert, Critical };

/// The level light: red while disconnected or with a level "2", orange with a "1", else green.
Light levelLight(bool connected, const std::string& levels);

/// Which scroll buttons can move, the top row being `topRow` (1 the first order) of `rows`
/// grid rows (the header included).
struct ScrollButtons {
  bool up = false;
  bool down = false;
};
ScrollButtons scrollButtons(int topRow, int page, int rows);

/// The top row one page down or up, within the orders.
int pageDown(int topRow, int page, int rows);
int pageUp(int topRow, int page);

/// The action buttons that depend on the connection (MostrarConexion). While a grouped
/// selection is open the machine's operations are off and "Agrupar cobros" stays on to end it.
struct ConnectionButtons {
  bool conectarVisible = false;
  bool desconectarVisible = false;
  bool pagoEnabled = false;
  bool machineOperationsEnabled = false;  // Dar Cambio, Añadir Cambio, Cobro Manual
  bool agruparEnabled = false;
};
ConnectionButtons connectionButtons(bool connected, bool enable, bool paymentsBlocked, std::int32_t queued,
                                    bool selecting);

/// Toggles a queue id in a grouped selection ("," between ids, in click order): removed when
/// there, else appended. Returns true when it was added.
bool toggleSelection(std::string& selection, const std::string& id);

}  // namespace queueGrid

#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "monitor/foundation/Amounts.h"
#include "monitor/foundation/Clock.h"
#include "monitor/foundation/ColumnShares.h"
#include "monitor/foundation/Configuracio.h"

// The rules of the queue grid and the status band of the main window, without the window:
// columns and their widths, cell texts, the page of rows, the counter line, the level light,
// which scroll, mode and action buttons are on.
namespace queueGrid {

inline constexpr int kColumns = 11;
inline constexpr int kCancelColumn = 0;
inline constexpr int kIdColumn = 1;
inline constexpr int kDateColumn = 2;
inline constexpr int kSaleIdColumn = 3;  // ID1, and an order of the program's own's ID2 after "/"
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

/// Whether column `column` shows a figure (the date, the amount): shown whole or not at all,
/// never cut, where another text may give way.
bool showsFigure(int column);

/// The text columns in sight (true by column): the date, the identifier, the amount and the
/// optional columns the settings show.
std::vector<bool> textColumnsShown(const Configuracio& settings);

/// The widths of the eleven columns in twips for a grid `gridWidth` wide less the scroll bar
/// `scrollBar`, from what each column's heading and texts take in twips. The id column is
/// hidden; Anular and Enviar, the cashier's actions, are 1300 wide, or as wide as their
/// headings. The free width is shared evenly (rounded) among the date, the identifier, the
/// amount and the optional columns that are on, none of them narrower than its texts. Where the texts take more than the free width, the figures keep
/// theirs (the amount first, then the date; a figure with no room left is hidden) and the
/// other texts are cut alike to what is left, none narrower than its heading while the headings
/// fit: the amount and the actions are never pushed out of sight.
std::array<int, kColumns> columnWidths(int gridWidth, int scrollBar, const Configuracio& settings,
                                       const monitor::ColumnNeeds& needs = {});

/// The order rows that fit in the grid's height (the page for scrolling): at least 1.
int filasPagina(int gridHeight, int rowHeight);

/// The date cell: "dd/mm/yy hh:mm:ss", or "dd/mm/yy" with `sinHora`.
std::string dateCell(const monitor::DateTime& fecha, bool sinHora);

/// The amount cell: the amount in `format`, after "! >>> " while a partial payment is held.
std::string amountCell(const GlobalVars::AmountFormat& format, std::int64_t importe,
                       std::optional<std::int64_t> credit);

/// The words before the amount of an order that owes its customer change, looked up: that its
/// Enviar pays the change out.
std::string owedWords();

/// The words before the amount of an order paid in full, looked up: that it is paid and that its
/// Enviar books it.
std::string paidWords();

/// The amount cell of an order whose Enviar does other than charge or pay its amount (pays the
/// change it owes, books it as paid): `words`, what Enviar does, then `amount` (what it owes, or
/// its amount) in `format`, where the amounts of the other orders stand; short, for the amount
/// keeps its room before the other columns.
std::string toldAmountCell(const GlobalVars::AmountFormat& format, std::int64_t amount, const std::string& words);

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

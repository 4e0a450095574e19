#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "monitor/foundation/Configuracio.h"

// The rules of the settings editor frmCfgMonitor, without a window: a working copy of the
// program's settings, the fields and toggles that show it, the edits, the connection test, and
// the save with its checks in their order. Messages go through modQZ::Mensaje.
namespace monitor {

/// What the editor shows. Indexes are the controls' array indexes; btnCfg has no element 4
/// and btnCol no element 0.
struct CfgMonitorFields {
  std::array<std::string, 4> tbCfg;    // 0 machine address, 1 refresh period, 2 connector, 3 order-server port
  std::array<bool, 3> btnModo{};       // AUTO, MANUAL, SEMIAUTO
  std::array<bool, 7> btnCfg{};        // the behaviour flags
  std::array<bool, 6> btnCol{};        // the optional grid columns
  std::array<bool, 2> btnConector{};   // 0 the order server, 1 the connector program

  friend bool operator==(const CfgMonitorFields&, const CfgMonitorFields&) = default;
};

/// The indexes of btnCfg and btnCol that exist.
inline constexpr std::array<int, 6> kCfgFlagIndexes = {0, 1, 2, 3, 5, 6};
inline constexpr std::array<int, 5> kColumnIndexes = {1, 2, 3, 4, 5};

/// The refresh period a text gives: a number in the user's format (sign, thousands
/// separators, decimals, exponent), rounded to the nearest whole number; nothing when it is
/// no number or lies outside -32768 to 32767.
std::optional<std::int16_t> refreshPeriod(std::string_view text);

/// True when the text is a port the order server can listen on: a whole number 1 to 65535.
bool isListeningPort(std::string_view text);

class CfgMonitorEditor {
 public:
  /// The field that gets the focus after an operation.
  enum class Field { None, Address, Refresh, Path, Port };

  /// Loads the working copy from the program's settings and the fields from the copy.
  explicit CfgMonitorEditor(const Configuracio& program);

  const Configuracio& copy() const { return copy_; }
  /// The copy, for the barcode editor, which edits its members in place.
  Configuracio& copyForBarcode() { return copy_; }
  const CfgMonitorFields& fields() const { return fields_; }

  /// Pending changes: set when the window opens and by every edit, cleared by a save.
  bool HayCambios() const { return pending_; }
  void MarcarCambios(bool pending) { pending_ = pending; }

  /// Which connector fields show: the port while the order server is on, the path while the
  /// connector is.
  struct ConnectorFields {
    bool port;
    bool path;
  };
  ConnectorFields MostrarConector() const;

  void editText(int index, std::string text);
  /// A flag or column toggle is inverted.
  void pressCfg(int index);
  void pressCol(int index);
  /// A mode is chosen; pressing the chosen one changes nothing.
  void pressModo(int index);
  /// A connector toggle is inverted and stored in the copy at once; the connector's fills the
  /// path with the connector file of the folder the registry names, when it is there.
  void pressConector(int index);
  /// The connector file chosen in the file dialog; nothing (cancelled) keeps the path.
  void connectorChosen(const std::optional<std::string>& path);
  /// The barcode editor was shown.
  void barcodeEdited() { pending_ = true; }

  /// Enter in the refresh field: a text that is no number is told and the stored period
  /// comes back.
  Field enterInRefresh();

  /// Connects to the address and reports whether the machine answers. Afterwards the monitor
  /// counts as disconnected.
  Field testConnection();

  struct SaveOutcome {
    bool closes;
    Field focus;
  };
  /// Asks, checks the fields in order, writes the copy to the file and makes it the program's
  /// settings. A refusal or a failure to write keeps the window open.
  SaveOutcome save(const std::filesystem::path& file);

  /// Leaving: with pending changes, only after the user agrees to lose them. True: close.
  bool leave();

  /// The fields into the copy, in the window's order.
  void GuardarCambios();

 private:
  Configuracio copy_;
  CfgMonitorFields fields_;
  bool pending_ = true;
};

}  // namespace monitor

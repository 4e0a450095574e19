#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "monitor/cashbox/MovementGrid.h"
#include "monitor/cashbox/PeriodClose.h"
#include "monitor/cashbox/PeriodMovements.h"
#include "monitor/foundation/RecordOperations.h"

class DatabaseError;
class MachineObject;

/// What the cash box asks the cashier besides messages (which go through modQZ::Mensaje).
class CashBoxPrompts {
 public:
  virtual ~CashBoxPrompts() = default;
  /// The amount the cashier types on the amount keypad, in minor units; nothing when the
  /// keypad was closed without one.
  virtual std::optional<std::int64_t> pedirImporte(const std::string& title, const std::string& prompt,
                                                   std::int64_t start) = 0;
};

/// The machine's content as the cash box last read it. A part that could not be read is
/// empty: it shows as an empty label and is never taken for an empty drawer.
struct MachineBalances {
  std::optional<std::int64_t> cambioMonedas;
  std::optional<std::int64_t> cambioBilletes;
  std::optional<std::int64_t> cbMonedas;
  std::optional<std::int64_t> cbBilletes;

  /// The sum of the four; empty when one is.
  std::optional<std::int64_t> contenido() const;
};

/// The buttons of the cash-box window (its image-button array `boton`).
namespace boton {
inline constexpr int kCerrar = 0;
inline constexpr int kImprimir = 1;
inline constexpr int kCierreNiveles = 2;
inline constexpr int kCierreValor = 3;
inline constexpr int kControl = 4;
inline constexpr int kVaciarMonedas = 5;
inline constexpr int kVaciarBilletes = 6;
inline constexpr int kConfiguracion = 7;
inline constexpr int kHistorico = 8;
inline constexpr int kExportar = 9;
inline constexpr int kCount = 10;
}  // namespace boton

/// The cash-box window without its window: the open period's movements and totals, the
/// machine's balances, which buttons are enabled, and the operations of its buttons (period
/// closing, cash-box control, drawer emptying, the machine's configuration). The window shows
/// what this holds after each of its events. Machine calls are journaled, and the rows that
/// record them settle the journal; no transaction is open during a machine call or a message.
class CashBox {
 public:
  enum class Closing { OptimalLevels, ByValue };
  enum class Drawer { Coins, Notes };

  CashBox(MachineObject& machine, CashBoxPrompts& prompts);

  /// The window's load: the movements and balances; the print button only while the
  /// settings give a printer and movements are listed, the export button while they are.
  void cargar();
  /// Reloads the movements, the totals and the machine's balances.
  void cargarMovimientos();
  /// What the window shows, anew after money was booked beneath it: the movements and the
  /// totals, the machine's balances while it is connected (without the link, the window told so
  /// when it opened and they stay as shown), the print and export buttons.
  void recargar();
  /// Closes the machine link after saving its balance; the buttons that need it go off.
  std::int16_t desconnectar();
  void habilitarBotones(bool habilitar);

  /// Buttons 2 and 3: closes the period on the machine.
  void cerrar(Closing closing);
  /// Button 4: the machine checks its cash box; a discrepancy may be booked; the period is
  /// closed when the machine's total changed.
  void controlCaja();
  /// Buttons 5 and 6: empties a drawer.
  void vaciar(Drawer drawer);
  /// Button 7: opens the machine's own configuration.
  void configuracion();

  const PeriodMovements& period() const { return period_; }
  const MovementGrid& grid() const { return grid_; }
  bool hasMovements() const { return !period_.movements.empty(); }
  const MachineBalances& balances() const { return balances_; }
  /// Always 0: no operation books a shortfall here.
  std::int64_t quebranto() const { return 0; }
  /// The last closing made since the window opened.
  const std::optional<ClosingResult>& lastClosing() const { return lastClosing_; }
  bool enabled(int index) const { return enabled_[static_cast<std::size_t>(index)]; }
  /// The button a successful closing hands the focus to, once.
  std::optional<int> takeFocusRequest();

 private:
  struct MachineCall;

  void leerPeriodo();
  void rellenaSaldosQZ();
  void habilitarListado();
  void enable(int index, bool on) { enabled_[static_cast<std::size_t>(index)] = on; }
  void drawersFollowBalances();
  std::optional<std::int64_t> saldoInicialForClosing();

  MachineCall callCashBoxControl(std::int32_t mode, std::int32_t remainingChange, const std::string& operation,
                                 const std::string& reference);
  void recordClosing(const std::string& kindWord, std::int32_t mode, MachineCall& call, std::int64_t saldoInicial,
                     const MachineLevels& before, bool& balanceRead);
  void recordControl(MachineCall& call, std::int64_t before, std::int64_t saldoInicial,
                     const MachineLevels& levelsBefore);
  void recordEmptying(std::int32_t device, std::int32_t which, const std::string& word, std::int64_t before,
                      MachineCall& call);
  // Settles the call in a transaction of its own, booked by the incident when there is one.
  void settleCall(MachineCall& call, const std::optional<modQZ::FilaProcesado>& incident);
  // The database refused what books the call: a call not yet settled is held for a later
  // pass, and the failure is shown.
  void recordingFailed(const MachineCall& call, const std::string& family, const DatabaseError& failure);

  MachineObject& machine_;
  CashBoxPrompts& prompts_;
  PeriodMovements period_;
  MovementGrid grid_;
  MachineBalances balances_;
  std::optional<ClosingResult> lastClosing_;
  std::array<bool, boton::kCount> enabled_{};
  std::optional<int> focusRequest_;
};

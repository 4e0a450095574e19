#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "monitor/cashbox/CashBox.h"
#include "tests/fakes/RecordingMainWindow.h"
#include "tests/monitor/queue/ProgramMachine.h"
#include "tests/monitor/foundation/FoundationFixture.h"

/// One row of Procesados as a test writes it.
struct StoredRow {
  /// An order of the till.
  static StoredRow till(std::string terminal, std::int64_t importeVenta, std::int64_t cobrado, std::int64_t devuelto);
  /// One of the monitor's own machine operations (Terminal "QZ"), its code in ID1.
  static StoredRow machine(std::string code, std::int64_t importeVenta, std::int64_t cobrado, std::int64_t devuelto);

  StoredRow& withEstado(std::string text) { estado = std::move(text); return *this; }
  StoredRow& inClosing(std::int64_t id) { idCierre = periodo = id; return *this; }
  /// Taken off the incidents register's list in the open period.
  StoredRow& discarded() { idCierre = -1; return *this; }
  StoredRow& at(std::string stored) { fechaQZ = std::move(stored); return *this; }
  StoredRow& withError(std::string text) { error = std::move(text); return *this; }
  StoredRow& by(std::string seller) { vendedor = std::move(seller); return *this; }
  StoredRow& withId2(std::string text) { id2 = std::move(text); return *this; }

  std::string terminal = "TPV1";
  std::string id1 = "T0001";
  std::string id2;
  std::int64_t importeVenta = 0;
  std::int64_t cobrado = 0;
  std::int64_t devuelto = 0;
  std::string estado = "OK";
  std::int64_t idCierre = 0;
  std::int64_t periodo = 0;
  std::string fechaQZ = "2025-01-31 10:00:00";
  std::string error;
  std::string formapago;
  std::string vendedor;
};

/// Writes the row into the program's database; its idQZ.
std::int64_t storeRow(const StoredRow& row);

/// Texts as long as the lists meet, beside the widest amounts, in the open period: a till's sale
/// with 50-character ids, a long seller's name and a grouped charge's terminals; its refund; its
/// failure with a machine's long error text; a manual charge with a cashier's long concept; and
/// the incident, written as the program writes it, that tells of the change that charge's
/// customer is owed.
void storeLongTexts();

/// The amount keypad for tests: answers each request from its script, in order, and keeps the
/// start amounts it was shown.
class ScriptedCashBoxPrompts : public CashBoxPrompts {
 public:
  /// The next request is answered with the amount, or cancelled with nothing.
  void answer(std::optional<std::int64_t> amount) { answers_.push_back(amount); }
  std::vector<std::int64_t> starts;

  std::optional<std::int64_t> pedirImporte(const std::string& title, const std::string& prompt,
                                           std::int64_t start) override;

 private:
  std::deque<std::optional<std::int64_t>> answers_;
};

/// A cash box on a fresh, open database.
class CashBoxTest : public FoundationTest {
 protected:
  CashBoxTest() { openDatabase(); }

  /// Writes the row; its idQZ.
  std::int64_t store(const StoredRow& row);

  /// Every row of a query run by python3's sqlite3 on the database file, one line per row as
  /// python prints its tuple.
  std::string readBack(const std::string& sql);
};

/// A cash box whose program runs the simulated machine as the program installs it (on its
/// worker thread), connected, with a main window that counts as connected.
class CashBoxMachineTest : public CashBoxTest {
 protected:
  /// A machine whose change holds 300 in coins (3 × 100, optimal level 3) and 600 in notes
  /// (2 × 300, optimal level 1), and whose cash box holds 45 in coins (9 × 5) and 250 in notes
  /// (1 × 250): the worked example of the closing.
  static constexpr const char* kWorkedExample = "5 0 9\n100 3 0 3\n250 0 1\n300 2 0 1\n";

  ~CashBoxMachineTest() override;

  /// Starts the machine on that stock ("value change cashBox [optimal]" lines), as the program
  /// installs it with the wait guard given (window tests: the program's), and connects it.
  void startMachine(const std::string& stock = kWorkedExample,
                    std::function<std::shared_ptr<void>()> waitGuard = {});
  /// Scripts the simulated machine with one line of a machine script.
  void script(const std::string& line);
  /// The next `n` level readings succeed, the one after them is refused (cancelled).
  void failLevelReading(int n);
  /// The machine's whole content as its stock file holds it.
  std::int64_t machineTotal() const;
  /// The simulated machine's ledger lines.
  std::vector<std::string> ledger() const;
  /// The sum of cobrado − devuelto of the rows after `idQZ`.
  std::int64_t bookedAfter(std::int64_t idQZ);
  std::int64_t lastRowId();

  CashBox& cashBox() { return *cashBox_; }

  RecordingMainWindow window;
  ScriptedCashBoxPrompts prompts;

 private:
  std::filesystem::path machineFolder() const;

  std::unique_ptr<ProgramMachine> machine_;
  std::unique_ptr<CashBox> cashBox_;
};

/*
 * Supports the main-window tests by writing and loading the settings file, opening the window, and
 * pumping wx event loops for set times. It also adds orders to the Cola table and reads rows back,
 * and kills the program mid-run. The machine's answers come from `script`. The charge helpers
 * queue their dialog answers before clicking a footer button, so the order of the `dialogs.then`
 * calls must match the order in which the program shows its boxes. `window` is set by `start` and
 * nulled by `die`, so the destructor kills only a window that is still open.
 */
#include "tests/monitor/queue/window/MainWindowFixture.h"

#include <fstream>

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/timer.h>
#include <wx/grid.h>

#include "monitor/foundation/Configuracio.h"
#include "monitor/foundation/DatabaseConnection.h"
#include "monitor/foundation/MachineObject.h"
#include "monitor/machine/MachineBalance.h"
#include "monitor/queue/MachineJournal.h"
#include "monitor/queue/QueueGridRules.h"
#include "tests/support/GuiTestHelpers.h"

// Resets the shared last result at the start of each test.
MainWindowTest::MainWindowTest() { modTessivane::UltimoResultado = 0; }

MainWindowTest::~MainWindowTest() {
  // A window that never started or was already killed leaves `window` null, so nothing is
  // destroyed twice.
  if (window) die();
}

void MainWindowTest::writeSettings(const std::vector<std::string>& lines, const std::string& sections) {
  std::ofstream file(rutaConfiguracion());
  file << sections << "[MORVANTILE]\r\nIP=127.0.0.1\r\n[CONECTOR]\r\nzeViveActive=0\r\n[TESSIVANE]\r\n";
  for (const std::string& line : lines) file << line << "\r\n";
  file << "[settings]\r\nprint_to_file=" << (folders.programFolder() / "print.pdf").string() << "\r\n";
  file.close();
  // Reloads the settings at once so that the next `start` reads them.
  GlobalVars::configuracio().LeerCfgIni(rutaConfiguracion());
}

bool MainWindowTest::start() {
  window = new frmTessivane(mode);
  const bool started = window->Cargar();
  // A failed start-up destroys the window and nulls `window`, so the destructor does not kill it
  // again.
  if (!started) {
    window->Destroy();
    window = nullptr;
  }
  return started;
}

void MainWindowTest::runFor(int milliseconds) {
  wxEventLoop loop;
  wxTimer end;
  // Ends this loop even when a machine call's loop runs above it, once that one ends.
  end.Bind(wxEVT_TIMER, [&loop](wxTimerEvent&) { loop.ScheduleExit(); });
  end.StartOnce(milliseconds);
  loop.Run();
}

bool MainWindowTest::runUntil(const std::function<bool()>& done, int milliseconds) {
  // Polls in 20 ms slices, checking `done` between them. The final check reports the outcome even
  // when the time ran out.
  for (int waited = 0; waited < milliseconds && !done(); waited += 20) runFor(20);
  return done();
}

std::int32_t MainWindowTest::queueOrder(std::int64_t amount, const std::string& id1, bool manual,
                                        std::int64_t credit) {
  Statement insert = modQZ::ConexionBD().prepare(
      "INSERT INTO Cola (fecha, importe, id1, id2, idcaja, terminal, vendedor, formapago, creditoError, manual) "
      "VALUES ('2025-01-31 14:00:00', ?1, ?2, 'A17', 3, 'TPV1', 'V02', 'EFECTIVO', ?3, ?4)");
  insert.bind(1, amount).bind(2, id1).bind(3, credit).bind(4, manual ? 1 : 0);
  insert.run();
  // The inserted row's id is the order number the grid shows, narrowed to 32 bits.
  return static_cast<std::int32_t>(modQZ::ConexionBD().lastInsertId());
}

void MainWindowTest::die() {
  // Destroy on a top-level wx window defers the deletion, so the idle pass that follows lets it
  // happen before the test goes on.
  window->Bloquear();
  window->Destroy();
  wxTheApp->ProcessIdle();
  window = nullptr;
}

void MainWindowTest::dieInCharge(const monitor::JournalCall& call, const std::string& answer) {
  monitor::journalCall(call, modTessivane::machineHoldings());
  script(answer);
  std::int32_t paidIn = 0;
  std::int32_t paidOut = 0;
  bool ok = false;
  // Runs the scripted charge after journalling the call, then kills the window with nothing
  // closed, so the journalled call is still there for the next start.
  machineObject().Charge(static_cast<std::int32_t>(call.amount), paidIn, paidOut, ok);
  die();
}

std::int32_t MainWindowTest::chargeKilledWithMoreThanItsAmountIn() {
  const std::int32_t order = queueOrder(4321, "K1");
  dieInCharge({"ENVIARQZ", order, 4321, ""}, "Charge lost paidIn=5321");
  return order;
}

void MainWindowTest::manualChargeKeepingTheNote(ScriptedDialogs& dialogs) {
  script("Charge error code=4 paidIn=5000 text=Sin cambio");
  dialogs.then(typing("VENTA", WXK_RETURN));
  dialogs.then(typeAmount("20"));
  dialogs.then(DialogAnswer::Button(1));  // the machine's error
  dialogs.then(DialogAnswer::Button(1));  // the change owed, told at once
  window->boton_Click(8);
}

void MainWindowTest::changeGivenKeepingTheNote(ScriptedDialogs& dialogs) {
  script("Change error code=4 paidIn=2000 text=Sin cambio");
  dialogs.then(DialogAnswer::Button(1));  // the change not given
  dialogs.then(DialogAnswer::Button(1));  // the change owed, told at once
  window->boton_Click(2);
}

void MainWindowTest::queueOrdersOfShapesOfTheirOwn(int orders) {
  // A single transaction commits all the inserts at once.
  modQZ::ConexionBD().begin();
  for (int order = 1; order <= orders; ++order) {
    std::string letters;
    // Writes `order` in base 26, least significant letter first, so each order gets its own id1.
    // For example, 1 gives "B", 26 gives "AB" and 27 gives "BB".
    for (int rest = order; rest > 0; rest /= 26) letters += static_cast<char>('A' + rest % 26);
    queueOrder(100, letters);
  }
  modQZ::ConexionBD().commit();
}

std::vector<std::vector<std::string>> MainWindowTest::rows(const std::string& sql) {
  Statement query = modQZ::ConexionBD().prepare(sql);
  std::vector<std::vector<std::string>> result;
  while (query.step()) {
    std::vector<std::string> row;
    for (int column = 0; column < query.columnCount(); ++column) row.push_back(query.text(column));
    result.push_back(std::move(row));
  }
  return result;
}

std::string MainWindowTest::cell(int row, int column) {
  // Rows are counted from 1 here and from 0 in the grid.
  return window->grid().GetCellValue(row - 1, column).ToStdString(wxConvUTF8);
}

int MainWindowTest::rowOf(std::int32_t order) {
  for (int row = 1; row <= window->grid().GetNumberRows(); ++row) {
    if (cell(row, queueGrid::kIdColumn) == std::to_string(order)) return row;
  }
  // Records the failure and returns row 1 so that the test carries on instead of aborting.
  ADD_FAILURE() << "order " << order << " is not in the grid";
  return 1;
}

#include <gmock/gmock.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <thread>

#include "monitor/cashbox/CashBox.h"
#include "monitor/cashbox/CashBoxRecovery.h"
#include "monitor/cashbox/ClosingList.h"
#include "monitor/cashbox/IncidentActions.h"
#include "monitor/cashbox/RegisterList.h"
#include "monitor/foundation/DatabaseConnection.h"
#include "monitor/foundation/GlobalVars.h"
#include "monitor/foundation/InstalledService.h"
#include "monitor/foundation/Registry.h"
#include "monitor/foundation/Usuarios.h"
#include "monitor/machine/MachineBalance.h"
#include "monitor/machine/MachineStock.h"
#include "monitor/machine/ModTessivane.h"
#include "monitor/machine/SimulatedMachine.h"
#include "monitor/orders/BarcodeOrder.h"
#include "monitor/orders/Missatge.h"
#include "monitor/orders/dades.h"
#include "monitor/queue/CashierOperations.h"
#include "monitor/queue/ChangeOwed.h"
#include "monitor/queue/EarlierGroupChange.h"
#include "monitor/queue/EarlierMoneyKept.h"
#include "monitor/queue/ConnectionSequence.h"
#include "monitor/queue/JournalGroupedCharges.h"
#include "monitor/queue/JournalRecovery.h"
#include "monitor/queue/PayoutBox.h"
#include "monitor/queue/QueueCancel.h"
#include "monitor/queue/QueueGridRules.h"
#include "monitor/queue/QueueProcessor.h"
#include "monitor/queue/QueueRows.h"
#include "monitor/queue/QueueSend.h"
#include "monitor/word/PersonsWord.h"
#include "monitor/word/WordBooking.h"
#include "monitor/word/WordWeighing.h"
#include "tests/fakes/RecordingQueueWindow.h"
#include "tests/fakes/ScriptedLoginPrompt.h"
#include "tests/monitor/cashbox/CashBoxFixture.h"
#include "tests/monitor/foundation/DatabaseLockHolder.h"
#include "tests/monitor/queue/ProgramMachine.h"
#include "tests/monitor/queue/WordKeypads.h"

namespace fs = std::filesystem;

namespace {

// Names a case of a test that runs with and without one thing: `whenTrue`, or `whenFalse`.
auto namedCases(const char* whenTrue, const char* whenFalse) {
  return [whenTrue, whenFalse](const testing::TestParamInfo<bool>& info) {
    return std::string(info.param ? whenTrue : whenFalse);
  };
}

const fs::path kQueueTests = fs::path(MORVANTILE_SOURCE_DIR) / "tests/monitor/queue";

// The incident that shows money moved by hand while the program was down after a cash box's
// call it died in: it books nothing, and a run without a death has none.
const std::string kHandMoveIncident = "(estado = 'ERROR' AND coalesce(cobrado, 0) = 0 AND coalesce(devuelto, 0) = 0)";
// An incident a death left that books nothing: money moved by hand, or a cash box's call once a
// person's count settled it.
const std::string kDeathsIncident =
    "(estado IN ('ERROR', 'CONFIRMADO') AND coalesce(cobrado, 0) = 0 AND coalesce(devuelto, 0) = 0)";

// Each machine operation of the monitor, as the cashier or the queue starts it.
enum class Operation {
  QueueCharge,
  QueueRefund,
  GroupedCharge,
  ManualCharge,
  ManualChargeWithoutAmount,
  GiveChange,
  AddChange,
  Payment,
  Control,
  Closing,
  Emptying,
  EmptyingCoins
};

// The moment something goes wrong around the operation's machine call.
enum class Moment { ReadLockAcrossReturn, WriteLockAcrossReturn, LostLinkWithMoneyComesBack, RecordingRefused };

struct OperationCase {
  Operation operation;
  const char* name;
  // The machine operation its money-moving call makes.
  const char* call;
  // What that call moves when a script says it failed after moving money.
  const char* money;

  std::string scripted(const std::string& outcome) const { return std::string(call) + " " + outcome + " " + money; }
};

const OperationCase kOperations[] = {
    {Operation::QueueCharge, "QueueCharge", "Charge", "paidIn=500"},
    {Operation::QueueRefund, "QueueRefund", "Charge", "paidOut=200"},
    {Operation::GroupedCharge, "GroupedCharge", "Charge", "paidIn=500"},
    {Operation::ManualCharge, "ManualCharge", "Charge", "paidIn=500"},
    {Operation::ManualChargeWithoutAmount, "ManualChargeWithoutAmount", "AddChange", "paidIn=500"},
    {Operation::GiveChange, "GiveChange", "Change", "paidIn=2000"},
    {Operation::AddChange, "AddChange", "AddChange", "paidIn=1000"},
    {Operation::Payment, "Payment", "Pay", "paidOut=500"},
    {Operation::Control, "CashBoxControl", "CashBoxControl", "notes=15000"},
    {Operation::Closing, "Closing", "CashBoxControl", "notes=15000"},
    {Operation::Emptying, "Emptying", "EmptyCashBox", "value=15000"},
};

void PrintTo(const OperationCase& operation, std::ostream* out) { *out << operation.name; }

const char* momentName(Moment moment) {
  switch (moment) {
    case Moment::ReadLockAcrossReturn:
      return "ReadLockAcrossReturn";
    case Moment::WriteLockAcrossReturn:
      return "WriteLockAcrossReturn";
    case Moment::LostLinkWithMoneyComesBack:
      return "LostLinkWithMoneyComesBack";
    case Moment::RecordingRefused:
      return "RecordingRefused";
  }
  return "";
}

// A machine whose change holds ten 1-euro coins above their optimal level (a closing to optimal
// levels hands them over with the cash box) and whose cash box holds two 2-euro coins and three
// 50-euro notes.
constexpr const char* kStock = "100 60 0 50\n200 20 2 20\n500 20 0 20\n1000 20 0 20\n2000 10 0 10\n5000 0 3 0\n";

// Another program holding the database across the return of the next journaled call, for as
// long as it lives (python3's sqlite3, lock_across_return.py).
class LockAcrossReturn {
 public:
  LockAcrossReturn(const fs::path& database, const fs::path& ledger, const char* kind, const fs::path& go) {
    const std::string command = std::string(MORVANTILE_PYTHON) + " " +
                                (kQueueTests / "lock_across_return.py").string() + " " + database.string() + " " +
                                ledger.string() + " " + kind + " " + go.string();
    pipe_ = popen(command.c_str(), "r");
    // The call may start once the holder knows the ledger as it stands before it.
    const std::string waiting = line();
    EXPECT_EQ(waiting, "WAITING\n");
  }
  ~LockAcrossReturn() {
    if (pipe_) pclose(pipe_);
  }
  LockAcrossReturn(const LockAcrossReturn&) = delete;
  LockAcrossReturn& operator=(const LockAcrossReturn&) = delete;

  /// Waits for the holder to end: what it printed after WAITING, and its exit status, 0 when
  /// it held the lock across the call's return.
  std::string end() {
    std::string output = line();
    output += line();
    const int status = pclose(pipe_);
    pipe_ = nullptr;
    return output + "status " + std::to_string(status);
  }

 private:
  std::string line() {
    char buffer[64] = {};
    return fgets(buffer, sizeof buffer, pipe_) ? buffer : "";
  }

  FILE* pipe_ = nullptr;
};

void PrintTo(Moment moment, std::ostream* out) { *out << momentName(moment); }

// A user's word that the machine moved `moved`, borne out by its holdings.
monitor::TakenWord wordOf(std::int64_t moved) { return {{moved, 0}, std::nullopt}; }

// The cashier's Enviar on the order as far as the word on what was paid: true when the send
// goes on.
bool enviar(std::int32_t order, const monitor::AmountPrompt& askPaid) {
  return modTessivane::envioManualPermitido(order) && monitor::wordAtEnviar(order, askPaid);
}

// A figure of a ledger line: ledgerField(line, "paidIn").
std::int64_t ledgerField(const std::string& line, const std::string& name) {
  const std::size_t at = line.find(" " + name + "=");
  return at == std::string::npos ? 0 : std::stoll(line.substr(at + name.size() + 2));
}

// The answers a user with the payout right gives at the incidents register on an interrupted
// call of the cash box: the coins and the notes it handed over.
monitor::AmountPrompt handedOver(std::int64_t coins, std::int64_t notes) {
  return [coins, notes](const std::string&, const std::string& prompt, std::int64_t) -> std::optional<std::int64_t> {
    return prompt.find("Monedas") != std::string::npos ? coins : notes;
  };
}

// The monitor's machine operations on the machine as the program installs it, a stock that
// every operation can serve and the cashier answering every question yes.
class MachineOperationTest : public CashBoxTest {
 protected:
  MachineOperationTest() {
    installService<CashBoxCallRecovery>(&cashBoxRecovery);  // as the program installs it
    modTessivane::settleInterruptedCalls();                 // as the start does
    GlobalVars::configuracio().qzModo = "MANUAL";
    modRegistry::GuardarClave("Morvantile\\Tessivane", "Saldo_Inicial", "0");
    messages.answerOthersWith(1);
    fs::create_directories(machineFolder());
    startMachine();
    window.conectado = true;
    modTessivane::UltimoResultado = 0;
  }

  ~MachineOperationTest() override { installService<CashBoxCallRecovery>(nullptr); }

  /// The machine started on the stock, connected, and the operations on it.
  void startMachine() {
    stopMachine();
    writeFile(SimulatedMachine::stockFile(machineFolder()), kStock);
    connectMachine();
  }

  /// The program dies; while it is down `pieces` of `value` go into the machine's change (or
  /// its cash box) by hand (out when negative), as a refill or a take-out does; then it starts
  /// again, connected.
  void moveByHandWhileDown(std::int64_t value, std::int64_t pieces, bool cashBox = false) {
    stopMachine();
    runPython("import sys\nsys.path.insert(0, sys.argv[1])\nfrom machine_stock import move_out_of_band\n"
              "move_out_of_band(sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), sys.argv[5] == 'cashbox')\n",
              kQueueTests.string() + " " + SimulatedMachine::stockFile(machineFolder()).string() + " " +
                  std::to_string(value) + " " + std::to_string(pieces) + (cashBox ? " cashbox" : " change"));
    connectMachine();
  }

  void stopMachine() {
    cashBox.reset();
    operations.reset();
    programMachine.reset();
  }

  void connectMachine() {
    programMachine.emplace(folders.programFolder());
    machineObject().Connect("127.0.0.1");
    operations.emplace(machineObject(), [this] { return window.IntentarReconnectar(); }, mode);
    cashBox.emplace(machineObject(), prompts);
  }

  fs::path machineFolder() const { return folders.programFolder() / "simulated_machine"; }
  fs::path ledgerFile() const { return SimulatedMachine::ledgerFile(machineFolder()); }
  void script(const std::string& line) { programMachine->script(line); }

  std::int32_t queueOrder(std::int64_t amount, const std::string& id1, const std::string& terminal = "TPV1") {
    Statement insert = modQZ::ConexionBD().prepare(
        "INSERT INTO Cola (fecha, importe, id1, id2, idcaja, terminal, vendedor, formapago, creditoError) "
        "VALUES ('2025-01-31 14:00:00', ?1, ?2, '', 3, ?3, '', 'EFECTIVO', 0)");
    insert.bind(1, amount).bind(2, id1).bind(3, terminal);
    insert.run();
    return static_cast<std::int32_t>(modQZ::ConexionBD().lastInsertId());
  }

  void run(Operation operation) {
    switch (operation) {
      case Operation::QueueCharge:
        processor.EnviarCola(queueOrder(1200, "K1"));
        break;
      case Operation::QueueRefund:
        processor.EnviarCola(queueOrder(-400, "K1"));
        break;
      case Operation::GroupedCharge:
        operations->CobroAgrupado(std::to_string(queueOrder(1000, "K1")) + "," +
                                  std::to_string(queueOrder(2000, "K2")));
        break;
      case Operation::ManualCharge:
        operations->CobroManual(1000, false, "VENTA");
        break;
      case Operation::ManualChargeWithoutAmount:
        operations->CobroManual(0, true, "VENTA");
        break;
      case Operation::GiveChange:
        while (operations->DarCambio()) {
        }
        break;
      case Operation::AddChange:
        while (operations->AñadirCambio()) {
        }
        break;
      case Operation::Payment: {
        // Asked again after a lost link that came back, the cashier keys what the box told is left.
        std::int32_t keyed = 1500;
        while (const std::optional<std::int64_t> left = operations->Pago(keyed, "Proveedor")) {
          keyed = static_cast<std::int32_t>(*left);
        }
        break;
      }
      case Operation::Control:
        cashBox->controlCaja();
        break;
      case Operation::Closing:
        cashBox->cerrar(CashBox::Closing::OptimalLevels);
        break;
      case Operation::Emptying:
        cashBox->vaciar(CashBox::Drawer::Notes);
        break;
      case Operation::EmptyingCoins:
        cashBox->vaciar(CashBox::Drawer::Coins);
        break;
    }
  }

  std::int64_t unsettledCalls() { return count("MachineJournal WHERE state <> 'resolved'"); }

  /// The rows of a table that meet a condition: "Cola WHERE manual = 1".
  std::int64_t count(const std::string& rowsOf) {
    Statement query = modQZ::ConexionBD().prepare("SELECT count(*) FROM " + rowsOf);
    query.step();
    return query.integer(0);
  }

  /// The highest key of a table: highest("idQZ", "Procesados"); 0 when it is empty.
  std::int64_t highest(const std::string& key, const std::string& table) {
    Statement query = modQZ::ConexionBD().prepare("SELECT coalesce(max(" + key + "), 0) FROM " + table);
    query.step();
    return query.integer(0);
  }

  /// What was booked after the row `idQZ` and the closing `idCierre`: the Procesados rows,
  /// stamped by a closing or not, but the incidents a death leaves, the closings, and the next
  /// period's initial balance.
  std::string bookedSince(std::int64_t idQZ, std::int64_t idCierre) {
    return readBack("SELECT id1, terminal, importeVenta, cobrado, devuelto, estado, formapago, error, saldoQZ, "
                    "idCierre <> 0 FROM Procesados WHERE idQZ > " + std::to_string(idQZ) +
                    " AND NOT " + kDeathsIncident + " ORDER BY idQZ") +
           readBack("SELECT saldoInicial, cobros, abonos, ingresos, pagos, saldoQZ, importeCierre, cambioBilletes, "
                    "cambioMonedas, cajonBilletes, cajonMonedas FROM Cierres WHERE idCierre > " +
                    std::to_string(idCierre)) +
           "Saldo_Inicial " + modRegistry::LeerClave("Morvantile\\Tessivane", "Saldo_Inicial", "");
  }

  /// What was booked so far is what the operation books on the same stock when nothing cuts it
  /// off, the machine scripted with `line` (none: empty).
  void expectBookedAsWithoutADeath(Operation operation, const std::string& line = "") {
    const std::string recovered = bookedSince(0, 0);
    const std::int64_t lastRow = highest("idQZ", "Procesados");
    const std::int64_t lastClosing = highest("idCierre", "Cierres");
    startMachine();
    modRegistry::GuardarClave("Morvantile\\Tessivane", "Saldo_Inicial", "0");
    if (!line.empty()) script(line);
    run(operation);
    EXPECT_EQ(recovered, bookedSince(lastRow, lastClosing));
    EXPECT_EQ(programMachine->reconciliation(databaseFile()), "");
  }

  /// A user with the payout right counts at the incidents register what the cash box's call
  /// that waits for a word handed over, `handed`; a count the holdings do not bear out is
  /// confirmed on purpose.
  void countAtTheRegister(const monitor::Word& handed) {
    const std::vector<monitor::JournalEntry> waiting = monitor::callsAwaitingWord();
    ASSERT_EQ(waiting.size(), 1u);
    if (monitor::weighWord(waiting.front(), handed).standing != monitor::WordStanding::BorneOut) {
      messages.expect("Operación interrumpida", "Si lo confirma", 6);
    }
    Statement incident = modQZ::ConexionBD().prepare(
        "SELECT idQZ FROM Procesados WHERE estado = 'ERROR' AND error LIKE 'Saldo antes%' ORDER BY idQZ DESC");
    ASSERT_TRUE(incident.step());
    messages.expect("Operación interrumpida", handed.nothing() ? "No se ha registrado" : "Se ha registrado");
    EXPECT_EQ(reenviarIncidencia(incident.integer(0), [] {}, handedOver(handed.coins, handed.moved - handed.coins)),
              ResendOutcome::WordBooked);
  }

  /// The next start: the journal's settlement, then the connection to the machine with its
  /// balance check.
  void restart() {
    modTessivane::settleInterruptedCalls();
    ConnectionSequence([this](bool connected) { window.conectado = connected; }).connect("127.0.0.1");
  }

  /// What the balance messages shown from the `from`th message on told: "Registrado: 894.00\nSaldo
  /// Actual: 914.00", one a message.
  std::vector<std::string> balancesTold(std::size_t from = 0) const {
    std::vector<std::string> told;
    for (std::size_t shown = from; shown < messages.shown().size(); ++shown) {
      const ScriptedMessagePrompt::Message& message = messages.shown()[shown];
      if (message.title == "Inicialización") told.push_back(message.text.substr(message.text.find("Registrado: ")));
    }
    return told;
  }

  /// A balance message as balancesTold reads it.
  static std::string balanceTold(std::int64_t registered, std::int64_t current) {
    return "Registrado: " + GlobalVars::FormatoImporte(registered) + "\nSaldo Actual: " +
           GlobalVars::FormatoImporte(current);
  }

  void refuseRecordings() {
    modQZ::ConexionBD().execute(
        "CREATE TEMP TRIGGER refused BEFORE INSERT ON Procesados BEGIN SELECT RAISE(ABORT, 'injected'); END");
  }

  /// What the machine took in all, less what it paid out, by its own ledger.
  std::int64_t ledgerNet() const {
    std::int64_t net = 0;
    for (const std::string& line : programMachine->ledger()) {
      net += ledgerField(line, "paidIn") - ledgerField(line, "paidOut");
    }
    return net;
  }

  /// What the machine's calls took net, leaving out the cash box's handovers.
  std::int64_t movedByCalls() const {
    std::int64_t net = 0;
    for (const std::string& line : programMachine->ledger()) {
      if (line.find(" CashBoxControl ") == std::string::npos) {
        net += ledgerField(line, "paidIn") - ledgerField(line, "paidOut");
      }
    }
    return net;
  }

  /// What the machine's charges took in all, less what they paid out, by its own ledger.
  std::int64_t chargesNet() const {
    std::int64_t net = 0;
    for (const std::string& line : programMachine->ledger()) {
      if (line.find(" Charge ") != std::string::npos) net += ledgerField(line, "paidIn") - ledgerField(line, "paidOut");
    }
    return net;
  }

  /// What the machine's stock holds, change and cash box, whether or not the program is
  /// connected to it.
  std::int64_t machineHolds() const {
    const std::optional<MachineStock> stock =
        MachineStock::fromText(readFile(SimulatedMachine::stockFile(machineFolder())));
    EXPECT_TRUE(stock) << "the stock can be read";
    return stock ? stock->changeValue() + stock->cashBoxCoins() + stock->cashBoxNotes() : 0;
  }

  /// The last message shown tells of a failure.
  bool failureShown() const {
    if (messages.shown().empty()) return false;
    const ScriptedMessagePrompt::Message& last = messages.shown().back();
    return (last.title + last.text).find("Error") != std::string::npos;
  }

  CashBoxRecovery cashBoxRecovery;
  std::optional<ProgramMachine> programMachine;

  WorkingMode mode{GlobalVars::configuracio(), modTessivane::UltimoResultado};
  RecordingQueueWindow window{mode};
  QueueProcessor processor{window, mode};
  ScriptedCashBoxPrompts prompts;
  std::optional<CashierOperations> operations;
  std::optional<CashBox> cashBox;
};

class ReconciliationTest : public MachineOperationTest,
                           public testing::WithParamInterface<std::tuple<OperationCase, Moment>> {};

class OutcomeReconciliationTest : public MachineOperationTest,
                                  public testing::WithParamInterface<std::tuple<OperationCase, const char*>> {};

}  // namespace

TEST_P(ReconciliationTest, EveryMovementIsBookedOnceWhateverHappensAroundTheCall) {
  const auto& [operation, moment] = GetParam();
  std::optional<LockAcrossReturn> lock;
  switch (moment) {
    case Moment::ReadLockAcrossReturn:
    case Moment::WriteLockAcrossReturn:
      // The call runs until the holder has the lock, however slowly the holder runs.
      script(std::string(operation.call) + " ok until=" + (folders.root() / "go").string());
      lock.emplace(databaseFile(), ledgerFile(), moment == Moment::ReadLockAcrossReturn ? "read" : "write",
                   folders.root() / "go");
      break;
    case Moment::LostLinkWithMoneyComesBack:
      script(operation.scripted("lost"));
      break;
    case Moment::RecordingRefused:
      script(std::string(operation.call) + " ok");
      refuseRecordings();
      break;
  }

  run(operation.operation);

  if (lock) {
    EXPECT_EQ(lock->end(), "LOCKED\nRELEASED\nstatus 0") << "the lock is held across the call's return";
  }
  if (moment == Moment::LostLinkWithMoneyComesBack) machineObject().Connect("127.0.0.1");
  if (moment == Moment::RecordingRefused) {
    EXPECT_EQ(unsettledCalls(), 1) << "the call stays open until its money is booked";
    EXPECT_TRUE(failureShown()) << "the cashier is told";
    modQZ::ConexionBD().execute("DROP TRIGGER refused");
  }
  processor.ProcesarCola();  // a later pass books what could not be booked before
  EXPECT_EQ(programMachine->reconciliation(databaseFile()), "");
  EXPECT_FALSE(modQZ::ConexionBD().inTransaction());
  EXPECT_EQ(modRegistry::LeerClave("Morvantile\\Tessivane", "Activo", "0"), "0");
}

INSTANTIATE_TEST_SUITE_P(
    OperationsAndMoments, ReconciliationTest,
    testing::Combine(testing::ValuesIn(kOperations),
                     testing::Values(Moment::ReadLockAcrossReturn, Moment::WriteLockAcrossReturn,
                                     Moment::LostLinkWithMoneyComesBack, Moment::RecordingRefused)),
    [](const testing::TestParamInfo<std::tuple<OperationCase, Moment>>& info) {
      return std::string(std::get<0>(info.param).name) + "_" + momentName(std::get<1>(info.param));
    });

// Every outcome the machine can give, as a script line's outcome and what it adds.
const char* const kOutcomes[] = {"ok", "cancel", "error code=12", "partial", "lost"};

TEST_P(OutcomeReconciliationTest, EveryOutcomeOfEveryOperationIsBookedAsTheMachineMovedIt) {
  const auto& [operation, outcome] = GetParam();
  script(std::string(outcome) == "ok" ? std::string(operation.call) + " ok" : operation.scripted(outcome));
  const std::int64_t before = machineHolds();

  run(operation.operation);

  if (std::string(outcome) == "lost") machineObject().Connect("127.0.0.1");
  processor.ProcesarCola();
  EXPECT_EQ(machineHolds() - before, ledgerNet()) << "the machine moved what its ledger says";
  EXPECT_EQ(programMachine->reconciliation(databaseFile()), "");
  EXPECT_EQ(unsettledCalls(), 0);
  EXPECT_FALSE(modQZ::ConexionBD().inTransaction());
}

INSTANTIATE_TEST_SUITE_P(
    OperationsAndOutcomes, OutcomeReconciliationTest,
    testing::Combine(testing::ValuesIn(kOperations), testing::ValuesIn(kOutcomes)),
    [](const testing::TestParamInfo<std::tuple<OperationCase, const char*>>& info) {
      std::string outcome = std::get<1>(info.param);
      outcome = outcome.substr(0, outcome.find(' '));
      return std::string(std::get<0>(info.param).name) + "_" + outcome;
    });

namespace {

// A call that an operation journals and makes at the machine, and the program dies before it
// learns the outcome: the journal row as the operation writes it, and the call itself. The
// amounts are made of the stock's denominations, as a customer's money is.
struct RunningCall {
  const char* name;
  // Given how to queue an order (its amount and ID1; its idQZ).
  std::function<monitor::JournalCall(const std::function<std::int32_t(std::int64_t, const char*)>&)> journaled;
  // The call; what a cash box's call handed over, as a person counts it (nothing for the others).
  std::function<monitor::Word(MachineObject&)> call;
  // For the cash box's calls, the operation that makes the call, without a death: the recovery
  // books what it books.
  std::optional<Operation> live;
};

void PrintTo(const RunningCall& call, std::ostream* out) { *out << call.name; }

monitor::JournalCall journaled(const char* operation, std::int64_t amount = 0, const std::string& reference = "") {
  return {operation, 0, amount, reference};
}

void charge(MachineObject& machine, std::int32_t amount) {
  std::int32_t paidIn = 0;
  std::int32_t paidOut = 0;
  bool ok = false;
  machine.Charge(amount, paidIn, paidOut, ok);
}

void giveChange(MachineObject& machine) {
  std::int32_t paidIn = 0;
  std::int32_t paidOut = 0;
  bool ok = false;
  machine.Change(paidIn, paidOut, ok);
}

void addChange(MachineObject& machine) {
  std::int32_t paidIn = 0;
  bool ok = false;
  machine.AddChange(paidIn, ok);
}

// What the call handed over: in all, and of it in coins.
monitor::Word controlCashBox(MachineObject& machine, std::int32_t mode) {
  std::int32_t coins = 0;
  std::int32_t notes = 0;
  std::int32_t remaining = 0;
  bool ok = false;
  machine.CashBoxControl(mode, coins, notes, remaining, ok);
  return {std::int64_t{coins} + notes, coins};
}

monitor::Word emptyCashBox(MachineObject& machine, std::int32_t device) {
  std::int32_t value = 0;
  bool ok = false;
  machine.EmptyCashBox(device, value, ok);
  return {value, device == 0 ? value : 0};
}

// A call that hands nothing over, made.
template <typename Call>
std::function<monitor::Word(MachineObject&)> handingNothing(Call call) {
  return [call](MachineObject& machine) {
    call(machine);
    return monitor::Word{};
  };
}

const RunningCall kRunningCalls[] = {
    {"QueueCharge", [](const auto& queue) { return monitor::JournalCall{"ENVIARQZ", queue(1200, "K1"), 1200, ""}; },
     handingNothing([](MachineObject& machine) { charge(machine, 1200); }), std::nullopt},
    {"GroupedCharge",
     [](const auto& queue) {
       return journaled(monitor::kGroupedChargeOperation, 3000,
                        std::to_string(queue(1000, "K1")) + "," + std::to_string(queue(2000, "K2")));
     },
     handingNothing([](MachineObject& machine) { charge(machine, 3000); }), std::nullopt},
    {"ManualCharge", [](const auto&) { return journaled("COBRO_MANUAL", 1000, "VENTA"); },
     handingNothing([](MachineObject& machine) { charge(machine, 1000); }), std::nullopt},
    {"ManualChargeWithoutAmount", [](const auto&) { return journaled("COBRO_MANUAL", 0, "VENTA"); },
     handingNothing([](MachineObject& machine) { addChange(machine); }), std::nullopt},
    {"GiveChange", [](const auto&) { return journaled("DAR_CAMBIO"); }, handingNothing(giveChange), std::nullopt},
    {"AddChange", [](const auto&) { return journaled("METER_CAMBIO"); },
     handingNothing([](MachineObject& machine) { addChange(machine); }), std::nullopt},
    {"Payment", [](const auto&) { return journaled("PAGO", 1500, "Proveedor"); },
     handingNothing([](MachineObject& machine) {
       std::int32_t paidOut = 0;
       bool ok = false;
       machine.Pay(1500, paidOut, ok);
     }),
     std::nullopt},
    {"CashBoxControl", [](const auto&) { return journaled("VACIADOCAJONES", 0, "CASHBOXCONTROL"); },
     [](MachineObject& machine) { return controlCashBox(machine, 0); }, Operation::Control},
    {"Closing", [](const auto&) { return journaled("ARQUEOCAJA", 0, "CIERRE_INICIALES"); },
     [](MachineObject& machine) { return controlCashBox(machine, 7); }, Operation::Closing},
    {"Emptying", [](const auto&) { return journaled("VACIADO", 0, "VACIAR_BILLETES"); },
     [](MachineObject& machine) { return emptyCashBox(machine, 1); }, Operation::Emptying},
    {"EmptyingCoins", [](const auto&) { return journaled("VACIADO", 0, "VACIAR_MONEDAS"); },
     [](MachineObject& machine) { return emptyCashBox(machine, 0); }, Operation::EmptyingCoins},
};

class RunningCallRecoveryTest : public MachineOperationTest,
                                public testing::WithParamInterface<std::tuple<RunningCall, bool>> {};

}  // namespace

TEST_P(RunningCallRecoveryTest, ACallTheProgramDiedInIsBookedOnceFromWhatTheMachineHolds) {
  const auto& [running, moneyMoved] = GetParam();
  const auto queue = [this](std::int64_t amount, const char* id1) { return queueOrder(amount, id1); };
  monitor::journalCall(running.journaled(queue), modTessivane::machineHoldings());
  const monitor::Word handed = moneyMoved ? running.call(machineObject()) : monitor::Word{};

  modTessivane::settleInterruptedCalls();  // the next start, then its connection to the machine
  EXPECT_EQ(modTessivane::settleCallsAtTheMachine(), machineHolds())
      << "what the call moved is booked, or left to a word: the balance check has nothing of it to tell";
  processor.ProcesarCola();

  EXPECT_EQ(programMachine->reconciliation(databaseFile()), "");
  EXPECT_EQ(unsettledCalls(), 0);
  // What a cash box's call handed over is in a person's hands: only their count books it.
  const bool counted = moneyMoved && running.live;
  EXPECT_EQ(count("MachineJournal WHERE recovery = 'holdings'"), counted ? 0 : 1);
  if (!moneyMoved) {
    EXPECT_EQ(count("Procesados"), 0) << "nothing moved, nothing is booked";
    EXPECT_EQ(count("Cola WHERE manual = 1"), 0) << "its orders stay sendable";
  }
  if (counted) {
    EXPECT_EQ(count("Procesados WHERE coalesce(devuelto, 0) <> 0"), 0) << "nothing is booked before the count";
    countAtTheRegister(handed);
    expectBookedAsWithoutADeath(*running.live);
  }
}

INSTANTIATE_TEST_SUITE_P(
    OperationsBeforeAndAfterTheMoneyMoved, RunningCallRecoveryTest,
    testing::Combine(testing::ValuesIn(kRunningCalls), testing::Bool()),
    [](const testing::TestParamInfo<std::tuple<RunningCall, bool>>& info) {
      return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "_AfterTheMoneyMoved" : "_BeforeIt");
    });

namespace {

// Where the change a customer is owed rests until a send pays it out.
enum class Owing { GroupsLastOrderASale, GroupsLastOrderARefund, TheOrdersOwn, AManualChargesCarrier };

// How a group's change goes out: at once, or, the machine short of change at the group, by the
// send of the order that owes it, as that send goes.
enum class GroupChange { AtOnce, Enviar, AfterAClosing, KilledOnceItPaid, LinkLostPartWay, FailingFirst };

const char* groupChangeName(GroupChange way) {
  static const char* const names[] = {"AtOnce",          "Enviar",          "AfterAClosing",
                                      "KilledOnceItPaid", "LinkLostPartWay", "FailingFirst"};
  return names[static_cast<int>(way)];
}

void PrintTo(GroupChange way, std::ostream* out) { *out << groupChangeName(way); }

// The cash period and its closing against the machine's ledger, after calls that kept money
// without completing.
class CashPeriodTest : public MachineOperationTest {
 protected:
  /// A customer paid 50.00 and the link was lost before the change came; the person's word says
  /// so, and confirms the change owed. The queued order whose send pays it out.
  std::int32_t owe(Owing owing) {
    WordKeypads keypad{5000};
    const monitor::AmountPrompt paid = keypad.prompt();
    switch (owing) {
      case Owing::GroupsLastOrderASale: {
        const std::int32_t first = queueOrder(1200, "K1");
        const std::int32_t last = queueOrder(1200, "K2");
        return oweOnAGroup(first, last, last, "K2: 26.00", paid);
      }
      case Owing::GroupsLastOrderARefund: {
        const std::int32_t first = queueOrder(3000, "G1");
        return oweOnAGroup(first, queueOrder(-500, "G2"), first, "G1: 25.00", paid);
      }
      case Owing::TheOrdersOwn: {
        const std::int32_t order = queueOrder(1200, "K1");
        chargeCutOff(order, "Charge lost paidIn=5000");
        messages.expect("Cobro interrumpido", "exactamente el importe", 7);
        messages.expect("Cobro interrumpido", "Cambio que se le debe: 38.00", 6);
        EXPECT_TRUE(enviar(order, paid));
        return order;
      }
      case Owing::AManualChargesCarrier: {
        const std::int64_t incident = operationCutOff({"COBRO_MANUAL", 0, 1200, "VENTA"}, "Charge lost paidIn=5000");
        messages.expect("Operación interrumpida", "exactamente el importe", 7);
        messages.expect("Operación interrumpida", "Cambio que se le debe: 38.00", 6);
        messages.expect("Cambio debido al cliente", "COBRO_MANUAL/VENTA: 38.00");
        EXPECT_EQ(reenviarIncidencia(incident, [] {}, paid), ResendOutcome::WordBooked);
        return static_cast<std::int32_t>(highest("idQZ", "Cola"));
      }
    }
    return 0;
  }

  /// Yes to every question of the register's resend of `incident`: only its own rules refuse.
  /// What the register said first (its title, then its text), and how the resend ended.
  std::pair<std::string, ResendOutcome> resendSayingYes(std::int64_t incident) {
    const std::size_t shown = messages.shown().size();
    messages.answerOthersWith(6);
    const ResendOutcome outcome = reenviarIncidencia(incident, [] {}, WordKeypads{}.prompt());
    messages.answerOthersWith(1);
    if (messages.shown().size() == shown) return {"", outcome};
    const ScriptedMessagePrompt::Message& said = messages.shown()[shown];
    return {said.title + ": " + said.text, outcome};
  }

  /// How often the cashier was told that the customer is owed change, as `told` names it
  /// ("K1: 38.00").
  std::size_t timesToldOwed(const std::string& told) const {
    const std::vector<ScriptedMessagePrompt::Message>& shown = messages.shown();
    return static_cast<std::size_t>(
        std::count_if(shown.begin(), shown.end(), [&](const ScriptedMessagePrompt::Message& message) {
          return message.title == "Cambio debido al cliente" && message.text.find(told) != std::string::npos;
        }));
  }

  /// Anular on `order`, with a yes to whatever it asks: what the machine moved of the order is
  /// then owed back, or stays paid.
  bool cancelSayingYes(std::int32_t order) {
    messages.answerOthersWith(6);
    const bool cancelled = modTessivane::AnularCola(order, "Cliente se fue");
    messages.answerOthersWith(1);
    return cancelled;
  }

  /// Reenviar, answered yes, on every incident the register lists refuses: nothing goes back to
  /// the queue.
  void expectNoListedRowGoesBack() {
    const std::int64_t queued = count("Cola");
    for (const RegisterRecord& record : loadRegister(modQZ::ConexionBD(), RegisterKind::Incidencias).records) {
      EXPECT_EQ(resendSayingYes(record.id).second, ResendOutcome::Refused) << "row " << record.id;
    }
    EXPECT_EQ(count("Cola"), queued) << "nothing queued again";
  }

  /// The period closed; what its closing counts in charges and in refunds.
  std::string closedCharges() {
    cashBox->cargarMovimientos();
    cashBox->cerrar(CashBox::Closing::OptimalLevels);
    return readBack("SELECT cobros, abonos FROM Cierres WHERE idCierre = (SELECT max(idCierre) FROM Cierres)");
  }

  /// The state the order server tells a till that asks `request` ("S|T1").
  static std::string stateTold(const std::string& request) {
    JournalGroupedCharges groupedCharges;
    dades store{groupedCharges};
    store.Inicialitza();
    std::string estat;
    store.EstatComanda(readMissatge(request, 1).value(), estat);
    return estat;
  }

  /// A till's order as the order server takes it (`request`: "C|T1|2000|A17|3|TPV1"); its key.
  std::int32_t tillsOrder(const std::string& request) {
    JournalGroupedCharges groupedCharges;
    dades store{groupedCharges};
    store.Inicialitza();
    std::optional<DatabaseError> failure;
    EXPECT_EQ(store.insertOrder(readMissatge(request, 1).value(), failure), dades::Outcome::Added);
    return static_cast<std::int32_t>(highest("idQZ", "Cola"));
  }

  /// The change owed on a grouped charge of `first` and `last`, which rests on `owing`, its last
  /// sale; the word is given at Enviar on the other order, then closed with nothing left to move.
  std::int32_t oweOnAGroup(std::int32_t first, std::int32_t last, std::int32_t owing, const std::string& told,
                           const monitor::AmountPrompt& paid) {
    const std::int64_t owed = 5000 - orderAmount(first) - orderAmount(last);
    groupedChargeCutOff({first, last}, "Charge lost paidIn=5000");
    messages.expect("Cobro interrumpido", "exactamente el importe", 7);
    messages.expect("Cobro interrumpido", "Cambio que se le debe: " + GlobalVars::FormatoImporte(owed), 6);
    messages.expect("Cambio debido al cliente", told);
    const std::int32_t other = owing == first ? last : first;
    EXPECT_TRUE(enviar(other, paid));
    processor.EnviarCola(other);
    return owing;
  }

  /// The call journaled as `journaled`, the machine doing `line` in it, and the program dead
  /// before it learnt the outcome; then the next start, connected, the machine doing `atTheStart`
  /// first.
  void callCutOff(const monitor::JournalCall& journaled, const std::string& line, const std::string& atTheStart = "") {
    monitor::journalCall(journaled, modTessivane::machineHoldings());
    script(line);
    const auto amount = static_cast<std::int32_t>(journaled.amount);
    if (journaled.operation == "PAGO") {
      std::int32_t paidOut = 0;
      bool ok = false;
      machineObject().Pay(amount, paidOut, ok);
    } else if (journaled.operation == "DAR_CAMBIO") {
      giveChange(machineObject());
    } else {
      charge(machineObject(), amount);
    }
    machineObject().Connect("127.0.0.1");  // the next start connects, whatever became of the link
    if (!atTheStart.empty()) script(atTheStart);
    modTessivane::settleInterruptedCalls();
    modTessivane::settleCallsAtTheMachine();
  }

  /// Each cash period's cobros and abonos as the ledger's lines make them, for charges (a till's
  /// sale, a group, a manual charge) and the change owed on them paid out later: each charge's
  /// net in cobros, the change given back included, whatever holds it; a period ends with the
  /// cash box's handover.
  std::vector<PeriodTotals> ledgerPeriods() const {
    std::vector<PeriodTotals> periods(1);
    for (const std::string& line : programMachine->ledger()) {
      if (line.find(" CashBoxControl ") != std::string::npos) periods.emplace_back();
      if (line.find(" Charge ") == std::string::npos) continue;
      periods.back().cobros += ledgerField(line, "paidIn") - ledgerField(line, "paidOut");
    }
    return periods;
  }

  /// The order's charge cut off as callCutOff cuts it.
  void chargeCutOff(std::int32_t order, const std::string& line, const std::string& atTheStart = "") {
    callCutOff({"ENVIARQZ", order, orderAmount(order), ""}, line, atTheStart);
  }

  /// A grouped charge of the orders, for their sum, cut off as callCutOff cuts it.
  void groupedChargeCutOff(const std::vector<std::int32_t>& orders, const std::string& line) {
    std::int64_t sum = 0;
    std::string selection;
    for (const std::int32_t order : orders) {
      sum += orderAmount(order);
      selection += (selection.empty() ? "" : ",") + std::to_string(order);
    }
    callCutOff({monitor::kGroupedChargeOperation, 0, sum, selection}, line);
  }

  /// The cashier's operation cut off as callCutOff cuts it. The key of the incident that holds
  /// the figures.
  std::int64_t operationCutOff(const monitor::JournalCall& journaled, const std::string& line) {
    callCutOff(journaled, line);
    Statement incident = modQZ::ConexionBD().prepare("SELECT idQZ, error FROM Procesados WHERE estado = 'ERROR'");
    EXPECT_TRUE(incident.step());
    EXPECT_NE(incident.text(1).find("Saldo antes"), std::string::npos) << "the incident holds the figures";
    return incident.integer(0);
  }

  /// A user with the payout right says at the incidents register that the machine moved `moved`.
  void giveWordAtTheRegister(std::int64_t incident, std::int64_t moved) {
    messages.expect("Operación interrumpida", "¿Movió la máquina exactamente el importe", 7);
    WordKeypads keypads{moved, 0};
    const monitor::AmountPrompt typed = keypads.prompt();
    EXPECT_EQ(reenviarIncidencia(incident, [] {}, typed), ResendOutcome::WordBooked);
    EXPECT_EQ(count("MachineJournal WHERE recovery = 'confirmed'"), 1);
  }

  /// K1 of `amount`, which the machine took whole; the program dead before it learnt it, and a
  /// 10.00 note put into the change by hand meanwhile; then the next start. K1's key.
  std::int32_t chargeTakenAndANoteInByHand(std::int64_t amount) {
    const std::int32_t order = queueOrder(amount, "K1");
    monitor::journalCall({"ENVIARQZ", order, amount, ""}, modTessivane::machineHoldings());
    script("Charge lost paidIn=" + std::to_string(amount));
    charge(machineObject(), static_cast<std::int32_t>(amount));
    moveByHandWhileDown(1000, 1);
    modTessivane::settleInterruptedCalls();
    modTessivane::settleCallsAtTheMachine();
    return order;
  }

  std::int64_t orderAmount(std::int32_t order) {
    Statement amount = modQZ::ConexionBD().prepare("SELECT importe FROM Cola WHERE idQZ = ?1");
    amount.bind(1, order);
    return amount.step() ? amount.integer(0) : 0;
  }

  /// The closing and the cash-box control are refused, naming what waits and what to do; the
  /// machine is not called.
  void expectClosingRefused(const std::string& what, const std::string& todo) {
    const std::size_t lines = programMachine->ledger().size();
    for (const auto& close : {std::function<void()>([this] { cashBox->cerrar(CashBox::Closing::OptimalLevels); }),
                              std::function<void()>([this] { cashBox->controlCaja(); })}) {
      const std::size_t shown = messages.shown().size();
      close();
      ASSERT_GT(messages.shown().size(), shown);
      const ScriptedMessagePrompt::Message& told = messages.shown()[shown];
      EXPECT_EQ(told.title, "Cierre no realizado");
      EXPECT_NE(told.text.find(what), std::string::npos) << told.text;
      EXPECT_NE(told.text.find(todo), std::string::npos) << told.text;
    }
    const std::string log = dayLog();
    const std::size_t logged = log.rfind("CIERRE_NO_REALIZADO: ");
    ASSERT_NE(logged, std::string::npos) << "the day log tells why no closing was made";
    EXPECT_NE(log.find(what, logged), std::string::npos) << log.substr(logged);
    EXPECT_EQ(programMachine->ledger().size(), lines) << "the machine handed nothing over";
    EXPECT_EQ(count("Cierres"), 0);
  }

  /// The change `order` owes paid out by its send, the cashier saying yes to each box that names
  /// what it pays, as `way` goes.
  void payChangeOwed(std::int32_t order, GroupChange way) {
    const std::string paysOut = "la máquina pagará al cliente: " + changeOwed(order);
    switch (way) {
      case GroupChange::AtOnce:
        break;
      case GroupChange::KilledOnceItPaid:
        callCutOff({"ENVIARQZ", order, -owedAmount(order), ""}, "Charge ok");
        break;
      case GroupChange::AfterAClosing:
        cashBox->cargarMovimientos();  // as the cash-box window opens
        cashBox->cerrar(CashBox::Closing::OptimalLevels);
        [[fallthrough]];
      case GroupChange::Enviar:
        messages.expect("Pago del cambio debido", paysOut, 1);
        processor.EnviarCola(order);
        break;
      case GroupChange::LinkLostPartWay:
        script("Charge lost paidOut=2000");
        messages.expect("Pago del cambio debido", paysOut, 1);
        processor.EnviarCola(order);  // sent again once connected: Aceptar on the box of what is left
        break;
      case GroupChange::FailingFirst:
        script("Charge error code=4 paidOut=2000 text=Sin cambio");
        messages.expect("Pago del cambio debido", paysOut, 1);
        processor.EnviarCola(order);
        messages.expect("Pago del cambio debido", "la máquina pagará al cliente: " + changeOwed(order), 1);
        processor.EnviarCola(order);  // the rest
        break;
    }
  }

  /// Every closing made so far counts the group of T1 of `first` and T2 of `last`, one of them the
  /// refund the queued order `refund` was, as the machine giving the group's change at once counts
  /// it: the sales' net in charges and nothing in refunds, the history telling no refund; no row
  /// of the refund is larger than it; and the auditor, given the tills' amounts, finds every cent
  /// booked once.
  void expectCountedAsWhenTheChangeCameBackAtOnce(std::int32_t refund, std::int64_t first, std::int64_t last) {
    EXPECT_EQ(readBack("SELECT sum(cobros), sum(abonos) FROM Cierres"), "(" + std::to_string(first + last) + ", 0)\n")
        << "as the machine giving the change at once books it";
    EXPECT_THAT(historyConceptsOfTheClosings(), testing::Each(testing::Not(testing::StartsWith("Abono"))));
    const std::string refunded = std::to_string(-std::min(first, last));
    EXPECT_EQ(readBack("SELECT importeVenta, cobrado, devuelto FROM Procesados WHERE idcola = " + std::to_string(refund) +
                       " AND (abs(importeVenta) > " + refunded + " OR devuelto > " + refunded + ")"),
              "")
        << "a refund's row is never larger than the refund";
    EXPECT_EQ(programMachine->reconciliation(databaseFile(), {{"T1", first}, {"T2", last}}), "");
  }

  /// What `order` owes its customer; 0 when it is not queued.
  std::int64_t owedAmount(std::int32_t order) {
    Statement owing = modQZ::ConexionBD().prepare("SELECT coalesce(creditoError, 0) - importe FROM Cola WHERE idQZ = ?1");
    owing.bind(1, order);
    return owing.step() ? owing.integer(0) : 0;
  }

  /// The history's concepts of every closing's rows, with their amounts.
  std::vector<std::string> historyConceptsOfTheClosings() {
    std::vector<std::string> concepts;
    for (std::int64_t closing = 1; closing <= count("Cierres"); ++closing) {
      for (const PeriodMovement& row : loadPeriodMovements(modQZ::ConexionBD(), closingMovements(closing)).movements) {
        concepts.push_back(row.concepto + " " + GlobalVars::FormatoImporte(row.importeVenta));
      }
    }
    return concepts;
  }

  /// What `order` owes its customer, as a person reads it; what its Enviar pays out.
  std::string changeOwed(std::int32_t order) {
    Statement owing = modQZ::ConexionBD().prepare("SELECT coalesce(creditoError, 0) - importe FROM Cola WHERE idQZ = ?1");
    owing.bind(1, order);
    return owing.step() ? GlobalVars::FormatoImporte(owing.integer(0)) : "(not queued)";
  }

  /// The queued order as the queue and the registers name it.
  std::string ticket(std::int32_t order) {
    Statement ticket = modQZ::ConexionBD().prepare(
        "SELECT id1 || coalesce(nullif('/' || id2, '/'), '') FROM Cola WHERE idQZ = ?1");
    ticket.bind(1, order);
    return ticket.step() ? ticket.text(0) : "(not queued)";
  }

  /// What the lists say of it: what is owed to the customer, and the order whose Enviar pays it
  /// out.
  std::string changeOwedNote(std::int32_t order) {
    return "Cambio debido al cliente: " + changeOwed(order) + ", se paga con Enviar en " + ticket(order);
  }

  /// The order's row of the queue as the main window's grid shows it.
  QueueRows::Row queuedRow(std::int32_t order) {
    QueueRows queue;
    queue.load(modQZ::ConexionBD(), false);
    for (int row = 0; row < queue.size(); ++row) {
      if (queue[row].cells[queueGrid::kIdColumn] == std::to_string(order)) return queue[row];
    }
    ADD_FAILURE() << "order " << order << " is not in the grid";
    return {};
  }

  /// The texts (`text`) of the rows whose key (`key`) is one of `keys`: of the incidents that tell
  /// of change owed, the cash box's concepts or the incidents register's errors.
  template <typename Row, typename Key, typename Text>
  static std::vector<std::string> textsOf(const std::vector<Row>& rows, const std::vector<std::int64_t>& keys,
                                          Key key, Text text) {
    std::vector<std::string> found;
    for (const Row& row : rows) {
      if (std::find(keys.begin(), keys.end(), row.*key) != keys.end()) found.push_back(row.*text);
    }
    return found;
  }

  /// The change `order` owes its customer is listed by the incidents register (`listed`
  /// incidents tell of it) whatever closing comes, and nothing but the order's send takes it
  /// off: not an Anular, not a discard. Until then the queue, the register and the cash box say
  /// what is owed and which order's Enviar pays it out. The send pays it out once, the machine
  /// keeps what the sale was, `charged`, and the closing of the payout's period counts it as the
  /// ledger does.
  void expectChangeOwedListedUntilPaid(std::int32_t order, std::size_t listed, std::int64_t charged) {
    ASSERT_TRUE(modTessivane::owesChange(order));
    const std::string note = changeOwedNote(order);
    const auto saysIt = testing::Each(testing::HasSubstr(note));
    const QueueRows::Row queued = queuedRow(order);
    EXPECT_EQ(queued.cells[queueGrid::kAmountColumn], "Enviar paga el cambio debido: " + changeOwed(order));
    EXPECT_EQ(queued.cells[queueGrid::kSendColumn], "-") << "Enviar shows the payout's picture";

    messages.expect("Anulación rechazada", "solo su Enviar paga ese cambio");
    EXPECT_FALSE(modTessivane::AnularCola(order, "Cliente se fue"));
    cashBox->cargarMovimientos();  // as the cash-box window opens
    const std::vector<std::int64_t> owing = modTessivane::incidentsOfChangeOwed();
    const std::vector<std::string> shownInTheCashBox =
        textsOf(cashBox->period().movements, owing, &PeriodMovement::idQZ, &PeriodMovement::concepto);
    EXPECT_EQ(shownInTheCashBox.size(), listed);
    EXPECT_THAT(shownInTheCashBox, saysIt);
    cashBox->cerrar(CashBox::Closing::OptimalLevels);
    EXPECT_EQ(count("Cierres"), 1) << "the closing goes ahead";
    Statement closing = modQZ::ConexionBD().prepare("SELECT max(idCierre) FROM Cierres");
    ASSERT_TRUE(closing.step());
    const std::vector<PeriodMovement> closed =
        loadPeriodMovements(modQZ::ConexionBD(), closingMovements(closing.integer(0))).movements;
    closing.reset();
    EXPECT_THAT(textsOf(closed, owing, &PeriodMovement::idQZ, &PeriodMovement::concepto), saysIt)
        << "the closing history says it too";
    const std::vector<RegisterRecord> incidents = loadRegister(modQZ::ConexionBD(), RegisterKind::Incidencias).records;
    EXPECT_THAT(textsOf(incidents, owing, &RegisterRecord::id, &RegisterRecord::error),
                testing::AllOf(testing::SizeIs(listed), testing::Each(testing::StartsWith(note))));
    const auto listedIds = [] {
      std::vector<std::int64_t> ids;
      for (const RegisterRecord& record : loadRegister(modQZ::ConexionBD(), RegisterKind::Incidencias).records) {
        ids.push_back(record.id);
      }
      return ids;
    };
    const std::vector<std::int64_t> telling = listedIds();
    EXPECT_EQ(telling.size(), listed) << "the register lists the change owed after the closing";
    EXPECT_EQ(telling, modTessivane::incidentsOfChangeOwed());
    for (const std::int64_t incident : telling) {
      messages.expect("Cambio debido al cliente", "Se paga con Enviar");
      EXPECT_FALSE(descartarIncidencia(incident, [] { ADD_FAILURE() << "the row is marked"; }));
    }

    processor.EnviarCola(order);
    EXPECT_FALSE(modTessivane::owesChange(order));
    EXPECT_EQ(count("Cola WHERE idQZ = " + std::to_string(order)), 0);
    EXPECT_TRUE(listedIds().empty());
    cashBox->cargarMovimientos();
    const std::vector<PeriodMovement>& after = cashBox->period().movements;
    EXPECT_TRUE(std::none_of(after.begin(), after.end(),
                             [&](const PeriodMovement& row) { return row.concepto.find(note) != std::string::npos; }))
        << "paid, nothing says it is owed";
    EXPECT_EQ(chargesNet(), charged) << "the change is paid out once";
    cashBox->cerrar(CashBox::Closing::OptimalLevels);
    EXPECT_EQ(count("Cierres"), 2) << "the payout's period is closed";
    EXPECT_EQ(programMachine->reconciliation(databaseFile()), "");
  }

  /// Once the change the incidents `telling` told of is paid by the order named `paidBy`, that
  /// order gone from the queue: every place that said it was owed says it was paid (the
  /// incidents register, the cash box, the history of every closing, one made here included), or
  /// no longer lists it; and Reenviar on each incident that told of it refuses, saying it was
  /// paid and pointing at no order.
  void expectEveryPlaceSaysTheChangeWasPaid(const std::vector<std::int64_t>& telling, const std::string& paidBy) {
    ASSERT_FALSE(telling.empty());
    ASSERT_EQ(count("Cola"), 0);
    const auto saysItIsPaid = testing::Each(testing::HasSubstr("Cambio debido al cliente: pagado en " + paidBy));
    const auto saysNothingIsOwed = testing::Each(testing::Not(testing::HasSubstr("se paga con Enviar")));
    const std::vector<RegisterRecord> listed = loadRegister(modQZ::ConexionBD(), RegisterKind::Incidencias).records;
    EXPECT_THAT(textsOf(listed, telling, &RegisterRecord::id, &RegisterRecord::error), saysItIsPaid);
    std::vector<std::string> errors;
    for (const RegisterRecord& record : listed) errors.push_back(record.error);
    EXPECT_THAT(errors, saysNothingIsOwed) << "the incidents register";
    for (const RegisterRecord& record : listed) {
      if (std::find(telling.begin(), telling.end(), record.id) == telling.end()) continue;
      const auto [said, outcome] = resendSayingYes(record.id);
      EXPECT_EQ(outcome, ResendOutcome::Refused) << said;
      EXPECT_THAT(said, testing::HasSubstr("Cambio debido al cliente: pagado en " + paidBy));
      EXPECT_THAT(said, testing::Not(testing::AnyOf(testing::HasSubstr("se paga con Enviar"),
                                                    testing::HasSubstr("paga su pedido"),
                                                    testing::HasSubstr("Se le debe"))));
    }
    EXPECT_EQ(count("Cola"), 0) << "nothing queued again";

    const auto expectTheMovementsSayItIsPaid = [&](const std::vector<PeriodMovement>& movements,
                                                   const std::string& where) {
      EXPECT_THAT(textsOf(movements, telling, &PeriodMovement::idQZ, &PeriodMovement::concepto), saysItIsPaid)
          << where;
      std::vector<std::string> concepts;
      for (const PeriodMovement& movement : movements) concepts.push_back(movement.concepto);
      EXPECT_THAT(concepts, saysNothingIsOwed) << where;
    };
    cashBox->cargarMovimientos();  // as the cash-box window opens
    expectTheMovementsSayItIsPaid(cashBox->period().movements, "the cash box");
    cashBox->cerrar(CashBox::Closing::OptimalLevels);
    Statement closings = modQZ::ConexionBD().prepare("SELECT idCierre FROM Cierres ORDER BY idCierre");
    while (closings.step()) {
      const std::int64_t closing = closings.integer(0);
      expectTheMovementsSayItIsPaid(loadPeriodMovements(modQZ::ConexionBD(), closingMovements(closing)).movements,
                                    "the history of closing " + std::to_string(closing));
    }
  }

  /// The open period, then its closing and the history's view of it, count what the machine
  /// moved: `charged` in charges, and the ledger's net in the balance.
  void expectThePeriodCountsWhatTheMachineMoved(std::int64_t charged) {
    cashBox->cargarMovimientos();
    EXPECT_EQ(cashBox->period().saldoFinal, ledgerNet()) << "the open period's SALDO FINAL";
    EXPECT_EQ(cashBox->period().totals.cobros, charged);

    cashBox->cerrar(CashBox::Closing::OptimalLevels);
    EXPECT_EQ(readBack("SELECT cobros FROM Cierres"), "(" + std::to_string(charged) + ",)\n");
    Statement closing = modQZ::ConexionBD().prepare("SELECT max(idCierre) FROM Cierres");
    ASSERT_TRUE(closing.step());
    EXPECT_EQ(loadPeriodMovements(modQZ::ConexionBD(), closingMovements(closing.integer(0))).saldoFinal, ledgerNet())
        << "the closed period's running balance";
    EXPECT_EQ(programMachine->reconciliation(databaseFile()), "");
  }
};

}  // namespace

TEST_F(CashPeriodTest, MoneyACancelledChargeKeptCountsInThePeriodAndItsClosing) {
  const std::int32_t order = queueOrder(1250, "K1");
  script("Charge cancel paidIn=500 paidOut=200");
  processor.EnviarCola(order);
  processor.EnviarCola(order);  // the rest, after the question about the money kept

  EXPECT_EQ(programMachine->ledgerOperations(), (std::vector<std::string>{"Charge", "Charge"}));
  EXPECT_EQ(ledgerNet(), 1250) << "the order's amount, no more";
  expectThePeriodCountsWhatTheMachineMoved(1250);
}

namespace {

// What the cashier does with the incidents register's list once an incident holds money.
enum class ListAction { Discard, ArchiveAll };

class ListedIncidentTest : public CashPeriodTest, public testing::WithParamInterface<ListAction> {
 protected:
  void clearFromTheList(std::int64_t incident) {
    if (GetParam() == ListAction::Discard) {
      messages.expect("", "descartar esta incidencia", 6);
      EXPECT_TRUE(descartarIncidencia(incident, [] {}));
    } else {
      messages.expect("Descartar incidencias", "archivar", 6);
      EXPECT_TRUE(archivarIncidencias());
    }
    EXPECT_EQ(count("Procesados WHERE idQZ = " + std::to_string(incident) + " AND idCierre = -1"), 1)
        << "the register no longer lists it";
  }

  std::int64_t incidentHolding(std::int64_t cobrado) {
    Statement incident =
        modQZ::ConexionBD().prepare("SELECT idQZ FROM Procesados WHERE estado <> 'OK' AND cobrado = ?1");
    incident.bind(1, cobrado);
    EXPECT_TRUE(incident.step());
    return incident.integer(0);
  }
};

}  // namespace

TEST_P(ListedIncidentTest, MoneyOfAnIncidentTakenOffTheListStaysInItsPeriodAndItsClosing) {
  const std::int32_t order = queueOrder(1500, "K1");
  script("Charge error code=12 paidIn=1000 text=Atasco de billetes");
  processor.EnviarCola(order);
  clearFromTheList(incidentHolding(1000));
  processor.EnviarCola(order);  // the rest

  EXPECT_EQ(ledgerNet(), 1500);
  expectThePeriodCountsWhatTheMachineMoved(1500);
}

TEST_P(ListedIncidentTest, AUsersWordTakenOffTheListStaysInItsPeriodAndItsClosing) {
  const std::int32_t order = queueOrder(1500, "K1");
  chargeCutOff(order, "Charge error code=12 paidIn=1000");
  const std::optional<monitor::JournalEntry> call = monitor::callAwaitingWord(order);
  ASSERT_TRUE(call);
  monitor::bookCustomerWord(*call, wordOf(1000));
  clearFromTheList(incidentHolding(1000));
  processor.EnviarCola(order);  // the rest

  EXPECT_EQ(ledgerNet(), 1500);
  expectThePeriodCountsWhatTheMachineMoved(1500);
}

// The register is the only place where the word on such an incident is given: taken off the
// list, its money would never be booked and no closing could be made again.
TEST_P(ListedIncidentTest, AnIncidentThatWaitsForAWordAtTheRegisterStaysOnTheList) {
  const std::int64_t incident = operationCutOff({"COBRO_MANUAL", 0, -5000, "Devolución"},
                                                "Charge error code=4 paidOut=2000");
  if (GetParam() == ListAction::Discard) {
    const std::size_t shown = messages.shown().size();
    EXPECT_FALSE(descartarIncidencia(incident, [] { ADD_FAILURE() << "the row is marked"; }));
    ASSERT_GT(messages.shown().size(), shown);
    EXPECT_NE(messages.shown()[shown].text.find("Reenviar"), std::string::npos) << messages.shown()[shown].text;
  } else {
    messages.expect("Descartar incidencias", "archivar", 6);
    archivarIncidencias();
  }
  EXPECT_EQ(count("Procesados WHERE idQZ = " + std::to_string(incident) + " AND idCierre = 0"), 1)
      << "the register still lists it";

  giveWordAtTheRegister(incident, 2000);
  expectThePeriodCountsWhatTheMachineMoved(0);
}

INSTANTIATE_TEST_SUITE_P(DiscardAndArchive, ListedIncidentTest,
                         testing::Values(ListAction::Discard, ListAction::ArchiveAll),
                         [](const testing::TestParamInfo<ListAction>& info) {
                           return info.param == ListAction::Discard ? "Discarded" : "Archived";
                         });

// Neither a closing nor a cash-box control closes a period over money the machine moved that is
// not booked yet: the cashier is told what waits and what to do.
TEST_F(CashPeriodTest, APeriodIsNotClosedWhileAnOrderWaitsForAWordOnWhatTheCustomerPaid) {
  const std::int32_t order = queueOrder(1500, "K1");
  chargeCutOff(order, "Charge error code=12 paidIn=1000");
  expectClosingRefused("K1", "Enviar");

  monitor::bookCustomerWord(monitor::callAwaitingWord(order).value(), wordOf(1000));
  processor.EnviarCola(order);  // the rest
  expectThePeriodCountsWhatTheMachineMoved(1500);
}

TEST_F(CashPeriodTest, APeriodIsNotClosedWhileACallTheProgramDiedInCannotBeReadYet) {
  const std::int32_t order = queueOrder(1500, "K1");
  chargeCutOff(order, "Charge ok", "GetLevels error code=5");
  ASSERT_EQ(unsettledCalls(), 1);
  expectClosingRefused("K1", "conexión");

  modTessivane::settleCallsAtTheMachine();  // the machine is read again
  expectThePeriodCountsWhatTheMachineMoved(1500);
}

// A database of an earlier version may hold a closing made while an order waited for a word:
// the word, once given, books money of that closed period, shown apart in the next closing.
TEST_F(CashPeriodTest, AWordOnMoneyOfAClosedPeriodIsShownApartInTheNextClosing) {
  const std::int32_t order = queueOrder(1500, "K1");
  chargeCutOff(order, "Charge error code=12 paidIn=1000");
  modQZ::ConexionBD().execute("UPDATE MachineJournal SET fecha = '2000-01-31 14:00:00'");
  modQZ::ConexionBD().execute("INSERT INTO Cierres (fecha, saldoInicial, cobros) VALUES ('2000-01-31 20:00:00', 0, 0)");
  modQZ::ConexionBD().execute("UPDATE Procesados SET idCierre = 1, periodo = 1");

  monitor::bookCustomerWord(monitor::callAwaitingWord(order).value(), wordOf(1000));
  processor.EnviarCola(order);  // the rest, in the open period
  cashBox->cargarMovimientos();
  std::vector<std::string> concepts;
  for (const PeriodMovement& movement : cashBox->period().movements) concepts.push_back(movement.concepto);
  EXPECT_EQ(concepts, (std::vector<std::string>{"Cobro Venta [ERROR] [tardío del cierre 1]", "Cobro Venta"}));
  EXPECT_EQ(cashBox->period().totals.tardios, 1000);
  EXPECT_EQ(cashBox->period().totals.cobros, 1500);

  cashBox->cerrar(CashBox::Closing::OptimalLevels);
  EXPECT_EQ(readBack("SELECT cobros, tardios FROM Cierres WHERE idCierre = 2"), "(1500, 1000)\n");
}

namespace {

// A cashier's own operation cut off by a death after the machine moved part of its amount.
struct CutOffOperation {
  const char* name;
  monitor::JournalCall journaled;
  const char* line;  // what the machine did
  std::int64_t moved;  // what went in or out of it, as the user will say
  std::int64_t charged;  // what the period counts as charges
};

void PrintTo(const CutOffOperation& operation, std::ostream* out) { *out << operation.name; }

const CutOffOperation kCutOffOperations[] = {
    {"ManualPayout", {"COBRO_MANUAL", 0, -5000, "Devolución"}, "Charge error code=4 paidOut=2000", 2000, 0},
    {"ManualCharge", {"COBRO_MANUAL", 0, 1500, "VENTA"}, "Charge error code=12 paidIn=1000", 1000, 1000},
    {"Payment", {"PAGO", 0, 5000, "Proveedor"}, "Pay error code=4 paidOut=2000", 2000, 0},
};

class CutOffOperationTest : public CashPeriodTest, public testing::WithParamInterface<CutOffOperation> {};

}  // namespace

// The cashier's own operation gets the road an order has: the incident holds the figures, a
// user with the payout right says what moved, and only that is booked, in its period.
TEST_P(CutOffOperationTest, AnOperationWhoseMoveTheRestartCannotExplainIsBookedOnAUsersWord) {
  const CutOffOperation& operation = GetParam();
  const std::int64_t incident = operationCutOff(operation.journaled, operation.line);
  expectClosingRefused(operation.journaled.reference, "Reenviar");
  for (const RegisterRecord& listed : loadRegister(modQZ::ConexionBD(), RegisterKind::Incidencias).records) {
    if (listed.id == incident) {
      EXPECT_TRUE(listed.resendable) << "its resend arrow takes the word";
    }
  }

  giveWordAtTheRegister(incident, operation.moved);
  expectThePeriodCountsWhatTheMachineMoved(operation.charged);
}

INSTANTIATE_TEST_SUITE_P(CashierOperations, CutOffOperationTest, testing::ValuesIn(kCutOffOperations),
                         [](const testing::TestParamInfo<CutOffOperation>& info) { return info.param.name; });


TEST_F(CashPeriodTest, APartialRefundPaysOutHalfAndTheNextSendTheRest) {
  const std::int32_t order = queueOrder(-400, "K1");
  script("Charge partial");
  const std::int64_t before = machineHolds();
  processor.EnviarCola(order);
  processor.EnviarCola(order);  // the rest, after the question about the money already paid out

  EXPECT_EQ(programMachine->ledger(),
            (std::vector<std::string>{"1 Charge amount=-400 paidIn=0 paidOut=200 ok=0 code=27",
                                      "2 Charge amount=-200 paidIn=0 paidOut=200 ok=1 code=0"}));
  EXPECT_EQ(machineHolds() - before, -400) << "the order's amount left the machine, no more";
  EXPECT_EQ(count("Cola"), 0);
  expectThePeriodCountsWhatTheMachineMoved(0);
  EXPECT_EQ(readBack("SELECT abonos FROM Cierres"), "(400,)\n");
}

TEST_F(CashPeriodTest, AFailedManualChargeResentFromTheRegisterChargesOnlyTheRestAndCountsInThePeriod) {
  script("Charge error code=12 paidIn=500 text=Atasco de billetes");
  operations->CobroManual(1000, false, "VENTA");
  Statement incident = modQZ::ConexionBD().prepare("SELECT idQZ FROM Procesados WHERE estado = 'ERROR'");
  ASSERT_TRUE(incident.step());
  messages.expect("", "¿Desea reenviar", 6);
  EXPECT_EQ(reenviarIncidencia(incident.integer(0), [] {}, {}), ResendOutcome::Resent);
  incident.reset();
  processor.EnviarCola(0);  // the resent order, the only one queued

  EXPECT_EQ(count("Cola"), 0);
  EXPECT_EQ(ledgerNet(), 1000) << "the manual charge's amount, no more";
  expectThePeriodCountsWhatTheMachineMoved(1000);
}

namespace {

std::vector<OperationCase> cashBoxOperations() {
  std::vector<OperationCase> cases;
  for (const OperationCase& operation : kOperations) {
    const std::string call = operation.call;
    if (call == "CashBoxControl" || call == "EmptyCashBox") cases.push_back(operation);
  }
  return cases;
}

// A cash box's call that returned while the database refused its recording: nothing booked it.
class ReturnedCashBoxCallTest : public MachineOperationTest,
                                public testing::WithParamInterface<std::tuple<OperationCase, const char*>> {
 protected:
  void SetUp() override {
    const auto& [operation, outcome] = GetParam();
    line = std::string(outcome) == "ok" ? std::string(operation.call) + " ok" : operation.scripted(outcome);
    script(line);
    refuseRecordings();
    run(operation.operation);
    ASSERT_EQ(unsettledCalls(), 1) << "the call returned, and nothing booked it";
    modQZ::ConexionBD().execute("DROP TRIGGER refused");
  }

  void expectBookedAsItsOperationBooksIt() {
    EXPECT_EQ(unsettledCalls(), 0);
    expectBookedAsWithoutADeath(std::get<0>(GetParam()).operation, line);
  }

  std::string line;  // what the machine did in the call
};

}  // namespace

TEST_P(ReturnedCashBoxCallTest, ACallTheRunCouldNotBookIsBookedAtTheNextStartAsItsOperationBooksIt) {
  modTessivane::settleInterruptedCalls();  // the next start, then its connection to the machine
  modTessivane::settleCallsAtTheMachine();
  expectBookedAsItsOperationBooksIt();
}

TEST_P(ReturnedCashBoxCallTest, ACallTheRunCouldNotBookIsBookedByALaterPassAsItsOperationBooksIt) {
  processor.ProcesarCola();  // the run's next pass
  expectBookedAsItsOperationBooksIt();
}

INSTANTIATE_TEST_SUITE_P(
    CashBoxOperationsAndOutcomes, ReturnedCashBoxCallTest,
    testing::Combine(testing::ValuesIn(cashBoxOperations()), testing::Values("ok", "error code=12")),
    [](const testing::TestParamInfo<std::tuple<OperationCase, const char*>>& info) {
      std::string outcome = std::get<1>(info.param);
      return std::string(std::get<0>(info.param).name) + "_" + outcome.substr(0, outcome.find(' '));
    });

namespace {

// Money moved by hand while the program was down after it died in one of the cash box's calls.
struct HandMove {
  const char* name;
  std::int64_t value;
  std::int64_t pieces;
  bool cashBox = false;
};

void PrintTo(const HandMove& move, std::ostream* out) { *out << move.name; }

class HandMoveAfterACashBoxCallTest
    : public MachineOperationTest,
      public testing::WithParamInterface<std::tuple<RunningCall, HandMove>> {
 protected:
  std::int64_t machineTotal() { return modTessivane::machineHoldings().value().total(); }
};

// Each of the cash box's calls with a refill, a take-out, coins put back into the change (as if
// the closing had kept them) and a note put into the cash box (as if a drawer had kept it).
std::vector<std::tuple<RunningCall, HandMove>> cashBoxCallsAndHandMoves() {
  const HandMove moves[] = {{"NoteIntoTheChange", 5000, 1},
                            {"CoinsOutOfTheChange", 200, -5},
                            {"CoinsBackIntoTheChange", 100, 10},
                            {"NoteIntoTheCashBox", 5000, 1, true}};
  std::vector<std::tuple<RunningCall, HandMove>> cases;
  for (const RunningCall& call : kRunningCalls) {
    if (!call.live) continue;
    for (const HandMove& move : moves) cases.emplace_back(call, move);
  }
  return cases;
}

}  // namespace

// A closing, control or emptying cut off while it ran books what a person counts it handed
// over, whatever was moved by hand since: nothing before the count, the truth whatever the
// holdings say, and the rest of the difference shown as every other move by hand is, by an
// incident with the figures that stays on the incidents register.
TEST_P(HandMoveAfterACashBoxCallTest, APersonsCountBooksTheHandoverWhateverWasMovedByHand) {
  const auto& [running, handMove] = GetParam();
  const auto queue = [this](std::int64_t amount, const char* id1) { return queueOrder(amount, id1); };
  const std::int64_t before = machineTotal();
  monitor::journalCall(running.journaled(queue), modTessivane::machineHoldings());
  const monitor::Word handed = running.call(machineObject());
  moveByHandWhileDown(handMove.value, handMove.pieces, handMove.cashBox);

  modTessivane::settleInterruptedCalls();
  EXPECT_EQ(modTessivane::settleCallsAtTheMachine(), machineTotal())
      << "the count and what it leaves unexplained, listed, tell every move since the call: the connection's "
         "check has nothing of it to tell";
  EXPECT_EQ(count("Procesados WHERE coalesce(devuelto, 0) <> 0"), 0) << "nothing is booked as handed over";
  EXPECT_EQ(count("Cierres"), 0);
  EXPECT_EQ(programMachine->reconciliation(databaseFile()), "");

  countAtTheRegister(handed);
  EXPECT_EQ(machineTotal(), before - handed.moved + handMove.value * handMove.pieces);
  EXPECT_EQ(count("Procesados WHERE " + kHandMoveIncident + " AND error LIKE '%: " +
                  GlobalVars::FormatoImporte(handMove.value * handMove.pieces) + " movido a mano' AND idCierre = 0"),
            1)
      << "an incident holds the figures and the amount moved, listed whatever closing the call made";
  EXPECT_EQ(programMachine->reconciliation(databaseFile()), "");
  expectBookedAsWithoutADeath(*running.live);
}

INSTANTIATE_TEST_SUITE_P(
    CashBoxCallsAndHandMoves, HandMoveAfterACashBoxCallTest,
    testing::ValuesIn(cashBoxCallsAndHandMoves()),
    [](const testing::TestParamInfo<std::tuple<RunningCall, HandMove>>& info) {
      return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    });

// A closing whose settlement waits for the machine (its reading failed at the restart) is
// settled before the machine is given another call that moves money, and closes what the
// machine moved before it, whenever it is booked.
TEST_F(CashPeriodTest, AClosingSettledLateComesFirstAndClosesOnlyWhatCameBeforeIt) {
  processor.EnviarCola(queueOrder(10000, "K0"));
  const std::int64_t closingCall =
      monitor::journalCall(journaled("ARQUEOCAJA", 0, "CIERRE_INICIALES"), modTessivane::machineHoldings());
  // The machine hands over; the program dies before it answers.
  const monitor::Word handed = controlCashBox(machineObject(), 7);
  queueOrder(700, "K1");
  GlobalVars::configuracio().qzModo = "AUTO";
  script("GetLevels error code=5");
  modTessivane::settleInterruptedCalls();  // the restart, and its connection, whose reading fails
  modTessivane::settleCallsAtTheMachine();
  processor.ProcesarCola();
  EXPECT_EQ(programMachine->ledgerOperations().back(), "CashBoxControl") << "nothing is charged meanwhile";
  EXPECT_EQ(count("Cola"), 1);

  modTessivane::settleCallsAtTheMachine();  // the next try reads the machine
  processor.ProcesarCola();
  EXPECT_EQ(count("Cola"), 0) << "then the order is charged";
  countAtTheRegister(handed);  // the closing's handover, counted
  EXPECT_EQ(readBack("SELECT cobros, ultimaLlamada FROM Cierres"), "(10000, " + std::to_string(closingCall) + ")\n");
  EXPECT_EQ(readBack("SELECT cobrado, periodo FROM Procesados WHERE id1 = 'K1'"), "(700, 0)\n");
  EXPECT_EQ(programMachine->reconciliation(databaseFile()), "");
}

TEST_F(CashPeriodTest, NoOperationOfTheCashierReachesTheMachineWhileAnEarlierCallWaitsForIt) {
  monitor::journalCall(journaled("PAGO", 1500, "Proveedor"), modTessivane::machineHoldings());
  script("GetLevels error code=5");
  modTessivane::settleInterruptedCalls();
  modTessivane::settleCallsAtTheMachine();
  const std::size_t lines = programMachine->ledger().size();
  for (const auto& operation : {std::function<void()>([this] { operations->Pago(500, "Proveedor"); }),
                                std::function<void()>([this] { operations->CobroManual(500, false, "VENTA"); }),
                                std::function<void()>([this] { cashBox->vaciar(CashBox::Drawer::Notes); })}) {
    messages.expect("Operación anterior sin resolver", "no se mueve dinero");
    operation();
  }
  EXPECT_EQ(programMachine->ledger().size(), lines) << "the machine was not called";
  modTessivane::settleCallsAtTheMachine();
  EXPECT_EQ(unsettledCalls(), 0);
  operations->Pago(500, "Proveedor");
  EXPECT_EQ(programMachine->ledgerOperations().back(), "Pay") << "once it is settled, the machine takes calls again";
}

// A customer who paid more than the amount, the link lost before the change came: the person
// says what was paid, the change owed is the order's credit, and its next send pays it out.
TEST_F(CashPeriodTest, ACustomerWhoPaidMoreAndGotNoChangeIsBookedAsPaidAndTheChangeIsPaidOut) {
  const std::int32_t order = queueOrder(300, "K1");
  monitor::journalCall({"ENVIARQZ", order, 300, ""}, modTessivane::machineHoldings());
  script("Charge lost paidIn=1000");
  charge(machineObject(), 300);  // then the program dies
  moveByHandWhileDown(500, 1);
  modTessivane::settleInterruptedCalls();
  modTessivane::settleCallsAtTheMachine();
  ASSERT_TRUE(monitor::hasUnknownOutcome(order));

  messages.expect("Cobro interrumpido", "Diferencia:", 7);
  messages.expect("Cobro interrumpido", "Si lo confirma", 6);  // the 5.00 note put in by hand
  messages.expect("Cobro interrumpido", "Cambio que se le debe: 7.00", 6);
  WordKeypads keypads{1000, 0};
  const monitor::AmountPrompt typed = keypads.prompt();
  EXPECT_TRUE(enviar(order, typed));
  processor.EnviarCola(order);  // the change owed

  EXPECT_EQ(count("Cola"), 0);
  EXPECT_EQ(programMachine->ledger().back(), "2 Charge amount=-700 paidIn=0 paidOut=700 ok=1 code=0");
  EXPECT_EQ(ledgerNet(), 300) << "the order's amount, no more";
  cashBox->cargarMovimientos();
  EXPECT_EQ(cashBox->period().saldoFinal, ledgerNet());
  EXPECT_EQ(programMachine->reconciliation(databaseFile()), "");
}

namespace {

// A box of a person's word at Enviar: a text it holds and the answer given.
struct WordBox {
  const char* textPart;
  int answer;
};

// A 12.00 order whose charge the program died in once the machine's call was journaled, and
// what happened around it.
struct KilledCharge {
  const char* name;
  bool readBefore;          // the machine was read before the call
  const char* line;         // what the machine did in the call
  bool returned;            // the call's outcome was journaled before the death
  bool noteByHand;          // a 5.00 note was put into the change by hand while the program was down
  std::vector<WordBox> word;  // the boxes of the person's word at Enviar, the truth; none: nothing is asked
  std::optional<std::int64_t> paid;  // typed on the keypads: what the customer paid, and
  std::int64_t back;                 // what the machine gave back
  // What the balance messages of the start and of the one after the word show, as what the
  // machine held before the call plus these.
  std::vector<std::pair<std::int64_t, std::int64_t>> told;
  const char* listed;       // what a word's gap lists as moved by hand; nullptr: nothing
};

void PrintTo(const KilledCharge& killed, std::ostream* out) { *out << killed.name; }

const WordBox kNotTheWholeAmount{"No se sabe qué pagó el cliente", 7};
const WordBox kTheWholeAmount{"No se sabe qué pagó el cliente", 6};
const WordBox kGapConfirmed{"Si lo confirma", 6};
const WordBox kUnreadConfirmed{"nada confirma lo indicado", 6};
const WordBox kChangeOwedConfirmed{"Cambio que se le debe: 8.00", 6};

const KilledCharge kKilledCharges[] = {
    {"TookTheAmount", true, "Charge ok", false, false, {}, std::nullopt, 0, {}, nullptr},
    {"TookTwenty", true, "Charge lost paidIn=2000", false, false, {kNotTheWholeAmount, kChangeOwedConfirmed}, 2000, 0,
     {}, nullptr},
    {"PaidACoinOut", true, "Charge error code=12 paidOut=100", false, false, {kNotTheWholeAmount}, 0, 100, {}, nullptr},
    {"TookTheAmountAndANoteWasPutIn", true, "Charge ok", false, true, {kTheWholeAmount, kGapConfirmed}, std::nullopt,
     0, {}, "5.00 movido a mano"},
    {"ReturnedAndANoteWasPutIn", true, "Charge ok", true, true, {}, std::nullopt, 0, {{1200, 1700}}, nullptr},
    {"UnreadTookTwenty", false, "Charge lost paidIn=2000", false, false,
     {kNotTheWholeAmount, kUnreadConfirmed, kChangeOwedConfirmed}, 2000, 0, {}, nullptr},
    {"UnreadTookTheAmountAndANoteWasPutIn", false, "Charge ok", false, true, {kTheWholeAmount, kUnreadConfirmed},
     std::nullopt, 0, {{1200, 1700}}, nullptr},
};

class KilledChargeTest : public CashPeriodTest, public testing::WithParamInterface<KilledCharge> {};

}  // namespace

// The start's balance message tells only what no call explains, booked or waiting for a word:
// the program's own call is told once, as the call (the question its word answers), and money
// moved by hand once, by the word's gap where a word will list it, else by the message, made
// once the word has told what the call moved. Nothing else is told, at this start, at a second
// one before the word, or at the one after it.
TEST_P(KilledChargeTest, TheStartTellsOnlyWhatNoCallExplainsAndEachHandMoveOnce) {
  const KilledCharge& killed = GetParam();
  const std::int32_t order = queueOrder(1200, "K1");
  modTessivane::GuardaSaldoExit();  // the last exit
  const std::int64_t before = machineHolds();
  const std::int64_t call = monitor::journalCall({"ENVIARQZ", order, 1200, ""},
                                                 killed.readBefore ? modTessivane::machineHoldings() : std::nullopt);
  script(killed.line);
  charge(machineObject(), 1200);
  if (killed.returned) {
    const std::string line = programMachine->ledger().back();
    monitor::journalOutcome(call, {true, static_cast<std::int32_t>(ledgerField(line, "paidIn")),
                                   static_cast<std::int32_t>(ledgerField(line, "paidOut")), 0, ""});
  }
  if (killed.noteByHand) {
    moveByHandWhileDown(500, 1);
  } else {
    machineObject().Connect("127.0.0.1");  // the program dies, whatever became of the link
  }

  restart();
  restart();  // again, before anyone gives the word
  for (const WordBox& box : killed.word) messages.expect("Cobro interrumpido", box.textPart, box.answer);
  WordKeypads keypads{killed.paid, killed.back};
  const monitor::AmountPrompt typed = keypads.prompt();
  if (!killed.word.empty() && enviar(order, typed)) processor.EnviarCola(order);  // the rest, or the change owed
  restart();

  std::vector<std::string> told;
  for (const auto& [registered, current] : killed.told) {
    told.push_back(balanceTold(before + registered, before + current));
  }
  EXPECT_EQ(balancesTold(), told);
  EXPECT_EQ(count("Procesados WHERE " + kHandMoveIncident + " AND error LIKE '%movido a mano'"), killed.listed ? 1 : 0);
  if (killed.listed) {
    EXPECT_EQ(count("Procesados WHERE " + kHandMoveIncident + " AND error LIKE '%: " + killed.listed + "'"), 1);
  }
  EXPECT_EQ(count("Cola"), 0);
  EXPECT_EQ(programMachine->reconciliation(databaseFile()), "");
}

INSTANTIATE_TEST_SUITE_P(Charges, KilledChargeTest, testing::ValuesIn(kKilledCharges),
                         [](const testing::TestParamInfo<KilledCharge>& info) { return info.param.name; });

namespace {

// Money moved by hand while the program was down after it died before a cash box's call.
struct MoveBeforeACall {
  const char* name;
  const char* call;  // the RunningCall's name
  std::int64_t value;
  std::int64_t pieces;
  bool cashBox;
};

void PrintTo(const MoveBeforeACall& move, std::ostream* out) { *out << move.name; }

const RunningCall& runningCall(const std::string& name) {
  for (const RunningCall& call : kRunningCalls) {
    if (call.name == name) return call;
  }
  throw std::invalid_argument(name);
}

class CashBoxCallThatNeverRanTest : public CashPeriodTest, public testing::WithParamInterface<MoveBeforeACall> {};

}  // namespace

// What the holdings show after a call that never ran is no handover: a take-out by hand looks
// like part of one, and is told to a person, who says the call handed nothing over. Money moved
// by hand, out of the machine or into it, is told once: the start leaves it to the call's word,
// the count's incident lists it, and no later start tells it again.
TEST_P(CashBoxCallThatNeverRanTest, AMoveByHandIsNotTakenForItsHandoverAndItsCountTellsItOnce) {
  const MoveBeforeACall& move = GetParam();
  modTessivane::GuardaSaldoExit();  // the last exit
  const std::int64_t call =
      monitor::journalCall(runningCall(move.call).journaled([](std::int64_t, const char*) { return 0; }),
                           modTessivane::machineHoldings());
  moveByHandWhileDown(move.value, move.pieces, move.cashBox);
  restart();

  EXPECT_EQ(count("Cierres"), 0) << "the machine made no closing";
  EXPECT_EQ(count("Procesados WHERE coalesce(devuelto, 0) <> 0"), 0) << "nothing is booked as handed over";
  EXPECT_EQ(count("MachineJournal WHERE recovery = 'unexplained'"), 1) << "a person decides";
  EXPECT_EQ(programMachine->reconciliation(databaseFile()), "");

  countAtTheRegister({});
  restart();
  const std::int64_t byHand = move.value * move.pieces;
  EXPECT_EQ(balancesTold(), std::vector<std::string>{}) << "the count's incident tells it";
  EXPECT_EQ(count("Procesados WHERE " + kHandMoveIncident + " AND error LIKE '%: " +
                  GlobalVars::FormatoImporte(byHand) + " movido a mano'"),
            1);
  EXPECT_NE(dayLog().find("MOVIMIENTO_A_MANO_" + std::to_string(call) + ": VALUEINCENTS=" + std::to_string(byHand)),
            std::string::npos);
  cashBox->cerrar(CashBox::Closing::OptimalLevels);
  EXPECT_EQ(count("Cierres"), 1) << "the word given, the shop closes";
  EXPECT_EQ(programMachine->reconciliation(databaseFile()), "");
}

INSTANTIATE_TEST_SUITE_P(
    CashBoxCalls, CashBoxCallThatNeverRanTest,
    testing::Values(MoveBeforeACall{"ClosingAndCoinsOutOfTheChange", "Closing", 200, -5, false},
                    MoveBeforeACall{"ControlAndNotesOutOfTheCashBox", "CashBoxControl", 5000, -2, true},
                    MoveBeforeACall{"EmptyingAndNotesOutOfTheCashBox", "Emptying", 5000, -2, true},
                    MoveBeforeACall{"ClosingAndACoinIntoTheChange", "Closing", 500, 1, false},
                    MoveBeforeACall{"ControlAndANoteIntoTheChange", "CashBoxControl", 1000, 1, false},
                    MoveBeforeACall{"EmptyingAndCoinsOutOfTheChange", "Emptying", 200, -5, false}),
    [](const testing::TestParamInfo<MoveBeforeACall>& info) { return info.param.name; });

namespace {

// A cash box's call the program died in, that handed over what the machine's drawers held or,
// cut off before the machine ran it, nothing; what a person's count of it then records.
struct CountedCall {
  const char* name;
  const char* call;    // the RunningCall's name
  bool ran;            // the machine made the call; else a 10.00 note was put into the change by hand
  bool closes;         // the count records a closing of the period
  const char* told;    // what the person is told once it is recorded
  const char* listed;  // what its incident then says, while the register lists it; none when it closes
};

void PrintTo(const CountedCall& counted, std::ostream* out) { *out << counted.name; }

class CountedCallTest : public CashPeriodTest, public testing::WithParamInterface<CountedCall> {};

}  // namespace

// A closing, control or emptying the program died in: the machine made the call, or it never
// ran it and a 10.00 note was put into the change by hand while the program was down. At the
// incidents register a person counts what the machine handed over, the truth. The person is told
// what was recorded: the closing made, or no closing because the machine handed nothing over,
// the period still open; the incident reads as settled, and a second Reenviar says it is already
// recorded.
TEST_P(CountedCallTest, ThePersonIsToldWhatTheCountRecordedAndItsIncidentReadsAsSettled) {
  const CountedCall& counted = GetParam();
  const RunningCall& running = runningCall(counted.call);
  monitor::journalCall(running.journaled([](std::int64_t, const char*) { return 0; }), modTessivane::machineHoldings());
  const monitor::Word handed = counted.ran ? running.call(machineObject()) : monitor::Word{};
  ASSERT_EQ(handed.nothing(), !counted.ran) << "the machine's drawers hold money to hand over";
  if (!counted.ran) moveByHandWhileDown(1000, 1);
  modTessivane::settleInterruptedCalls();
  modTessivane::settleCallsAtTheMachine();
  Statement incident = modQZ::ConexionBD().prepare(
      "SELECT idQZ FROM Procesados WHERE estado = 'ERROR' AND error LIKE 'Saldo antes%'");
  ASSERT_TRUE(incident.step());
  const std::int64_t key = incident.integer(0);
  incident.reset();

  messages.expect("Operación interrumpida", counted.told);
  EXPECT_EQ(reenviarIncidencia(key, [] {}, handedOver(handed.coins, handed.moved - handed.coins)),
            ResendOutcome::WordBooked);
  EXPECT_EQ(count("Cierres"), counted.closes ? 1 : 0);
  const std::vector<RegisterRecord> listed = loadRegister(modQZ::ConexionBD(), RegisterKind::Incidencias).records;
  const auto row = std::find_if(listed.begin(), listed.end(), [key](const RegisterRecord& shown) { return shown.id == key; });
  if (counted.closes) {
    EXPECT_EQ(row, listed.end()) << "the closing took its period, and the incident with it";
  } else {
    ASSERT_NE(row, listed.end());
    EXPECT_EQ(row->estado, "CONFIRMADO");
    EXPECT_THAT(row->error, testing::HasSubstr(counted.listed));
  }

  messages.expect("", "ya está registrado");
  EXPECT_EQ(reenviarIncidencia(key, [] {}, handedOver(0, 0)), ResendOutcome::Refused);
  EXPECT_EQ(programMachine->reconciliation(databaseFile()), "");
}

INSTANTIATE_TEST_SUITE_P(
    CashBoxCalls, CountedCallTest,
    testing::Values(
        CountedCall{"ClosingThatHandedOver", "Closing", true, true, "Se ha registrado el cierre según el recuento", ""},
        CountedCall{"ClosingThatNeverRan", "Closing", false, false,
                    "No se ha registrado ningún cierre: según el recuento, la máquina no entregó nada.\nEl periodo "
                    "sigue abierto.",
                    "la máquina no entregó nada: ningún cierre, el periodo sigue abierto"},
        CountedCall{"ControlThatHandedOver", "CashBoxControl", true, true,
                    "Se ha registrado el cierre según el recuento", ""},
        CountedCall{"ControlThatNeverRan", "CashBoxControl", false, false, "No se ha registrado ningún cierre",
                    "la máquina no entregó nada: ningún cierre, el periodo sigue abierto"},
        CountedCall{"EmptyingThatHandedOver", "Emptying", true, false, "Se ha registrado el vaciado según el recuento",
                    "la máquina entregó Monedas:"},
        CountedCall{"EmptyingThatNeverRan", "Emptying", false, false,
                    "No se ha registrado ningún vaciado: según el recuento, la máquina no entregó nada.",
                    "la máquina no entregó nada: ningún vaciado"}),
    [](const testing::TestParamInfo<CountedCall>& info) { return info.param.name; });

// A closing cut off while it ran, whose holdings before it could not be read: nothing tells
// what it moved, and the word on it books a closing with the handover the person confirms.
TEST_F(CashPeriodTest, AWordOnAClosingNothingCouldTellOfClosesThePeriod) {
  processor.EnviarCola(queueOrder(10000, "K0"));
  const std::optional<MachineStock> before = MachineStock::fromText(readFile(SimulatedMachine::stockFile(machineFolder())));
  monitor::journalCall(journaled("ARQUEOCAJA", 0, "CIERRE_INICIALES"), std::nullopt);  // its reading failed
  std::int32_t coins = 0;
  std::int32_t notes = 0;
  std::int32_t remaining = 0;
  bool ok = false;
  machineObject().CashBoxControl(7, coins, notes, remaining, ok);  // then the program dies
  ASSERT_TRUE(before && ok);
  modTessivane::settleInterruptedCalls();
  modTessivane::settleCallsAtTheMachine();
  EXPECT_EQ(count("MachineJournal WHERE recovery = 'unknown'"), 1);
  expectClosingRefused("Arqueo", "Reenviar");

  Statement incident = modQZ::ConexionBD().prepare("SELECT idQZ FROM Procesados WHERE estado = 'ERROR'");
  ASSERT_TRUE(incident.step());
  messages.expectReturn("Operación interrumpida", "nada confirma lo indicado");
  EXPECT_EQ(reenviarIncidencia(incident.integer(0), [] {}, handedOver(coins, notes)), ResendOutcome::Declined)
      << "nothing bears the count out: Return does not take it";
  messages.expect("Operación interrumpida", "nada confirma lo indicado", 6);
  messages.expect("Operación interrumpida", "Se ha registrado el cierre según el recuento");
  EXPECT_EQ(reenviarIncidencia(incident.integer(0), [] {}, handedOver(coins, notes)), ResendOutcome::WordBooked);
  EXPECT_EQ(readBack("SELECT cobros, cajonMonedas, cajonBilletes FROM Cierres"),
            "(10000, " + std::to_string(coins) + ", " + std::to_string(notes) + ")\n");
  EXPECT_EQ(count("Procesados WHERE idCierre = 0"), 0) << "the period is closed, its incident with it";
  EXPECT_EQ(programMachine->reconciliation(databaseFile()), "");
}

namespace {

// A cash box's call that returned, whose holdings before it could not be read, and the program
// dead before it booked it.
struct ReturnedUnread {
  const char* name;
  const char* operation;
  const char* reference;
  bool closes;
};

void PrintTo(const ReturnedUnread& call, std::ostream* out) { *out << call.name; }

class ReturnedUnreadCashBoxCallTest : public CashPeriodTest, public testing::WithParamInterface<ReturnedUnread> {};

}  // namespace

TEST_P(ReturnedUnreadCashBoxCallTest, IsBookedOnceAsItReportedAndNobodyIsAsked) {
  const ReturnedUnread& returned = GetParam();
  const std::int64_t id = monitor::journalCall(journaled(returned.operation, 0, returned.reference), std::nullopt);
  monitor::JournalOutcome outcome;
  if (std::string(returned.operation) == "VACIADO") {
    std::int32_t value = 0;
    machineObject().EmptyCashBox(1, value, outcome.ok);
    outcome.paidOut = value;
  } else {
    std::int32_t coins = 0;
    std::int32_t notes = 0;
    std::int32_t remaining = 0;
    machineObject().CashBoxControl(7, coins, notes, remaining, outcome.ok);
    outcome.paidOut = coins + notes;
    outcome.handedCoins = coins;
  }
  monitor::journalOutcome(id, outcome);  // the program dies as it books it
  const std::int64_t handed = outcome.paidOut;

  modTessivane::settleInterruptedCalls();
  modTessivane::settleCallsAtTheMachine();
  EXPECT_EQ(unsettledCalls(), 0);
  EXPECT_EQ(monitor::callsAwaitingWord().size(), 0u) << "an answer kept is never asked about";
  EXPECT_EQ(readBack("SELECT sum(devuelto) FROM Procesados"), "(" + std::to_string(handed) + ",)\n");
  EXPECT_EQ(count("Cierres"), returned.closes ? 1 : 0);
  EXPECT_EQ(programMachine->reconciliation(databaseFile()), "");
}

INSTANTIATE_TEST_SUITE_P(CashBoxCalls, ReturnedUnreadCashBoxCallTest,
                         testing::Values(ReturnedUnread{"Closing", "ARQUEOCAJA", "CIERRE_INICIALES", true},
                                         ReturnedUnread{"Emptying", "VACIADO", "VACIAR_BILLETES", false}),
                         [](const testing::TestParamInfo<ReturnedUnread>& info) { return info.param.name; });

namespace {

// An operation whose amount the machine sets, cut off after it took money in.
struct IntakeWithoutAmount {
  const char* name;
  monitor::JournalCall journaled;
  std::int64_t charged;  // what the period counts as charges of the word
};

void PrintTo(const IntakeWithoutAmount& intake, std::ostream* out) { *out << intake.name; }

class IntakeWithoutAmountTest : public CashPeriodTest, public testing::WithParamInterface<IntakeWithoutAmount> {};

}  // namespace

// Coins found in the cash box cannot have come from an intake that the machine stacks as
// change: what it took is told to a person, never booked with the coins.
TEST_P(IntakeWithoutAmountTest, CoinsPutIntoTheCashBoxByHandAreNotTakenForIt) {
  const IntakeWithoutAmount& intake = GetParam();
  monitor::journalCall(intake.journaled, modTessivane::machineHoldings());
  script("AddChange ok paidIn=1250");
  addChange(machineObject());  // then the program dies
  moveByHandWhileDown(100, 5, true);
  modTessivane::settleInterruptedCalls();
  modTessivane::settleCallsAtTheMachine();
  EXPECT_EQ(count("MachineJournal WHERE recovery = 'unexplained'"), 1);
  EXPECT_EQ(count("Procesados WHERE coalesce(cobrado, 0) <> 0"), 0) << "nothing is booked from the holdings";

  Statement incident = modQZ::ConexionBD().prepare("SELECT idQZ FROM Procesados WHERE estado = 'ERROR'");
  ASSERT_TRUE(incident.step());
  WordKeypads keypads{1250, 0};
  const monitor::AmountPrompt typed = keypads.prompt();
  messages.expect("Operación interrumpida", "Si lo confirma", 6);  // the coins put in by hand
  EXPECT_EQ(reenviarIncidencia(incident.integer(0), [] {}, typed), ResendOutcome::WordBooked);
  incident.reset();
  EXPECT_EQ(readBack("SELECT sum(cobrado) FROM Procesados"), "(1250,)\n");
  expectThePeriodCountsWhatTheMachineMoved(intake.charged);
}

INSTANTIATE_TEST_SUITE_P(
    Intakes, IntakeWithoutAmountTest,
    testing::Values(IntakeWithoutAmount{"AddChange", journaled("METER_CAMBIO"), 0},
                    IntakeWithoutAmount{"ManualChargeWithoutAmount", journaled("COBRO_MANUAL", 0, "VENTA"), 1250}),
    [](const testing::TestParamInfo<IntakeWithoutAmount>& info) { return info.param.name; });

namespace {

const fs::path kEarlierVersion = fs::path(MORVANTILE_SOURCE_DIR) / "tests/monitor/cashbox/earlier-version";

// Databases the previous version wrote, with its machine's ledger and stock and the initial
// balance it stored (earlier-version/<name>, written by that version's own operations), opened
// by this version.
class EarlierVersionTest : public CashPeriodTest {
 protected:
  void openEarlierVersion(const std::string& name) {
    const fs::path from = kEarlierVersion / name;
    stopMachine();
    modQZ::ConexionBD().close();
    fs::remove(databaseFile());
    runPython("import sqlite3, sys\nsqlite3.connect(sys.argv[2]).executescript(open(sys.argv[1], encoding='utf-8').read())\n",
              (from / "database.sql").string() + " " + databaseFile().string());
    fs::copy_file(from / "ledger", ledgerFile(), fs::copy_options::overwrite_existing);
    fs::copy_file(from / "stock", SimulatedMachine::stockFile(machineFolder()), fs::copy_options::overwrite_existing);
    modRegistry::GuardarClave("Morvantile\\Tessivane", "Saldo_Inicial", readFile(from / "Saldo_Inicial"));
    openDatabase();
    programMachine.emplace(folders.programFolder());
    machineObject().Connect("127.0.0.1");
    operations.emplace(machineObject(), [this] { return window.IntentarReconnectar(); }, mode);
    cashBox.emplace(machineObject(), prompts);
    modTessivane::settleInterruptedCalls();
    modTessivane::settleCallsAtTheMachine();
  }

  /// The database `name` opened as the program starts on it: what that version left is laid out
  /// as this version leaves it.
  void startOn(const std::string& name) {
    openEarlierVersion(name);
    modTessivane::placeEarlierGroupChange();
    modTessivane::oweEarlierMoneyKept();
    modTessivane::listUntoldChangeOwed();
  }

  /// Closes the period; what the new closing records: cobros, pagos and what it counted late.
  std::string closeAgain() {
    cashBox->cargarMovimientos();
    cashBox->cerrar(CashBox::Closing::OptimalLevels);
    return readBack("SELECT cobros, pagos, tardios FROM Cierres WHERE idCierre = (SELECT max(idCierre) FROM Cierres)");
  }
};

}  // namespace

// That version closed over a payout whose move nothing told: the incident is listed, the word
// given there books it, as the closed period's, and the shop closes again.
TEST_F(EarlierVersionTest, AWordLeftOpenUnderAnEarlierClosingCanBeGivenAndTheShopClosesAgain) {
  openEarlierVersion("payout-cut-off-then-closed");
  Statement incident = modQZ::ConexionBD().prepare("SELECT idQZ FROM Procesados WHERE error LIKE 'Saldo antes%'");
  ASSERT_TRUE(incident.step());
  const std::int64_t key = incident.integer(0);
  incident.reset();
  std::vector<std::int64_t> listed;
  for (const RegisterRecord& record : loadRegister(modQZ::ConexionBD(), RegisterKind::Incidencias).records) {
    listed.push_back(record.id);
  }
  EXPECT_EQ(listed, std::vector<std::int64_t>{key}) << "the register lists it, where the word is given";
  messages.expect("Cierre no realizado", "Reenviar");
  cashBox->cerrar(CashBox::Closing::OptimalLevels);
  EXPECT_EQ(count("Cierres"), 1);

  messages.expect("Operación interrumpida", "¿Movió la máquina exactamente el importe", 7);
  WordKeypads keypads{2000, 0};
  const monitor::AmountPrompt typed = keypads.prompt();
  EXPECT_EQ(reenviarIncidencia(key, [] {}, typed), ResendOutcome::WordBooked);
  EXPECT_EQ(closeAgain(), "(0, 0, -2000)\n") << "the payout counted late, as the closed period's";
  EXPECT_EQ(readBack("SELECT abonos FROM Cierres WHERE idCierre = 2"), "(2000,)\n");
  EXPECT_EQ(programMachine->reconciliation(databaseFile()), "");
}

// That version's closings left out what was discarded before them: the next closing counts it,
// shown as the period it moved in.
TEST_F(EarlierVersionTest, MoneyOfAnIncidentDiscardedBeforeAnEarlierClosingCountsInTheNextOne) {
  for (const auto& [name, closing] :
       {std::pair{"discarded-payment-before-an-empty-closing", "(700, 2000, -2000)\n"},
        std::pair{"discarded-jam-in-a-closed-period", "(1000, 0, 1000)\n"}}) {
    SCOPED_TRACE(name);
    openEarlierVersion(name);
    EXPECT_EQ(readBack("SELECT tardioDe, periodo FROM Procesados WHERE idCierre = -1"), "(1, 0)\n");
    EXPECT_EQ(closeAgain(), closing);
    EXPECT_EQ(programMachine->reconciliation(databaseFile()), "");
  }
}

// Closings dated without the time are placed among the machine's calls by their own call: a
// word given since on money moved before one of them is that closing's period's.
TEST_F(EarlierVersionTest, AWordOnMoneyMovedBeforeAClosingDatedWithoutTimeIsItsPeriods) {
  GlobalVars::configuracio().qzSinHora = 1;
  openEarlierVersion("word-awaited-across-a-closing-without-time");
  Statement order = modQZ::ConexionBD().prepare("SELECT idQZ FROM Cola");
  ASSERT_TRUE(order.step());
  const auto queued = static_cast<std::int32_t>(order.integer(0));
  order.reset();
  monitor::bookCustomerWord(monitor::callAwaitingWord(queued).value(), wordOf(1000));
  processor.EnviarCola(queued);  // the rest
  EXPECT_EQ(closeAgain(), "(1500, 0, 1000)\n");
  EXPECT_EQ(programMachine->reconciliation(databaseFile()), "");
}

namespace {

// A closing whose call returned and which the database refused to book before the program
// died, the machine read before the call or not (true: read), and money moved by hand while the
// program was down.
class ClosingLeftUnbookedTest : public CashPeriodTest,
                                public testing::WithParamInterface<std::tuple<bool, HandMove>> {};

}  // namespace

// A closing whose call returned but was not booked yet books what its call reported, whether or
// not the machine was read before it: the levels read at the restart explain nothing else. What
// was moved by hand since stays out of the closed period and is told once, by an incident with
// the figures; the start's message does not tell it again.
TEST_P(ClosingLeftUnbookedTest, BooksWhatItsCallReportedAndTheHandMoveSinceIsToldOnce) {
  const auto& [readBefore, handMove] = GetParam();
  if (!readBefore) {
    for (int part = 0; part < 4; ++part) script("GetLevels ok");  // the closing's own readings of the levels
    script("GetLevels error code=9 text=Sin respuesta");          // the journal's, before the call
  }
  refuseRecordings();
  cashBox->cerrar(CashBox::Closing::OptimalLevels);
  ASSERT_EQ(count("MachineJournal WHERE state = 'returned'"), 1);
  ASSERT_EQ(count("MachineJournal WHERE holdingsBefore IS NULL"), readBefore ? 0 : 1);
  modQZ::ConexionBD().execute("DROP TRIGGER refused");
  moveByHandWhileDown(handMove.value, handMove.pieces, handMove.cashBox);
  const std::int64_t held = machineHolds();

  const std::size_t shown = messages.shown().size();
  restart();
  EXPECT_EQ(readBack("SELECT devuelto FROM Procesados WHERE id1 = 'ARQUEOCAJA' AND estado = 'OK'"), "(16400,)\n");
  EXPECT_EQ(readBack("SELECT cajonMonedas, cajonBilletes, importeCierre, cambioMonedas + cambioBilletes, saldoQZ "
                     "FROM Cierres"),
            "(1400, 15000, 59000, 59000, 75400)\n");
  // Unread before the call, the closing's change is split as the reading after it tells, which
  // a note put into the change by hand blurs.
  const bool noteIntoTheChange = handMove.value > 200 && !handMove.cashBox;
  if (readBefore || !noteIntoTheChange) {
    EXPECT_EQ(readBack("SELECT cambioMonedas, cambioBilletes FROM Cierres"), "(9000, 50000)\n");
  }
  EXPECT_EQ(modRegistry::LeerClave("Morvantile\\Tessivane", "Saldo_Inicial", ""), "59000");
  EXPECT_EQ(readBack("SELECT error FROM Procesados WHERE " + kHandMoveIncident),
            "('Tras la operación, saldo antes 590.00, después " + GlobalVars::FormatoImporte(held) + ": " +
                GlobalVars::FormatoImporte(held - 59000) + " movido a mano',)\n")
      << "what the machine held before the move by hand and after it, and the amount moved";
  EXPECT_EQ(balancesTold(shown), std::vector<std::string>{}) << "the incident tells it";
  EXPECT_EQ(programMachine->reconciliation(databaseFile()), "");
}

INSTANTIATE_TEST_SUITE_P(
    ReadingsAndHandMoves, ClosingLeftUnbookedTest,
    testing::Combine(testing::Bool(), testing::Values(HandMove{"CoinsOutOfTheChange", 100, -5},
                                                      HandMove{"NoteIntoTheChange", 5000, 1},
                                                      HandMove{"NoteIntoTheCashBox", 5000, 1, true})),
    [](const testing::TestParamInfo<std::tuple<bool, HandMove>>& info) {
      return std::string(std::get<0>(info.param) ? "ReadBeforeTheCall_" : "UnreadBeforeTheCall_") +
             std::get<1>(info.param).name;
    });

TEST_F(MachineOperationTest, AClosingTheProgramDiedInLeavesThePeriodOpenWhenTheStoredInitialBalanceIsNoNumber) {
  monitor::journalCall(journaled("ARQUEOCAJA", 0, "CIERRE_INICIALES"), modTessivane::machineHoldings());
  const monitor::Word handed = controlCashBox(machineObject(), 7);
  modRegistry::GuardarClave("Morvantile\\Tessivane", "Saldo_Inicial", "12,5");

  modTessivane::settleInterruptedCalls();
  modTessivane::settleCallsAtTheMachine();
  countAtTheRegister(handed);

  EXPECT_EQ(readBack("SELECT id1, estado, devuelto, idCierre FROM Procesados WHERE estado = 'OK'"),
            "('ARQUEOCAJA', 'OK', 16400, 0)\n")
      << "the handover is booked in the open period";
  EXPECT_EQ(count("Cierres"), 0);
  EXPECT_EQ(modRegistry::LeerClave("Morvantile\\Tessivane", "Saldo_Inicial", ""), "12,5");
  EXPECT_EQ(unsettledCalls(), 0);
  EXPECT_EQ(programMachine->reconciliation(databaseFile()), "");
  EXPECT_NE(dayLog().find("RECUPERAR_CIERRE_SALDOINICIAL_ERROR: Saldo_Inicial=12,5"), std::string::npos);
}

namespace {

// A charge of 12.50 whose machine took 10.00 and jammed, the program dead before it learnt it:
// a queued order, whose word is given at Enviar, or the cashier's manual charge, whose word is
// given at the incidents register.
struct JammedCharge {
  const char* name;
  bool queued;
};

void PrintTo(const JammedCharge& charge, std::ostream* out) { *out << charge.name; }

class WordOnAJammedChargeTest : public CashPeriodTest, public testing::WithParamInterface<JammedCharge> {
 protected:
  void SetUp() override {
    if (GetParam().queued) {
      order = queueOrder(1250, "K1");
      chargeCutOff(order, "Charge error code=12 paidIn=1000");
    } else {
      incident = operationCutOff({"COBRO_MANUAL", 0, 1250, "VENTA"}, "Charge error code=12 paidIn=1000");
    }
  }

  const char* title() const { return GetParam().queued ? "Cobro interrumpido" : "Operación interrumpida"; }

  // The user's word, at Enviar or at the register; true when it was booked.
  bool giveWord(WordKeypads& keypad) {
    if (GetParam().queued) {
      const bool goesOn = enviar(order, keypad.prompt());
      return goesOn || !monitor::hasUnknownOutcome(order);
    }
    return reenviarIncidencia(incident, [] {}, keypad.prompt()) == ResendOutcome::WordBooked;
  }

  std::int32_t order = 0;
  std::int64_t incident = 0;
};

}  // namespace

// Where the holdings do not bear a word out, no key pressed in a hurry books it: Return on the
// question of the whole amount says no, and the keypads open at nothing moved, for the holdings
// show part of the amount, which a move by hand may make. The part the machine took is keyed.
TEST_P(WordOnAJammedChargeTest, ReturnNeverBooksWhatTheMachineDidNotTake) {
  WordKeypads keypad;
  messages.expect(title(), "exactamente el importe", 6);
  messages.expectReturn(title(), "Si lo confirma");
  EXPECT_FALSE(giveWord(keypad)) << "the whole amount, 2.50 the machine never took, is not booked by Return";
  EXPECT_EQ(count("Procesados WHERE cobrado = 1250"), 0);

  keypad.typed = kKeypadReturn;
  messages.expectReturn(title(), "exactamente el importe");
  messages.expectReturn(title(), "Si lo confirma");
  EXPECT_FALSE(giveWord(keypad)) << "nor the part the holdings show, by Return on the keypads";
  EXPECT_EQ(keypad.openedWith, 0) << "the keypad opens at nothing moved";
  EXPECT_NE(keypad.asked.find("\nSegún la máquina: 10.00"), std::string::npos) << keypad.asked;
  EXPECT_EQ(count("Procesados WHERE coalesce(cobrado, 0) <> 0"), 0);

  keypad.typed = 1000;
  messages.expectReturn(title(), "exactamente el importe");
  EXPECT_TRUE(giveWord(keypad)) << "the 10.00 keyed, which the holdings bear out";
  EXPECT_EQ(readBack("SELECT sum(cobrado) FROM Procesados"), "(1000,)\n");
  if (GetParam().queued) processor.EnviarCola(order);  // the rest
  EXPECT_EQ(ledgerNet(), GetParam().queued ? 1250 : 1000);
  expectThePeriodCountsWhatTheMachineMoved(ledgerNet());
}

INSTANTIATE_TEST_SUITE_P(QueueAndManualCharges, WordOnAJammedChargeTest,
                         testing::Values(JammedCharge{"QueueCharge", true}, JammedCharge{"ManualCharge", false}),
                         [](const testing::TestParamInfo<JammedCharge>& info) { return info.param.name; });

// Added change whose intake coins were taken out by hand while the program was down, with
// others: the holdings show less than came in, and the truth is still taken, its gap kept as
// moved by hand; the shop closes with it.
TEST_F(CashPeriodTest, TheTruthIsTakenWhateverWasMovedByHandAndTheShopCloses) {
  const std::int64_t incident = [&] {
    monitor::journalCall(journaled("METER_CAMBIO"), modTessivane::machineHoldings());
    script("AddChange ok paidIn=1200");  // a 10.00 note and a 2.00 coin
    addChange(machineObject());
    moveByHandWhileDown(200, -1);
    moveByHandWhileDown(100, -2);
    modTessivane::settleInterruptedCalls();
    modTessivane::settleCallsAtTheMachine();
    Statement row = modQZ::ConexionBD().prepare("SELECT idQZ FROM Procesados WHERE error LIKE 'Saldo antes%'");
    EXPECT_TRUE(row.step());
    return row.integer(0);
  }();
  WordKeypads keypad{1200};
  messages.expect("Operación interrumpida", "Según la máquina: 8.00", 6);
  EXPECT_EQ(reenviarIncidencia(incident, [] {}, keypad.prompt()), ResendOutcome::WordBooked);
  EXPECT_EQ(keypad.openedWith, 0) << "a call with no amount asked opens at nothing moved";
  EXPECT_EQ(readBack("SELECT sum(cobrado) FROM Procesados"), "(1200,)\n");
  EXPECT_EQ(count("Procesados WHERE " + kHandMoveIncident + " AND error LIKE '%: -4.00 movido a mano'"), 1);
  expectThePeriodCountsWhatTheMachineMoved(0);
}

// A word above the amount pays change out: where nothing bears it out it needs a yes given on
// purpose, whether the holdings could not be read or show the change given already.
TEST_F(CashPeriodTest, AWordAboveTheAmountNothingBearsOutIsNotTakenByReturn) {
  const std::int32_t unread = queueOrder(1250, "K1");
  monitor::journalCall({"ENVIARQZ", unread, 1250, ""}, std::nullopt);
  script("Charge error code=12 paidIn=1000");
  charge(machineObject(), 1250);
  const std::int32_t changed = queueOrder(1200, "K2");
  monitor::journalCall({"ENVIARQZ", changed, 1200, ""}, modTessivane::machineHoldings());
  script("Charge ok paidIn=5000 paidOut=3800");  // a 50.00 note, and its change given
  charge(machineObject(), 1200);
  moveByHandWhileDown(500, 1);
  modTessivane::settleInterruptedCalls();
  modTessivane::settleCallsAtTheMachine();
  const std::size_t lines = programMachine->ledger().size();

  for (const std::int32_t order : {unread, changed}) {
    WordKeypads keypad{5000};
    messages.expect("Cobro interrumpido", "exactamente el importe", 7);
    messages.expectReturn("Cobro interrumpido", order == unread ? "nada confirma" : "Si lo confirma");
    EXPECT_FALSE(enviar(order, keypad.prompt()));
    EXPECT_TRUE(monitor::hasUnknownOutcome(order));
  }
  EXPECT_EQ(programMachine->ledger().size(), lines) << "no change is paid out";
  EXPECT_EQ(count("Cola WHERE creditoError > importe"), 0);
}

// Change confirmed as owed is paid once, by the machine, whatever comes between: a closing, an
// Anular, a payout that fails for lack of coins. Until then the incidents register lists it.
TEST_F(CashPeriodTest, ChangeOwedOnAGroupedChargeIsPaidOnceByItsOrdersSend) {
  const std::int32_t first = queueOrder(1200, "K1");
  const std::int32_t second = queueOrder(1200, "K2");
  groupedChargeCutOff({first, second}, "Charge lost paidIn=5000");  // a 50.00 note, the link lost before the change

  WordKeypads keypad{5000};  // the customer's 50.00 note, keyed: never found keyed
  messages.expectReturn("Cobro interrumpido", "exactamente el importe");
  messages.expect("Cobro interrumpido", "Cambio que se le debe: 26.00", 6);
  messages.expect("Cambio debido al cliente", "K2: 26.00");
  EXPECT_TRUE(enviar(first, keypad.prompt()));
  processor.EnviarCola(first);  // what Enviar goes on with: nothing is left of K1
  expectChangeOwedListedUntilPaid(second, 1, 2400);
}

TEST_F(CashPeriodTest, ChangeOwedOnAManualChargeIsPaidOnceByAnOrderOfItsOwn) {
  const std::int64_t incident = operationCutOff({"COBRO_MANUAL", 0, 1200, "VENTA"}, "Charge lost paidIn=5000");
  WordKeypads keypad{5000};
  messages.expectReturn("Operación interrumpida", "exactamente el importe");
  messages.expect("Operación interrumpida", "Cambio que se le debe: 38.00", 6);
  messages.expect("Cambio debido al cliente", "COBRO_MANUAL/VENTA: 38.00");
  EXPECT_EQ(reenviarIncidencia(incident, [] {}, keypad.prompt()), ResendOutcome::WordBooked);
  ASSERT_EQ(count("Cola WHERE terminal = 'QZ' AND manual = 1"), 1) << "an order of its own owes the change";
  Statement owing = modQZ::ConexionBD().prepare("SELECT idQZ FROM Cola");
  ASSERT_TRUE(owing.step());
  expectChangeOwedListedUntilPaid(static_cast<std::int32_t>(owing.integer(0)), 1, 1200);
}

namespace {

// A cashier's own call that keeps the customer's note and gives back less than it took: what it
// kept beyond what it was for is owed to the customer.
struct KeptCall {
  const char* name;
  monitor::JournalCall journaled;
  const char* call;    // the machine's call
  std::int64_t note;   // what the customer put in, which the machine keeps
  std::int64_t owed;   // what the call kept beyond what it was for
  const char* ticket;  // the order of the program's own that pays it out, as the queue names it
  const char* total;   // the closing's total that counts what the call kept, and the payout
  std::int64_t PeriodTotals::*periodTotal;  // the same total of the cash box's period
  std::int64_t sold;   // what the machine keeps once the change is paid: the charge's own amount
};

void PrintTo(const KeptCall& call, std::ostream* out) { *out << call.name; }

const KeptCall kKeptCalls[] = {
    {"ManualCharge", {"COBRO_MANUAL", 0, 1200, "VENTA"}, "Charge", 5000, 3800, "COBRO_MANUAL/VENTA", "cobros",
     &PeriodTotals::cobros, 1200},
    {"GiveChange", {"DAR_CAMBIO", 0, 0, ""}, "Change", 2000, 2000, "DAR_CAMBIO", "ingresos", &PeriodTotals::ingresos,
     0},
};

// How the call ends once the machine has the note: no change to give ("Sin cambio", code 4), a
// jam, a cancel that keeps it, a lost link that stays down or comes back, a recording the
// database refuses (booked by a later pass), a death once the call returned (booked at the next
// start) or in the call (booked on a user's word at the incidents register).
enum class KeptEnd { NoChange, Jam, Cancelled, LinkLost, LinkLostAndBack, RecordingRefused, KilledOnceReturned,
                     KilledInTheCall };

const char* keptEndName(KeptEnd end) {
  static const char* const names[] = {"NoChange", "Jam", "Cancelled", "LinkLost", "LinkLostAndBack",
                                      "RecordingRefused", "KilledOnceReturned", "KilledInTheCall"};
  return names[static_cast<int>(end)];
}

void PrintTo(KeptEnd end, std::ostream* out) { *out << keptEndName(end); }

class KeptMoneyTest : public CashPeriodTest, public testing::WithParamInterface<std::tuple<KeptCall, KeptEnd>> {
 protected:
  /// The cashier's call, as the footer's button makes it.
  void run(const KeptCall& kept) {
    if (kept.journaled.operation == "COBRO_MANUAL") {
      operations->CobroManual(static_cast<std::int32_t>(kept.journaled.amount), false, kept.journaled.reference);
    } else {
      while (operations->DarCambio()) {
      }
    }
  }

  /// The call keeps the note and ends as `end` goes.
  void keep(const KeptCall& kept, KeptEnd end) {
    const std::string note = " paidIn=" + std::to_string(kept.note);
    const std::string noChange = std::string(kept.call) + " error code=4" + note + " text=Sin cambio";
    switch (end) {
      case KeptEnd::NoChange:
        script(noChange);
        return run(kept);
      case KeptEnd::Jam:
        script(std::string(kept.call) + " error code=12" + note + " text=Atasco de billetes");
        return run(kept);
      case KeptEnd::Cancelled:
        script(std::string(kept.call) + " cancel" + note + " paidOut=0");
        return run(kept);
      case KeptEnd::LinkLost:
        window.reconnectAnswer = false;
        script(std::string(kept.call) + " lost" + note);
        run(kept);
        window.reconnectAnswer.reset();
        machineObject().Connect("127.0.0.1");  // the cashier connects again
        window.conectado = true;
        return;
      case KeptEnd::LinkLostAndBack:
        script(std::string(kept.call) + " lost" + note);
        return run(kept);
      case KeptEnd::RecordingRefused:
      case KeptEnd::KilledOnceReturned:
        script(noChange);
        refuseRecordings();
        run(kept);
        ASSERT_EQ(unsettledCalls(), 1) << "the call returned, and nothing booked it";
        modQZ::ConexionBD().execute("DROP TRIGGER refused");
        if (end == KeptEnd::RecordingRefused) return processor.ProcesarCola();  // the run's next pass
        modTessivane::settleInterruptedCalls();  // the next start, then its connection to the machine
        modTessivane::settleCallsAtTheMachine();
        return;
      case KeptEnd::KilledInTheCall: {
        const std::int64_t incident = operationCutOff(kept.journaled, std::string(kept.call) + " lost" + note);
        const std::string owed = "Cambio que se le debe: " + GlobalVars::FormatoImporte(kept.owed);
        if (kept.journaled.amount != 0) messages.expect("Operación interrumpida", "exactamente el importe", 7);
        messages.expect("Operación interrumpida", owed, 6);
        messages.expect("Cambio debido al cliente", told(kept));
        WordKeypads keypads{kept.note, 0};
        EXPECT_EQ(reenviarIncidencia(incident, [] {}, keypads.prompt()), ResendOutcome::WordBooked);
        return;
      }
    }
  }

  /// What the cashier is told the customer is owed, and by which order: "COBRO_MANUAL/VENTA: 37.50".
  static std::string told(const KeptCall& kept) {
    return std::string(kept.ticket) + ": " + GlobalVars::FormatoImporte(kept.owed);
  }

  /// How often the box that tells the change owed was shown.
  std::size_t changeOwedShown(const KeptCall& kept) const { return timesToldOwed(told(kept)); }
};

}  // namespace

// A manual charge of 12.00 paid with a 50.00 note, or change given for a 20.00 note, that the
// machine keeps giving nothing back, however the call ends: what it kept beyond what it was for
// is owed to the customer, told once as it is booked (by a later pass or start when the call
// could not book it), carried by an order of the program's own whose Enviar pays it out once, on
// the box that names it; nothing else takes it off the incidents register. Each closing counts
// what the ledger moved in its period: what the call kept, then the payout as change given back
// on what it was owed for, so that in all the manual charge books its 12.00 and the change given
// nothing.
TEST_P(KeptMoneyTest, WhatTheCallKeptBeyondItIsOwedToldPaidOnceAndEveryClosingEqualsTheLedger) {
  const auto& [kept, end] = GetParam();
  keep(kept, end);

  EXPECT_EQ(changeOwedShown(kept), 1u) << "told once, when it was booked, whichever run booked it";
  ASSERT_EQ(count("Cola WHERE terminal = 'QZ' AND manual = 1"), 1) << "an order of the program's own owes it";
  const auto carrier = static_cast<std::int32_t>(highest("idQZ", "Cola"));
  EXPECT_EQ(ticket(carrier), kept.ticket);
  EXPECT_EQ(changeOwed(carrier), GlobalVars::FormatoImporte(kept.owed));
  EXPECT_EQ(queuedRow(carrier).cells[queueGrid::kAmountColumn], "Enviar paga el cambio debido: " + changeOwed(carrier));
  const std::vector<std::int64_t> telling = modTessivane::incidentsOfChangeOwed();
  ASSERT_FALSE(telling.empty()) << "the incidents register lists it";
  for (const std::int64_t incident : telling) {
    const auto [said, outcome] = resendSayingYes(incident);
    EXPECT_EQ(outcome, ResendOutcome::Refused);
    EXPECT_THAT(said, testing::HasSubstr(told(kept))) << "Reenviar says what is owed and which order pays it";
    messages.expect("Cambio debido al cliente", told(kept));
    EXPECT_FALSE(descartarIncidencia(incident, [] { ADD_FAILURE() << "the row is marked"; }));
  }
  messages.expect("Anulación rechazada", told(kept));
  EXPECT_FALSE(modTessivane::AnularCola(carrier, "Cliente se fue")) << "only its Enviar takes it off";

  cashBox->cargarMovimientos();  // as the cash-box window opens
  EXPECT_EQ(cashBox->period().saldoFinal, ledgerNet());
  EXPECT_EQ(cashBox->period().totals.*kept.periodTotal, movedByCalls()) << "what the call kept counts";
  cashBox->cerrar(CashBox::Closing::OptimalLevels);
  EXPECT_EQ(programMachine->reconciliation(databaseFile()), "");

  messages.expect("Pago del cambio debido",
                  "la máquina pagará al cliente: " + GlobalVars::FormatoImporte(kept.owed), 1);
  processor.EnviarCola(carrier);
  EXPECT_EQ(count("Cola"), 0);
  EXPECT_EQ(movedByCalls(), kept.sold) << "the change is paid out once";
  const std::string paidOut = "Cambio debido pagado - " + std::string(kept.ticket);
  const std::vector<RegisterRecord> charges = loadRegister(modQZ::ConexionBD(), RegisterKind::Cobros).records;
  EXPECT_TRUE(std::any_of(charges.begin(), charges.end(),
                          [&](const RegisterRecord& record) { return record.concepto == paidOut; }))
      << "the charges register tells the payout as change owed paid";
  expectEveryPlaceSaysTheChangeWasPaid(telling, kept.ticket);
  Statement last = modQZ::ConexionBD().prepare("SELECT max(idCierre) FROM Cierres");
  ASSERT_TRUE(last.step());
  const std::vector<PeriodMovement> closed =
      loadPeriodMovements(modQZ::ConexionBD(), closingMovements(last.integer(0))).movements;
  last.reset();
  EXPECT_TRUE(std::any_of(closed.begin(), closed.end(), [&](const PeriodMovement& movement) {
    return movement.concepto == "Cambio debido pagado -" + std::string(kept.ticket);
  })) << "the closing history tells the payout as change owed paid";
  EXPECT_EQ(readBack(std::string("SELECT ") + kept.total + " FROM Cierres ORDER BY idCierre"),
            "(" + std::to_string(kept.note) + ",)\n(" + std::to_string(-kept.owed) + ",)\n")
      << "each closing what the ledger moved in its period";
  EXPECT_EQ(programMachine->reconciliation(databaseFile()), "");
}

INSTANTIATE_TEST_SUITE_P(
    CallsAndEnds, KeptMoneyTest,
    testing::Combine(testing::ValuesIn(kKeptCalls),
                     testing::Values(KeptEnd::NoChange, KeptEnd::Jam, KeptEnd::Cancelled, KeptEnd::LinkLost,
                                     KeptEnd::LinkLostAndBack, KeptEnd::RecordingRefused, KeptEnd::KilledOnceReturned,
                                     KeptEnd::KilledInTheCall)),
    [](const testing::TestParamInfo<std::tuple<KeptCall, KeptEnd>>& info) {
      return std::string(std::get<0>(info.param).name) + "_" + keptEndName(std::get<1>(info.param));
    });

namespace {

// Which run books a call whose recording the database refused: the run's next pass, or the next
// start once the program died with the call unbooked; or the next start, from what the machine
// holds, once the program died in the call.
enum class BookedBy { TheNextPass, TheNextStart, TheStartAfterADeathInTheCall };

const char* bookedByName(BookedBy by) {
  static const char* const names[] = {"BookedByTheNextPass", "BookedByTheNextStart", "BookedByTheStartAfterADeathInIt"};
  return names[static_cast<int>(by)];
}

// A till's sale K1 of 12.00, or a group of K1 and K2 of 12.00 each, paid with a 50.00 note the
// machine keeps, giving nothing back ("Sin cambio"), while the database refuses the recording.
struct KeptByOrders {
  const char* name;
  bool grouped;
  const char* told;  // what the cashier is told the customer is owed, and on which order
};

void PrintTo(const KeptByOrders& kept, std::ostream* out) { *out << kept.name; }

class ChangeBookedLaterTest : public CashPeriodTest,
                              public testing::WithParamInterface<std::tuple<KeptByOrders, BookedBy>> {};

}  // namespace

// Change a till's sale or a group kept is owed to the customer, and the cashier is told so when
// it is booked, whichever run books it, once: never by the call's own end that could not book it,
// and never again by a later pass.
TEST_P(ChangeBookedLaterTest, ChangeKeptIsToldOnceWhenItIsBooked) {
  const auto& [kept, bookedBy] = GetParam();
  const std::int32_t first = queueOrder(1200, "K1");
  script("Charge error code=4 paidIn=5000 text=Sin cambio");
  refuseRecordings();
  if (kept.grouped) {
    EXPECT_FALSE(operations->CobroAgrupado(std::to_string(first) + "," + std::to_string(queueOrder(1200, "K2"))));
  } else {
    processor.EnviarCola(first);
  }
  ASSERT_EQ(unsettledCalls(), 1) << "the call returned, and nothing booked it";
  EXPECT_EQ(timesToldOwed(kept.told), 0u) << "nothing booked it yet";
  modQZ::ConexionBD().execute("DROP TRIGGER refused");
  if (bookedBy == BookedBy::TheNextPass) {
    processor.ProcesarCola();
  } else {
    modTessivane::settleInterruptedCalls();
    modTessivane::settleCallsAtTheMachine();
  }
  EXPECT_EQ(unsettledCalls(), 0);
  EXPECT_EQ(timesToldOwed(kept.told), 1u) << "told as it is booked";
  processor.ProcesarCola();
  EXPECT_EQ(timesToldOwed(kept.told), 1u) << "told once";
  EXPECT_EQ(programMachine->reconciliation(databaseFile()), "");
}

INSTANTIATE_TEST_SUITE_P(
    SalesAndGroups, ChangeBookedLaterTest,
    testing::Combine(testing::Values(KeptByOrders{"TillsSale", false, "K1: 38.00"},
                                     KeptByOrders{"Group", true, "K2: 26.00"}),
                     testing::Values(BookedBy::TheNextPass, BookedBy::TheNextStart)),
    [](const testing::TestParamInfo<std::tuple<KeptByOrders, BookedBy>>& info) {
      return std::string(std::get<0>(info.param).name) + "_" + bookedByName(std::get<1>(info.param));
    });

TEST_F(CashPeriodTest, ChangeOwedOnAnOrderIsPaidOnceWhateverTheCashierDoesFirst) {
  const std::int32_t order = queueOrder(1200, "K1");
  chargeCutOff(order, "Charge lost paidIn=5000");
  WordKeypads keypad{5000};
  messages.expectReturn("Cobro interrumpido", "exactamente el importe");
  messages.expect("Cobro interrumpido", "Cambio que se le debe: 38.00", 6);
  EXPECT_TRUE(enviar(order, keypad.prompt()));
  script("Charge error code=4 text=Sin cambio");  // the change's payout: no coins to pay it
  processor.EnviarCola(order);
  expectChangeOwedListedUntilPaid(order, 2, 1200);
}

namespace {

// A till's order whose charge jammed once the machine had moved part of it, then cancelled.
struct PartlyMoved {
  const char* name;
  const char* request;  // as the till sent it
  const char* jam;      // the machine's line
  const char* told;     // what the box ahead of the cancel says has moved
  const char* queued;   // Cola once cancelled: the order of the program's own that pays back
                        // what the customer paid, or nothing
};

void PrintTo(const PartlyMoved& order, std::ostream* out) { *out << order.name; }

class PartlyMovedCancelTest : public CashPeriodTest, public testing::WithParamInterface<PartlyMoved> {};

}  // namespace

// Before Anular goes on, the cashier is told what the machine has moved of the order, and Return
// cancels nothing. A sale's money the customer paid is then owed back to them, carried by an
// order of the program's own, told at once; a refund's part already paid out stays paid (the
// customer owes it to the shop), and nothing more is paid. The till hears its sale cancelled.
TEST_P(PartlyMovedCancelTest, TheCashierIsToldWhatMovedAndAPaidSaleIsOwedBack) {
  const PartlyMoved& moved = GetParam();
  const std::int32_t order = tillsOrder(moved.request);
  const std::string id1 = readMissatge(moved.request, 1)->ID1;
  script(moved.jam);
  processor.EnviarCola(order);
  const std::int64_t jam = highest("idQZ", "Procesados");

  messages.expectReturn("Anular movimiento", moved.told);
  EXPECT_FALSE(modTessivane::AnularCola(order, "Cliente se fue"));
  EXPECT_EQ(count("Cola WHERE idQZ = " + std::to_string(order)), 1) << "Return cancels nothing";
  EXPECT_EQ(highest("idQZ", "Procesados"), jam) << "nothing is written";

  messages.expect("Anular movimiento", moved.told, 6);
  if (*moved.queued != '\0') messages.expect("Cambio debido al cliente", "COBRO_ANULADO/" + id1 + "/A17: 5.00");
  EXPECT_TRUE(modTessivane::AnularCola(order, "Cliente se fue"));
  EXPECT_EQ(readBack("SELECT terminal, id1, id2, importe, creditoError, manual FROM Cola"), moved.queued);
  EXPECT_EQ(stateTold("S|" + id1), "CANCEL") << "the till hears its sale is cancelled";
  EXPECT_EQ(programMachine->reconciliation(databaseFile(), {{id1, readMissatge(moved.request, 1)->Import}}), "");
}

INSTANTIATE_TEST_SUITE_P(
    Orders, PartlyMovedCancelTest,
    testing::Values(PartlyMoved{"Sale", "C|T1|2000|A17|3|TPV1", "Charge error code=12 paidIn=500",
                                "El cliente ya ha pagado: 5.00",
                                "('QZ', 'COBRO_ANULADO', 'T1/A17', 0, 500, 1)\n"},
                    PartlyMoved{"Refund", "C|R1|-2000|A17|3|TPV1", "Charge error code=12 paidOut=500",
                                "La máquina ya ha pagado al cliente: 5.00", ""}),
    [](const testing::TestParamInfo<PartlyMoved>& info) { return info.param.name; });

// A till's sale T1 of 20.00 (ticket T1/A17) whose charge jammed once the customer had put 5.00
// in, cancelled with those 5.00 owed back: no row of the sale goes back to the queue, whether
// the change is owed or paid, and every place says where it stands. The carrier's Enviar pays
// it out once, booked in charges against what the sale's jam booked there, so the closing before
// the payout and the one after it each count what the machine moved.
TEST_F(CashPeriodTest, ASaleCancelledOnceTheMachineTookPartOfItPaysThatPartBackOnce) {
  const std::int32_t order = tillsOrder("C|T1|2000|A17|3|TPV1");
  script("Charge error code=12 paidIn=500");
  processor.EnviarCola(order);
  const std::int64_t jam = highest("idQZ", "Procesados");
  messages.expect("Anular movimiento", "El cliente ya ha pagado: 5.00", 6);
  messages.expect("Cambio debido al cliente", "COBRO_ANULADO/T1/A17: 5.00");
  ASSERT_TRUE(modTessivane::AnularCola(order, "Cliente se fue"));
  const std::int64_t cancel = highest("idQZ", "Procesados");
  const auto carrier = static_cast<std::int32_t>(highest("idQZ", "Cola"));
  const std::map<std::string, std::int64_t> sold{{"T1", 2000}};

  const std::string owed = "Cambio debido al cliente: 5.00, se paga con Enviar en COBRO_ANULADO/T1/A17";
  EXPECT_THAT(resendSayingYes(jam), testing::Pair(testing::HasSubstr(owed), ResendOutcome::Refused));
  EXPECT_THAT(resendSayingYes(cancel),
              testing::Pair(testing::HasSubstr("Se le debe el cambio al cliente de COBRO_ANULADO/T1/A17: 5.00"),
                            ResendOutcome::Refused));
  EXPECT_EQ(count("Cola"), 1) << "nothing of the sale queued again";
  messages.expect("Cambio debido al cliente", "Se paga con Enviar");
  EXPECT_FALSE(descartarIncidencia(cancel, [] { ADD_FAILURE() << "the row is marked"; }));
  messages.expect("Descartar incidencias", "archivar", 6);
  messages.expect("", "Siguen en la lista las incidencias de cambio que se debe al cliente");
  EXPECT_TRUE(archivarIncidencias());
  const std::vector<RegisterRecord> listed = loadRegister(modQZ::ConexionBD(), RegisterKind::Incidencias).records;
  EXPECT_THAT(textsOf(listed, {cancel}, &RegisterRecord::id, &RegisterRecord::error),
              testing::ElementsAre(owed + "; Cobro Anulado: Cliente se fue"));
  EXPECT_EQ(queuedRow(carrier).cells[queueGrid::kAmountColumn], "Enviar paga el cambio debido: 5.00");
  expectThePeriodCountsWhatTheMachineMoved(500);

  const std::size_t lines = programMachine->ledger().size();
  messages.expectReturn("Pago del cambio debido", "la máquina pagará al cliente: 5.00");
  processor.EnviarCola(carrier);
  EXPECT_EQ(programMachine->ledger().size(), lines) << "Return on the box ahead of the payout pays nothing";
  messages.expect("Pago del cambio debido", "la máquina pagará al cliente: 5.00", 4);
  processor.EnviarCola(carrier);
  ASSERT_EQ(programMachine->ledger().size(), lines + 1);
  EXPECT_EQ(ledgerField(programMachine->ledger().back(), "paidOut"), 500);
  cashBox->cargarMovimientos();
  EXPECT_THAT(cashBox->period().movements,
              testing::ElementsAre(testing::Field(&PeriodMovement::concepto, "Cambio debido pagado -COBRO_ANULADO/T1/A17")));
  EXPECT_EQ(cashBox->period().totals, (PeriodTotals{-500, 0, 0, 0, 0})) << "against the sale's charges";
  EXPECT_EQ(cashBox->period().saldoFinal, -500);
  expectEveryPlaceSaysTheChangeWasPaid({cancel}, "COBRO_ANULADO/T1/A17");
  EXPECT_EQ(readBack("SELECT cobros, abonos FROM Cierres ORDER BY idCierre"), "(500, 0)\n(-500, 0)\n");
  EXPECT_EQ(chargesNet(), 0) << "the customer paid nothing for the cancelled sale";
  EXPECT_EQ(stateTold("S|T1"), "CANCEL");
  EXPECT_EQ(programMachine->reconciliation(databaseFile(), sold), "");

  // The till, told the sale is cancelled, sells it again as a new order.
  processor.EnviarCola(tillsOrder("C|T2|2000|A17|3|TPV1"));
  EXPECT_EQ(chargesNet(), 2000) << "the customer paid 20.00 for the sale of 20.00";
  EXPECT_EQ(programMachine->reconciliation(databaseFile(), {{"T1", 2000}, {"T2", 2000}}), "");
}

// The cancel of a sale the machine charged in part is written whole or not at all: when the
// database refuses the order that would pay its customer back, the cancel's row goes too, the
// cashier is told, and the sale stays queued with what it holds.
TEST_F(CashPeriodTest, ACancelWhoseCarrierTheDatabaseRefusesLeavesTheSaleQueuedWithWhatItHolds) {
  const std::int32_t order = tillsOrder("C|T1|2000|A17|3|TPV1");
  script("Charge error code=12 paidIn=500");
  processor.EnviarCola(order);
  const std::int64_t jam = highest("idQZ", "Procesados");
  modQZ::ConexionBD().execute(
      "CREATE TEMP TRIGGER refused BEFORE INSERT ON Cola BEGIN SELECT RAISE(ABORT, 'injected'); END");
  messages.expect("Anular movimiento", "El cliente ya ha pagado: 5.00", 6);
  messages.expect("", "Error al procesar la operación");
  EXPECT_FALSE(modTessivane::AnularCola(order, "Cliente se fue"));
  EXPECT_EQ(readBack("SELECT idQZ, id1, creditoError FROM Cola"), "(" + std::to_string(order) + ", 'T1', 500)\n");
  EXPECT_EQ(highest("idQZ", "Procesados"), jam) << "no cancel row";
  EXPECT_EQ(stateTold("S|T1"), "PENDING");
  EXPECT_EQ(programMachine->reconciliation(databaseFile(), {{"T1", 2000}}), "");
}

// A charge the machine took, and a note put into it by hand while the program was down: the
// holdings show more than the charge. No Return pays that note out to the customer: the keypad
// opens at nothing moved, and change owed needs a yes given on purpose that names the payout.
TEST_F(CashPeriodTest, NoReturnPaysOutWhatAHandMovePutIn) {
  const std::int32_t order = chargeTakenAndANoteInByHand(4300);
  const std::size_t lines = programMachine->ledger().size();

  WordKeypads returned{kKeypadReturn};
  messages.expectReturn("Cobro interrumpido", "exactamente el importe");
  messages.expectReturn("Cobro interrumpido", "Si lo confirma");
  EXPECT_FALSE(enviar(order, returned.prompt()));
  EXPECT_EQ(returned.openedWith, 0) << "the holdings show 53.00, not the amount: the keypad opens at nothing moved";
  EXPECT_EQ(returned.backOpenedWith, 0);

  WordKeypads shown{5300};
  messages.expect("Cobro interrumpido", "exactamente el importe", 7);
  messages.expectReturn("Cobro interrumpido", "la máquina pagará al cliente este cambio: 10.00");
  EXPECT_FALSE(enviar(order, shown.prompt())) << "Return on the change owed takes nothing";
  EXPECT_TRUE(monitor::hasUnknownOutcome(order));

  WordKeypads truth{4300};
  messages.expect("Cobro interrumpido", "exactamente el importe", 7);
  messages.expect("Cobro interrumpido", "Si lo confirma", 6);
  EXPECT_FALSE(enviar(order, truth.prompt())) << "paid whole: nothing left";
  EXPECT_EQ(count("Cola"), 0);
  EXPECT_EQ(programMachine->ledger().size(), lines) << "nothing paid out";
  EXPECT_EQ(count("Procesados WHERE " + kHandMoveIncident + " AND error LIKE '%: 10.00 movido a mano'"), 1);
  expectThePeriodCountsWhatTheMachineMoved(4300);
}

namespace {

// Who gives the word: a user who logs in for it, or nobody, where no user is set up.
struct WordGiver {
  const char* name;
  const char* user;  // nullptr: no user is set up
  const char* named;
};

void PrintTo(const WordGiver& giver, std::ostream* out) { *out << giver.name; }

class HandMoveRowTest : public CashPeriodTest, public testing::WithParamInterface<WordGiver> {
 protected:
  ScriptedLoginPrompt logins;
};

}  // namespace

// A 43.00 charge the machine took, and a 10.00 note put in by hand while the program was down.
// The truth said at Enviar, its gap confirmed, lists the 10.00 as moved by hand: the row reads
// whole with or without a user (it read "Según  43.00; ...", two blanks, where no user was set up).
TEST_P(HandMoveRowTest, TheHandMoveReadsWholeWithOrWithoutAUser) {
  const WordGiver& giver = GetParam();
  if (giver.user) {
    messages.expect("Usuario guardado", "correctamente");
    ASSERT_EQ(modQZ::GuardarUsuario(giver.user, std::string("ADMIN1"), 0), modQZ::ResultadoUsuario::Guardado);
    GlobalVars::seguretat().TornarCalcularValidar = true;
    logins.expectLogin({giver.user, 0});
  }
  const std::int32_t order = chargeTakenAndANoteInByHand(4300);

  WordKeypads truth{4300};
  messages.expect("Cobro interrumpido", "exactamente el importe", 7);
  messages.expect("Cobro interrumpido", "Si lo confirma", 6);
  EXPECT_FALSE(enviar(order, truth.prompt()));
  EXPECT_EQ(readBack("SELECT error FROM Procesados WHERE id1 = 'MOVIDO_A_MANO'"),
            "('" + std::string(giver.named) + " 43.00; según la máquina 53.00: 10.00 movido a mano',)\n");
}

INSTANTIATE_TEST_SUITE_P(
    WordGivers, HandMoveRowTest,
    testing::Values(WordGiver{"AUserLoggedIn", "ana", "Según ana"}, WordGiver{"NoUserSetUp", nullptr, "Según lo indicado"}),
    [](const testing::TestParamInfo<WordGiver>& info) { return std::string(info.param.name); });

namespace {

// Money moved by hand while the program was down, beside a call it died in, and the word then
// given on the call: every place that tells the hand move says money put in positive, money taken
// out negative, whichever way the call moves money.
struct HandMoveBesideACall {
  const char* name;
  bool payout;           // a payout of 15.00 at the incidents register, else a charge of 12.00 at Enviar
  bool ran;              // the machine did the whole call before the program died
  std::int64_t value;    // the pieces moved by hand: their value,
  std::int64_t pieces;   // and how many, put in (taken out when negative)
  std::int64_t said;     // what the word says the call moved its way
};

void PrintTo(const HandMoveBesideACall& move, std::ostream* out) { *out << move.name; }

const HandMoveBesideACall kHandMovesBesideACall[] = {
    {"ANotePutInBesideACharge", false, true, 500, 1, 1200},
    {"CoinsTakenOutBesideACharge", false, false, 100, -5, 0},
    {"ANotePutInBesideAPayout", true, false, 500, 1, 0},
    {"CoinsTakenOutBesideAPayout", true, false, 100, -5, 0},
};

class HandMoveSignTest : public CashPeriodTest, public testing::WithParamInterface<HandMoveBesideACall> {};

}  // namespace

// The gap question, the incident that lists the hand move and the day log's line of it read
// money put in as positive and money taken out as negative (a note put in beside a charge read
// "-5.00 movido a mano", and coins taken out "5.00").
TEST_P(HandMoveSignTest, AHandMoveIsToldPutInPositiveAndTakenOutNegative) {
  const HandMoveBesideACall& move = GetParam();
  const std::int32_t order = move.payout ? 0 : queueOrder(1200, "K1");
  const std::int64_t call = monitor::journalCall(
      move.payout ? journaled("PAGO", 1500, "Proveedor") : monitor::JournalCall{"ENVIARQZ", order, 1200, ""},
      modTessivane::machineHoldings());
  if (move.ran) {
    script("Charge lost paidIn=1200");
    charge(machineObject(), 1200);
  }
  moveByHandWhileDown(move.value, move.pieces);
  modTessivane::settleInterruptedCalls();
  modTessivane::settleCallsAtTheMachine();

  const std::string title = move.payout ? "Operación interrumpida" : "Cobro interrumpido";
  messages.expect(title, "exactamente el importe", 7);
  messages.expect(title, "Si lo confirma", 6);
  WordKeypads keypads{move.said, 0};
  if (move.payout) {
    Statement incident = modQZ::ConexionBD().prepare(
        "SELECT idQZ FROM Procesados WHERE estado = 'ERROR' AND error LIKE 'Saldo antes%'");
    ASSERT_TRUE(incident.step());
    EXPECT_EQ(reenviarIncidencia(incident.integer(0), [] {}, keypads.prompt()), ResendOutcome::WordBooked);
  } else {
    enviar(order, keypads.prompt());
  }

  const std::int64_t byHand = move.value * move.pieces;
  const auto question = std::find_if(messages.shown().begin(), messages.shown().end(), [](const auto& message) {
    return message.text.find("Si lo confirma") != std::string::npos;
  });
  ASSERT_NE(question, messages.shown().end());
  EXPECT_THAT(question->text, testing::HasSubstr("Diferencia: " + GlobalVars::FormatoImporte(byHand) + "\n"));
  EXPECT_EQ(count("Procesados WHERE " + kHandMoveIncident + " AND error LIKE '%: " +
                  GlobalVars::FormatoImporte(byHand) + " movido a mano'"),
            1);
  EXPECT_NE(dayLog().find("MOVIMIENTO_A_MANO_" + std::to_string(call) + ": VALUEINCENTS=" + std::to_string(byHand)),
            std::string::npos);
  EXPECT_EQ(programMachine->reconciliation(databaseFile()), "");
}

INSTANTIATE_TEST_SUITE_P(Calls, HandMoveSignTest, testing::ValuesIn(kHandMovesBesideACall),
                         [](const testing::TestParamInfo<HandMoveBesideACall>& info) { return info.param.name; });

// Change owed paid out by an order's send: the box ahead of it says what the machine pays out,
// Return keeps the money in, and Aceptar pays it once.
TEST_F(CashPeriodTest, ABoxAheadOfAPayoutSaysWhatItPaysAndTakesNoReturn) {
  const std::int32_t order = queueOrder(1200, "K1");
  chargeCutOff(order, "Charge lost paidIn=5000");
  messages.expect("Cobro interrumpido", "exactamente el importe", 7);
  messages.expect("Cobro interrumpido", "Cambio que se le debe: 38.00", 6);
  WordKeypads keypad{5000};
  EXPECT_TRUE(enviar(order, keypad.prompt()));
  const std::size_t lines = programMachine->ledger().size();

  messages.expectReturn("Pago del cambio debido", "la máquina pagará al cliente: 38.00");
  processor.EnviarCola(order);
  EXPECT_EQ(programMachine->ledger().size(), lines) << "Return on the box ahead of the payout pays nothing";
  EXPECT_TRUE(modTessivane::owesChange(order));

  messages.expect("Pago del cambio debido", "la máquina pagará al cliente: 38.00", 4);
  processor.EnviarCola(order);
  ASSERT_EQ(programMachine->ledger().size(), lines + 1);
  EXPECT_EQ(ledgerField(programMachine->ledger().back(), "paidOut"), 3800) << "paid once";
  EXPECT_EQ(chargesNet(), 1200);
  EXPECT_EQ(programMachine->reconciliation(databaseFile()), "");
}

namespace {

// A carrier order's payout of the change a manual charge owes, failing part way or before
// paying anything.
struct CarrierFailure {
  const char* name;
  const char* failure;
};

void PrintTo(const CarrierFailure& failure, std::ostream* out) { *out << failure.name; }

class CarrierPayoutTest : public CashPeriodTest, public testing::WithParamInterface<CarrierFailure> {};

}  // namespace

// The carrier pays the change, once: no incident of its payouts goes back to the queue from the
// register, whether it failed having paid part of it or nothing; once it is paid, every place
// says so.
TEST_P(CarrierPayoutTest, TheChangeOwedIsPaidOnceByItsCarrierAndNeverResent) {
  const std::int64_t incident = operationCutOff({"COBRO_MANUAL", 0, 1200, "VENTA"}, "Charge lost paidIn=5000");
  WordKeypads keypad{5000};
  messages.expect("Operación interrumpida", "exactamente el importe", 7);
  messages.expect("Operación interrumpida", "Cambio que se le debe: 38.00", 6);
  messages.expect("Cambio debido al cliente", "COBRO_MANUAL/VENTA: 38.00");
  ASSERT_EQ(reenviarIncidencia(incident, [] {}, keypad.prompt()), ResendOutcome::WordBooked);
  Statement queued = modQZ::ConexionBD().prepare("SELECT idQZ FROM Cola");
  ASSERT_TRUE(queued.step());
  const auto carrier = static_cast<std::int32_t>(queued.integer(0));
  queued.reset();

  const std::size_t lines = programMachine->ledger().size();
  messages.expectReturn("Pago del cambio debido", "la máquina pagará al cliente: 38.00");
  processor.EnviarCola(carrier);
  EXPECT_EQ(programMachine->ledger().size(), lines) << "the carrier's Enviar pays out only once its box says yes";

  script(GetParam().failure);
  processor.EnviarCola(carrier);
  EXPECT_TRUE(modTessivane::owesChange(carrier));
  // What the register says is owed is what the ledger says is still owed.
  const std::string stillOwed = "Cambio debido al cliente: " +
                                GlobalVars::FormatoImporte(3800 - ledgerField(programMachine->ledger().back(), "paidOut")) +
                                ", se paga con Enviar en COBRO_MANUAL/VENTA";
  const std::vector<std::int64_t> telling = modTessivane::incidentsOfChangeOwed();
  EXPECT_THAT(textsOf(loadRegister(modQZ::ConexionBD(), RegisterKind::Incidencias).records, telling,
                      &RegisterRecord::id, &RegisterRecord::error),
              testing::AllOf(testing::SizeIs(2), testing::Each(testing::StartsWith(stillOwed))));
  processor.EnviarCola(carrier);  // the rest
  EXPECT_EQ(count("Cola"), 0);

  Statement incidents = modQZ::ConexionBD().prepare(
      "SELECT idQZ FROM Procesados WHERE idCierre = 0 AND estado <> 'OK' COLLATE BINARY ORDER BY idQZ");
  std::vector<std::int64_t> keys;
  while (incidents.step()) keys.push_back(incidents.integer(0));
  incidents.reset();
  messages.answerOthersWith(6);  // yes to every question: only the register's own rules refuse
  for (const std::int64_t key : keys) {
    EXPECT_NE(reenviarIncidencia(key, [] {}, WordKeypads{}.prompt()), ResendOutcome::Resent) << "incident " << key;
  }
  messages.answerOthersWith(1);
  EXPECT_EQ(count("Cola"), 0) << "nothing queued again";
  EXPECT_EQ(chargesNet(), 1200) << "the sale, its change paid out once";
  cashBox->cargarMovimientos();
  EXPECT_EQ(cashBox->period().saldoFinal, ledgerNet());
  expectEveryPlaceSaysTheChangeWasPaid(telling, "COBRO_MANUAL/VENTA");
  EXPECT_EQ(programMachine->reconciliation(databaseFile()), "");
}

INSTANTIATE_TEST_SUITE_P(CarrierFailures, CarrierPayoutTest,
                         testing::Values(CarrierFailure{"NothingPaid", "Charge error code=4 text=Sin cambio"},
                                         CarrierFailure{"PartPaid", "Charge error code=4 paidOut=2000"}),
                         [](const testing::TestParamInfo<CarrierFailure>& info) { return info.param.name; });

namespace {

// An order whose charge jammed part way, with its incident on the register: a till's, one an
// earlier version's order server took under the program's own terminal, and a manual charge's
// rest resent from the register.
struct JammedOrder {
  const char* name;
  const char* terminal;  // nothing: the manual charge's rest
};

void PrintTo(const JammedOrder& order, std::ostream* out) { *out << order.name; }

class ResentWhileQueuedTest : public CashPeriodTest, public testing::WithParamInterface<JammedOrder> {};

}  // namespace

// Whatever its terminal, an incident goes back to the queue only once its order has left it
// without being charged: never while the order is queued, never once it is charged.
TEST_P(ResentWhileQueuedTest, AnIncidentIsNotResentWhileItsOrderIsQueuedNorOnceItIsCharged) {
  std::int32_t order = 0;
  if (GetParam().terminal) {
    order = queueOrder(1250, "K1", GetParam().terminal);
  } else {
    script("Charge error code=12 paidIn=1000");
    operations->CobroManual(1250, false, "VENTA");
    messages.expect("", "reenviar esta operación", 6);
    ASSERT_EQ(reenviarIncidencia(highest("idQZ", "Procesados"), [] {}, WordKeypads{}.prompt()), ResendOutcome::Resent);
    order = static_cast<std::int32_t>(highest("idQZ", "Cola"));
  }
  const std::int64_t asked = orderAmount(order);
  script("Charge error code=12 paidIn=100");
  processor.EnviarCola(order);
  const std::int64_t incident = highest("idQZ", "Procesados");

  messages.expect("", "todavía en la cola");
  EXPECT_EQ(reenviarIncidencia(incident, [] {}, WordKeypads{}.prompt()), ResendOutcome::Refused);
  processor.EnviarCola(order);  // the rest
  EXPECT_EQ(count("Cola"), 0);
  messages.expect("", "ya ha sido cobrada");
  EXPECT_EQ(reenviarIncidencia(incident, [] {}, WordKeypads{}.prompt()), ResendOutcome::Refused);
  EXPECT_EQ(count("Cola"), 0);
  EXPECT_EQ(chargesNet(), GetParam().terminal ? asked : 1250) << "each sale charged once";
  EXPECT_EQ(programMachine->reconciliation(databaseFile()), "");
}

INSTANTIATE_TEST_SUITE_P(Terminals, ResentWhileQueuedTest,
                         testing::Values(JammedOrder{"Till", "TPV1"}, JammedOrder{"TillNamedAsTheProgram", "QZ"},
                                         JammedOrder{"ManualChargesRest", nullptr}),
                         [](const testing::TestParamInfo<JammedOrder>& info) { return info.param.name; });

namespace {

// The incident a resend is asked on: whose order it tells of.
enum class IncidentForm {
  Till,               // a till's order that jammed part way
  TillsRefund,        // a till's refund of 15.00 that jammed once 5.00 went out
  TillNamedQZ,        // a till's order, of a till an earlier version's order server took under "QZ"
  ManualChargesRest,  // the rest of a manual charge, resent from the register, that jammed
  Group,              // a grouped charge of two tills' orders that jammed
  GroupOfOne,         // a grouped charge of the manual charge's rest alone: no " + " in its ID1
  Carrier,            // the program's order that pays a manual charge's change owed, its payout failing
};

// How the money of the incident's orders went after it, before the cashier asks for the resend.
enum class AfterIt { StillQueued, ChargedAlone, ChargedInAGroup, ChargedByAGroupsRest, Cancelled };

struct ResendCase {
  IncidentForm form;
  bool earlierVersion;  // its incidents as the versions before this one wrote them: naming no order
  AfterIt after;

  std::string name() const {
    static const char* const forms[] = {"Till",  "TillsRefund", "TillNamedQZ", "ManualChargesRest",
                                        "Group", "GroupOfOne",  "Carrier"};
    static const char* const afters[] = {"StillQueued", "ChargedAlone", "ChargedInAGroup", "ChargedByAGroupsRest",
                                         "Cancelled"};
    return std::string(forms[static_cast<int>(form)]) + (earlierVersion ? "AsAnEarlierVersionWroteIt" : "") + "_" +
           afters[static_cast<int>(after)];
  }
  bool grouped() const { return form == IncidentForm::Group || form == IncidentForm::GroupOfOne; }
  // A grouped charge's orders, and a carrier, turn manual: no grouped charge takes them.
  bool groupable() const { return !grouped() && form != IncidentForm::Carrier; }

  /// What the register says when it refuses the resend; nothing when it resends.
  std::optional<std::string> refusal() const {
    if (grouped()) return "no puede ser enviada automáticamente";
    if (form == IncidentForm::Carrier) return "ambio debido al cliente";
    if (after == AfterIt::StillQueued) return "todavía en la cola";
    if (after == AfterIt::Cancelled && form == IncidentForm::TillsRefund) return std::nullopt;
    if (after == AfterIt::Cancelled) return "Cambio debido al cliente";
    return "ya ha sido cobrada";
  }

  /// What the machine's charges keep once every order has left the queue: each sale's amount
  /// (12.50, or the refund's -15.00, the group's 12.50 and 7.00, the carrier's sale of 12.00), and
  /// the 7.00 of the order grouped with it. An order the cashier cancelled keeps nothing its
  /// customer paid, its carrier paying it back (a manual charge's rest: the charge's too); a
  /// refund's payout stays paid, and its rest is resent.
  std::int64_t charged() const {
    const bool partner = after == AfterIt::ChargedInAGroup || after == AfterIt::ChargedByAGroupsRest;
    if (after == AfterIt::Cancelled && form != IncidentForm::TillsRefund) return 0;
    const std::int64_t sale = form == IncidentForm::Group         ? 1950
                              : form == IncidentForm::Carrier     ? 1200
                              : form == IncidentForm::TillsRefund ? -1500
                                                                  : 1250;
    return sale + (partner ? 700 : 0);
  }
};

void PrintTo(const ResendCase& c, std::ostream* out) { *out << c.name(); }

// Every form crossed with every way its orders can go: a grouped charge's orders and a carrier
// are manual, which no grouped charge takes, and a carrier owes change, which no cancel takes.
// Only a queued send's incident, a till's or a rest's, was ever written without its order by an
// earlier version (a group's and an operation's name none in any).
std::vector<ResendCase> resendCases() {
  std::vector<ResendCase> cases;
  for (const IncidentForm form : {IncidentForm::Till, IncidentForm::TillsRefund, IncidentForm::TillNamedQZ,
                                  IncidentForm::ManualChargesRest, IncidentForm::Group, IncidentForm::GroupOfOne,
                                  IncidentForm::Carrier}) {
    for (const AfterIt after : {AfterIt::StillQueued, AfterIt::ChargedAlone, AfterIt::ChargedInAGroup,
                                AfterIt::ChargedByAGroupsRest, AfterIt::Cancelled}) {
      for (const bool earlier : {false, true}) {
        const ResendCase c{form, earlier, after};
        const bool grouping = after == AfterIt::ChargedInAGroup || after == AfterIt::ChargedByAGroupsRest;
        if (grouping && !c.groupable()) continue;
        if (form == IncidentForm::Carrier && (after == AfterIt::Cancelled || earlier)) continue;
        if ((c.grouped() || form == IncidentForm::TillsRefund) && earlier) continue;
        if (form == IncidentForm::TillNamedQZ && !earlier) continue;  // refused by this version's server
        cases.push_back(c);
      }
    }
  }
  return cases;
}

// How the resend of a sale's row goes after the register queued it.
enum class ResendGoes {
  StaysQueued,
  IsCharged,
  IsChargedInAGroup,
  IsChargedInAGroupOfItsOwn,  // a group's row of one order is named as that order
  JamsAgain,
  IsCancelled,
  IsResentAgain,  // it jams taking nothing, is cancelled, and its jam is sent back
  IsKilledMidCharge,
};

// The cashier's Reenviar on incidents, against the machine's ledger.
class ResendFixture : public CashPeriodTest {
 protected:
  /// A resend of a sale's row, queued as `resend`, going `goes`.
  void resendGoes(ResendGoes goes, std::int32_t resend) {
    switch (goes) {
      case ResendGoes::StaysQueued:
        break;
      case ResendGoes::IsCharged:
        processor.EnviarCola(resend);
        break;
      case ResendGoes::IsChargedInAGroup:
        EXPECT_TRUE(operations->CobroAgrupado(joined({resend, queueOrder(700, "P1")})));
        break;
      case ResendGoes::IsChargedInAGroupOfItsOwn:
        EXPECT_TRUE(operations->CobroAgrupado(joined({resend})));
        break;
      case ResendGoes::JamsAgain:
        script("Charge error code=12 paidIn=100");
        processor.EnviarCola(resend);
        break;
      case ResendGoes::IsCancelled:
        EXPECT_TRUE(modTessivane::AnularCola(resend, ""));
        break;
      case ResendGoes::IsResentAgain: {
        // A cancel of what took money owes it back and is never resent: this jam takes nothing.
        const std::int64_t amount = orderAmount(resend);
        script("Charge error code=12");
        processor.EnviarCola(resend);
        const std::int64_t jam = highest("idQZ", "Procesados");
        EXPECT_TRUE(modTessivane::AnularCola(resend, ""));
        EXPECT_EQ(resendSayingYes(jam).second, ResendOutcome::Resent);
        EXPECT_EQ(readBack("SELECT importe FROM Cola"), "(" + std::to_string(amount) + ",)\n") << "the whole sale";
        break;
      }
      case ResendGoes::IsKilledMidCharge:
        chargeCutOff(resend, "Charge ok");
        break;
    }
  }

  void expectRefused(std::int64_t incident, const std::string& refusal) {
    const auto [said, outcome] = resendSayingYes(incident);
    EXPECT_EQ(outcome, ResendOutcome::Refused) << "incident " << incident << ": " << said;
    EXPECT_NE(said.find(refusal), std::string::npos) << said;
  }

  /// The jam of `order`'s send once `paidIn` went in: its incident, written as this version writes
  /// it or as the earlier versions did, naming no order.
  std::int64_t jam(std::int32_t order, std::int64_t paidIn, bool earlierVersion) {
    script("Charge error code=12 paidIn=" + std::to_string(paidIn));
    processor.EnviarCola(order);
    const std::int64_t incident = highest("idQZ", "Procesados");
    if (earlierVersion) {
      modQZ::ConexionBD().execute("UPDATE Procesados SET idcola = 0 WHERE idQZ = " + std::to_string(incident));
    }
    return incident;
  }

  /// A manual charge of 12.50 that jammed once 10.00 went in, resent from the register: the order
  /// of the program's own that asks its rest, 2.50.
  std::int32_t manualChargesRest() {
    script("Charge error code=12 paidIn=1000");
    operations->CobroManual(1250, false, "VENTA");
    const auto [said, outcome] = resendSayingYes(highest("idQZ", "Procesados"));
    EXPECT_EQ(outcome, ResendOutcome::Resent) << said;
    return static_cast<std::int32_t>(highest("idQZ", "Cola"));
  }

  /// Sends every queued order, oldest first, the rest of each after its credit, its box's
  /// Aceptar pressed on purpose (a payout of change owed's too).
  void chargeWhatIsQueued() {
    Statement queued = modQZ::ConexionBD().prepare("SELECT idQZ FROM Cola ORDER BY idQZ");
    std::vector<std::int32_t> orders;
    while (queued.step()) orders.push_back(static_cast<std::int32_t>(queued.integer(0)));
    queued.reset();
    messages.answerOthersWith(modTessivane::kPayoutAccepted);
    for (const std::int32_t order : orders) processor.EnviarCola(order);
    messages.answerOthersWith(1);
    EXPECT_EQ(count("Cola"), 0);
  }

  static std::string joined(const std::vector<std::int32_t>& orders) {
    std::string list;
    for (const std::int32_t order : orders) list += (list.empty() ? "" : ",") + std::to_string(order);
    return list;
  }
};

class ResendTest : public ResendFixture, public testing::WithParamInterface<ResendCase> {
 protected:
  /// The case's incident, with the orders it leaves queued.
  std::pair<std::int64_t, std::vector<std::int32_t>> incidentOfTheForm() {
    const ResendCase& c = GetParam();
    switch (c.form) {
      case IncidentForm::Till:
      case IncidentForm::TillNamedQZ: {
        const std::int32_t order = queueOrder(1250, "T1", c.form == IncidentForm::Till ? "TPV1" : "QZ");
        return {jam(order, 100, c.earlierVersion), {order}};
      }
      case IncidentForm::TillsRefund: {
        const std::int32_t order = queueOrder(-1500, "R1");
        script("Charge error code=12 paidOut=500");
        processor.EnviarCola(order);
        return {highest("idQZ", "Procesados"), {order}};
      }

      case IncidentForm::ManualChargesRest: {
        const std::int32_t rest = manualChargesRest();
        return {jam(rest, 100, c.earlierVersion), {rest}};
      }
      case IncidentForm::Group: {
        const std::vector<std::int32_t> orders{queueOrder(1250, "T1"), queueOrder(700, "T2")};
        script("Charge error code=12 paidIn=100");
        operations->CobroAgrupado(joined(orders));
        return {highest("idQZ", "Procesados"), orders};
      }
      case IncidentForm::GroupOfOne: {
        const std::int32_t rest = manualChargesRest();
        script("Charge error code=12 paidIn=100");
        operations->CobroAgrupado(std::to_string(rest));
        return {highest("idQZ", "Procesados"), {rest}};
      }
      case IncidentForm::Carrier:
        return {carriersIncident(), {static_cast<std::int32_t>(highest("idQZ", "Cola"))}};
    }
    return {};
  }

  /// A manual charge of 12.00 paid with 50.00 and cut off, the word given at the register: its
  /// carrier owes 38.00, and pays 20.00 of it before failing.
  std::int64_t carriersIncident() {
    const std::int64_t cutOff = operationCutOff({"COBRO_MANUAL", 0, 1200, "VENTA"}, "Charge lost paidIn=5000");
    WordKeypads keypad{5000};
    messages.expect("Operación interrumpida", "exactamente el importe", 7);
    messages.expect("Operación interrumpida", "Cambio que se le debe: 38.00", 6);
    messages.expect("Cambio debido al cliente", "COBRO_MANUAL/VENTA: 38.00");
    EXPECT_EQ(reenviarIncidencia(cutOff, [] {}, keypad.prompt()), ResendOutcome::WordBooked);
    script("Charge error code=4 paidOut=2000");
    processor.EnviarCola(static_cast<std::int32_t>(highest("idQZ", "Cola")));
    return highest("idQZ", "Procesados");
  }

  /// The orders' money going the case's way.
  void afterIt(const std::vector<std::int32_t>& orders) {
    std::vector<std::int32_t> grouped = orders;
    switch (GetParam().after) {
      case AfterIt::StillQueued:
        break;
      case AfterIt::ChargedAlone:
        for (const std::int32_t order : orders) processor.EnviarCola(order);
        break;
      case AfterIt::ChargedInAGroup:
        grouped.push_back(queueOrder(700, "P1"));
        EXPECT_TRUE(operations->CobroAgrupado(joined(grouped)));
        break;
      case AfterIt::ChargedByAGroupsRest:
        grouped.push_back(queueOrder(700, "P1"));
        script(GetParam().form == IncidentForm::TillsRefund ? "Charge error code=12 paidOut=100"
                                                            : "Charge error code=12 paidIn=200");
        EXPECT_FALSE(operations->CobroAgrupado(joined(grouped)));
        for (const std::int32_t order : grouped) processor.EnviarCola(order);
        break;
      case AfterIt::Cancelled:
        for (const std::int32_t order : orders) EXPECT_TRUE(cancelSayingYes(order));
        break;
    }
  }
};

}  // namespace

// A resend moves only what no other row moved or will: whatever the incident's form and whichever
// version wrote it, never while its orders are queued, nor once their money was taken in any
// way; a group's incident never, its orders being charged from the queue. Every sale is charged
// its amount, by the machine's ledger.
TEST_P(ResendTest, AResendMovesOnlyMoneyNoOtherRowMovedOrWill) {
  const auto [incident, orders] = incidentOfTheForm();
  afterIt(orders);
  const std::size_t queuedBefore = static_cast<std::size_t>(count("Cola"));
  if (const std::optional<std::string> refusal = GetParam().refusal()) {
    expectRefused(incident, *refusal);
    EXPECT_EQ(static_cast<std::size_t>(count("Cola")), queuedBefore) << "nothing queued again";
  } else {
    EXPECT_EQ(resendSayingYes(incident).second, ResendOutcome::Resent);
  }
  chargeWhatIsQueued();
  EXPECT_EQ(chargesNet(), GetParam().charged()) << "what the machine's charges kept, by its ledger";
  EXPECT_EQ(programMachine->reconciliation(databaseFile()), "");
}

INSTANTIATE_TEST_SUITE_P(IncidentFormsAndWaysTheMoneyWent, ResendTest, testing::ValuesIn(resendCases()),
                         [](const testing::TestParamInfo<ResendCase>& info) { return info.param.name(); });

namespace {

// An order of 12.50 of a till, or a manual charge's rest of 2.50, as this version or an earlier
// one wrote its incidents.
struct JammedTwice {
  const char* name;
  bool till;
  bool earlierVersion;
  const char* paid;  // what its customer paid for it once both jams kept 1.00: a manual charge's 10.00 too
};

void PrintTo(const JammedTwice& order, std::ostream* out) { *out << order.name; }

class JammedTwiceTest : public ResendFixture, public testing::WithParamInterface<JammedTwice> {};

}  // namespace

// An order that jammed twice, each jam keeping 1.00, then cancelled: what its customer paid (a
// manual charge's rest: the charge's 10.00 too) is owed back, and no row of it goes back to the
// queue, whichever version wrote its jams' incidents, while the change is owed or once its
// carrier's Enviar paid it. The customer pays nothing for the cancelled order.
TEST_P(JammedTwiceTest, ACancelledOrdersRowsNeverGoBackAndWhatItTookIsPaidBackOnce) {
  const bool earlier = GetParam().earlierVersion;
  const std::string paid = GetParam().paid;
  const std::int32_t order = GetParam().till ? queueOrder(1250, "T1") : manualChargesRest();
  const std::string carrier = "COBRO_ANULADO/" + ticket(order);
  const std::int64_t first = jam(order, 100, earlier);
  const std::int64_t second = jam(order, 100, earlier);
  messages.expect("Anular movimiento", "ya ha pagado: " + paid, 6);
  messages.expect("Cambio debido al cliente", carrier + ": " + paid);
  ASSERT_TRUE(modTessivane::AnularCola(order, "Cliente se fue"));
  const std::int64_t cancelled = highest("idQZ", "Procesados");

  for (const std::int64_t row : {first, second}) {
    expectRefused(row, "Cambio debido al cliente: " + paid + ", se paga con Enviar en " + carrier);
  }
  expectRefused(cancelled, "Se le debe el cambio al cliente de " + carrier + ": " + paid);
  EXPECT_EQ(count("Cola"), 1) << "only the order that pays it back";
  chargeWhatIsQueued();
  for (const std::int64_t row : {first, second, cancelled}) {
    expectRefused(row, "Cambio debido al cliente: pagado en " + carrier);
  }
  EXPECT_EQ(count("Cola"), 0);
  EXPECT_EQ(chargesNet(), 0) << "the customer paid back once";
  EXPECT_EQ(programMachine->reconciliation(databaseFile()), "");
}

INSTANTIATE_TEST_SUITE_P(Orders, JammedTwiceTest,
                         testing::Values(JammedTwice{"Till", true, false, "2.00"},
                                         JammedTwice{"TillAsAnEarlierVersionWroteIt", true, true, "2.00"},
                                         JammedTwice{"ManualChargesRest", false, false, "12.00"},
                                         JammedTwice{"ManualChargesRestAsAnEarlierVersionWroteIt", false, true,
                                                     "12.00"}),
                         [](const testing::TestParamInfo<JammedTwice>& info) { return info.param.name; });

namespace {

// The rest of an operation the incidents register queued from one of its rows, which had moved
// part of it: whose it is, and what became of it before the cashier cancels it.
enum class RestOf {
  ManualCharge,        // a manual charge of 12.50 that jammed once 10.00 went in
  ManualChargeJammed,  // the same, its rest jamming once 1.00 more went in
  TillsRefund,         // a till's refund R1 of 15.00 that jammed once 5.00 went out, then cancelled
};

struct CancelledRest {
  const char* name;
  RestOf of;
  const char* told;       // what the box ahead of the cancel says the operation is and has moved
  std::int64_t carried;   // what the order of the program's own then pays back; 0 for none
  std::int64_t charged;   // what the machine's charges keep once every order has left the queue
  const char* closedBefore;  // what the closing made before the payout counts in charges and refunds
};

void PrintTo(const CancelledRest& rest, std::ostream* out) { *out << rest.name; }

const CancelledRest kCancelledRests[] = {
    {"ManualChargesRest", RestOf::ManualCharge, "Importe de la operación: 12.50\nEl cliente ya ha pagado: 10.00", 1000,
     0, "(1000, 0)\n"},
    {"ManualChargesRestJammed", RestOf::ManualChargeJammed,
     "Importe de la operación: 12.50\nEl cliente ya ha pagado: 11.00", 1100, 0, "(1100, 0)\n"},
    {"TillsRefundsRest", RestOf::TillsRefund,
     "Importe de la operación: -15.00\nLa máquina ya ha pagado al cliente: 5.00", 0, -500, "(0, 500)\n"},
};

class CancelledRestTest : public ResendFixture, public testing::WithParamInterface<CancelledRest> {
 protected:
  /// The queued rest, as the register queued it.
  std::int32_t rest() {
    switch (GetParam().of) {
      case RestOf::ManualCharge:
        return manualChargesRest();
      case RestOf::ManualChargeJammed: {
        const std::int32_t rest = manualChargesRest();
        jam(rest, 100, false);
        return rest;
      }
      case RestOf::TillsRefund: {
        const std::int32_t refund = queueOrder(-1500, "R1");
        script("Charge error code=12 paidOut=500");
        processor.EnviarCola(refund);
        const std::int64_t jam = highest("idQZ", "Procesados");
        EXPECT_TRUE(cancelSayingYes(refund));
        EXPECT_EQ(resendSayingYes(jam).second, ResendOutcome::Resent);
        EXPECT_EQ(orderAmount(static_cast<std::int32_t>(highest("idQZ", "Cola"))), -1000) << "the refund's rest";
        return static_cast<std::int32_t>(highest("idQZ", "Cola"));
      }
    }
    return 0;
  }
};

}  // namespace

// The rest the register queued of a row that had moved part of an operation serves that operation:
// Anular on it tells, before it goes on, all the machine moved for the operation, its earlier rows'
// included, and Return cancels nothing. A sale's money the customer paid, a manual charge's
// included, is then all owed back at once by one order of the program's own, whose Enviar pays
// it once, and no row of it goes back to the queue; what a refund paid out stays paid, nothing
// more paid. The closings before and after the payout count what the ledger moved.
TEST_P(CancelledRestTest, ARestCancelledTellsAndOwesBackAllItsOperationTook) {
  const CancelledRest& cancelled = GetParam();
  const std::int32_t order = rest();
  const std::string carrier = "COBRO_ANULADO/" + ticket(order);
  const std::map<std::string, std::int64_t> sold =
      cancelled.of == RestOf::TillsRefund ? std::map<std::string, std::int64_t>{{"R1", -1500}}
                                          : std::map<std::string, std::int64_t>{};

  messages.expectReturn("Anular movimiento", cancelled.told);
  EXPECT_FALSE(modTessivane::AnularCola(order, "Cliente se fue"));
  EXPECT_EQ(count("Cola WHERE idQZ = " + std::to_string(order)), 1) << "Return cancels nothing";
  messages.expect("Anular movimiento", cancelled.told, 6);
  if (cancelled.carried != 0) {
    messages.expect("Cambio debido al cliente", carrier + ": " + GlobalVars::FormatoImporte(cancelled.carried));
  }
  ASSERT_TRUE(modTessivane::AnularCola(order, "Cliente se fue"));
  EXPECT_EQ(readBack("SELECT id1, creditoError FROM Cola"),
            cancelled.carried != 0 ? "('COBRO_ANULADO', " + std::to_string(cancelled.carried) + ")\n" : "")
      << "one order carries all the customer paid, or none a refund's payout";
  if (cancelled.of == RestOf::TillsRefund) {
    EXPECT_EQ(stateTold("S|R1"), "CANCEL");
  } else {
    expectNoListedRowGoesBack();
  }
  EXPECT_EQ(closedCharges(), cancelled.closedBefore) << "before the payout";
  EXPECT_EQ(programMachine->reconciliation(databaseFile(), sold), "");

  chargeWhatIsQueued();
  EXPECT_EQ(closedCharges(), "(" + std::to_string(-cancelled.carried) + ", 0)\n") << "the payout, against the charges";
  EXPECT_EQ(chargesNet(), cancelled.charged) << "what the machine's charges kept, by its ledger";
  EXPECT_EQ(programMachine->reconciliation(databaseFile(), sold), "");
}

INSTANTIATE_TEST_SUITE_P(Rests, CancelledRestTest, testing::ValuesIn(kCancelledRests),
                         [](const testing::TestParamInfo<CancelledRest>& info) { return info.param.name; });

namespace {

// What the cashier does once the call is over: Reenviar, answered yes, on every incident the
// register lists, then Enviar on what is queued; or the same, but Anular, answered yes, on every
// order queued before Enviar.
enum class Afterwards { ResendThenSend, ResendThenCancel };

// A cashier's own call whose link drops once the machine has moved part of it, and comes back.
struct LinkBack {
  const char* name;
  Operation operation;               // as the footer's button makes it
  bool payout;                       // a manual charge of -50.00, asked as every payout is
  std::vector<const char*> machine;  // what the machine does at each call, the lost one first
  Afterwards afterwards;
  const char* told;                  // what the cashier is told of the lost link; "": nothing checked
  std::vector<const char*> refused;  // what Reenviar on each incident of the call says; "": it goes back
  bool settledRows;                  // the call's incidents read settled
  bool arrows;                       // the call's incidents show a resend arrow
  const char* cancelTold;            // what Anular tells of the rest it cancels; "": nothing is cancelled
  std::int64_t kept;                 // what the machine keeps for the call in all, by its ledger
};

void PrintTo(const LinkBack& linkBack, std::ostream* out) { *out << linkBack.name; }

constexpr const char* kCompleted = "se completó al volver la conexión";
constexpr const char* kNeverSent = "no puede ser enviada automáticamente";
constexpr const char* kItsLastRow = "reenvíe su último registro";

const LinkBack kLinkBacks[] = {
    {"ManualChargeFinishedByTheProgram", Operation::ManualCharge, false, {"Charge lost paidIn=500"},
     Afterwards::ResendThenSend, "El cobro se ha completado: la máquina ha cobrado 10.00", {kCompleted}, true, false, "",
     1000},
    {"ManualChargeWhoseRestIsCancelled_Sent", Operation::ManualCharge, false,
     {"Charge lost paidIn=500", "Charge cancel paidIn=200"}, Afterwards::ResendThenSend,
     "El cobro no se ha completado: la máquina ha cobrado 5.00 de 10.00", {kItsLastRow, ""}, false, true, "", 1000},
    {"ManualChargeWhoseRestIsCancelled_Cancelled", Operation::ManualCharge, false,
     {"Charge lost paidIn=500", "Charge cancel paidIn=200"}, Afterwards::ResendThenCancel,
     "El cobro no se ha completado: la máquina ha cobrado 5.00 de 10.00", {kItsLastRow, ""}, false, true,
     "Importe de la operación: 10.00\nEl cliente ya ha pagado: 5.00", 0},
    {"ManualChargeWithoutAmount", Operation::ManualChargeWithoutAmount, false,
     {"AddChange lost paidIn=500", "AddChange ok paidIn=750"}, Afterwards::ResendThenSend,
     "El cobro se ha completado: la máquina ha cobrado 12.50", {kCompleted}, true, false, "", 1250},
    {"PayoutFinishedByTheProgram", Operation::ManualCharge, true, {"Charge lost paidOut=2000"},
     Afterwards::ResendThenSend, "El pago se ha completado: la máquina ha pagado 50.00", {kCompleted}, true, false, "",
     -5000},
    {"PayoutWhoseRestIsCancelled_Sent", Operation::ManualCharge, true,
     {"Charge lost paidOut=2000", "Charge cancel paidOut=500"}, Afterwards::ResendThenSend,
     "El pago no se ha completado: la máquina ha pagado 25.00 de 50.00", {kItsLastRow, ""}, false, true, "", -5000},
    {"PayoutWhoseRestIsCancelled_Cancelled", Operation::ManualCharge, true,
     {"Charge lost paidOut=2000", "Charge cancel paidOut=500"}, Afterwards::ResendThenCancel,
     "El pago no se ha completado: la máquina ha pagado 25.00 de 50.00", {kItsLastRow, ""}, false, true,
     "Importe de la operación: -50.00\nLa máquina ya ha pagado al cliente: 25.00", -2500},
    // Dar Cambio, Añadir Cambio and Pago start again: the box says first what the lost call moved.
    {"GiveChange", Operation::GiveChange, false, {"Change lost paidIn=2000", "Change ok paidIn=500"},
     Afterwards::ResendThenCancel, "La máquina ha recibido 20.00 y ha devuelto 0.00", {"Cambio debido al cliente"},
     false, false, "", 0},
    {"AddChange", Operation::AddChange, false, {"AddChange lost paidIn=1000", "AddChange ok paidIn=700"},
     Afterwards::ResendThenSend, "La máquina ha recibido 10.00 como cambio añadido", {kNeverSent}, false, false, "",
     1700},
    // The payment is asked again, and the cashier keys what the box told is left.
    {"PaymentAskedForWhatIsLeft", Operation::Payment, false, {"Pay lost paidOut=500"}, Afterwards::ResendThenSend,
     "La máquina ha pagado 5.00 de 15.00.\nQueda por pagar: 10.00", {kNeverSent}, false, false, "", -1500},
};

class LinkBackTest : public ResendFixture, public testing::WithParamInterface<LinkBack> {
 protected:
  /// The cashier's call.
  void run() {
    if (!GetParam().payout) return MachineOperationTest::run(GetParam().operation);
    messages.expect("Cobro manual", "la máquina pagará al cliente: 50.00", modTessivane::kPayoutAccepted);
    operations->CobroManual(-5000, false, "VENTA");
  }

  /// Whether a message shown since the `first` holds `text`.
  bool shownFrom(std::size_t first, const std::string& text) const {
    const std::vector<ScriptedMessagePrompt::Message>& shown = messages.shown();
    return std::any_of(shown.begin() + static_cast<std::ptrdiff_t>(first), shown.end(),
                       [&](const ScriptedMessagePrompt::Message& message) {
                         return message.text.find(text) != std::string::npos;
                       });
  }
};

}  // namespace

// Each cashier's call whose link dropped and came back, the program going on with it: what the
// program finished itself is settled, its incidents say so and offer no resend, Reenviar refuses
// them with the reason, and nothing is charged or paid twice; a rest the program could not finish
// goes back from the register once, from its last row only, and Anular of it owes back what the
// call took of the customer, once. The cashier is told what happened, and the closing counts what
// the machine's ledger moved.
TEST_P(LinkBackTest, WhatTheProgramFinishedIsSettledAndNeverMovedTwice) {
  const LinkBack& linkBack = GetParam();
  for (const char* line : linkBack.machine) script(line);
  const std::size_t first = messages.shown().size();
  run();
  if (*linkBack.told != '\0') {
    EXPECT_TRUE(shownFrom(first, linkBack.told)) << "the cashier is told what happened";
  }

  const std::vector<RegisterRecord> incidents = loadRegister(modQZ::ConexionBD(), RegisterKind::Incidencias).records;
  ASSERT_EQ(incidents.size(), linkBack.refused.size());
  for (std::size_t row = 0; row < incidents.size(); ++row) {
    SCOPED_TRACE("incident " + std::to_string(row + 1) + ": " + incidents[row].error);
    EXPECT_EQ(incidents[row].resendable, linkBack.arrows) << "a resend arrow where a resend may act";
    if (linkBack.settledRows) {
      EXPECT_THAT(incidents[row].error, testing::HasSubstr("se completó al volver"));
    }
    const auto [said, outcome] = resendSayingYes(incidents[row].id);
    if (*linkBack.refused[row] == '\0') {
      EXPECT_EQ(outcome, ResendOutcome::Resent) << said;
    } else {
      EXPECT_EQ(outcome, ResendOutcome::Refused);
      EXPECT_THAT(said, testing::HasSubstr(linkBack.refused[row]));
    }
  }
  if (linkBack.afterwards == Afterwards::ResendThenCancel) {
    Statement queued = modQZ::ConexionBD().prepare("SELECT idQZ FROM Cola ORDER BY idQZ");
    std::vector<std::int32_t> orders;
    while (queued.step()) orders.push_back(static_cast<std::int32_t>(queued.integer(0)));
    queued.reset();
    for (const std::int32_t order : orders) {
      const std::size_t shown = messages.shown().size();
      const bool cancelled = cancelSayingYes(order);
      EXPECT_EQ(cancelled, *linkBack.cancelTold != '\0') << "only a rest is cancelled, never a carrier of change owed";
      if (cancelled) {
        EXPECT_TRUE(shownFrom(shown, linkBack.cancelTold));
      }
    }
  }
  chargeWhatIsQueued();
  EXPECT_EQ(movedByCalls(), linkBack.kept) << "what the machine keeps for the call, once";
  // A refund's rest cancelled goes back again: what it paid out stays paid, and the rest is left.
  if (linkBack.afterwards == Afterwards::ResendThenSend) expectNoListedRowGoesBack();
  closedCharges();
  EXPECT_EQ(programMachine->reconciliation(databaseFile()), "") << "the closing counts what the ledger moved";
}

INSTANTIATE_TEST_SUITE_P(CashierCalls, LinkBackTest, testing::ValuesIn(kLinkBacks),
                         [](const testing::TestParamInfo<LinkBack>& info) { return info.param.name; });

namespace {

class RestBookedLaterTest : public CashPeriodTest, public testing::WithParamInterface<BookedBy> {
 protected:
  /// The rest charged and left unbooked: its recording refused, or the program dead in its call.
  void leaveTheRestUnbooked() {
    script("Charge lost paidIn=500");
    if (GetParam() != BookedBy::TheStartAfterADeathInTheCall) {
      modQZ::ConexionBD().execute(
          "CREATE TEMP TRIGGER refused BEFORE INSERT ON Procesados WHEN (SELECT count(*) FROM Procesados) > 0 "
          "BEGIN SELECT RAISE(ABORT, 'injected'); END");
      operations->CobroManual(1000, false, "VENTA");
      modQZ::ConexionBD().execute("DROP TRIGGER refused");
      return;
    }
    window.reconnectAnswer = false;
    operations->CobroManual(1000, false, "VENTA");
    window.reconnectAnswer.reset();
    machineObject().Connect("127.0.0.1");
    window.conectado = true;
    // As the program goes on with the rest once the link comes back, and dies in that call.
    monitor::journalCall({"COBRO_MANUAL", 0, 500, "VENTA", highest("idQZ", "Procesados")},
                         modTessivane::machineHoldings());
    script("Charge ok");
    charge(machineObject(), 500);
    machineObject().Connect("127.0.0.1");  // the next start connects
  }
};

}  // namespace

// A manual charge of 10.00 whose link drops once 5.00 went in and comes back, the program charging
// the rest, 5.00, which is left unbooked (the database refuses its recording, or the program dies
// in it): until a later run books it the lost call's incident goes back to no queue, for the rest
// is taken already; once booked, by the run's next pass or by the next start, the incident reads
// settled, as when the rest is booked at once, and the customer has paid 10.00 once.
TEST_P(RestBookedLaterTest, TheRestTheProgramChargedSettlesTheLostCallWhicheverRunBooksIt) {
  leaveTheRestUnbooked();
  ASSERT_EQ(unsettledCalls(), 1) << "the rest moved money, and nothing booked it";
  const std::vector<RegisterRecord> incidents = loadRegister(modQZ::ConexionBD(), RegisterKind::Incidencias).records;
  ASSERT_EQ(incidents.size(), 1u);
  const auto [said, outcome] = resendSayingYes(incidents.front().id);
  EXPECT_EQ(outcome, ResendOutcome::Refused);
  EXPECT_THAT(said, testing::HasSubstr("aún no se ha registrado"));

  if (GetParam() == BookedBy::TheNextPass) {
    processor.ProcesarCola();
  } else {
    modTessivane::settleInterruptedCalls();
    modTessivane::settleCallsAtTheMachine();
  }
  EXPECT_EQ(unsettledCalls(), 0);
  const RegisterRecord lost = loadRegister(modQZ::ConexionBD(), RegisterKind::Incidencias).records.at(0);
  EXPECT_FALSE(lost.resendable);
  EXPECT_THAT(lost.error, testing::HasSubstr("se completó al volver"));
  expectNoListedRowGoesBack();
  EXPECT_EQ(chargesNet(), 1000);
  expectThePeriodCountsWhatTheMachineMoved(1000);
}

INSTANTIATE_TEST_SUITE_P(LaterRuns, RestBookedLaterTest,
                         testing::Values(BookedBy::TheNextPass, BookedBy::TheNextStart,
                                         BookedBy::TheStartAfterADeathInTheCall),
                         [](const testing::TestParamInfo<BookedBy>& info) { return bookedByName(info.param); });

namespace {

// A till's sale T9 (ID2 2026) whose charge jammed, taking nothing, cancelled by the cashier and
// sent back from the incidents register: which of its rows went back, and what became of the
// resend, queued as "T9/2026".
enum class RowSentBack { TheJam, TheCancel };

struct ResentSale {
  const char* name;
  RowSentBack row;
  ResendGoes then;
  const char* told;         // what the till hears of T9
  dades::Outcome scanned;   // its ticket scanned again
  std::int64_t charged;     // what the machine's charges kept
};

void PrintTo(const ResentSale& sale, std::ostream* out) { *out << sale.name; }

using Scanned = dades::Outcome;

const ResentSale kResentSales[] = {
    {"JamSentBack_StaysQueued", RowSentBack::TheJam, ResendGoes::StaysQueued, "PENDING", Scanned::AlreadyQueued, 0},
    {"JamSentBack_IsCharged", RowSentBack::TheJam, ResendGoes::IsCharged, "OK", Scanned::AlreadyCharged, 1250},
    {"JamSentBack_IsChargedInAGroup", RowSentBack::TheJam, ResendGoes::IsChargedInAGroup, "OK", Scanned::AlreadyCharged,
     1950},
    {"JamSentBack_JamsAgain", RowSentBack::TheJam, ResendGoes::JamsAgain, "PENDING", Scanned::AlreadyQueued, 100},
    {"JamSentBack_IsCancelled", RowSentBack::TheJam, ResendGoes::IsCancelled, "CANCEL", Scanned::Added, 0},
    {"CancelSentBack_StaysQueued", RowSentBack::TheCancel, ResendGoes::StaysQueued, "PENDING", Scanned::AlreadyQueued,
     0},
    {"CancelSentBack_IsCharged", RowSentBack::TheCancel, ResendGoes::IsCharged, "OK", Scanned::AlreadyCharged, 1250},
};

class ResentSaleTest : public ResendFixture, public testing::WithParamInterface<ResentSale> {};

}  // namespace

// A till asking about its sale hears what became of its money: once the cashier has sent it back
// from the incidents register, where its resend stands (queued: PENDING; charged: OK), whichever
// of its rows went back, in any letter case. The rows stay as the register wrote them.
TEST_P(ResentSaleTest, TheTillHearsWhatBecameOfItsSalesMoney) {
  JournalGroupedCharges groupedCharges;
  dades store{groupedCharges};
  store.Inicialitza();
  std::optional<DatabaseError> failure;
  ASSERT_EQ(store.insertOrder(readMissatge("C|T9|1250|2026|3|TPV1", 1).value(), failure), dades::Outcome::Added);
  const auto order = static_cast<std::int32_t>(highest("idQZ", "Cola"));
  script("Charge error code=12");
  processor.EnviarCola(order);
  const std::int64_t jam = highest("idQZ", "Procesados");
  ASSERT_TRUE(modTessivane::AnularCola(order, ""));
  ASSERT_EQ(stateTold("S|T9"), "CANCEL");
  const std::int64_t cancel = highest("idQZ", "Procesados");
  ASSERT_EQ(resendSayingYes(GetParam().row == RowSentBack::TheJam ? jam : cancel).second, ResendOutcome::Resent);
  EXPECT_EQ(readBack("SELECT id1, id2, importe FROM Cola"), "('T9/2026', '', 1250)\n") << "as the register queues it";
  const auto resend = static_cast<std::int32_t>(highest("idQZ", "Cola"));
  resendGoes(GetParam().then, resend);

  EXPECT_EQ(stateTold("S|T9"), GetParam().told);
  EXPECT_EQ(stateTold("S|t9"), GetParam().told) << "ID1s compare without regard to letter case";
  EXPECT_EQ(store.insertOrder(readMissatge("C|T9|1250", 1).value(), failure), GetParam().scanned)
      << "its ticket scanned again: queued again only when no resend will take its money or took it";
  const bool jamSentBack = GetParam().row == RowSentBack::TheJam;
  EXPECT_EQ(readBack("SELECT id1, importeVenta, estado FROM Procesados WHERE idQZ IN (" + std::to_string(jam) + ", " +
                     std::to_string(cancel) + ") ORDER BY idQZ"),
            std::string("('T9', 1250, '") + (jamSentBack ? "REENVIADO" : "ERROR") + "')\n('T9', 1250, '" +
                (jamSentBack ? "CANCEL" : "REENVIADO") + "')\n")
      << "as the register wrote them";
  EXPECT_EQ(chargesNet(), GetParam().charged) << "what the machine's charges kept, by its ledger";
  EXPECT_EQ(programMachine->reconciliation(databaseFile()), "");
}

INSTANTIATE_TEST_SUITE_P(RowsAndResends, ResentSaleTest, testing::ValuesIn(kResentSales),
                         [](const testing::TestParamInfo<ResentSale>& info) { return info.param.name; });

namespace {

// Two sales of tills under one name, as a shop whose tills' IDs hold "/" has them: the till's sale
// "A/B", and the sale "A" (ID2 "B") of 12.00 whose charge jammed, taking nothing, cancelled by
// the cashier and sent back from the incidents register, which queues its resend under "A/B".
// The sale "A/B" is charged 5.00 before, or its ticket of 9.00 is scanned once the resend went
// its way.
enum class OtherSale { ChargedBefore, ScannedAfter };

struct ResendsWay {
  const char* name;
  ResendGoes goes;
  const char* told;  // what the till of "A" hears then
};

const ResendsWay kResendsWays[] = {
    {"StaysQueued", ResendGoes::StaysQueued, "PENDING"},
    {"IsCharged", ResendGoes::IsCharged, "OK"},
    {"IsChargedInAGroup", ResendGoes::IsChargedInAGroup, "OK"},
    {"IsChargedInAGroupOfItsOwn", ResendGoes::IsChargedInAGroupOfItsOwn, "OK"},
    {"JamsAgain", ResendGoes::JamsAgain, "PENDING"},
    {"IsCancelled", ResendGoes::IsCancelled, "CANCEL"},
    {"IsResentAgain", ResendGoes::IsResentAgain, "PENDING"},
    {"IsKilledMidCharge", ResendGoes::IsKilledMidCharge, "OK"},
};

class SalesUnderOneNameTest : public ResendFixture {
 protected:
  SalesUnderOneNameTest() { store.Inicialitza(); }

  /// A till's new sale, as the order server adds it: its queue key.
  std::int32_t tillsSale(const std::string& request) {
    std::optional<DatabaseError> failure;
    EXPECT_EQ(store.insertOrder(readMissatge(request, 1).value(), failure), dades::Outcome::Added) << request;
    return static_cast<std::int32_t>(highest("idQZ", "Cola"));
  }

  /// The till's sale of `request` jammed, taking nothing, and was cancelled: the jam's row.
  std::int64_t jammedAndCancelled(const std::string& request) {
    const std::int32_t order = tillsSale(request);
    script("Charge error code=12");
    processor.EnviarCola(order);
    const std::int64_t jam = highest("idQZ", "Procesados");
    EXPECT_TRUE(modTessivane::AnularCola(order, ""));
    return jam;
  }

  /// The sale `id1` (with `id2`) of 12.00 jammed, taking nothing, was cancelled and sent back
  /// from the register: its resend's queue key.
  std::int32_t resentSale(const std::string& id1, const std::string& id2) {
    EXPECT_EQ(resendSayingYes(jammedAndCancelled("C|" + id1 + "|1200|" + id2 + "|3|TPV1")).second,
              ResendOutcome::Resent);
    EXPECT_EQ(readBack("SELECT id1, id2, importe FROM Cola WHERE idQZ = (SELECT max(idQZ) FROM Cola)"),
              "('" + id1 + "/" + id2 + "', '', 1200)\n")
        << "queued as the register names it";
    return static_cast<std::int32_t>(highest("idQZ", "Cola"));
  }

  /// The ticket of 9.00 of the sale "A/B", scanned: ticket code at 1 to 3, amount digits at 4 to 9.
  bool scanTicketAB() {
    Configuracio settings;
    settings.EAN = 9;
    settings.IndicaCodigoTicket = true;
    settings.CodTicketIni = 1;
    settings.CodTicketFin = 3;
    settings.CodImporteIni = 4;
    settings.CodImporteFin = 9;
    settings.NumDecimals = 2;
    const std::optional<monitor::BarcodeScan> scan =
        monitor::readBarcodeOrder("A/B000900", settings, 100, monitor::now());
    return monitor::queueBarcodeOrder(store, std::get<Missatge>(scan.value()));
  }

  JournalGroupedCharges groupedCharges;
  dades store{groupedCharges};
};

class TwoSalesUnderOneNameTest : public SalesUnderOneNameTest,
                                 public testing::WithParamInterface<std::tuple<OtherSale, ResendsWay>> {};

}  // namespace

// Each till hears where its own sale stands: the sale "A" where its resend, found by its link,
// stands, and the sale "A/B" by its own rows, in any letter case; the ticket "A/B" is kept out
// only by its own sale's rows. Each sale is charged its amount, by the machine's ledger.
TEST_P(TwoSalesUnderOneNameTest, EachTillHearsItsOwnSaleAndAResendIsFoundByItsLink) {
  const auto& [other, way] = GetParam();
  if (other == OtherSale::ChargedBefore) processor.EnviarCola(tillsSale("C|A/B|500||2|TPV2"));
  resendGoes(way.goes, resentSale("A", "B"));
  if (other == OtherSale::ChargedBefore) {
    messages.expect("Ticket no añadido", "Este ticket ya está cobrado: A/B");
    EXPECT_FALSE(scanTicketAB()) << "the sale A/B was charged";
  } else {
    EXPECT_TRUE(scanTicketAB()) << "a new sale: no row of its own";
  }

  const std::string otherTold = other == OtherSale::ChargedBefore ? "OK" : "PENDING";
  EXPECT_EQ(stateTold("S|A"), way.told);
  EXPECT_EQ(stateTold("S|a"), way.told) << "ID1s compare without regard to letter case";
  EXPECT_EQ(stateTold("S|A/B"), otherTold);
  EXPECT_EQ(stateTold("S|a/b"), otherTold);

  chargeWhatIsQueued();
  const bool cancelled = way.goes == ResendGoes::IsCancelled;
  EXPECT_EQ(stateTold("S|A"), cancelled ? "CANCEL" : "OK");
  EXPECT_EQ(stateTold("S|A/B"), "OK");
  const std::int64_t otherAmount = other == OtherSale::ChargedBefore ? 500 : 900;
  const std::int64_t partner = way.goes == ResendGoes::IsChargedInAGroup ? 700 : 0;
  EXPECT_EQ(chargesNet(), (cancelled ? 0 : 1200) + otherAmount + partner) << "what the machine's charges kept";
  EXPECT_EQ(programMachine->reconciliation(databaseFile(), {{"A", 1200}, {"A/B", otherAmount}, {"P1", 700}}), "");
}

INSTANTIATE_TEST_SUITE_P(
    OtherSalesAndResendsWays, TwoSalesUnderOneNameTest,
    testing::Combine(testing::Values(OtherSale::ChargedBefore, OtherSale::ScannedAfter),
                     testing::ValuesIn(kResendsWays)),
    [](const testing::TestParamInfo<std::tuple<OtherSale, ResendsWay>>& info) {
      return std::string(std::get<0>(info.param) == OtherSale::ChargedBefore ? "ABChargedBefore" : "ABScannedAfter") +
             "_Resend" + std::get<1>(info.param).name;
    });

// The register weighs the resend of a row by the sale it serves: a row of the resend of "A" by
// the sale "A", whatever the till's sale "A/B" did; a row of the sale "A/B" by that sale, whatever
// the resend of "A" queued under its name does.
TEST_F(SalesUnderOneNameTest, TheRegisterResendsARowByTheSaleItServes) {
  {
    SCOPED_TRACE("the resend of A jams taking nothing and is cancelled, the sale A/B is charged");
    const std::int32_t resend = resentSale("A", "B");
    script("Charge error code=12");
    processor.EnviarCola(resend);
    const std::int64_t jam = highest("idQZ", "Procesados");
    ASSERT_TRUE(modTessivane::AnularCola(resend, ""));
    processor.EnviarCola(tillsSale("C|A/B|500||2|TPV2"));
    const auto [said, outcome] = resendSayingYes(jam);
    EXPECT_EQ(outcome, ResendOutcome::Resent) << said;
    EXPECT_EQ(stateTold("S|A"), "PENDING");
    chargeWhatIsQueued();
    EXPECT_EQ(stateTold("S|A"), "OK");
  }
  {
    SCOPED_TRACE("the sale C/D jams and is cancelled while the resend of C waits under its name");
    const std::int64_t jam = jammedAndCancelled("C|C/D|500||2|TPV2");
    resentSale("C", "D");
    const auto [said, outcome] = resendSayingYes(jam);
    EXPECT_EQ(outcome, ResendOutcome::Resent) << said;
    EXPECT_EQ(readBack("SELECT id1, importe FROM Cola ORDER BY idQZ"), "('C/D', 1200)\n('C/D', 500)\n");
    EXPECT_EQ(stateTold("S|C"), "PENDING");
    EXPECT_EQ(stateTold("S|C/D"), "PENDING");
    chargeWhatIsQueued();
    EXPECT_EQ(stateTold("S|C"), "OK");
    EXPECT_EQ(stateTold("S|C/D"), "OK");
  }
  EXPECT_EQ(chargesNet(), 1200 + 500 + 1200 + 500) << "each sale charged its amount";
  EXPECT_EQ(programMachine->reconciliation(databaseFile(), {{"A", 1200}, {"A/B", 500}, {"C", 1200}, {"C/D", 500}}),
            "");
}

// A group whose last order is a refund: the refund is netted against the sale, as the group's
// charge asked their sum, and the change the customer is owed rests on the sale, which pays it
// out as change given back, once, and is listed until it does.
TEST_F(CashPeriodTest, ChangeOwedOnAGroupWhoseLastOrderIsARefundRestsOnItsSaleAndIsPaidOnce) {
  const std::int32_t first = queueOrder(3000, "G1");
  const std::int32_t second = queueOrder(-500, "G2");
  groupedChargeCutOff({first, second}, "Charge lost paidIn=5000");

  WordKeypads keypad{5000};
  messages.expect("Cobro interrumpido", "exactamente el importe", 7);
  messages.expect("Cobro interrumpido", "Cambio que se le debe: 25.00", 6);
  messages.expect("Cambio debido al cliente", "G1: 25.00");
  EXPECT_TRUE(enviar(second, keypad.prompt()));
  const std::size_t lines = programMachine->ledger().size();
  processor.EnviarCola(second);
  EXPECT_EQ(programMachine->ledger().size(), lines) << "nothing is left of G2: the group netted it";
  expectChangeOwedListedUntilPaid(first, 1, 2500);
}

namespace {

struct ChangeOwedRoad {
  const char* name;
  Owing owing;
  std::int64_t payout;  // what the send that pays the change out pays
  std::int64_t sold;    // what the machine keeps once the change is paid: the sales, net
};

void PrintTo(const ChangeOwedRoad& road, std::ostream* out) { *out << road.name; }

// How the send that pays the change out goes, and what comes before it.
enum class Payout { Enviar, AfterAClosing, KilledOnceItPaid, RecordingRefused };

const char* payoutName(Payout payout) {
  switch (payout) {
    case Payout::Enviar:
      return "Enviar";
    case Payout::AfterAClosing:
      return "AfterAClosing";
    case Payout::KilledOnceItPaid:
      return "KilledOnceItPaid";
    case Payout::RecordingRefused:
      return "RecordingRefused";
  }
  return "";
}

void PrintTo(Payout payout, std::ostream* out) { *out << payoutName(payout); }

const ChangeOwedRoad kChangeOwedRoads[] = {
    {"GroupsLastOrderASale", Owing::GroupsLastOrderASale, 2600, 2400},
    {"GroupsLastOrderARefund", Owing::GroupsLastOrderARefund, 2500, 2500},
    {"TheOrdersOwn", Owing::TheOrdersOwn, 3800, 1200},
    {"AManualChargesCarrier", Owing::AManualChargesCarrier, 3800, 1200},
};

class ChangeOwedPayoutTest : public CashPeriodTest,
                             public testing::WithParamInterface<std::tuple<ChangeOwedRoad, Payout>> {
 protected:
  /// The order's send pays out the change it owes, `payout` (the cashier saying yes to the box
  /// that names it), as `how` goes.
  void payOut(std::int32_t order, std::int64_t payout, Payout how) {
    if (how == Payout::KilledOnceItPaid) {
      callCutOff({"ENVIARQZ", order, -payout, ""}, "Charge ok");
      return;
    }
    if (how == Payout::AfterAClosing) {
      cashBox->cargarMovimientos();  // as the cash-box window opens
      cashBox->cerrar(CashBox::Closing::OptimalLevels);
    }
    if (how == Payout::RecordingRefused) refuseRecordings();
    messages.expect("Pago del cambio debido",
                    "la máquina pagará al cliente: " + GlobalVars::FormatoImporte(payout), 1);
    processor.EnviarCola(order);
    if (how == Payout::RecordingRefused) {
      EXPECT_TRUE(failureShown()) << "the cashier is told";
      modQZ::ConexionBD().execute("DROP TRIGGER refused");
      processor.ProcesarCola();  // a later pass books what could not be booked before
    }
  }

};

std::string cobrosAndAbonos(const PeriodTotals& totals) {
  return "(" + std::to_string(totals.cobros) + ", " + std::to_string(totals.abonos) + ")\n";
}

}  // namespace

// The send that pays out the change a customer is owed books the sale it is, the
// payout the change it is: every closing, and the open period before it, counts cobros and
// abonos as the machine's ledger does, whether a closing comes between the change confirmed and
// its payout, the program dies once the machine paid it, or the database refuses the booking at
// first. The change is listed until that send, and paid once.
TEST_P(ChangeOwedPayoutTest, EveryClosingCountsItsSalesRefundsAndChangeAsTheLedgerDoes) {
  const auto& [road, payout] = GetParam();
  const std::int32_t order = owe(road.owing);
  ASSERT_TRUE(modTessivane::owesChange(order));
  EXPECT_FALSE(modTessivane::incidentsOfChangeOwed().empty()) << "the change owed is listed until paid";

  payOut(order, road.payout, payout);
  EXPECT_FALSE(modTessivane::owesChange(order));
  EXPECT_EQ(count("Cola"), 0);
  EXPECT_TRUE(modTessivane::incidentsOfChangeOwed().empty());
  EXPECT_EQ(chargesNet(), road.sold) << "the change is paid out once";

  cashBox->cargarMovimientos();
  const PeriodTotals open = cashBox->period().totals;
  cashBox->cerrar(CashBox::Closing::OptimalLevels);
  const std::vector<PeriodTotals> ledger = ledgerPeriods();
  ASSERT_EQ(ledger.size(), payout == Payout::AfterAClosing ? 3u : 2u) << "each closing handed the cash box over";
  EXPECT_EQ(cobrosAndAbonos(open), cobrosAndAbonos(ledger[ledger.size() - 2])) << "the open period";
  std::string closings;
  for (std::size_t closed = 0; closed + 1 < ledger.size(); ++closed) closings += cobrosAndAbonos(ledger[closed]);
  EXPECT_EQ(readBack("SELECT cobros, abonos FROM Cierres ORDER BY idCierre"), closings);
  EXPECT_EQ(programMachine->reconciliation(databaseFile()), "");
}

// Once the change owed is paid, every place that said it was owed says it was paid, and no
// Reenviar points at the order that paid it.
TEST_P(ChangeOwedPayoutTest, OncePaidEveryPlaceThatSaidItWasOwedSaysItWasPaid) {
  const auto& [road, payout] = GetParam();
  const std::int32_t order = owe(road.owing);
  const std::string paidBy = ticket(order);
  const std::vector<std::int64_t> telling = modTessivane::incidentsOfChangeOwed();
  payOut(order, road.payout, payout);
  expectEveryPlaceSaysTheChangeWasPaid(telling, paidBy);
  EXPECT_EQ(chargesNet(), road.sold) << "the change is paid out once";
  EXPECT_EQ(programMachine->reconciliation(databaseFile()), "");
}

namespace {

// The roads whose change rests on a till's sale.
class TillSaleChangePayoutTest : public ChangeOwedPayoutTest {};

std::vector<ChangeOwedRoad> tillSaleRoads() {
  std::vector<ChangeOwedRoad> roads;
  std::copy_if(std::begin(kChangeOwedRoads), std::end(kChangeOwedRoads), std::back_inserter(roads),
               [](const ChangeOwedRoad& road) { return road.owing != Owing::AManualChargesCarrier; });
  return roads;
}

}  // namespace

// The send that paid out the change a till's sale owed read "Cobro Venta" in the cash box, as a
// sale charged (after a closing the new period's only row, at −38.00 in cobros), and the charges
// register named it by the sale alone. Its row says it is the change owed paid for that sale, in
// the cash box, the charges register and the closing history, whichever way the payout went; the
// sale's other rows keep their own concepts, and the totals stay the ledger's (above).
TEST_P(TillSaleChangePayoutTest, ThePayoutsRowSaysItIsTheChangeOwedPaidForItsSale) {
  const auto& [road, payout] = GetParam();
  const std::int32_t order = owe(road.owing);
  // The lists' concepts run straight on from their looked-up texts, as a payment's does; a register
  // reads the concept apart from what follows it.
  const std::vector<std::string> paid{"Cambio debido pagado -" + ticket(order)};
  const std::vector<std::string> registered{"Cambio debido pagado - " + ticket(order)};
  payOut(order, road.payout, payout);
  Statement paying =
      modQZ::ConexionBD().prepare("SELECT idQZ FROM Procesados WHERE idcola = ?1 AND devuelto > cobrado");
  paying.bind(1, order);
  ASSERT_TRUE(paying.step());
  const std::vector<std::int64_t> payoutRow{paying.integer(0)};
  ASSERT_FALSE(paying.step()) << "one row paid it out";
  paying.reset();
  const auto saying = [&paid](const std::vector<std::string>& concepts) {
    return std::count(concepts.begin(), concepts.end(), paid.front());
  };

  cashBox->cargarMovimientos();  // as the cash-box window opens
  const std::vector<PeriodMovement>& open = cashBox->period().movements;
  EXPECT_EQ(textsOf(open, payoutRow, &PeriodMovement::idQZ, &PeriodMovement::concepto), paid) << "the cash box";
  std::vector<std::string> concepts;
  for (const PeriodMovement& movement : open) concepts.push_back(movement.concepto);
  EXPECT_EQ(saying(concepts), 1) << testing::PrintToString(concepts);
  const std::vector<RegisterRecord> charges = loadRegister(modQZ::ConexionBD(), RegisterKind::Cobros).records;
  EXPECT_EQ(textsOf(charges, payoutRow, &RegisterRecord::id, &RegisterRecord::concepto), registered)
      << "the registers";

  cashBox->cerrar(CashBox::Closing::OptimalLevels);
  Statement closing = modQZ::ConexionBD().prepare("SELECT max(idCierre) FROM Cierres");
  ASSERT_TRUE(closing.step());
  const std::vector<PeriodMovement> closed =
      loadPeriodMovements(modQZ::ConexionBD(), closingMovements(closing.integer(0))).movements;
  EXPECT_EQ(textsOf(closed, payoutRow, &PeriodMovement::idQZ, &PeriodMovement::concepto), paid)
      << "the closing history";
  EXPECT_EQ(programMachine->reconciliation(databaseFile()), "");
}

namespace {

const auto kPayouts =
    testing::Values(Payout::Enviar, Payout::AfterAClosing, Payout::KilledOnceItPaid, Payout::RecordingRefused);

std::string roadAndPayout(const testing::TestParamInfo<std::tuple<ChangeOwedRoad, Payout>>& info) {
  return std::string(std::get<0>(info.param).name) + "_" + payoutName(std::get<1>(info.param));
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Roads, ChangeOwedPayoutTest, testing::Combine(testing::ValuesIn(kChangeOwedRoads), kPayouts),
                         roadAndPayout);
INSTANTIATE_TEST_SUITE_P(Roads, TillSaleChangePayoutTest, testing::Combine(testing::ValuesIn(tillSaleRoads()), kPayouts),
                         roadAndPayout);

namespace {

// Whether the machine's holdings could be read before a charge that paid coins out.
struct PaidOutCoins {
  const char* name;
  bool read;
};

void PrintTo(const PaidOutCoins& charge, std::ostream* out) { *out << charge.name; }

class PaidOutCoinsTest : public CashPeriodTest, public testing::WithParamInterface<PaidOutCoins> {};

}  // namespace

// A charge whose call paid a coin out and took nothing in, cut off: the word says so, both ways,
// and it is booked as the machine's (the order then owes that coin too), never as a hand move;
// the closing counts what the ledger shows.
TEST_P(PaidOutCoinsTest, AWordSaysWhatTheMachinePaidOutAndItIsBookedAsTheMachines) {
  const std::int32_t order = queueOrder(1250, "K1");
  monitor::journalCall({"ENVIARQZ", order, 1250, ""},
                       GetParam().read ? modTessivane::machineHoldings() : std::nullopt);
  script("Charge error code=15 paidOut=200");
  charge(machineObject(), 1250);
  machineObject().Connect("127.0.0.1");
  modTessivane::settleInterruptedCalls();
  modTessivane::settleCallsAtTheMachine();

  WordKeypads keypad{0, 200};
  messages.expect("Cobro interrumpido", "exactamente el importe", 7);
  if (!GetParam().read) messages.expect("Cobro interrumpido", "nada confirma lo indicado", 6);
  EXPECT_TRUE(enviar(order, keypad.prompt()));
  EXPECT_EQ(keypad.backOpenedWith, 0) << "the holdings show a coin out, not the amount: it opens at nothing, "
                                          "and the coin is keyed";
  if (GetParam().read) {
    EXPECT_NE(keypad.backAsked.find("\nSegún la máquina: 2.00"), std::string::npos) << "shown beside the keypad";
  }
  EXPECT_EQ(count("Procesados WHERE " + kHandMoveIncident + " AND error LIKE '%movido a mano'"), 0);
  EXPECT_EQ(readBack("SELECT importe, creditoError FROM Cola"), "(1250, -200)\n");

  processor.EnviarCola(order);  // the rest: the sale and the coin
  EXPECT_EQ(count("Cola"), 0);
  EXPECT_EQ(chargesNet(), 1250);
  expectThePeriodCountsWhatTheMachineMoved(1250);
}

INSTANTIATE_TEST_SUITE_P(Holdings, PaidOutCoinsTest,
                         testing::Values(PaidOutCoins{"Read", true}, PaidOutCoins{"Unread", false}),
                         [](const testing::TestParamInfo<PaidOutCoins>& info) { return info.param.name; });

// No word is narrowed to a figure nobody said: one beyond what any call carries is refused.
TEST_P(WordOnAJammedChargeTest, AWordBeyondWhatACallCarriesIsRefusedAndNothingBooked) {
  WordKeypads keypad{99999999999, 0};
  messages.expect(title(), "exactamente el importe", 7);
  messages.expect(title(), "Ninguna operación de la máquina puede mover ese importe");
  EXPECT_FALSE(giveWord(keypad));
  EXPECT_EQ(count("MachineJournal WHERE recovery = 'confirmed'"), 0);
  EXPECT_EQ(readBack("SELECT sum(cobrado), sum(devuelto) FROM Procesados"), "(0, 0)\n");
  EXPECT_EQ(count("Procesados WHERE " + kHandMoveIncident + " AND error LIKE '%movido a mano'"), 0);
}

// A closing cut off once it handed over, money put in by hand, and a count of nothing: the call
// is settled as one that moved nothing, its gap to the figures (the handover the count denies and
// the money put in alike) listed as moved by hand, and the period stays open; the count is never
// taken and left without a state the register shows.
TEST_F(CashPeriodTest, ACountOfNothingSettlesTheClosingAsMovingNothingWithItsGapListed) {
  processor.EnviarCola(queueOrder(10000, "K0"));
  monitor::journalCall(journaled("ARQUEOCAJA", 0, "CIERRE_INICIALES"), modTessivane::machineHoldings());
  const monitor::Word handed = controlCashBox(machineObject(), 7);
  ASSERT_NE(handed.moved, 0);
  moveByHandWhileDown(1000, 1);
  modTessivane::settleInterruptedCalls();
  modTessivane::settleCallsAtTheMachine();
  ASSERT_EQ(monitor::callsAwaitingWord().size(), 1u);

  countAtTheRegister(monitor::Word{});
  EXPECT_TRUE(monitor::callsAwaitingWord().empty());
  EXPECT_EQ(unsettledCalls(), 0);
  EXPECT_EQ(count("Cierres"), 0) << "a call that handed nothing over closes nothing";
  const std::string gap = GlobalVars::FormatoImporte(1000 - handed.moved);
  EXPECT_EQ(count("Procesados WHERE " + kHandMoveIncident + " AND idCierre = 0 AND error LIKE '%" + gap +
                  " movido a mano'"),
            1)
      << "the whole gap to the figures is listed as moved by hand";
  const auto question = std::find_if(messages.shown().begin(), messages.shown().end(), [](const auto& message) {
    return message.text.find("Si lo confirma") != std::string::npos;
  });
  ASSERT_NE(question, messages.shown().end());
  EXPECT_THAT(question->text, testing::HasSubstr("Diferencia: " + gap)) << "the question shows the gap it lists";
}

// What the start read the machine to hold after a closing it died in is kept once the database
// takes it, however long another program holds it: the count is weighed against those figures.
TEST_F(CashPeriodTest, TheFiguresAStartReadAreKeptOnceTheDatabaseIsFree) {
  processor.EnviarCola(queueOrder(10000, "K0"));
  monitor::journalCall(journaled("ARQUEOCAJA", 0, "CIERRE_INICIALES"), modTessivane::machineHoldings());
  const monitor::Word handed = controlCashBox(machineObject(), 7);
  moveByHandWhileDown(1000, 1);
  modTessivane::settleInterruptedCalls();
  {
    DatabaseLockHolder lock(databaseFile(), folders.root() / "lock", "BEGIN IMMEDIATE");
    modTessivane::settleCallsAtTheMachine();
    EXPECT_TRUE(modTessivane::settlementPending());
  }
  moveByHandWhileDown(5000, 1, true);  // more by hand before the retry: the start's figures stand
  while (modTessivane::settlementPending()) modTessivane::retryHeldCalls();
  ASSERT_EQ(monitor::callsAwaitingWord().size(), 1u);
  const monitor::JournalEntry call = monitor::callsAwaitingWord().front();
  ASSERT_TRUE(call.holdingsAfter) << "what the start read is kept";
  EXPECT_EQ(monitor::shownByHoldings(call), handed);

  countAtTheRegister(handed);  // borne out: no question
  EXPECT_EQ(count("Cierres"), 1);
}

// A database of the previous version with an order owing its customer change that no incident
// names: the start lists it, and it is paid once.
TEST_F(EarlierVersionTest, ChangeOwedThatNoIncidentNamesIsListedUntilPaid) {
  const std::int32_t order = owe(Owing::TheOrdersOwn);
  modQZ::ConexionBD().execute("UPDATE Procesados SET cambioDebido = 0");  // as that version left its rows
  EXPECT_TRUE(modTessivane::incidentsOfChangeOwed().empty());

  modTessivane::listUntoldChangeOwed();  // as the start does
  modTessivane::listUntoldChangeOwed();
  expectChangeOwedListedUntilPaid(order, 1, 1200);
}

// A database of an earlier version whose group of a sale and a refund, paid with a 50.00 note and
// no change back, left the change on the refund, the sale's credit holding its amount, as that
// version credited a group's orders: the refund's send pays the change out once, and its row is
// no larger than the refund.
TEST_F(EarlierVersionTest, ARefundLeftHoldingAGroupsChangeBooksNoMoreThanItself) {
  const std::int32_t sale = queueOrder(3000, "T1");
  const std::int32_t refund = queueOrder(-500, "T2");
  script("Charge error code=4 paidIn=5000");  // the note kept, no change to give
  EXPECT_FALSE(operations->CobroAgrupado(std::to_string(sale) + "," + std::to_string(refund)));
  const std::string theRefund = std::to_string(refund);
  modQZ::ConexionBD().execute("UPDATE Cola SET creditoError = CASE idQZ WHEN " + theRefund +
                              " THEN 2000 ELSE 3000 END");
  modQZ::ConexionBD().execute("UPDATE Procesados SET cambioDebido = " + theRefund + " WHERE cambioDebido <> 0");

  processor.EnviarCola(sale);  // nothing is left of it
  messages.expect("Pago del cambio debido", "la máquina pagará al cliente: 25.00", 1);
  processor.EnviarCola(refund);
  EXPECT_EQ(count("Cola"), 0);
  EXPECT_EQ(chargesNet(), 2500) << "the change paid out once";
  EXPECT_EQ(readBack("SELECT importeVenta, cobrado, devuelto FROM Procesados WHERE estado = 'OK' AND idcola = " +
                     theRefund),
            "(-500, 0, 2500)\n");
  EXPECT_EQ(programMachine->reconciliation(databaseFile()), "");
}

// Change an earlier version's order owed, that no incident named, listed at the start: once its
// send pays it out, the incident the start wrote says it was paid, and no Reenviar points at the
// order.
TEST_F(EarlierVersionTest, ChangeOwedThatNoIncidentNamedIsToldPaidOncePaid) {
  const std::int32_t order = owe(Owing::TheOrdersOwn);
  modQZ::ConexionBD().execute("UPDATE Procesados SET cambioDebido = 0");  // as that version left its rows
  modTessivane::listUntoldChangeOwed();  // as the start does
  const std::vector<std::int64_t> telling = modTessivane::incidentsOfChangeOwed();
  ASSERT_EQ(telling.size(), 1u);

  messages.expect("Pago del cambio debido", "la máquina pagará al cliente: 38.00", 1);
  processor.EnviarCola(order);
  expectEveryPlaceSaysTheChangeWasPaid(telling, "K1");
  EXPECT_EQ(chargesNet(), 1200) << "the sale, its change paid out once";
  EXPECT_EQ(programMachine->reconciliation(databaseFile()), "");
}

namespace {

// Pieces moved by hand while the program was down: their value, how many (out when negative),
// and whether into or out of the cash box rather than the change.
using PiecesByHand = std::tuple<std::int64_t, std::int64_t, bool>;

// A road where a person's word meets a call journaled and killed before the machine ran it: the
// word given at Enviar on a queued order, or at the incidents register.
struct WordRoad {
  const char* name;
  // The orders the call covers (amount, ID1 and terminal), queued before it, and the call as its
  // road journals it, given their queue ids.
  std::vector<std::tuple<std::int64_t, const char*, const char*>> orders;
  std::function<monitor::JournalCall(const std::vector<std::int32_t>&)> journaled;
  // Part of what the call asks, moved its way by hand; nothing for a call with no amount asked.
  std::optional<PiecesByHand> partOfTheCall;
  // All the call asks, moved its way by hand where the call never moves such pieces (into the
  // cash box pieces the machine keeps as change, out of the cash box, which pays nothing out);
  // nothing for a call with no amount asked.
  std::optional<PiecesByHand> wholeCallElsewhere;
  std::int64_t charged = 0;  // what the period counts as charges once the orders are charged
};

void PrintTo(const WordRoad& road, std::ostream* out) { *out << road.name; }

monitor::JournalCall queueCharge(const std::vector<std::int32_t>& orders, std::int64_t amount) {
  return {"ENVIARQZ", orders.front(), amount, ""};
}

const WordRoad kWordRoads[] = {
    {"QueuedOrder", {{1200, "K1", "TPV1"}}, [](const auto& orders) { return queueCharge(orders, 1200); },
     PiecesByHand{1000, 1, true}, PiecesByHand{100, 12, true}, 1200},
    {"QueuedRefund", {{-400, "K1", "TPV1"}}, [](const auto& orders) { return queueCharge(orders, -400); },
     PiecesByHand{200, -1, false}, PiecesByHand{200, -2, true}, 0},
    {"ProgramsOwnOrder",
     {{300, "COBRO_MANUAL/VENTA", "QZ"}},
     [](const auto& orders) { return queueCharge(orders, 300); },
     PiecesByHand{200, 1, true}, PiecesByHand{100, 3, true}, 300},
    {"GroupedCharge",
     {{1000, "K1", "TPV1"}, {2000, "K2", "TPV2"}},
     [](const auto& orders) {
       return journaled(monitor::kGroupedChargeOperation, 3000,
                        std::to_string(orders[0]) + "," + std::to_string(orders[1]));
     },
     PiecesByHand{1000, 1, true}, PiecesByHand{1000, 3, true}, 3000},
    {"ManualCharge", {}, [](const auto&) { return journaled("COBRO_MANUAL", 1000, "VENTA"); },
     PiecesByHand{500, 1, true}, PiecesByHand{1000, 1, true}, 0},
    {"ManualChargeWithoutAmount", {}, [](const auto&) { return journaled("COBRO_MANUAL", 0, "VENTA"); }, std::nullopt,
     std::nullopt, 0},
    {"ManualPayout", {}, [](const auto&) { return journaled("COBRO_MANUAL", -5000, "Devolución"); },
     PiecesByHand{2000, -1, false}, PiecesByHand{5000, -1, true}, 0},
    {"Payment", {}, [](const auto&) { return journaled("PAGO", 5000, "Proveedor"); }, PiecesByHand{1000, -1, false},
     PiecesByHand{5000, -1, true}, 0},
    {"GiveChange", {}, [](const auto&) { return journaled("DAR_CAMBIO"); }, std::nullopt, std::nullopt, 0},
    {"AddChange", {}, [](const auto&) { return journaled("METER_CAMBIO"); }, std::nullopt, std::nullopt, 0},
    {"AddedChangePaidBack", {}, [](const auto&) { return journaled("PAGO_CAMBIO", 400); },
     PiecesByHand{100, -1, false}, PiecesByHand{200, -2, true}, 0},
    {"ClosingCount", {}, [](const auto&) { return journaled("ARQUEOCAJA", 0, "CIERRE_INICIALES"); },
     PiecesByHand{5000, -1, true}, std::nullopt, 0},
    {"ControlCount", {}, [](const auto&) { return journaled("VACIADOCAJONES", 0, "CASHBOXCONTROL"); },
     PiecesByHand{5000, -1, true}, std::nullopt, 0},
    {"EmptyingCount", {}, [](const auto&) { return journaled("VACIADO", 0, "VACIAR_BILLETES"); },
     PiecesByHand{5000, -1, true}, std::nullopt, 0},
    {"CoinEmptyingCount", {}, [](const auto&) { return journaled("VACIADO", 0, "VACIAR_MONEDAS"); },
     PiecesByHand{200, -1, true}, std::nullopt, 0},
};

// Money moved by hand while the program was down: a 5.00 coin out of the change, one into the
// cash box, part of what the call asks, its way, or all it asks, its way, where the call never
// moves such pieces.
enum class WordHandMove { TakenOut, PutIn, PartOfTheCall, WholeCallElsewhere };

std::string handMoveName(WordHandMove move) {
  switch (move) {
    case WordHandMove::TakenOut:
      return "TakenOut";
    case WordHandMove::PutIn:
      return "PutIn";
    case WordHandMove::PartOfTheCall:
      return "PartOfTheCall";
    case WordHandMove::WholeCallElsewhere:
      return "WholeCallElsewhere";
  }
  return "";
}

// The pieces the hand move moves on the road; nothing where the road has no such move.
std::optional<PiecesByHand> piecesMoved(const WordRoad& road, WordHandMove move) {
  switch (move) {
    case WordHandMove::TakenOut:
      return PiecesByHand{500, -1, false};
    case WordHandMove::PutIn:
      return PiecesByHand{500, 1, true};
    case WordHandMove::PartOfTheCall:
      return road.partOfTheCall;
    case WordHandMove::WholeCallElsewhere:
      return road.wholeCallElsewhere;
  }
  return std::nullopt;
}

std::vector<std::tuple<WordRoad, WordHandMove>> wordRoadsAndHandMoves() {
  std::vector<std::tuple<WordRoad, WordHandMove>> cases;
  for (const WordRoad& road : kWordRoads) {
    for (const WordHandMove move : {WordHandMove::TakenOut, WordHandMove::PutIn, WordHandMove::PartOfTheCall,
                                    WordHandMove::WholeCallElsewhere}) {
      if (piecesMoved(road, move)) cases.emplace_back(road, move);
    }
  }
  return cases;
}

class ReturnOnTheWordTest : public CashPeriodTest,
                            public testing::WithParamInterface<std::tuple<WordRoad, WordHandMove>> {
 protected:
  void SetUp() override {
    const auto& [road, move] = GetParam();
    for (const auto& [amount, id1, terminal] : road.orders) orders.push_back(queueOrder(amount, id1, terminal));
    call = road.journaled(orders);
    monitor::journalCall(call, modTessivane::machineHoldings());  // then the program dies
    const auto [value, pieces, cashBox] = *piecesMoved(road, move);
    moveByHandWhileDown(value, pieces, cashBox);
    modTessivane::settleInterruptedCalls();
    modTessivane::settleCallsAtTheMachine();
    const std::vector<monitor::JournalEntry> waiting = monitor::callsAwaitingWord();
    ASSERT_EQ(waiting.size(), 1u) << "the holdings cannot tell: a person decides";
    nothingShown = monitor::shownByHoldings(waiting.front()) == monitor::Word{};
  }

  bool atEnviar() const { return !orders.empty(); }
  const char* title() const { return atEnviar() ? "Cobro interrumpido" : "Operación interrumpida"; }

  // The word given on the keypads `keypads`, answering the question of the whole amount (where it
  // is asked) with `whole` and the gap's, where the word meets one, with `gap` (0: Return); true
  // when it was booked.
  bool giveWord(WordKeypads& keypads, int whole, int gap) {
    const auto answer = [this](const char* textPart, int with) {
      with == 0 ? messages.expectReturn(title(), textPart) : messages.expect(title(), textPart, with);
    };
    if (atEnviar() || call.amount != 0) answer("exactamente", whole);
    if (!nothingShown) answer("Si lo confirma", gap);
    if (atEnviar()) return enviar(orders.front(), keypads.prompt()) || !monitor::hasUnknownOutcome(orders.front());
    Statement incident = modQZ::ConexionBD().prepare(
        "SELECT idQZ FROM Procesados WHERE estado = 'ERROR' AND error LIKE 'Saldo antes%'");
    EXPECT_TRUE(incident.step());
    const std::int64_t key = incident.integer(0);
    incident.reset();
    return reenviarIncidencia(key, [] {}, keypads.prompt()) == ResendOutcome::WordBooked;
  }

  std::vector<std::int32_t> orders;
  monitor::JournalCall call;
  // The holdings show the call moved nothing (a cash box's drawers untouched by the hand move).
  bool nothingShown = false;
};

}  // namespace

// A call killed before the machine ran it, and money moved by hand while the program was down:
// Return on every box and keypad of the word books nothing and moves nothing, for the question
// says no and the keypads open at nothing moved where the holdings do not show the whole call (all
// it asks, in the pieces and drawers it moves them: the whole amount by hand where the call never
// moves such pieces is not the call's), and the gap's question takes no Return. The truth keyed
// (the call moved nothing), its gap confirmed on purpose, books what the machine's ledger says,
// the gap listed as moved by hand. Where the holdings show the call moved
// nothing (a cash box's drawers the hand move did not touch), Return says so, and that is booked.
TEST_P(ReturnOnTheWordTest, ReturnBooksNothingAndTheTruthConfirmedBooksWhatTheLedgerSays) {
  WordKeypads returned{kKeypadReturn, kKeypadReturn};
  EXPECT_EQ(giveWord(returned, 0, 0), nothingShown);
  EXPECT_EQ(returned.openedWith, 0) << "no keypad opens at a move the holdings show but the call did not make";
  EXPECT_EQ(returned.backOpenedWith.value_or(0), 0);
  EXPECT_EQ(programMachine->ledger(), std::vector<std::string>{}) << "nothing moved";
  EXPECT_EQ(count("Procesados WHERE coalesce(cobrado, 0) <> 0 OR coalesce(devuelto, 0) <> 0"), 0) << "nothing booked";
  EXPECT_EQ(count("Cierres"), 0);
  EXPECT_EQ(monitor::callsAwaitingWord().size(), nothingShown ? 0u : 1u) << "the call still waits for a word";
  EXPECT_EQ(programMachine->reconciliation(databaseFile()), "");

  if (!nothingShown) {
    WordKeypads truth{0, 0};
    EXPECT_TRUE(giveWord(truth, 7, 6));
    EXPECT_TRUE(monitor::callsAwaitingWord().empty());
    EXPECT_EQ(count("Procesados WHERE " + kHandMoveIncident + " AND error LIKE '%movido a mano'"), 1)
        << "the gap is listed as moved by hand";
  }
  for (const std::int32_t order : orders) processor.EnviarCola(order);  // the orders, charged whole
  EXPECT_EQ(count("Cola"), 0);
  expectThePeriodCountsWhatTheMachineMoved(std::get<0>(GetParam()).charged);
}

INSTANTIATE_TEST_SUITE_P(
    RoadsAndHandMoves, ReturnOnTheWordTest, testing::ValuesIn(wordRoadsAndHandMoves()),
    [](const testing::TestParamInfo<std::tuple<WordRoad, WordHandMove>>& info) {
      return std::string(std::get<0>(info.param).name) + "_" + handMoveName(std::get<1>(info.param));
    });

namespace {

// A database written by an earlier version (earlier-version/tills-order-jammed-<commit>): a till's
// order of 12.50 under the terminal that version took, its charge jammed once 10.00 went in.
struct EarlierTill {
  const char* commit;
  const char* terminal;  // "QZ", the program's own, which only fef4ba7's order server refused
  bool incidentNamesItsOrder;
};

void PrintTo(const EarlierTill& till, std::ostream* out) { *out << till.commit; }

class EarlierTillTest : public EarlierVersionTest, public testing::WithParamInterface<EarlierTill> {};

}  // namespace

// Earlier versions' order servers took a till's orders under the program's terminal "QZ", and
// their sends' incidents named no order: the till's order keeps its state and its duplicate check,
// and its incident goes back to the queue neither while the order is queued nor once its rest is
// charged.
TEST_P(EarlierTillTest, ATillsOrderStaysTheTillsAndItsIncidentIsNotResentWhileQueuedNorOnceCharged) {
  openEarlierVersion(std::string("tills-order-jammed-") + GetParam().commit);
  const std::int64_t incident = highest("idQZ", "Procesados");
  const auto order = static_cast<std::int32_t>(highest("idQZ", "Cola"));
  ASSERT_EQ(readBack("SELECT id1, terminal, cobrado, idcola FROM Procesados"),
            "('T1', '" + std::string(GetParam().terminal) + "', 1000, " +
                std::to_string(GetParam().incidentNamesItsOrder ? order : 0) + ")\n")
      << "as that version wrote it";
  JournalGroupedCharges groupedCharges;
  dades store{groupedCharges};
  store.Inicialitza();
  EXPECT_EQ(stateTold("S|T1"), "PENDING");
  std::optional<DatabaseError> failure;
  EXPECT_EQ(store.insertOrder(readMissatge("C|T1|1250|A17|3|TPV9", 1).value(), failure),
            dades::Outcome::AlreadyQueued)
      << "the till, named otherwise now, sends it again";

  messages.expect("", "todavía en la cola");
  EXPECT_EQ(reenviarIncidencia(incident, [] {}, WordKeypads{}.prompt()), ResendOutcome::Refused);
  processor.EnviarCola(order);  // the rest
  EXPECT_EQ(count("Cola"), 0);
  EXPECT_EQ(stateTold("S|T1"), "OK");
  messages.expect("", "ya ha sido cobrada");
  EXPECT_EQ(reenviarIncidencia(incident, [] {}, WordKeypads{}.prompt()), ResendOutcome::Refused);
  EXPECT_EQ(count("Cola"), 0);
  EXPECT_EQ(chargesNet(), 1250) << "the sale, charged once";
  EXPECT_EQ(programMachine->reconciliation(databaseFile()), "");
}

// A till's order an earlier version queued, its jam keeping 10.00, cancelled in this one: its till
// hears it cancelled, the 10.00 are paid back once by the order that carries them, and its
// incident, which that version wrote, goes back to the queue neither before nor after.
TEST_P(EarlierTillTest, ASaleCancelledIsToldCancelledAndWhatItTookIsPaidBackNotResent) {
  openEarlierVersion(std::string("tills-order-jammed-") + GetParam().commit);
  const std::int64_t incident = highest("idQZ", "Procesados");
  messages.expect("Anular movimiento", "El cliente ya ha pagado: 10.00", 6);
  messages.expect("Cambio debido al cliente", "COBRO_ANULADO/T1/A17: 10.00");
  ASSERT_TRUE(modTessivane::AnularCola(static_cast<std::int32_t>(highest("idQZ", "Cola")), ""));
  EXPECT_EQ(stateTold("S|T1"), "CANCEL");
  EXPECT_THAT(resendSayingYes(incident),
              testing::Pair(testing::HasSubstr("Cambio debido al cliente: 10.00, se paga con Enviar en "
                                               "COBRO_ANULADO/T1/A17"),
                            ResendOutcome::Refused));
  messages.expect("Pago del cambio debido", "la máquina pagará al cliente: 10.00", 4);
  processor.EnviarCola(static_cast<std::int32_t>(highest("idQZ", "Cola")));
  EXPECT_EQ(count("Cola"), 0);
  EXPECT_THAT(resendSayingYes(incident),
              testing::Pair(testing::HasSubstr("Cambio debido al cliente: pagado en COBRO_ANULADO/T1/A17"),
                            ResendOutcome::Refused));
  EXPECT_EQ(count("Cola"), 0) << "nothing queued again";
  EXPECT_EQ(stateTold("S|T1"), "CANCEL");
  EXPECT_EQ(chargesNet(), 0) << "the customer paid back once";
  EXPECT_EQ(programMachine->reconciliation(databaseFile()), "");
}

// That version cancelled the order and sent its jam back from the incidents register: the resend,
// queued under "T1/A17" with no link to the row it sends back, is found by its name, waiting,
// then charged here.
TEST_P(EarlierTillTest, AResendThatVersionQueuedIsFoundByItsName) {
  openEarlierVersion(std::string("sale-resent-") + GetParam().commit);
  EXPECT_EQ(readBack("SELECT id1, importe, reenvioDe FROM Cola"), "('T1/A17', 250, None)\n")
      << "as that version queued it, no link known";
  EXPECT_EQ(stateTold("S|T1"), "PENDING");
  EXPECT_EQ(stateTold("S|t1"), "PENDING");
  processor.EnviarCola(static_cast<std::int32_t>(highest("idQZ", "Cola")));
  EXPECT_EQ(readBack("SELECT id1, estado, reenvioDe FROM Procesados WHERE idQZ = (SELECT max(idQZ) FROM Procesados)"),
            "('T1/A17', 'OK', None)\n")
      << "its row found by its name too";
  EXPECT_EQ(stateTold("S|T1"), "OK");
  EXPECT_EQ(chargesNet(), 1250) << "the sale, charged once";
  EXPECT_EQ(programMachine->reconciliation(databaseFile(), {{"T1", 1250}}), "");
}

// Only the rows that version wrote are read by the name of its resend: a ticket scanned under that
// name here, once the resend is cancelled, is a sale of its own, and the sale T1 stays where its
// resend left it.
TEST_P(EarlierTillTest, ATicketUnderTheNameOfThatVersionsResendIsASaleOfItsOwn) {
  openEarlierVersion(std::string("sale-resent-") + GetParam().commit);
  messages.expect("Anular movimiento", "El cliente ya ha pagado: 10.00", 6);
  messages.expect("Cambio debido al cliente", "COBRO_ANULADO/T1/A17: 10.00");
  ASSERT_TRUE(modTessivane::AnularCola(static_cast<std::int32_t>(highest("idQZ", "Cola")), ""));
  EXPECT_EQ(stateTold("S|T1"), "CANCEL");
  JournalGroupedCharges groupedCharges;
  dades store{groupedCharges};
  store.Inicialitza();
  std::optional<DatabaseError> failure;
  ASSERT_EQ(store.insertOrder(readMissatge("C|T1/A17|900", 1).value(), failure), dades::Outcome::Added)
      << "a cancelled one may be scanned again";
  EXPECT_EQ(stateTold("S|T1"), "CANCEL");
  EXPECT_EQ(stateTold("S|T1/A17"), "PENDING");
  processor.EnviarCola(static_cast<std::int32_t>(highest("idQZ", "Cola")));
  EXPECT_EQ(stateTold("S|T1"), "CANCEL");
  EXPECT_EQ(stateTold("S|T1/A17"), "OK");
  EXPECT_EQ(chargesNet(), 1000 + 900) << "the jam's, and the ticket's";
  EXPECT_EQ(programMachine->reconciliation(databaseFile(), {{"T1", 1250}, {"T1/A17", 900}}), "");
}

const EarlierTill kEarlierTills[] = {{"536f6df", "QZ", false}, {"0f23b2d", "QZ", false}, {"985267a", "QZ", false},
                                     {"5ae45b7", "QZ", false}, {"fef4ba7", "TPV1", true}};

INSTANTIATE_TEST_SUITE_P(Versions, EarlierTillTest, testing::ValuesIn(kEarlierTills),
                         [](const testing::TestParamInfo<EarlierTill>& info) { return info.param.commit; });

namespace {

// How the resend of T1's rest that an earlier version queued goes here before the cashier
// cancels it.
enum class ResendHere {
  Untouched,
  JamsTakingOne,      // its charge jams once the customer put 1.00 in
  LinkLostTakingOne,  // the link drops once the customer put 1.00 in, and the cashier leaves it queued
};

const char* resendHereName(ResendHere here) {
  static const char* const names[] = {"Untouched", "JamsTakingOne", "LinkLostTakingOne"};
  return names[static_cast<int>(here)];
}

class EarlierResendCancelTest : public EarlierVersionTest,
                                public testing::WithParamInterface<std::tuple<EarlierTill, ResendHere>> {
 protected:
  /// The resend going `here`'s way; what the machine took for it here.
  std::int64_t resendGoes(std::int32_t resend, ResendHere here) {
    switch (here) {
      case ResendHere::Untouched:
        return 0;
      case ResendHere::JamsTakingOne:
        script("Charge error code=12 paidIn=100");
        processor.EnviarCola(resend);
        return 100;
      case ResendHere::LinkLostTakingOne:
        script("Charge lost paidIn=100");
        messages.expect("Conexión perdida durante el cobro", "ya ha cobrado de él: 1.00", 2);  // Cancelar
        processor.EnviarCola(resend);
        return 100;
    }
    return 0;
  }
};

}  // namespace

// That version cancelled T1 of 12.50 keeping the 10.00 its jam took, and queued its rest of 2.50
// under "T1/A17"; here the cashier cancels that resend, as it came, jammed or its link lost once
// the customer put 1.00 more in. The box ahead of the cancel tells all the customer paid for T1,
// and Return cancels nothing; once cancelled, all of it is owed back at once by one order of the
// program's own, whose Enviar pays it once, no row of T1 goes back to the queue, and the till
// hears T1 cancelled. The closing before the payout counts what the customer paid, the one after
// it the payout, each as the ledger moved it.
TEST_P(EarlierResendCancelTest, AllTheCustomerPaidForTheSaleIsOwedBackOnceByOneOrder) {
  const auto& [till, here] = GetParam();
  openEarlierVersion(std::string("sale-resent-") + till.commit);
  const auto resend = static_cast<std::int32_t>(highest("idQZ", "Cola"));
  const std::int64_t paid = 1000 + resendGoes(resend, here);
  const std::string owed = GlobalVars::FormatoImporte(paid);
  const std::map<std::string, std::int64_t> sold{{"T1", 1250}};

  messages.expectReturn("Anular movimiento", "El cliente ya ha pagado: " + owed);
  EXPECT_FALSE(modTessivane::AnularCola(resend, "Cliente se fue"));
  EXPECT_EQ(count("Cola WHERE idQZ = " + std::to_string(resend)), 1) << "Return cancels nothing";
  messages.expect("Anular movimiento", "Importe de la operación: 12.50\nEl cliente ya ha pagado: " + owed, 6);
  messages.expect("Cambio debido al cliente", "COBRO_ANULADO/T1/A17: " + owed);
  ASSERT_TRUE(modTessivane::AnularCola(resend, "Cliente se fue"));
  EXPECT_EQ(readBack("SELECT terminal, id1, id2, importe, creditoError FROM Cola"),
            "('QZ', 'COBRO_ANULADO', 'T1/A17', 0, " + std::to_string(paid) + ")\n")
      << "one order carries all of it";
  EXPECT_EQ(stateTold("S|T1"), "CANCEL");
  expectNoListedRowGoesBack();
  EXPECT_EQ(closedCharges(), "(" + std::to_string(paid) + ", 0)\n") << "what the customer paid, before the payout";
  EXPECT_EQ(programMachine->reconciliation(databaseFile(), sold), "");

  messages.expect("Pago del cambio debido", "la máquina pagará al cliente: " + owed, 4);
  processor.EnviarCola(static_cast<std::int32_t>(highest("idQZ", "Cola")));
  EXPECT_EQ(count("Cola"), 0);
  EXPECT_EQ(stateTold("S|T1"), "CANCEL");
  expectNoListedRowGoesBack();
  EXPECT_EQ(closedCharges(), "(" + std::to_string(-paid) + ", 0)\n") << "the payout, against the sale's charges";
  EXPECT_EQ(chargesNet(), 0) << "the customer paid nothing for the cancelled sale";
  EXPECT_EQ(programMachine->reconciliation(databaseFile(), sold), "");
}

INSTANTIATE_TEST_SUITE_P(
    Versions, EarlierResendCancelTest,
    testing::Combine(testing::ValuesIn(kEarlierTills),
                     testing::Values(ResendHere::Untouched, ResendHere::JamsTakingOne, ResendHere::LinkLostTakingOne)),
    [](const testing::TestParamInfo<std::tuple<EarlierTill, ResendHere>>& info) {
      return std::string(std::get<0>(info.param).commit) + "_" + resendHereName(std::get<1>(info.param));
    });

namespace {

// A database an earlier version wrote (earlier-version/group-change-on-the-refund-<commit> and
// -sale-gone-<commit>): T1's sale of 30.00 and T2's refund of 5.00 charged together with a 50.00
// note the machine had no change for, that version leaving the 25.00 of change on the refund, the
// group's last order, and the sale, paid, still queued or closed by its Enviar.
struct EarlierGroup {
  const char* commit;
  bool saleGone;
};

void PrintTo(const EarlierGroup& group, std::ostream* out) {
  *out << group.commit << (group.saleGone ? "_SaleGone" : "");
}

class EarlierGroupChangeTest : public EarlierVersionTest,
                               public testing::WithParamInterface<std::tuple<EarlierGroup, GroupChange>> {
 protected:
  /// The queued order of that ID1; 0 when none is queued.
  static std::int32_t queued(const std::string& id1) {
    Statement order = modQZ::ConexionBD().prepare("SELECT idQZ FROM Cola WHERE id1 = ?1");
    order.bind(1, id1);
    return static_cast<std::int32_t>(order.step() ? order.integer(0) : 0);
  }
};

}  // namespace

// This version carries the change an earlier version left on the group's refund as change on the
// group's sale, or, the sale gone, on an order of the program's own as the group's change, which
// neither Anular nor a discard takes and whose sale its till hears pending: the refund's Enviar
// moves nothing, and the change goes out by Enviar, after a closing, failing first, its link lost
// part-way or killed once it paid. Whichever, the closings count 25.00 of charges and
// no refund, as the ledger and the tills' amounts make them, a refund's row is never larger than
// the refund, and every place that told of the change says where it was paid.
TEST_P(EarlierGroupChangeTest, TheChangeIsPaidAndCountedAsChangeWhicheverWayItGoesOut) {
  const auto& [group, way] = GetParam();
  startOn(std::string("group-change-on-the-refund-") + (group.saleGone ? "sale-gone-" : "") + group.commit);
  const std::int32_t refund = queued("T2");
  ASSERT_NE(refund, 0);
  EXPECT_FALSE(modTessivane::owesChange(refund)) << "the refund keeps what it owes, and nothing more";
  const std::int32_t owing = queued(group.saleGone ? "T1 + T2" : "T1");
  ASSERT_TRUE(modTessivane::owesChange(owing));
  EXPECT_EQ(changeOwed(owing), "25.00");
  const std::vector<std::int64_t> telling = modTessivane::incidentsOfChangeOwed();
  ASSERT_FALSE(telling.empty()) << "the register lists the change owed";
  std::vector<std::string> listed;
  for (const RegisterRecord& record : loadRegister(modQZ::ConexionBD(), RegisterKind::Incidencias).records) {
    listed.push_back(record.error);
  }
  EXPECT_THAT(listed, testing::Each(testing::StartsWith(changeOwedNote(owing))));
  EXPECT_EQ(stateTold("S|T1"), group.saleGone ? "OK" : "PENDING") << "a sale still queued owes its customer";
  messages.expect("Anulación rechazada", "solo su Enviar paga ese cambio");
  EXPECT_FALSE(modTessivane::AnularCola(owing, "Cliente se fue"));
  for (const std::int64_t incident : telling) {
    messages.expect("Cambio debido al cliente", "Se paga con Enviar");
    EXPECT_FALSE(descartarIncidencia(incident, [] { ADD_FAILURE() << "the row is marked"; }));
  }

  const std::size_t lines = programMachine->ledger().size();
  processor.EnviarCola(refund);
  EXPECT_EQ(programMachine->ledger().size(), lines) << "nothing of the refund is left to move";
  const std::string paidBy = ticket(owing);
  payChangeOwed(owing, way);
  EXPECT_EQ(count("Cola"), 0);
  EXPECT_EQ(chargesNet(), 2500) << "the machine keeps what the sale and the refund come to";
  EXPECT_EQ(stateTold("S|T1") + " " + stateTold("S|T2"), "OK OK");

  expectEveryPlaceSaysTheChangeWasPaid(telling, paidBy);
  expectCountedAsWhenTheChangeCameBackAtOnce(refund, 3000, -500);
}

INSTANTIATE_TEST_SUITE_P(
    Versions, EarlierGroupChangeTest,
    testing::Combine(testing::Values(EarlierGroup{"5ae45b7", false}, EarlierGroup{"5ae45b7", true},
                                     EarlierGroup{"fef4ba7", false}, EarlierGroup{"fef4ba7", true}),
                     testing::Values(GroupChange::Enviar, GroupChange::AfterAClosing, GroupChange::FailingFirst,
                                     GroupChange::LinkLostPartWay, GroupChange::KilledOnceItPaid)),
    [](const testing::TestParamInfo<std::tuple<EarlierGroup, GroupChange>>& info) {
      const EarlierGroup& group = std::get<0>(info.param);
      return std::string(group.commit) + (group.saleGone ? "_SaleGone_" : "_") + groupChangeName(std::get<1>(info.param));
    });

// The refund's send paid the change out in that version, as that version booked it: this one finds
// nothing owed, lists nothing, and the sale's Enviar moves nothing more.
TEST_F(EarlierVersionTest, AGroupsChangeTheRefundPaidOutBeforeIsNotOwedAgain) {
  for (const char* commit : {"5ae45b7", "fef4ba7"}) {
    SCOPED_TRACE(commit);
    startOn(std::string("group-change-on-the-refund-refund-paid-") + commit);
    EXPECT_TRUE(modTessivane::incidentsOfChangeOwed().empty());
    ASSERT_EQ(readBack("SELECT id1, importe - creditoError FROM Cola"), "('T1', 0)\n") << "paid, owing nothing";
    const std::size_t lines = programMachine->ledger().size();
    processor.EnviarCola(static_cast<std::int32_t>(highest("idQZ", "Cola")));
    EXPECT_EQ(programMachine->ledger().size(), lines);
    EXPECT_EQ(count("Cola"), 0);
    EXPECT_EQ(chargesNet(), 2500) << "the change paid out once";
    EXPECT_EQ(programMachine->reconciliation(databaseFile()), "");
  }
}

namespace {

// A database an earlier version wrote (earlier-version/<fixture>), where a call kept money beyond
// what it was for and that version owed it on no order: a manual charge of 12.50 paid with a 50.00
// note the machine had no change for, change given whose jam kept a 20.00 note, a till's sale
// whose jam kept 10.00 of its 12.50 cancelled, or a group of T1's sale of 30.00 and T2's refund of
// 5.00 paid with a 50.00 note the machine had no change for, T1 cancelled.
struct EarlierKept {
  std::string fixture;
  const char* carrier;  // the order of the program's own that pays the customer back, as the queue names it
  std::int64_t owed;
  const char* payoutBox;  // what the box ahead of its payout says the carrier owes, and why
  const char* closings;   // what the closings before the payout and after it count: cobros, abonos, ingresos, pagos
  std::map<std::string, std::int64_t> sold;  // the tills' orders, for the auditor
  bool saleCancelled = false;                // T1, cancelled by that version
};

void PrintTo(const EarlierKept& kept, std::ostream* out) { *out << kept.fixture; }

class EarlierMoneyKeptTest : public EarlierVersionTest, public testing::WithParamInterface<EarlierKept> {
 protected:
  /// The queued order the queue names `ticket`; 0 when none is.
  std::int32_t queuedAs(const std::string& ticket) {
    Statement order = modQZ::ConexionBD().prepare(
        "SELECT idQZ FROM Cola WHERE id1 || coalesce(nullif('/' || id2, '/'), '') = ?1");
    order.bind(1, ticket);
    return static_cast<std::int32_t>(order.step() ? order.integer(0) : 0);
  }

  /// The titles of the messages shown from the `from`th on.
  std::vector<std::string> titlesShown(std::size_t from) {
    std::vector<std::string> titles;
    for (std::size_t message = from; message < messages.shown().size(); ++message) {
      titles.push_back(messages.shown()[message].title);
    }
    return titles;
  }

  /// What every closing made so far counts, in its order.
  std::string closingsCount() {
    return readBack("SELECT cobros, abonos, ingresos, pagos FROM Cierres ORDER BY idCierre");
  }
};

}  // namespace

// What the earlier version's rows show the call kept beyond what it was for (the cancelled sale's
// money included) is owed at the start on one order of the program's own, which the rows that
// told of the money name: the cashier is told once, naming it, and a second start neither tells it
// again nor owes it twice. Until it is paid, the register's Reenviar on those rows says so and
// sends nothing, and neither a discard nor Anular takes it off; its Enviar pays it out once, and
// the closing before the payout and the one after it count what the machine's ledger moved in
// each.
TEST_P(EarlierMoneyKeptTest, IsOwedOnceOnAnOrderOfTheProgramsOwnToldAtTheStartAndPaidOnce) {
  const EarlierKept& kept = GetParam();
  const std::string owed = GlobalVars::FormatoImporte(kept.owed);
  const std::size_t before = messages.shown().size();
  messages.expect("Cambio debido al cliente", std::string(kept.carrier) + ": " + owed);
  startOn(kept.fixture);
  EXPECT_THAT(titlesShown(before), testing::ElementsAre("Cambio debido al cliente")) << "told at the start, once";
  const std::int32_t carrier = queuedAs(kept.carrier);
  ASSERT_NE(carrier, 0) << readBack("SELECT idQZ, id1, id2, importe, creditoError FROM Cola");
  EXPECT_EQ(changeOwed(carrier), owed) << "never a carrier for less";
  const std::vector<std::int64_t> telling = modTessivane::incidentsOfChangeOwed();
  ASSERT_FALSE(telling.empty()) << "the register lists the money owed";
  const std::string told = "Cambio debido al cliente: Se le debe el cambio al cliente de " + std::string(kept.carrier);
  for (const std::int64_t incident : telling) {
    EXPECT_THAT(resendSayingYes(incident),
                testing::Pair(testing::HasSubstr(told + ": " + owed), ResendOutcome::Refused));
    messages.expect("Cambio debido al cliente", "Se paga con Enviar");
    EXPECT_FALSE(descartarIncidencia(incident, [] { ADD_FAILURE() << "the row is marked"; }));
  }
  messages.expect("Anulación rechazada", "solo su Enviar paga ese cambio");
  EXPECT_FALSE(modTessivane::AnularCola(carrier, "Cliente se fue")) << "only its Enviar pays it";
  const std::int64_t queued = count("Cola");
  const std::size_t shown = messages.shown().size();
  modTessivane::placeEarlierGroupChange();  // a second start
  modTessivane::oweEarlierMoneyKept();
  modTessivane::listUntoldChangeOwed();
  EXPECT_EQ(messages.shown().size(), shown) << "told once";
  EXPECT_EQ(count("Cola"), queued) << "owed once";
  EXPECT_EQ(changeOwed(carrier), owed);
  if (kept.saleCancelled) {
    EXPECT_EQ(stateTold("S|T1"), "CANCEL") << "as its till was told, it stays";
  }
  cashBox->cargarMovimientos();
  cashBox->cerrar(CashBox::Closing::OptimalLevels);
  EXPECT_EQ(programMachine->reconciliation(databaseFile(), kept.sold), "");

  const std::size_t lines = programMachine->ledger().size();
  messages.expect("Pago del cambio debido", kept.payoutBox, 1);
  processor.EnviarCola(carrier);
  ASSERT_EQ(programMachine->ledger().size(), lines + 1);
  EXPECT_EQ(queuedAs(kept.carrier), 0);
  if (const std::int64_t refund = highest("idQZ", "Cola")) {
    processor.EnviarCola(static_cast<std::int32_t>(refund));  // the group paid it: its Enviar moves nothing
  }
  EXPECT_EQ(programMachine->ledger().size(), lines + 1) << "paid once";
  EXPECT_EQ(count("Cola"), 0);
  cashBox->cargarMovimientos();
  cashBox->cerrar(CashBox::Closing::OptimalLevels);
  EXPECT_EQ(closingsCount(), kept.closings);
  EXPECT_EQ(programMachine->reconciliation(databaseFile(), kept.sold), "");
  expectEveryPlaceSaysTheChangeWasPaid(telling, kept.carrier);
}

// Each kind of database as each earlier version that kept such money wrote it; the group's as the
// versions that left its change on its refund wrote it (those before them left it on no order).
std::vector<EarlierKept> earlierKept() {
  std::vector<EarlierKept> kinds;
  for (const std::string commit : {"536f6df", "0f23b2d", "985267a", "5ae45b7", "fef4ba7"}) {
    kinds.push_back({"manual-charge-kept-a-note-" + commit, "COBRO_MANUAL/VENTA", 3750,
                     "COBRO_MANUAL/VENTA: 37.50\nCobro manual: 12.50\nEl cliente introdujo en la máquina: 50.00\n",
                     "(5000, 0, 0, 0)\n(-3750, 0, 0, 0)\n", {}});
    kinds.push_back({"change-given-jammed-" + commit, "DAR_CAMBIO", 2000,
                     "DAR_CAMBIO: 20.00\nDar Cambio: no se cobra nada\nEl cliente introdujo en la máquina: 20.00\n",
                     "(0, 0, 2000, 0)\n(0, 0, -2000, 0)\n", {}});
    kinds.push_back({"sale-jammed-then-cancelled-" + commit, "COBRO_ANULADO/T1", 1000,
                     "COBRO_ANULADO/T1: 10.00\nVenta anulada: no se cobra nada\nPagado por el cliente: 10.00\n",
                     "(1000, 0, 0, 0)\n(-1000, 0, 0, 0)\n", {{"T1", 1250}}, true});
  }
  for (const std::string commit : {"5ae45b7", "fef4ba7"}) {
    kinds.push_back({"group-change-on-the-refund-sale-cancelled-" + commit, "T1 + T2", 5500,
                     "T1 + T2: 55.00\nCobro agrupado T1 + T2: 25.00\nEl cliente introdujo en la máquina: 50.00\nAnulado después, se le devuelve: 30.00\n",
                     "(5000, 0, 0, 0)\n(-5500, 0, 0, 0)\n", {{"T1", 3000}, {"T2", -500}}, true});
  }
  return kinds;
}

INSTANTIATE_TEST_SUITE_P(Versions, EarlierMoneyKeptTest, testing::ValuesIn(earlierKept()),
                         [](const testing::TestParamInfo<EarlierKept>& info) {
                           std::string name = info.param.fixture;
                           std::erase_if(name, [](char letter) { return letter == '-'; });
                           return name;
                         });

// A database busy at the start leaves the money unowed and untold until a start that can write:
// that one owes it once.
TEST_F(EarlierVersionTest, MoneyKeptIsOwedByTheFirstStartThatCanWrite) {
  openEarlierVersion("manual-charge-kept-a-note-5ae45b7");
  const std::size_t shown = messages.shown().size();
  modQZ::ConexionBD().execute(
      "CREATE TEMP TRIGGER refused BEFORE INSERT ON Cola BEGIN SELECT RAISE(ABORT, 'injected'); END");
  EXPECT_THROW(modTessivane::oweEarlierMoneyKept(), DatabaseError);
  EXPECT_EQ(readBack("SELECT count(*) FROM Procesados WHERE cambioDebido <> 0"), "(0,)\n") << "nothing owed";
  EXPECT_EQ(messages.shown().size(), shown) << "nothing told";
  modQZ::ConexionBD().execute("DROP TRIGGER refused");
  messages.expect("Cambio debido al cliente", "COBRO_MANUAL/VENTA: 37.50");
  modTessivane::oweEarlierMoneyKept();
  EXPECT_EQ(messages.shown().size(), shown + 1) << "told then, once";
  EXPECT_EQ(readBack("SELECT id1, id2, creditoError - importe FROM Cola"), "('COBRO_MANUAL', 'VENTA', 3750)\n");
}

namespace {

// How the send that pays out the change owed stops once the machine paid 20.00 of it: the
// program killed in the call (the word then given at Enviar), the machine failing for lack of
// coins, or the link lost (the send then moving the rest on the box that says so).
enum class PartPaid { Killed, Failed, LinkLost };

const char* partPaidName(PartPaid way) {
  static const char* const names[] = {"Killed", "Failed", "LinkLost"};
  return names[static_cast<int>(way)];
}

class PartPaidChangeOwedTest : public CashPeriodTest,
                               public testing::WithParamInterface<std::tuple<ChangeOwedRoad, PartPaid>> {};

}  // namespace

// The send that pays out the change a customer is owed stops once the machine paid 20.00 of it:
// killed (Return on the word then books nothing, the part keyed books it), failed, or its link
// lost. The order
// still owes the rest, its next send pays it, and every closing counts the two payouts as the
// ledger does: change given back on the sale it is, never a refund.
TEST_P(PartPaidChangeOwedTest, ThePartPaidIsChangeGivenBackOnWhatHoldsIt) {
  const auto& [road, way] = GetParam();
  const std::int32_t order = owe(road.owing);
  ASSERT_TRUE(modTessivane::owesChange(order));
  const std::size_t lines = programMachine->ledger().size();
  if (way == PartPaid::Killed) {
    callCutOff({"ENVIARQZ", order, -road.payout, ""}, "Charge lost paidOut=2000");
    messages.expectReturn("Cobro interrumpido", "exactamente");
    messages.expectReturn("Cobro interrumpido", "Si lo confirma");
    WordKeypads returned{kKeypadReturn, kKeypadReturn};
    EXPECT_FALSE(enviar(order, returned.prompt())) << "Return books nothing";
    EXPECT_EQ(returned.openedWith, 0) << "the holdings show part of the call: the keypad opens at nothing moved";
    EXPECT_EQ(monitor::callsAwaitingWord().size(), 1u);
    messages.expect("Cobro interrumpido", "exactamente", 7);
    WordKeypads truth{2000};
    EXPECT_TRUE(enviar(order, truth.prompt()));
  } else {
    script(way == PartPaid::Failed ? "Charge error code=4 paidOut=2000" : "Charge lost paidOut=2000");
    messages.expect("Pago del cambio debido",
                    "la máquina pagará al cliente: " + GlobalVars::FormatoImporte(road.payout), 1);
    processor.EnviarCola(order);  // a lost link's send again: Aceptar on what it says it pays
  }
  if (way != PartPaid::LinkLost) {
    ASSERT_EQ(programMachine->ledger().size(), lines + 1);
    EXPECT_EQ(changeOwed(order), GlobalVars::FormatoImporte(road.payout - 2000)) << "the rest is still owed";
    messages.expect("Pago del cambio debido",
                    "la máquina pagará al cliente: " + GlobalVars::FormatoImporte(road.payout - 2000), 1);
    processor.EnviarCola(order);
  }
  EXPECT_FALSE(modTessivane::owesChange(order));
  EXPECT_EQ(count("Cola"), 0);
  EXPECT_EQ(chargesNet(), road.sold) << "the change is paid out once";

  cashBox->cargarMovimientos();
  const PeriodTotals open = cashBox->period().totals;
  cashBox->cerrar(CashBox::Closing::OptimalLevels);
  const std::vector<PeriodTotals> ledger = ledgerPeriods();
  ASSERT_EQ(ledger.size(), 2u);
  EXPECT_EQ(cobrosAndAbonos(open), cobrosAndAbonos(ledger[0])) << "the open period";
  EXPECT_EQ(readBack("SELECT cobros, abonos FROM Cierres"), cobrosAndAbonos(ledger[0])) << "the closing";
  EXPECT_EQ(programMachine->reconciliation(databaseFile()), "");
}

INSTANTIATE_TEST_SUITE_P(
    Roads, PartPaidChangeOwedTest,
    testing::Combine(testing::ValuesIn(kChangeOwedRoads),
                     testing::Values(PartPaid::Killed, PartPaid::Failed, PartPaid::LinkLost)),
    [](const testing::TestParamInfo<std::tuple<ChangeOwedRoad, PartPaid>>& info) {
      return std::string(std::get<0>(info.param).name) + "_" + partPaidName(std::get<1>(info.param));
    });

namespace {

// A group of a sale of 30.00 and a refund of 5.00, paid with a 50.00 note: 25.00 of change.
struct SaleAndRefund {
  const char* name;
  std::int64_t first;  // T1's amount
  std::int64_t last;   // T2's
};

void PrintTo(const SaleAndRefund& group, std::ostream* out) { *out << group.name; }

const SaleAndRefund kSalesAndRefunds[] = {{"RefundLast", 3000, -500}, {"SaleLast", -500, 3000}};

class GroupChangeTest : public ResendFixture,
                        public testing::WithParamInterface<std::tuple<SaleAndRefund, GroupChange>> {};

}  // namespace

// The machine gives the group's change at once, or, short of change, keeps the note: the group
// was paid whole (the other order, paid, cannot be cancelled) and the order that owes the change
// pays it out later, by Enviar, after a closing, killed once the machine paid it, or its link
// lost once it paid part. Whichever, the change is change given back on the sales it is, as the
// machine's ledger and each sale's own amount make it: the closings count the sales' net in
// cobros and nothing in abonos, the history tells no refund of it, the box names the sale whose
// customer is owed it, and a refund's row is never larger than the refund.
TEST_P(GroupChangeTest, AGroupsChangeIsChangeGivenBackWhenEverItGoesOut) {
  const auto& [group, way] = GetParam();
  const std::int32_t first = queueOrder(group.first, "T1");
  const std::int32_t last = queueOrder(group.last, "T2");
  const std::int32_t refund = group.first < 0 ? first : last;
  const std::string sale = group.first < 0 ? "T2" : "T1";
  const std::string selection = std::to_string(first) + "," + std::to_string(last);
  if (way == GroupChange::AtOnce) {
    script("Charge ok paidIn=5000");
    EXPECT_TRUE(operations->CobroAgrupado(selection));
  } else {
    script("Charge error code=4 paidIn=5000");  // the note kept, no change to give
    EXPECT_FALSE(operations->CobroAgrupado(selection));
    const auto told = std::find_if(messages.shown().begin(), messages.shown().end(),
                                   [](const auto& shown) { return shown.title == "Cambio debido al cliente"; });
    ASSERT_NE(told, messages.shown().end()) << "the cashier is told of the change owed";
    EXPECT_THAT(told->text, testing::HasSubstr("Se le debe el cambio al cliente de " + sale + ": 25.00"));
    std::int32_t owing = 0;
    for (const std::int32_t order : {first, last}) {
      if (modTessivane::owesChange(order)) {
        owing = order;
        continue;
      }
      messages.expect("Anulación rechazada", "El cliente ya pagó todo el importe");
      EXPECT_FALSE(modTessivane::AnularCola(order, "Cliente se fue")) << "the group paid order " << order;
      const std::size_t lines = programMachine->ledger().size();
      processor.EnviarCola(order);
      EXPECT_EQ(programMachine->ledger().size(), lines) << "nothing of order " << order << " is left to move";
    }
    ASSERT_NE(owing, 0);
    const std::size_t lines = programMachine->ledger().size();
    const std::vector<std::int64_t> telling = modTessivane::incidentsOfChangeOwed();
    EXPECT_FALSE(telling.empty()) << "the register lists the change owed";
    for (const std::int64_t incident : telling) {
      EXPECT_EQ(resendSayingYes(incident).second, ResendOutcome::Refused) << "the group's incident " << incident;
    }
    EXPECT_EQ(programMachine->ledger().size(), lines) << "Reenviar moves none of the group's money";
    payChangeOwed(owing, way);
  }
  EXPECT_EQ(count("Cola"), 0);
  EXPECT_EQ(chargesNet(), group.first + group.last) << "the machine keeps what the sales come to";

  cashBox->cargarMovimientos();
  cashBox->cerrar(CashBox::Closing::OptimalLevels);
  expectCountedAsWhenTheChangeCameBackAtOnce(refund, group.first, group.last);
}

INSTANTIATE_TEST_SUITE_P(
    Groups, GroupChangeTest,
    testing::Combine(testing::ValuesIn(kSalesAndRefunds),
                     testing::Values(GroupChange::AtOnce, GroupChange::Enviar, GroupChange::AfterAClosing,
                                     GroupChange::KilledOnceItPaid, GroupChange::LinkLostPartWay)),
    [](const testing::TestParamInfo<std::tuple<SaleAndRefund, GroupChange>>& info) {
      return std::string(std::get<0>(info.param).name) + "_" + groupChangeName(std::get<1>(info.param));
    });

// A 12.00 order's charge killed before the machine ran it, a 5.00 coin taken out of the change
// by hand while the program was down, and a start that asks nobody; down again, the coin is put
// back with the very pieces a 12.00 charge takes in. The figures the first start read stand: the
// word is never taken for the call by Return, the coin is told once by the word's gap, the second
// move once by the second start's message, and a start after the word tells nothing again.
TEST_F(CashPeriodTest, AHandMoveBetweenTwoStartsIsToldOnceAndNeverTakenForTheCall) {
  const std::int32_t order = queueOrder(1200, "K1");
  modTessivane::GuardaSaldoExit();  // the last exit
  const std::int64_t before = machineHolds();
  monitor::journalCall({"ENVIARQZ", order, 1200, ""}, modTessivane::machineHoldings());  // then the program dies
  moveByHandWhileDown(500, -1);
  restart();
  ASSERT_EQ(monitor::callsAwaitingWord().size(), 1u);
  moveByHandWhileDown(500, 1);
  moveByHandWhileDown(1000, 1, true);
  moveByHandWhileDown(200, 1);
  restart();
  EXPECT_EQ(balancesTold(), std::vector<std::string>{balanceTold(before - 500, before + 1200)})
      << "the second move, told by the start that found it";

  messages.expectReturn("Cobro interrumpido", "exactamente");
  messages.expectReturn("Cobro interrumpido", "Si lo confirma");
  WordKeypads returned{kKeypadReturn, kKeypadReturn};
  EXPECT_FALSE(enviar(order, returned.prompt()));
  EXPECT_EQ(returned.openedWith, 0) << "the figures the first start read show no whole call";
  EXPECT_EQ(programMachine->ledger(), std::vector<std::string>{}) << "nothing moved";
  EXPECT_EQ(count("Procesados WHERE coalesce(cobrado, 0) <> 0 OR coalesce(devuelto, 0) <> 0"), 0) << "nothing booked";

  messages.expect("Cobro interrumpido", "exactamente", 7);
  messages.expect("Cobro interrumpido", "Si lo confirma", 6);
  WordKeypads truth{0, 0};
  EXPECT_TRUE(enviar(order, truth.prompt()) || !monitor::hasUnknownOutcome(order));
  processor.EnviarCola(order);  // charged whole
  restart();
  EXPECT_EQ(balancesTold().size(), 1u) << "nothing told again";
  EXPECT_EQ(count("Procesados WHERE " + kHandMoveIncident + " AND error LIKE '%movido a mano'"), 1)
      << "the coin, listed once by the word's gap";
  EXPECT_EQ(count("Cola"), 0);
  EXPECT_EQ(chargesNet(), 1200);
  expectThePeriodCountsWhatTheMachineMoved(1200);
}

namespace {

class GroupedChangeOwedTest : public CashPeriodTest, public testing::WithParamInterface<bool> {};

}  // namespace

// An order whose charge jammed keeping the customer's 50.00 note owes 38.00 of change and stays
// queued as any order whose charge failed, not manual. A grouped charge of it (alone, or with
// another till's order) would pay that change out, netted, with no box naming the payout, and
// book it as a refund: the group is refused, telling that the order's Enviar pays the change, and
// that send pays it once, its box ahead of it; the other order is charged its own amount.
TEST_P(GroupedChangeOwedTest, AGroupedChargeLeavesTheChangeOwedToItsOrdersSend) {
  const std::int32_t order = queueOrder(1200, "K1");
  std::string grouped = std::to_string(order);
  const std::int32_t other = GetParam() ? queueOrder(700, "K2") : 0;
  if (other != 0) grouped += "," + std::to_string(other);
  script("Charge error code=12 paidIn=5000");  // the note kept, no change given
  processor.EnviarCola(order);
  ASSERT_EQ(changeOwed(order), "38.00");
  const std::size_t lines = programMachine->ledger().size();

  messages.expect("Cambio debido al cliente", "Se paga con Enviar");
  EXPECT_FALSE(operations->CobroAgrupado(grouped));
  EXPECT_EQ(programMachine->ledger().size(), lines) << "the group paid nothing out";
  expectChangeOwedListedUntilPaid(order, 1, 1200);
  if (other != 0) processor.EnviarCola(other);
  EXPECT_EQ(count("Cola"), 0);
  EXPECT_EQ(chargesNet(), other != 0 ? 1900 : 1200) << "each sale charged its own amount";
  EXPECT_EQ(programMachine->reconciliation(databaseFile()), "");
}

INSTANTIATE_TEST_SUITE_P(Groups, GroupedChangeOwedTest, testing::Bool(),
                         namedCases("WithATillsOrder", "Alone"));

namespace {

class ResentAfterAWordTest : public ResendFixture, public testing::WithParamInterface<JammedOrder> {};

}  // namespace

// An order of 2.50 (a till's, or a manual charge's rest) whose charge the program died in once the
// machine took 1.00; the word at Enviar says so, and the cashier cancels the order, what its
// customer paid owed back (a manual charge's rest: the charge's 10.00 too). No row the incidents
// register lists for it (the start's figures, the word's, the cancel, the manual charge's own jam)
// goes back to the queue: the order that carries it pays it back once, by the machine's ledger.
TEST_P(ResentAfterAWordTest, NoRowOfAnOrderAWordSettledGoesBackOnceItIsCancelled) {
  const std::int32_t order = GetParam().terminal ? queueOrder(250, "T1", GetParam().terminal) : manualChargesRest();
  chargeCutOff(order, "Charge lost paidIn=100");
  messages.expect("Cobro interrumpido", "exactamente", 7);
  WordKeypads truth{100};
  EXPECT_TRUE(enviar(order, truth.prompt()));
  ASSERT_TRUE(cancelSayingYes(order));

  Statement listed = modQZ::ConexionBD().prepare(
      "SELECT idQZ FROM Procesados WHERE idCierre = 0 AND estado <> 'OK' COLLATE BINARY ORDER BY idQZ");
  std::vector<std::int64_t> rows;
  while (listed.step()) rows.push_back(listed.integer(0));
  listed.reset();
  for (const std::int64_t row : rows) EXPECT_EQ(resendSayingYes(row).second, ResendOutcome::Refused) << row;
  EXPECT_EQ(readBack("SELECT id1, creditoError FROM Cola"),
            std::string("('COBRO_ANULADO', ") + (GetParam().terminal ? "100" : "1100") + ")\n")
      << "only the order that pays it back";
  chargeWhatIsQueued();
  EXPECT_EQ(chargesNet(), 0) << "what the customer paid for the order, paid back once";
  EXPECT_EQ(programMachine->reconciliation(databaseFile()), "");
}

INSTANTIATE_TEST_SUITE_P(Orders, ResentAfterAWordTest,
                         testing::Values(JammedOrder{"Till", "TPV1"}, JammedOrder{"ManualChargesRest", nullptr}),
                         [](const testing::TestParamInfo<JammedOrder>& info) { return info.param.name; });

// A manual charge of 12.00 that jammed once 10.00 went in, its rest of 2.00 resent from the
// register; the program dies in the rest's charge once the customer put in 5.00, no change
// given. The word says so and confirms the change owed: the rest itself owes 3.00, said wherever
// it is shown until its send pays it out, once; the closings count what the ledger moved.
TEST_F(ResendFixture, ARestThatOwesChangePaysItOnce) {
  script("Charge error code=12 paidIn=1000");
  operations->CobroManual(1200, false, "VENTA");
  ASSERT_EQ(resendSayingYes(highest("idQZ", "Procesados")).second, ResendOutcome::Resent);
  const auto rest = static_cast<std::int32_t>(highest("idQZ", "Cola"));
  chargeCutOff(rest, "Charge lost paidIn=500");
  messages.expect("Cobro interrumpido", "exactamente", 7);
  messages.expect("Cobro interrumpido", "Cambio que se le debe: 3.00", 6);
  WordKeypads paid{500};
  EXPECT_TRUE(enviar(rest, paid.prompt()));
  expectChangeOwedListedUntilPaid(rest, 1, 1200);
}

namespace {

class PassOverChangeOwedTest : public CashPeriodTest, public testing::WithParamInterface<const char*> {};

}  // namespace

// An order whose charge jammed keeping the customer's 50.00 note owes 38.00 and is not manual:
// the automatic and semi-automatic passes pass over it, asking nothing, and leave its payout to
// the cashier's Enviar, as its row says. Enviar's box names it and takes no Return for a yes; its
// Aceptar pays it once.
TEST_P(PassOverChangeOwedTest, ThePassesLeaveTheChangeToEnviarWhoseBoxAloneNamesAndPaysIt) {
  const std::int32_t order = queueOrder(1200, "K1");
  script("Charge error code=12 paidIn=5000");  // the note kept, no change given
  processor.EnviarCola(order);
  ASSERT_EQ(changeOwed(order), "38.00");
  GlobalVars::configuracio().qzModo = GetParam();
  modTessivane::UltimoResultado = 0;
  const std::size_t lines = programMachine->ledger().size();

  processor.ProcesarCola();
  processor.ProcesarCola();
  EXPECT_EQ(programMachine->ledger().size(), lines) << "no pass pays it, nor asks";
  messages.expectReturn("Pago del cambio debido", "la máquina pagará al cliente: 38.00");
  processor.EnviarCola(order);
  EXPECT_EQ(programMachine->ledger().size(), lines) << "Return pays nothing";
  EXPECT_TRUE(modTessivane::owesChange(order));
  EXPECT_EQ(GlobalVars::configuracio().qzModo, GetParam()) << "nothing was cancelled";
  messages.expect("Pago del cambio debido", "la máquina pagará al cliente: 38.00", 1);
  processor.EnviarCola(order);
  ASSERT_EQ(programMachine->ledger().size(), lines + 1);
  EXPECT_EQ(ledgerField(programMachine->ledger().back(), "paidOut"), 3800) << "paid once";
  EXPECT_EQ(count("Cola"), 0);
  expectThePeriodCountsWhatTheMachineMoved(1200);
}

INSTANTIATE_TEST_SUITE_P(Modes, PassOverChangeOwedTest, testing::Values("AUTO", "SEMI"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });


namespace {

class CountAfterHandMovesTest : public CashPeriodTest, public testing::WithParamInterface<bool> {};

}  // namespace

// A closing killed before the machine ran it; a 10.00 note put into the change by hand while the
// program was down, then (the parameter) a start that asks nobody and, down again, a 5.00 coin
// taken out. The count at the register says the machine handed nothing over, and the program
// starts again. Each hand move is told once: by the count's gap or by a start's balance message.
TEST_P(CountAfterHandMovesTest, EachHandMoveIsToldOnceAfterACountOfNothing) {
  const bool secondStart = GetParam();
  modTessivane::GuardaSaldoExit();  // the last exit
  monitor::journalCall(journaled("ARQUEOCAJA", 0, "CIERRE_INICIALES"), modTessivane::machineHoldings());
  moveByHandWhileDown(1000, 1);
  restart();
  if (secondStart) {
    moveByHandWhileDown(500, -1);
    restart();
  }
  Statement incident = modQZ::ConexionBD().prepare(
      "SELECT idQZ FROM Procesados WHERE estado = 'ERROR' AND error LIKE 'Saldo antes%'");
  ASSERT_TRUE(incident.step());
  const std::int64_t key = incident.integer(0);
  incident.reset();
  messages.answerOthersWith(6);  // the gap confirmed, where one is asked
  messages.expect("Operación interrumpida", "No se ha registrado ningún cierre");
  EXPECT_EQ(reenviarIncidencia(key, [] {}, handedOver(0, 0)), ResendOutcome::WordBooked);
  restart();
  restart();

  const std::int64_t listed = count("Procesados WHERE " + kHandMoveIncident + " AND error LIKE '%movido a mano'");
  EXPECT_EQ(static_cast<std::size_t>(listed) + balancesTold().size(), secondStart ? 2u : 1u)
      << "each hand move told once; told: " << testing::PrintToString(balancesTold()) << ", listed " << listed;
  EXPECT_EQ(count("Cierres"), 0);
  EXPECT_EQ(programMachine->ledger(), std::vector<std::string>{}) << "the machine moved nothing";
  EXPECT_EQ(programMachine->reconciliation(databaseFile()), "");
}

INSTANTIATE_TEST_SUITE_P(Starts, CountAfterHandMovesTest, testing::Bool(),
                         namedCases("TwoStartsAndASecondMove", "OneStart"));

namespace {

class CheckLeftWaitingTest : public CashPeriodTest, public testing::WithParamInterface<bool> {};

}  // namespace

// A 20.00 refill by hand while the program was down; the start cannot read the machine, so its
// balance check waits for the next reading; before that comes, a charge is journaled with what
// the machine held before it, refill and all, and the program dies in it before the machine runs
// it; down again, (the parameter) 20.00 is taken out. The reading before the charge was never
// compared with the balance the program left: the refill is told once, by the next start's
// message, and the take-out is left to the charge's word.
TEST_P(CheckLeftWaitingTest, AHandMoveTheCheckWaitedForIsToldOnceThoughTheProgramDiesInTheNextCall) {
  const bool takenOutAfter = GetParam();
  const std::int32_t order = queueOrder(1200, "K1");
  modTessivane::GuardaSaldoExit();  // the last exit
  const std::int64_t left = machineHolds();
  moveByHandWhileDown(1000, 2);
  script("GetLevels error code=9 text=Sin respuesta");
  restart();
  ASSERT_EQ(balancesTold(), std::vector<std::string>{}) << "the check waits";
  monitor::journalCall({"ENVIARQZ", order, 1200, ""}, modTessivane::machineHoldings());
  if (takenOutAfter) {
    moveByHandWhileDown(1000, -2);
  } else {
    machineObject().Connect("127.0.0.1");  // the program dies
  }
  restart();
  restart();
  if (takenOutAfter) {  // the word: the customer paid nothing, the gap confirmed
    messages.expect("Cobro interrumpido", kNotTheWholeAmount.textPart, kNotTheWholeAmount.answer);
    messages.expect("Cobro interrumpido", kGapConfirmed.textPart, kGapConfirmed.answer);
    WordKeypads keypads{0, 0};
    ASSERT_TRUE(enviar(order, keypads.prompt()));
    restart();
  }

  const std::int64_t listed = takenOutAfter ? -2000 : 0;
  EXPECT_EQ(balancesTold(), std::vector<std::string>{balanceTold(left + listed, left + 2000 + listed)})
      << "the refill told once, and nothing the charge's word lists";
  EXPECT_EQ(count("Procesados WHERE " + kHandMoveIncident + " AND error LIKE '%: -20.00 movido a mano'"),
            takenOutAfter ? 1 : 0)
      << "the take-out listed once, by the word's gap";
  EXPECT_EQ(programMachine->ledger(), std::vector<std::string>{}) << "the machine moved nothing";
  EXPECT_EQ(programMachine->reconciliation(databaseFile()), "");
}

INSTANTIATE_TEST_SUITE_P(Starts, CheckLeftWaitingTest, testing::Bool(),
                         namedCases("TakenOutAfterTheCall", "NothingMovedAfter"));

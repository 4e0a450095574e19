#include <cstdio>
#include <thread>

#include "monitor/cashbox/CashBox.h"
#include "monitor/foundation/DatabaseConnection.h"
#include "monitor/foundation/GlobalVars.h"
#include "monitor/foundation/Registry.h"
#include "monitor/queue/CashierOperations.h"
#include "monitor/queue/JournalRecovery.h"
#include "monitor/queue/ModTessivane.h"
#include "monitor/queue/QueueProcessor.h"
#include "monitor/queue/SimulatedMachine.h"
#include "tests/fakes/RecordingQueueWindow.h"
#include "tests/monitor/cashbox/CashBoxFixture.h"
#include "tests/monitor/queue/ProgramMachine.h"

namespace fs = std::filesystem;

namespace {

const fs::path kQueueTests = fs::path(MORVANTILE_SOURCE_DIR) / "tests/monitor/queue";

// Each machine operation of the monitor, as the cashier or the queue starts it.
enum class Operation {
  QueueCharge,
  GroupedCharge,
  ManualCharge,
  GiveChange,
  AddChange,
  Payment,
  Control,
  Closing,
  Emptying
};

// The moment something goes wrong around the operation's machine call.
enum class Moment { ReadLockAcrossReturn, WriteLockAcrossReturn, LostLinkWithMoneyComesBack, RecordingRefused };

struct OperationCase {
  Operation operation;
  const char* name;
  // The machine script's line for a call that moves money, without its outcome: "<Operation>".
  const char* call;
  // The same call losing the link after money moved.
  const char* lostWithMoney;
};

const OperationCase kOperations[] = {
    {Operation::QueueCharge, "QueueCharge", "Charge", "Charge lost paidIn=500"},
    {Operation::GroupedCharge, "GroupedCharge", "Charge", "Charge lost paidIn=500"},
    {Operation::ManualCharge, "ManualCharge", "Charge", "Charge lost paidIn=500"},
    {Operation::GiveChange, "GiveChange", "Change", "Change lost paidIn=2000"},
    {Operation::AddChange, "AddChange", "AddChange", "AddChange lost paidIn=1000"},
    {Operation::Payment, "Payment", "Pay", "Pay lost paidOut=500"},
    {Operation::Control, "CashBoxControl", "CashBoxControl", "CashBoxControl lost notes=15000"},
    {Operation::Closing, "Closing", "CashBoxControl", "CashBoxControl lost notes=15000"},
    {Operation::Emptying, "Emptying", "EmptyCashBox", "EmptyCashBox lost value=15000"},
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

// A machine whose change sits at its optimal levels (a closing moves none of it) and whose cash
// box holds three 50-euro notes.
constexpr const char* kStock = "100 50 0 50\n200 20 0 20\n500 20 0 20\n1000 20 0 20\n2000 10 0 10\n5000 0 3 0\n";

// Another program holding the database across the return of the next journaled call, for as
// long as it lives (python3's sqlite3, lock_across_return.py).
class LockAcrossReturn {
 public:
  LockAcrossReturn(const fs::path& database, const fs::path& ledger, const char* kind) {
    const std::string command = std::string(MORVANTILE_PYTHON) + " " +
                                (kQueueTests / "lock_across_return.py").string() + " " + database.string() + " " +
                                ledger.string() + " " + kind;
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

class ReconciliationTest : public CashBoxTest,
                           public testing::WithParamInterface<std::tuple<OperationCase, Moment>> {
 protected:
  ReconciliationTest() {
    modTessivane::settleInterruptedCalls();  // as the start does
    GlobalVars::configuracio().qzModo = "MANUAL";
    modRegistry::GuardarClave("Morvantile\\Tessivane", "Saldo_Inicial", "0");
    messages.answerOthersWith(1);
    fs::create_directories(machineFolder());
    writeFile(SimulatedMachine::stockFile(machineFolder()), kStock);
    programMachine.emplace(folders.programFolder());
    machineObject().Connect("127.0.0.1");
    window.conectado = true;
    modTessivane::UltimoResultado = 0;
    operations.emplace(machineObject(), [this] { return window.IntentarReconnectar(); }, mode);
    cashBox.emplace(machineObject(), prompts);
  }

  fs::path machineFolder() const { return folders.programFolder() / "simulated_machine"; }
  fs::path ledgerFile() const { return SimulatedMachine::ledgerFile(machineFolder()); }
  void script(const std::string& line) { programMachine->script(line); }

  std::int32_t queueOrder(std::int64_t amount, const std::string& id1) {
    Statement insert = modQZ::ConexionBD().prepare(
        "INSERT INTO Cola (fecha, importe, id1, id2, idcaja, terminal, vendedor, formapago, creditoError) "
        "VALUES ('2025-01-31 14:00:00', ?1, ?2, '', 3, 'TPV1', '', 'EFECTIVO', 0)");
    insert.bind(1, amount).bind(2, id1);
    insert.run();
    return static_cast<std::int32_t>(modQZ::ConexionBD().lastInsertId());
  }

  void run(Operation operation) {
    switch (operation) {
      case Operation::QueueCharge:
        processor.EnviarCola(queueOrder(1250, "K1"));
        break;
      case Operation::GroupedCharge:
        operations->CobroAgrupado(std::to_string(queueOrder(1000, "K1")) + "," +
                                  std::to_string(queueOrder(2000, "K2")));
        break;
      case Operation::ManualCharge:
        operations->CobroManual(1000, false, "VENTA");
        break;
      case Operation::GiveChange:
        while (operations->DarCambio()) {
        }
        break;
      case Operation::AddChange:
        while (operations->AñadirCambio()) {
        }
        break;
      case Operation::Payment:
        while (operations->Pago(1500, "Proveedor")) {
        }
        break;
      case Operation::Control:
        cashBox->controlCaja();
        break;
      case Operation::Closing:
        cashBox->cerrar(CashBox::Closing::OptimalLevels);
        break;
      case Operation::Emptying:
        cashBox->vaciar(CashBox::Drawer::Notes);
        break;
    }
  }

  /// What python3's sqlite3 finds when it reconciles the database with the machine's ledger.
  std::string reconciliation() {
    return runPython("import sys\n"
                     "sys.path.insert(0, sys.argv[1])\n"
                     "from reconciliation import reconcile\n"
                     "for problem in reconcile(sys.argv[2], sys.argv[3]):\n"
                     "    print(problem)\n",
                     kQueueTests.string() + " " + databaseFile().string() + " " + ledgerFile().string());
  }

  std::int64_t unsettledCalls() {
    Statement count = modQZ::ConexionBD().prepare("SELECT count(*) FROM MachineJournal WHERE state <> 'resolved'");
    count.step();
    return count.integer(0);
  }

  /// The last message shown tells of a failure.
  bool failureShown() const {
    if (messages.shown().empty()) return false;
    const ScriptedMessagePrompt::Message& last = messages.shown().back();
    return (last.title + last.text).find("Error") != std::string::npos;
  }

  std::optional<ProgramMachine> programMachine;
  WorkingMode mode{GlobalVars::configuracio(), modTessivane::UltimoResultado};
  RecordingQueueWindow window{mode};
  QueueProcessor processor{window, mode};
  ScriptedCashBoxPrompts prompts;
  std::optional<CashierOperations> operations;
  std::optional<CashBox> cashBox;
};

}  // namespace

TEST_P(ReconciliationTest, EveryMovementIsBookedOnceWhateverHappensAroundTheCall) {
  const auto& [operation, moment] = GetParam();
  std::optional<LockAcrossReturn> lock;
  switch (moment) {
    case Moment::ReadLockAcrossReturn:
    case Moment::WriteLockAcrossReturn:
      script(std::string(operation.call) + " ok delay_ms=1000");
      lock.emplace(databaseFile(), ledgerFile(), moment == Moment::ReadLockAcrossReturn ? "read" : "write");
      break;
    case Moment::LostLinkWithMoneyComesBack:
      script(operation.lostWithMoney);
      break;
    case Moment::RecordingRefused:
      script(std::string(operation.call) + " ok");
      modQZ::ConexionBD().execute(
          "CREATE TEMP TRIGGER refused BEFORE INSERT ON Procesados BEGIN SELECT RAISE(ABORT, 'injected'); END");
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
  EXPECT_EQ(reconciliation(), "");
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

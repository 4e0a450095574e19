// payment-road: Tessivane's payment road without its windows, started as the program's start-up
// will start it. A till client on the same PC adds orders and asks their state; the queue
// processor charges them on the configured machine (the simulated one by default). Messages are
// answered from a file of answers; a test can have the program kill itself at a chosen moment
// of a charge, to prove that a restart neither charges an order twice nor loses one.
//
//   payment-road [--port N] [--answers FILE] [--default-answer N]
//                [--kill-at before-call|after-money-moved|after-call|before-recording-commit]
//                [--kill-on-charge N]
//
// It prints "PORT n" (0 while the server is off), "PID n" and "READY", then "MESSAGE ...",
// "STATUS ..." and "RECONNECT ..." lines. Standard input takes "zevive off", "zevive on" and
// "quit"; its end quits too.
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include <wx/app.h>
#include <wx/evtloop.h>

#include "monitor/foundation/Arranque.h"
#include "monitor/foundation/Configuracio.h"
#include "monitor/foundation/DatabaseConnection.h"
#include "monitor/foundation/DatabaseSchema.h"
#include "monitor/foundation/DayLog.h"
#include "monitor/foundation/GlobalVars.h"
#include "monitor/foundation/InstalledService.h"
#include "monitor/foundation/MessagePrompt.h"
#include "monitor/machine/MachineClients.h"
#include "monitor/machine/ModTessivane.h"
#include "monitor/orders/OrderServer.h"
#include "monitor/orders/dades.h"
#include "monitor/queue/JournalGroupedCharges.h"
#include "monitor/queue/JournalRecovery.h"
#include "monitor/queue/QueueProcessor.h"
#include "monitor/queue/WorkingMode.h"
#include "tests/fakes/HeadlessMainWindow.h"

namespace {

void say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

[[noreturn]] void killSelf() {
  say("KILLED");
  ::kill(::getpid(), SIGKILL);
  std::abort();
}

enum class KillAt { Never, BeforeCall, AfterMoneyMoved, AfterCall, BeforeRecordingCommit };

// The moment of the chosen charge at which the program kills itself.
struct KillPlan {
  KillAt at = KillAt::Never;
  int charge = 1;
  int charges = 0;
  int commitsAfterCharge = -1;  // counting once the chosen charge has returned
};

KillPlan killPlan;

// The second commit after the charge returned is the one that records it (the first is the
// journal's outcome).
int killBeforeRecordingCommit(void*) {
  if (killPlan.commitsAfterCharge >= 0 && ++killPlan.commitsAfterCharge == 2) killSelf();
  return 0;
}

// Inside the machine's client, once the chosen charge has moved money and before it answers.
void killAfterMoneyMoved(std::string_view operation) {
  if (operation == "Charge" && killPlan.at == KillAt::AfterMoneyMoved && killPlan.charges == killPlan.charge) {
    killSelf();
  }
}

// The configured machine, wrapped so that the program can die around a charge.
class CrashingMachine : public MachineObject {
 public:
  explicit CrashingMachine(std::unique_ptr<MachineObject> machine) : machine_(std::move(machine)) {}

  void Charge(std::int32_t amount, std::int32_t& paidIn, std::int32_t& paidOut, bool& ok) override {
    const bool chosen = ++killPlan.charges == killPlan.charge;
    if (chosen && killPlan.at == KillAt::BeforeCall) killSelf();
    machine_->Charge(amount, paidIn, paidOut, ok);
    if (chosen && killPlan.at == KillAt::AfterCall) killSelf();
    if (chosen && killPlan.at == KillAt::BeforeRecordingCommit) killPlan.commitsAfterCharge = 0;
  }
  int ErrorCode() override { return machine_->ErrorCode(); }
  std::string ErrorDescription() override { return machine_->ErrorDescription(); }
  void Connect(const std::string& address) override { machine_->Connect(address); }
  bool IsConnected() override { return machine_->IsConnected(); }
  void Disconnect() override { machine_->Disconnect(); }
  void Change(std::int32_t& paidIn, std::int32_t& paidOut, bool& ok) override { machine_->Change(paidIn, paidOut, ok); }
  void AddChange(std::int32_t& paidIn, bool& ok) override { machine_->AddChange(paidIn, ok); }
  void Pay(std::int32_t amount, std::int32_t& paidOut, bool& ok) override { machine_->Pay(amount, paidOut, ok); }
  void CashBoxControl(std::int32_t mode, std::int32_t& coins, std::int32_t& notes, std::int32_t& remainingChange,
                      bool& ok) override {
    machine_->CashBoxControl(mode, coins, notes, remainingChange, ok);
  }
  void OpenConfiguration(bool& ok) override { machine_->OpenConfiguration(ok); }
  void EmptyCashBox(std::int32_t device, std::int32_t& value, bool& ok) override {
    machine_->EmptyCashBox(device, value, ok);
  }
  void GetLevels(std::int32_t type, std::string& denominations, std::string& levels, bool& ok) override {
    machine_->GetLevels(type, denominations, levels, ok);
  }
  void setConnectOption(bool option) override { machine_->setConnectOption(option); }
  std::uint8_t Decimals() override { return machine_->Decimals(); }
  std::uint8_t AmountFactor() override { return machine_->AmountFactor(); }

 private:
  std::unique_ptr<MachineObject> machine_;
};

// Answers every message from the answers given, then with the default answer, and prints it.
class AnsweringPrompt : public MessagePrompt {
 public:
  std::deque<int> answers;
  int defaultAnswer = 1;

  int ask(const std::string& title, const std::string& text, int style) override {
    int answer = defaultAnswer;
    if (!answers.empty()) {
      answer = answers.front();
      answers.pop_front();
    }
    say("MESSAGE " + messageCaption(title) + " | " + modQZ::escapeLogText(text) + " | style " + std::to_string(style) +
        " -> " + std::to_string(answer));
    return answer;
  }
};

}  // namespace

class PaymentRoad : public wxAppConsole {
 public:
  bool OnInit() override;
  int OnExit() override;

 private:
  bool readArguments();
  bool startRoad();
  void readControls();
  void stopReadingControls();
  void control(const std::string& line);

  std::optional<std::uint16_t> port_;
  AnsweringPrompt prompt_;
  WorkingMode mode_{GlobalVars::configuracio(), modTessivane::UltimoResultado};
  HeadlessMainWindow window_{mode_, stdout};
  QueueProcessor processor_{window_, mode_};
  JournalGroupedCharges groupedCharges_;
  dades store_{groupedCharges_};
  std::unique_ptr<OrderServer> server_;
  std::atomic<bool> stopping_{false};
  std::thread controls_;
};

bool PaymentRoad::readArguments() {
  for (int index = 1; index + 1 < argc; index += 2) {
    const std::string option = argv[index].ToStdString();
    const std::string value = argv[index + 1].ToStdString();
    if (option == "--port") {
      port_ = static_cast<std::uint16_t>(std::stoi(value));
    } else if (option == "--answers") {
      std::ifstream file(value);
      for (int answer = 0; file >> answer;) prompt_.answers.push_back(answer);
    } else if (option == "--default-answer") {
      prompt_.defaultAnswer = std::stoi(value);
    } else if (option == "--kill-at") {
      killPlan.at = value == "before-call"               ? KillAt::BeforeCall
                    : value == "after-money-moved"       ? KillAt::AfterMoneyMoved
                    : value == "after-call"              ? KillAt::AfterCall
                    : value == "before-recording-commit" ? KillAt::BeforeRecordingCommit
                                                         : KillAt::Never;
    } else if (option == "--kill-on-charge") {
      killPlan.charge = std::stoi(value);
    } else {
      std::fprintf(stderr, "payment-road: unknown option %s\n", option.c_str());
      return false;
    }
  }
  return argc % 2 == 1;
}

bool PaymentRoad::startRoad() {
  installService<MessagePrompt>(&prompt_);
  modQZ::LimpiarLogs();
  modQZ::EscribirLog("INICIADO");
  if (cargarConfiguracion() == SettingsLoad::Refused) return false;
  if (const std::optional<std::string> problem = modQZ::CrearBD()) {
    avisarFalloDeInicio(tituloErrorDeInicio(), *problem);
    return false;
  }
  if (!modQZ::AbrirBD()) return false;
  std::string error;
  MachineObjectFactory machine = configuredMachineFactory(&error, killAfterMoneyMoved);
  if (!machine) {
    std::fprintf(stderr, "payment-road: %s\n", error.c_str());
    return false;
  }
  installMachineObjectFactory([machine] { return std::make_unique<CrashingMachine>(machine()); });
  sqlite3_commit_hook(modQZ::ConexionBD().handle(), killBeforeRecordingCommit, nullptr);
  modTessivane::settleInterruptedCalls();
  store_.Inicialitza();
  server_ = std::make_unique<OrderServer>(store_);
  if (port_) server_->fixPort(*port_);
  if (!server_->AbrirFast(&error)) {
    std::fprintf(stderr, "payment-road: %s\n", error.c_str());
    return false;
  }
  window_.Conectar();
  mode_.started();
  window_.start(processor_);
  return true;
}

bool PaymentRoad::OnInit() {
  if (!readArguments() || !startRoad()) return false;
  say("PORT " + std::to_string(server_->listeningPort()));
  say("PID " + std::to_string(::getpid()));
  say("READY");
  controls_ = std::thread([this] { readControls(); });
  return true;
}

void PaymentRoad::readControls() {
  std::string line;
  while (!stopping_) {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    if (::poll(&input, 1, 100) <= 0) continue;
    if (!std::getline(std::cin, line)) {
      CallAfter([this] { control("quit"); });
      return;
    }
    CallAfter([this, line] { control(line); });
  }
}

// Each line read is handed over with CallAfter, which wakes the main loop; the reader must be
// done with that before the loop ends and is destroyed, or it locks the lock of a loop that is
// gone and waits on it for ever, while OnExit waits for the reader.
void PaymentRoad::stopReadingControls() {
  stopping_ = true;
  if (controls_.joinable()) controls_.join();
}

void PaymentRoad::control(const std::string& line) {
  if (line == "quit") {
    stopReadingControls();
    // Also during a machine call, where ExitMainLoop would do nothing: the main loop ends
    // once the call's nested loop has.
    GetMainLoop()->ScheduleExit();
    return;
  }
  if (line == "zevive off" || line == "zevive on") {
    GlobalVars::configuracio().zeViveActive = line == "zevive on";
    std::string error;
    if (!server_->AbrirFast(&error)) say("ERROR " + error);
    say("PORT " + std::to_string(server_->listeningPort()));
  }
}

int PaymentRoad::OnExit() {
  stopReadingControls();
  server_.reset();
  installMachineObjectFactory({});
  modQZ::ConexionBD().close();
  installService<MessagePrompt>(nullptr);
  return 0;
}

wxIMPLEMENT_APP_CONSOLE(PaymentRoad);

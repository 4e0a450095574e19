#include "monitor/queue/ExitBalance.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "monitor/foundation/Registry.h"
#include "monitor/machine/MachineBalance.h"
#include "monitor/queue/ConnectionSequence.h"
#include "monitor/queue/MachineJournal.h"
#include "tests/monitor/machine/MachineLevelsFixture.h"

namespace {

class ExitBalanceTest : public MachineLevelsTest {
 protected:
  std::string savedExit() { return modRegistry::LeerClave("Morvantile\\Tessivane", "Saldo_Exit", "none"); }
  std::filesystem::path valueFile(const char* value) const {
    return folders.morvantileFolder() / "registry" / "Software" / "Morvantile" / "Tessivane" / value;
  }
};

// A value's file as it stands, held open so that its inode is not given to a file written in
// its place: the value still has it only when nothing was written.
class HeldFile {
 public:
  explicit HeldFile(const std::filesystem::path& file) : file_(file), fd_(::open(file.c_str(), O_RDONLY)) {}
  ~HeldFile() { ::close(fd_); }
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;
  bool stillTheValue() const {
    struct stat held {};
    struct stat now {};
    return ::fstat(fd_, &held) == 0 && ::stat(file_.c_str(), &now) == 0 && held.st_ino == now.st_ino;
  }

 private:
  std::filesystem::path file_;
  int fd_;
};

}  // namespace

TEST_F(ExitBalanceTest, WhileNotConnectedNothingIsReadAndTheExitBalanceStays) {
  answerLevels(2, "100", "7");
  answerLevels(3, "100", "1");
  modTessivane::GuardaSaldoExit();
  EXPECT_EQ(savedExit(), "800");
  window.conectado = false;
  for (std::int32_t selection = -1; selection <= 7; ++selection) {
    EXPECT_EQ(modTessivane::ObtenerSaldo("", selection), 0);
  }
  answerLevels(2, "100", "9");
  modTessivane::GuardaSaldoExit();
  EXPECT_EQ(savedExit(), "800");
  EXPECT_EQ(fake().calls, (std::vector<std::string>{"GetLevels 3", "GetLevels 2"}));
}

TEST_F(ExitBalanceTest, OnlyACompleteReadingIsStoredAsTheExitBalance) {
  answerLevels(2, "100", "7");
  modTessivane::GuardaSaldoExit();  // the cash box cannot be read
  EXPECT_EQ(savedExit(), "none");
  answerLevels(3, "500", "2");
  modTessivane::GuardaSaldoExit();
  EXPECT_EQ(savedExit(), "1700");
}

// A charge stores the exit balance after every call: a value that holds what it is given keeps
// its file, and a new journal row beside the same balance replaces only the row.
TEST_F(ExitBalanceTest, OnlyTheValuesThatChangeAreWritten) {
  openDatabase();
  answerLevels(2, "100", "7");
  answerLevels(3, "100", "1");
  modTessivane::GuardaSaldoExit();
  {
    const HeldFile balance(valueFile("Saldo_Exit"));
    const HeldFile row(valueFile("Saldo_Exit_Diario"));
    modTessivane::GuardaSaldoExit();
    EXPECT_TRUE(balance.stillTheValue());
    EXPECT_TRUE(row.stillTheValue());
  }
  const HeldFile balance(valueFile("Saldo_Exit"));
  const std::int64_t call = monitor::journalCall({"ENVIARQZ", 1, 500, ""}, std::nullopt);
  monitor::journalOutcome(call, {false, 0, 0, -1, "Operación cancelada"});
  modTessivane::GuardaSaldoExit();
  EXPECT_TRUE(balance.stillTheValue()) << "nothing moved";
  EXPECT_EQ(modRegistry::LeerClave("Morvantile\\Tessivane", "Saldo_Exit_Diario", ""), std::to_string(call));
  EXPECT_EQ(modTessivane::saldoExitEsperado(), 800);

  answerLevels(2, "100", "8");
  modTessivane::GuardaSaldoExit();
  EXPECT_EQ(savedExit(), "900");
  EXPECT_FALSE(balance.stillTheValue());
}

// A connection that could not read the machine whole keeps the exit balance for its check: no
// road stores another over it (a charge's booking, a reading of its own, a disconnection), and
// what every call booked meanwhile counts at the check, even beside a balance that an earlier
// version stored with no journal row. 1.00 was taken out by hand before the connection.
TEST_F(ExitBalanceTest, WhileTheConnectionsCheckWaitsNothingReplacesTheExitBalance) {
  openDatabase();
  modRegistry::GuardarClave("Morvantile\\Tessivane", "Saldo_Exit", "900");
  ConnectionSequence connection{[this](bool connected) { window.conectado = connected; }};
  window.conectado = false;
  answerLevels(2, "100", "8");  // the cash box cannot be read
  connection.connect("10.0.0.7");
  answerLevels(3, "100", "0");
  const std::int64_t charge = monitor::journalCall({"ENVIARQZ", 1, 500, ""}, std::nullopt);
  monitor::journalOutcome(charge, {true, 500, 0, 0, ""});
  answerLevels(2, "100", "13");
  modTessivane::GuardaSaldoExit({1300, charge});
  modTessivane::GuardaSaldoExit();
  connection.disconnect();
  EXPECT_EQ(savedExit(), "900");
  EXPECT_EQ(modTessivane::saldoExitEsperado(), 1400) << "the charge booked meanwhile counts";

  messages.expect("Inicialización", "Registrado: 14.00\nSaldo Actual: 13.00");
  connection.connect("10.0.0.7");
  EXPECT_EQ(savedExit(), "1300");
  modTessivane::GuardaSaldoExit({1250, charge});
  EXPECT_EQ(savedExit(), "1250") << "stored again once the check was made";
}

/*
 * Tests the simulated payment machine in three layers: how a script line becomes a ScriptedCall,
 * how MachineStock takes money in, pays change and closes, and how SimulatedMachine answers calls.
 * Script lines queued on the machine answer later calls of their operation in the order queued.
 * Unscripted calls take exactly the amount asked. Each money-moving call appends a numbered ledger
 * line, and the stock file is kept in step with that ledger. The fixture gives each test its own
 * folder and builds and connects a machine there. The helpers held, reading and ledgerNet read the
 * stock file, the machine's level report and the ledger, so tests can check that money held moves
 * as money logged.
 */
#include "monitor/machine/SimulatedMachine.h"

#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <sstream>

#include "monitor/machine/MachineScript.h"
#include "monitor/machine/MachineStock.h"
#include "tests/support/TestFolders.h"

namespace {

// Renders a parsed call as one comparable line. Operation, outcome (as its enum number) and code
// always appear; the optional fields appear only when set. An empty optional gives "nothing". For
// example, "Charge ok paidIn=2000" renders as "Charge outcome=0 code=0 paidIn=2000".
std::string describe(const std::optional<ScriptedCall>& call) {
  if (!call) return "nothing";
  std::string text = call->operation + " outcome=" + std::to_string(static_cast<int>(call->outcome)) +
                     " code=" + std::to_string(call->code);
  if (call->paidIn) text += " paidIn=" + std::to_string(*call->paidIn);
  if (call->paidOut) text += " paidOut=" + std::to_string(*call->paidOut);
  // A zero delay is left out, so here a delay of 0 reads the same as no delay.
  if (call->delay.count() != 0) text += " delay=" + std::to_string(call->delay.count());
  if (!call->until.empty()) text += " until=" + call->until.string();
  if (call->repeat) text += " repeat";
  if (!call->text.empty()) text += " text=" + call->text;
  return text;
}

// Turns a refusal into text so accepted and refused lines share one table of expected strings.
// Only std::invalid_argument is caught; any other exception still fails the test.
std::string parsed(const std::string& line) {
  try {
    return describe(parseScriptLine(line));
  } catch (const std::invalid_argument& error) {
    return std::string("refused: ") + error.what();
  }
}

class SimulatedMachineTest : public testing::Test {
 protected:
  // Every fixture test starts on a connected machine. A disconnected machine fails its calls with
  // code 1, as the scripted-failure test shows.
  SimulatedMachineTest() { machine.Connect("127.0.0.1"); }

  std::filesystem::path folder() const { return folders.root() / "machine"; }
  // Gives "" while no call has written a ledger line, which the held-call test relies on.
  std::string ledger() const { return readFile(SimulatedMachine::ledgerFile(folder())); }
  // The value the stock file holds, change and cash box (a machine that never moved money keeps
  // no file: it holds what it was filled with).
  std::int64_t held() const {
    // fromText gives no stock for empty text, so value_or falls back to the filled stock the
    // machine starts with.
    const MachineStock stock = MachineStock::fromText(readFile(SimulatedMachine::stockFile(folder())))
                                   .value_or(MachineStock::filled());
    // The cash-box figures are money values, not piece counts, so the three add up to the total
    // value held.
    return stock.changeValue() + stock.cashBoxCoins() + stock.cashBoxNotes();
  }
  // Only for lines that parse to a call; a blank or comment line parses to nothing.
  void script(const std::string& line) { machine.script(*parseScriptLine(line)); }

  // Members are built in declaration order, so folders must stay above machine, whose initialiser
  // calls folder().
  TestFolders folders;
  SimulatedMachine machine{folder()};
};

}  // namespace

TEST(MachineScriptTest, LinesNameAnOperationAnOutcomeAndItsOptions) {
  // Outcomes map to numbers as ok 0, cancel 1, error 2, lost 3, partial 4. lost takes code 1 and
  // partial takes code 27 unless told otherwise. error must name a code and is refused code=1, the
  // code lost takes.
  const std::pair<const char*, const char*> cases[] = {
      {"Charge ok", "Charge outcome=0 code=0"},
      {"  # a comment", "nothing"},
      {"", "nothing"},
      {"Charge ok paidIn=2000 delay_ms=300 repeat", "Charge outcome=0 code=0 paidIn=2000 delay=300 repeat"},
      {"Charge ok until=/tmp/go", "Charge outcome=0 code=0 until=/tmp/go"},
      {"Charge cancel paidIn=500", "Charge outcome=1 code=0 paidIn=500"},
      {"Pay cancel code=-3", "Pay outcome=1 code=-3"},
      {"Charge error code=12 paidIn=300 text=Atasco de billetes",
       "Charge outcome=2 code=12 paidIn=300 text=Atasco de billetes"},
      {"Charge lost paidIn=1000", "Charge outcome=3 code=1 paidIn=1000"},
      {"Charge partial paidIn=700", "Charge outcome=4 code=27 paidIn=700"},
      {"Connect error code=5", "Connect outcome=2 code=5"},
      {"Charge", "refused: unknown outcome \"\""},
      {"Charge maybe", "refused: unknown outcome \"maybe\""},
      {"Charge error", "refused: error needs code=N"},
      {"Charge error code=1", "refused: code 1 does not fit the outcome"},
      {"Charge cancel code=4", "refused: code 4 does not fit the outcome"},
      {"Charge ok paidIn=12.5", "refused: paidIn is not a whole number: 12.5"},
      {"Charge partial paidIn=-196", "refused: paidIn is below 0: -196"},
      {"Charge ok speed=3", "refused: unknown option \"speed\""},
  };
  for (const auto& [line, expected] : cases) EXPECT_EQ(parsed(line), expected) << line;
  std::vector<std::string> errors;
  const std::vector<ScriptedCall> script = parseScript("Charge ok\r\nCharge maybe\n\nPay lost\n", errors);
  EXPECT_EQ(script.size(), 2u);
  EXPECT_EQ(errors, std::vector<std::string>{"line 2: unknown outcome \"maybe\""});
}

TEST(MachineStockTest, MoneyGoesInAsFewestPiecesAndOutOnlyWhenTheChangeMakesItUp) {
  MachineStock stock = MachineStock::filled();
  const std::int64_t change = stock.changeValue();
  // 6020 goes in as fewest pieces: a 5000 note, a 1000 and a 20. The 5000 lands in the cash box
  // and the other two add to change, so change grows by exactly 1020.
  stock.takeIn(5000 + 1000 + 20);
  EXPECT_EQ(stock.cashBoxNotes(), 5000);
  EXPECT_EQ(stock.changeValue(), change + 1020);
  EXPECT_TRUE(stock.payOut(1020));
  EXPECT_EQ(stock.changeValue(), change);
  // One more than all the change cannot be made up. The payout fails as a whole and change is left
  // untouched, with no partial payment.
  EXPECT_FALSE(stock.payOut(static_cast<std::int32_t>(change + 1)));
  EXPECT_EQ(stock.changeValue(), change);

  // Writing a stock as text and reading it back gives the same text.
  EXPECT_EQ(MachineStock::fromText(stock.text())->text(), stock.text());
  // Each line needs three fields (denomination, change count, cash-box count), so a line with two
  // is refused.
  EXPECT_FALSE(MachineStock::fromText("500 1\n"));
  EXPECT_FALSE(MachineStock::fromText("500 1 0\n200 1 0\n"));
  EXPECT_FALSE(MachineStock::fromText(""));
}

TEST(MachineStockTest, ClosingsMoveChangeToTheCashBoxWhichEmptiesByDrawer) {
  MachineStock stock = MachineStock::filled();
  stock.closeToOptimalLevels();
  // The 50 pieces of each coin down to 20; the notes held as change are 20 already.
  EXPECT_EQ(stock.cashBoxCoins(), (1 + 2 + 5 + 10 + 20 + 50 + 100 + 200) * 30);
  EXPECT_EQ(stock.cashBoxNotes(), 0);
  // Keeping 1000 as change moves everything above it into the cash box, leaving change worth
  // exactly 1000.
  stock.closeKeeping(1000);
  EXPECT_EQ(stock.changeValue(), 1000);
  const std::int64_t notes = stock.cashBoxNotes();
  // Emptying with 1 hands over only the notes' value, and the coins stay in the cash box.
  EXPECT_EQ(stock.emptyCashBox(1), notes);
  EXPECT_EQ(stock.cashBoxNotes(), 0);
  EXPECT_GT(stock.cashBoxCoins(), 0);
  EXPECT_NE(stock.levelList(4).find('2'), std::string::npos) << "the notes kept as change have run out";
}

TEST(MachineStockTest, LevelStatesTellWhichPaidOutPiecesRunLowOrOut) {
  const struct {
    const char* stock;
    const char* states;
  } cases[] = {
      {"100 5 0\n2000 20 0\n5000 0 3\n", "0,0,0"},  // large notes are never paid out: never short
      {"100 4 0\n2000 20 0\n5000 0 0\n", "1,0,0"},
      {"100 0 9\n2000 1 0\n5000 0 0\n", "2,1,0"},
  };
  for (const auto& test : cases) {
    EXPECT_EQ(MachineStock::fromText(test.stock)->levelList(4), test.states) << test.stock;
  }
  // A freshly filled stock reads neither low nor out for any denomination.
  EXPECT_EQ(MachineStock::filled().levelList(4).find_first_of("12"), std::string::npos);
}

TEST_F(SimulatedMachineTest, AChargeTakesTheMoneyGivesChangeAndWritesTheLedger) {
  script("Charge ok paidIn=2000");
  std::int32_t paidIn = 0;
  std::int32_t paidOut = 0;
  bool ok = false;
  // The script says 2000 went in for a 1250 charge, so 750 comes back as change.
  machine.Charge(1250, paidIn, paidOut, ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(paidIn, 2000);
  EXPECT_EQ(paidOut, 750);
  // A negative amount is a refund: nothing is taken in and 300 is paid out.
  machine.Charge(-300, paidIn, paidOut, ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(paidIn, 0);
  EXPECT_EQ(paidOut, 300);
  // A zero charge succeeds but moves no money, and the ledger below has no line for it.
  machine.Charge(0, paidIn, paidOut, ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(ledger(),
            "1 Charge amount=1250 paidIn=2000 paidOut=750 ok=1 code=0\n"
            "2 Charge amount=-300 paidIn=0 paidOut=300 ok=1 code=0\n");
  EXPECT_EQ(machine.ErrorCode(), 0);
}

// A test that needs a call to run while it acts holds it with a file instead of guessing a delay.
TEST_F(SimulatedMachineTest, ACallHeldUntilAFileExistsMovesNoMoneyBeforeIt) {
  const std::filesystem::path go = folders.root() / "go";
  script("Charge ok until=" + go.string());
  // std::launch::async runs the charge on its own thread, so this thread can watch it stay
  // blocked.
  std::future<bool> charged = std::async(std::launch::async, [this] {
    std::int32_t paidIn = 0;
    std::int32_t paidOut = 0;
    bool ok = false;
    machine.Charge(500, paidIn, paidOut, ok);
    return ok;
  });
  // The 200 ms only shows the call has not returned yet; it cannot return before the file exists.
  EXPECT_EQ(charged.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
  EXPECT_EQ(ledger(), "");
  writeFile(go, "");
  EXPECT_TRUE(charged.get());
  // With no paidIn named, the customer pays exactly the amount.
  EXPECT_EQ(ledger(), "1 Charge amount=500 paidIn=500 paidOut=0 ok=1 code=0\n");
}

TEST_F(SimulatedMachineTest, ScriptedFailuresMoveWhatTheScriptSaysAndSetTheirCode) {
  script("Charge cancel paidIn=500");
  script("Charge error code=12 paidIn=300 text=Atasco de billetes");
  script("Charge partial paidIn=700");
  script("Charge lost paidIn=100");
  struct Expected {
    bool ok;
    std::int32_t paidIn, paidOut;
    int code;
    const char* text;
  };
  const Expected expected[] = {{false, 500, 500, 0, "Operación cancelada"},
                               {false, 300, 0, 12, "Atasco de billetes"},
                               {false, 700, 0, 27, "Pago parcial"},
                               {false, 100, 0, 1, "Se ha perdido la conexión con la máquina"}};
  for (const Expected& call : expected) {
    // Outputs are preset to values the call must overwrite, so each check proves the call set
    // them.
    std::int32_t paidIn = -1;
    std::int32_t paidOut = -1;
    bool ok = true;
    machine.Charge(1000, paidIn, paidOut, ok);
    // The four lines answer the four calls in order. A cancel naming only paidIn gives it all back
    // as paidOut (500 in, 500 out), while error, partial and lost keep what went in.
    EXPECT_EQ(ok, call.ok);
    EXPECT_EQ(paidIn, call.paidIn);
    EXPECT_EQ(paidOut, call.paidOut);
    EXPECT_EQ(machine.ErrorCode(), call.code);
    EXPECT_EQ(machine.ErrorDescription(), call.text);
  }
  EXPECT_FALSE(machine.IsConnected());
  std::int32_t paidIn = 0;
  std::int32_t paidOut = 0;
  bool ok = true;
  // After lost, the next call fails with code 1 and writes no ledger line, as the five lines below
  // show.
  machine.Charge(1000, paidIn, paidOut, ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(machine.ErrorCode(), 1);
  machine.Connect("127.0.0.1");
  machine.Charge(1000, paidIn, paidOut, ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(ledger(),
            "1 Charge amount=1000 paidIn=500 paidOut=500 ok=0 code=0\n"
            "2 Charge amount=1000 paidIn=300 paidOut=0 ok=0 code=12\n"
            "3 Charge amount=1000 paidIn=700 paidOut=0 ok=0 code=27\n"
            "4 Charge amount=1000 paidIn=100 paidOut=0 ok=0 code=1\n"
            "5 Charge amount=1000 paidIn=1000 paidOut=0 ok=1 code=0\n");
}

// The stock keeps what a failed call kept, as its ledger line says: a reading of the machine
// tells the same as its ledger.
TEST_F(SimulatedMachineTest, AFailedCallLeavesInTheStockWhatItsLedgerLineKept) {
  for (const char* line : {"Charge cancel paidIn=500", "Charge cancel paidIn=500 paidOut=200",
                           "Charge error code=12 paidIn=300", "Charge partial paidIn=700 paidOut=100"}) {
    SCOPED_TRACE(line);
    const std::int64_t before = held();
    script(line);
    std::int32_t paidIn = 0;
    std::int32_t paidOut = 0;
    bool ok = true;
    machine.Charge(1000, paidIn, paidOut, ok);
    // For "Charge cancel paidIn=500 paidOut=200" the stock keeps 500 - 200 = 300, the same net as
    // the call reports.
    EXPECT_EQ(held() - before, paidIn - paidOut);
  }
}

namespace {

// What the machine holds, change and cash box, as a reading of it tells (GetLevels).
std::int64_t reading(SimulatedMachine& machine) {
  std::int64_t held = 0;
  for (const std::int32_t kind : {2, 3}) {
    std::string denominations;
    std::string levels;
    bool ok = false;
    machine.GetLevels(kind, denominations, levels, ok);
    EXPECT_TRUE(ok);
    std::istringstream values(denominations);
    std::istringstream counts(levels);
    // The two lists are walked in step, pairing each denomination with its count, until either
    // list runs out.
    for (std::string value, count; std::getline(values, value, ',') && std::getline(counts, count, ',');) {
      held += std::stoll(value) * std::stoll(count);
    }
  }
  return held;
}

// The net of the ledger's lines: what the machine says it took in, less what it paid out.
std::int64_t ledgerNet(const std::string& ledger) {
  std::int64_t net = 0;
  std::istringstream lines(ledger);
  for (std::string line; std::getline(lines, line);) {
    const auto field = [&line](const std::string& name) {
      // Parses the number after " name=" up to the next space. For "... paidIn=2000 paidOut=750
      // ..." the line nets 2000 - 750 = 1250.
      return std::stoll(line.substr(line.find(" " + name + "=") + name.size() + 2));
    };
    net += field("paidIn") - field("paidOut");
  }
  return net;
}

// A machine whose change can pay out and whose cash box holds coins and notes, and one whose
// change has run out.
const char* const kStocks[] = {
    "1 50 0\n2 50 0\n5 50 0\n10 50 0\n20 50 0\n50 50 0\n100 50 0\n200 50 4\n500 20 0\n1000 20 0\n2000 20 0\n"
    "5000 0 3\n10000 0 0\n20000 0 0\n50000 0 0\n",
    "1 0 0\n2 0 0\n5 0 0\n10 0 0\n20 0 0\n50 0 0\n100 0 0\n200 0 4\n500 0 0\n1000 0 0\n2000 0 0\n5000 0 3\n"
    "10000 0 0\n20000 0 0\n50000 0 0\n",
};

// The operation names the script line to queue for the call that make then performs.
struct MachineCall {
  const char* operation;
  std::function<void(SimulatedMachine&)> make;
};

const MachineCall kMachineCalls[] = {
    {"Charge", [](SimulatedMachine& machine) {
       std::int32_t paidIn = 0, paidOut = 0;
       bool ok = false;
       machine.Charge(1250, paidIn, paidOut, ok);
     }},
    {"Charge", [](SimulatedMachine& machine) {  // a refund
       std::int32_t paidIn = 0, paidOut = 0;
       bool ok = false;
       machine.Charge(-392, paidIn, paidOut, ok);
     }},
    {"Pay", [](SimulatedMachine& machine) {
       std::int32_t paidOut = 0;
       bool ok = false;
       machine.Pay(500, paidOut, ok);
     }},
    {"Change", [](SimulatedMachine& machine) {
       std::int32_t paidIn = 0, paidOut = 0;
       bool ok = false;
       machine.Change(paidIn, paidOut, ok);
     }},
    {"AddChange", [](SimulatedMachine& machine) {
       std::int32_t paidIn = 0;
       bool ok = false;
       machine.AddChange(paidIn, ok);
     }},
    {"CashBoxControl", [](SimulatedMachine& machine) {
       for (const std::int32_t mode : {0, 7, 15}) {
         std::int32_t coins = 0, notes = 0, remaining = 1000;
         bool ok = false;
         machine.CashBoxControl(mode, coins, notes, remaining, ok);
       }
     }},
    {"EmptyCashBox", [](SimulatedMachine& machine) {
       for (const std::int32_t device : {0, 1}) {
         std::int32_t value = 0;
         bool ok = false;
         machine.EmptyCashBox(device, value, ok);
       }
     }},
    {"GetLevels", [](SimulatedMachine& machine) {
       std::string denominations, levels;
       bool ok = false;
       machine.GetLevels(2, denominations, levels, ok);
     }},
    {"OpenConfiguration", [](SimulatedMachine& machine) {
       bool ok = false;
       machine.OpenConfiguration(ok);
     }},
};

// Every outcome a script can give a call, with and without the money it names.
const char* const kScriptedOutcomes[] = {
    "ok", "ok paidIn=2000", "ok still", "cancel", "cancel paidIn=500 paidOut=200",
    "error code=12 paidIn=300 paidOut=100", "error code=12 paidOut=99999",
    "error code=12 coins=500 notes=5000 value=100",
    "lost paidIn=500", "partial", "partial paidOut=100",
};

}  // namespace

// The machine is the ground truth of every check: whatever a script makes a call do, what a
// reading of the machine holds moves by what its ledger says, never more nor less.
TEST_F(SimulatedMachineTest, EveryOutcomeOfEveryOperationMovesTheStockAsItsLedgerSays) {
  // Runs 2 stocks × 9 calls × 11 outcomes = 198 cases. Each case gets its own folder and machine,
  // so no case sees another's stock or ledger.
  int number = 0;
  for (const char* stock : kStocks) {
    for (const MachineCall& call : kMachineCalls) {
      for (const char* outcome : kScriptedOutcomes) {
        const std::filesystem::path place = folders.root() / ("case" + std::to_string(++number));
        // The stock is written before the machine is built, so it starts from that stock.
        writeFile(SimulatedMachine::stockFile(place), stock);
        SimulatedMachine machine(place);
        machine.Connect("127.0.0.1");
        // The reading is taken before the script line is queued, so a scripted GetLevels answers
        // the call under test and not this reading.
        const std::int64_t before = reading(machine);
        machine.script(*parseScriptLine(std::string(call.operation) + " " + outcome));
        call.make(machine);
        // A lost outcome leaves the machine disconnected, and reading expects its GetLevels calls
        // to succeed.
        machine.Connect("127.0.0.1");  // after a lost link
        const std::string ledger = readFile(SimulatedMachine::ledgerFile(place));
        EXPECT_EQ(reading(machine) - before, ledgerNet(ledger))
            << call.operation << " " << outcome << " on stock " << (stock == kStocks[0] ? "stocked" : "without change")
            << ", ledger:\n" << ledger;
      }
    }
  }
}

TEST_F(SimulatedMachineTest, TheStockAndTheLedgerOutliveTheMachineObject) {
  std::int32_t paidIn = 0;
  std::int32_t paidOut = 0;
  bool ok = false;
  machine.Charge(5000, paidIn, paidOut, ok);
  std::int32_t value = 0;
  // Charging exactly 5000 leaves only a note in the cash box, so emptying with 0 hands over
  // nothing and writes no ledger line.
  machine.EmptyCashBox(0, value, ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(value, 0);

  // A new object on the same folder sees the 5000 that the first object took in.
  SimulatedMachine again(folder());
  again.Connect("127.0.0.1");
  again.EmptyCashBox(1, value, ok);
  EXPECT_EQ(value, 5000);
  std::string denominations;
  std::string levels;
  again.GetLevels(3, denominations, levels, ok);
  EXPECT_TRUE(ok);
  // Reading kind 3 lists all fifteen denominations, all zero once the cash box is emptied; a kind
  // it does not know fails.
  EXPECT_EQ(denominations, "1,2,5,10,20,50,100,200,500,1000,2000,5000,10000,20000,50000");
  EXPECT_EQ(levels, "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0");
  again.GetLevels(9, denominations, levels, ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(ledger(),
            "1 Charge amount=5000 paidIn=5000 paidOut=0 ok=1 code=0\n"
            "2 EmptyCashBox amount=1 paidIn=0 paidOut=5000 ok=1 code=0\n");
}

TEST_F(SimulatedMachineTest, ALedgerLineLostToACrashAfterTheStockIsAddedAtTheNextStart) {
  std::int32_t paidIn = 0;
  std::int32_t paidOut = 0;
  bool ok = false;
  machine.Charge(1250, paidIn, paidOut, ok);
  machine.Charge(700, paidIn, paidOut, ok);
  const std::string both = ledger();
  // The program died once the stock was written, before the ledger had the second line.
  writeFile(SimulatedMachine::ledgerFile(folder()), both.substr(0, both.find('\n') + 1));

  // Building the machine alone restores the ledger line the stock already accounts for.
  SimulatedMachine again(folder());
  EXPECT_EQ(ledger(), both);
  SimulatedMachine onceMore(folder());
  EXPECT_EQ(ledger(), both) << "a complete ledger is left as it is";
}

TEST_F(SimulatedMachineTest, ACashBoxCallThatFailsAfterHandingOverReportsWhatLeft) {
  std::int32_t paidIn = 0;
  std::int32_t paidOut = 0;
  bool ok = false;
  machine.Charge(5000, paidIn, paidOut, ok);
  machine.Charge(10000, paidIn, paidOut, ok);
  script("CashBoxControl lost notes=5000");
  script("EmptyCashBox lost value=10000");
  script("EmptyCashBox error code=9");
  std::int32_t coins = -1;
  std::int32_t notes = -1;
  std::int32_t remaining = 0;
  // Each call takes the first queued line of its own operation, so this call takes the
  // CashBoxControl line and the two EmptyCashBox lines wait in order.
  machine.CashBoxControl(0, coins, notes, remaining, ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(machine.ErrorCode(), 1);
  EXPECT_EQ(notes, 5000) << "the figure the line names";
  EXPECT_EQ(coins, 0);
  // lost left the machine disconnected.
  machine.Connect("127.0.0.1");
  std::int32_t value = -1;
  machine.EmptyCashBox(1, value, ok);
  EXPECT_FALSE(ok);
  // A failing call reports the figure its script line names as handed over.
  EXPECT_EQ(value, 10000);
  machine.EmptyCashBox(1, value, ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(value, 0) << "a failure naming no figure hands nothing over";
  // Neither EmptyCashBox call adds a ledger line.
  EXPECT_EQ(ledger(),
            "1 Charge amount=5000 paidIn=5000 paidOut=0 ok=1 code=0\n"
            "2 Charge amount=10000 paidIn=10000 paidOut=0 ok=1 code=0\n"
            "3 CashBoxControl amount=0 paidIn=0 paidOut=15000 ok=0 code=1\n");
}

TEST_F(SimulatedMachineTest, ARepeatedLineAnswersEveryCallAndConnectCanFail) {
  // repeat keeps the line queued, so it answers both Pay calls.
  script("Pay error code=9 repeat");
  std::int32_t paidOut = 0;
  bool ok = true;
  machine.Pay(100, paidOut, ok);
  EXPECT_FALSE(ok);
  machine.Pay(100, paidOut, ok);
  EXPECT_EQ(machine.ErrorCode(), 9);
  script("Connect error code=5 text=Máquina apagada");
  machine.Disconnect();
  // The Connect line is not repeated, so only the first attempt fails; its text becomes the error
  // description.
  machine.Connect("10.0.0.9");
  EXPECT_FALSE(machine.IsConnected());
  EXPECT_EQ(machine.ErrorDescription(), "Máquina apagada");
  machine.Connect("10.0.0.9");
  EXPECT_TRUE(machine.IsConnected());
}

/*
 * Drives the finder screen against machines on the loopback network. Each named machine gets a
 * controller double and a discovery responder on its own 127.0.0.x address. All doubles share one
 * TCP port and all responders share one UDP port, and the settings point the finder's broadcast
 * and ports at them. The tests show the finder from the connect screen, then check the listed
 * machines, the CONECTAR buttons (six at most) and the not-found text. They also check that a
 * click connects to the chosen address and stores its credentials. TearDown forgets the finder
 * settings.
 */
#include "suite/screens/pnlBuscador.h"

#include <memory>

#include "suite/controls/QZButton.h"
#include "suite/links/machine/MachineState.h"
#include "suite/links/settings/SettingsForTests.h"
#include "suite/links/settings/SettingsTable.h"
#include "tests/fakes/DiscoveryResponder.h"
#include "tests/screens/ScreenFixture.h"

namespace {

constexpr int kFinder = static_cast<int>(ScreenId::Buscador);

// Machines on 127.0.0.2, 127.0.0.3, ...: a controller double each, all on one port (the
// finder connects to the built-in port), and a discovery answer each, on one UDP port.
class FinderScreenTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    overrideSetting(settings::finderBroadcastAddress, "127.255.255.255");
    overrideSetting(settings::finderWait, "300");
  }
  void TearDown() override {
    ScreenTest::TearDown();
    forgetSetting(settings::finderBroadcastAddress);
    forgetSetting(settings::finderPort);
    forgetSetting(settings::finderWait);
  }

  /// Starts the machines; false when their common port was taken on one of the addresses.
  bool startMachines(const std::vector<std::string>& names) {
    machines.clear();
    answers.clear();
    // Port 0 lets the first double take any free port. Each later double is asked for that same
    // port, so the finder, which uses one configured port, can reach all of them.
    std::uint16_t port = 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
      fakes::DoubleMachine machine = scenario("mirta-torve");
      machine.network[0] = names[i];
      const std::string host = "127.0.0." + std::to_string(i + 2);
      machines.push_back(std::make_unique<fakes::ControllerDouble>(machine, port, host));
      // A double that could not bind the shared port on its address reports port 0. The whole
      // start is then abandoned, and the caller retries.
      if (machines.back()->port() == 0) return false;
      port = machines.back()->port();
      // The first responder picks a UDP port and each later one joins it, so a single broadcast to
      // one port reaches every responder.
      const std::uint16_t discoveryPort = answers.empty() ? 0 : answers.front()->port();
      answers.push_back(std::make_unique<fakes::DiscoveryResponder>(
          host, std::vector<std::string>{fakes::discoveryAnswer(machine)}, discoveryPort));
    }
    // The controller port setting is the port the doubles share, so a connection to any listed
    // address lands on that address's double.
    overrideSetting(settings::controllerPort, std::to_string(port));
    overrideSetting(settings::finderPort, std::to_string(answers.front()->port()));
    return true;
  }

  // Makes up to five attempts, because a port free on one loopback address can be taken on
  // another. Each attempt first clears the doubles and responders from the previous one.
  void startMachinesOrRetry(const std::vector<std::string>& names) {
    for (int attempt = 0; attempt < 5; ++attempt) {
      if (startMachines(names)) return;
    }
    FAIL() << "no port was free on every loopback address";
  }

  // Connectar is passed as the screen to go back to, which is where the cancel test expects to
  // return.
  void showFinder() { window->ShowPanel(ScreenId::Buscador, ScreenId::Connectar); }

  std::vector<std::unique_ptr<fakes::ControllerDouble>> machines;
  std::vector<std::unique_ptr<fakes::DiscoveryResponder>> answers;
};

}  // namespace

TEST_F(FinderScreenTest, ListsTwoMachinesAndConnectsToTheChosenOne) {
  startMachinesOrRetry({"TIENDA CENTRO", "TIENDA PUERTO"});
  showFinder();
  ASSERT_EQ(finder()->Machines().size(), 2u);
  ASSERT_EQ(finder()->ConnectButtons().size(), 2u);
  EXPECT_EQ(finder()->NotFoundText(), nullptr);
  std::size_t chosen = 0;
  while (finder()->Machines()[chosen].address != "127.0.0.3") ++chosen;
  EXPECT_EQ(finder()->Machines()[chosen].name, "TIENDA PUERTO");
  EXPECT_EQ(finder()->ConnectButtons()[chosen]->GetId(), static_cast<int>(chosen));

  sendClick(finder()->ConnectButtons()[chosen]);
  EXPECT_EQ(shownScreen(), static_cast<int>(ScreenId::Principal));
  EXPECT_EQ(window->previousScreen, static_cast<int>(ScreenId::Connectar));
  EXPECT_TRUE(machineState.connected);
  EXPECT_EQ(machines[1]->connectionsAccepted(), 1);
  EXPECT_EQ(machines[0]->connectionsAccepted(), 0);
  EXPECT_EQ(credential("ip"), "127.0.0.3");
  EXPECT_EQ(credential("port"), std::to_string(machines[1]->port()));
  EXPECT_EQ(credential("seed"), "1234567");
}

TEST_F(FinderScreenTest, ShowsSixRowsAtMostAndASecondSearchReplacesTheRows) {
  startMachinesOrRetry({"UNO"});
  answers.push_back(std::make_unique<fakes::DiscoveryResponder>(
      "127.0.0.9", std::vector<std::string>(6, "MORVANTILE_OK:OTRA"), answers.front()->port()));
  showFinder();
  EXPECT_EQ(finder()->Machines().size(), 7u);
  EXPECT_EQ(finder()->ConnectButtons().size(), 6u);

  // With the extra responder gone, a second search must remove the old buttons. Only CANCELAR and
  // one CONECTAR remain among the panel's children.
  answers.pop_back();
  showFinder();
  EXPECT_EQ(finder()->ConnectButtons().size(), 1u);
  int buttons = 0;
  for (wxWindow* child : finder()->GetChildren()) buttons += dynamic_cast<QZButton*>(child) ? 1 : 0;
  EXPECT_EQ(buttons, 2) << "CANCELAR and the one row's CONECTAR";
}

TEST_F(FinderScreenTest, NoAnswerShowsTheNotFoundTextAndCancelReturns) {
  // A responder with no answers to give leaves the search with nothing to list.
  answers.push_back(std::make_unique<fakes::DiscoveryResponder>("127.0.0.2", std::vector<std::string>{}));
  overrideSetting(settings::finderPort, std::to_string(answers.front()->port()));
  showFinder();
  EXPECT_TRUE(finder()->ConnectButtons().empty());
  ASSERT_NE(finder()->NotFoundText(), nullptr);
  wxString text = finder()->NotFoundText()->GetLabel();
  text.Replace("\n", " ");  // wrapped at the width of its box
  EXPECT_EQ(std::string(text.utf8_str()),
            "No se ha encontrado ningún Morvantile con versión v.3.3.1 o superiror en la red local");
  sendClick(finder()->CancelButton());
  EXPECT_EQ(shownScreen(), static_cast<int>(ScreenId::Connectar));
  // Cancel returns to the connect screen and records the finder as the previous screen.
  EXPECT_EQ(window->previousScreen, kFinder);
}


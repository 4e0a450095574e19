/*
 * Tests the phone-app linking rules without any screens. linkMachineToApp is run against the HTTPS
 * cloud double, whose replies are scripted in order. The fixture fills in a MachineState with a
 * serial, firmware version and cloud model type. Each test checks the sequence of HTTP methods
 * sent and either the screen chosen or the failure text. Other tests read the global cloud state
 * (lastCloudError, cloudMachineHasUsers, cloudAdminFound) through cloudFailureText and
 * pairingInstructions.
 */
#include "suite/screens/PhoneAppRules.h"

#include <gtest/gtest.h>

#include "suite/links/cloud/CloudClient.h"
#include "suite/links/machine/MachineState.h"
#include "tests/fakes/CloudDouble.h"
#include "tests/support/TestFolders.h"

namespace {

constexpr const char* kKey = "Test-Key-0123456789ab";
constexpr const char* kKnown = R"({"qzSerial": "M0A1B2C3", "users": []})";

std::string utf8(const wxString& text) { return std::string(text.utf8_str()); }

class PhoneAppRulesTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(cloud.started()) << "the HTTPS double did not start";
    cloud.applyProgramSettings();
    machine.serial = "M0A1B2C3";
    machine.firmwareVersion = parseVersion("2.109.3");
    machine.cloudModelType = 4;
    // lastCloudError is global and outlives a test, so a value left over from an earlier test
    // could otherwise become the failure text.
    lastCloudError.clear();
  }
  void TearDown() override { CloudDouble::clearProgramSettings(); }

  // Each request must also carry the double's "ok" verdict. A request the double rejected fails
  // the test even when the method is right.
  std::vector<std::string> methods() const {
    std::vector<std::string> sent;
    for (const CloudDouble::Request& request : cloud.requests()) {
      EXPECT_EQ(request.verdict, "ok") << request.method;
      sent.push_back(request.method);
    }
    return sent;
  }

  TestFolders folders;
  CloudDouble cloud{folders.root() / "cloud", kKey};
  MachineState machine;
};

}  // namespace

TEST_F(PhoneAppRulesTest, AKnownMachineOpensTheAppScreenWithoutRegistering) {
  // One scripted reply is enough: the lookup finds the machine, so no registration is sent.
  cloud.scriptReply(200, kKnown);
  const AppLinkOutcome outcome = linkMachineToApp(machine);
  EXPECT_EQ(outcome.screen, ScreenId::App);
  EXPECT_EQ(methods(), std::vector<std::string>{"GET"});
}

TEST_F(PhoneAppRulesTest, ANewMachineIsRegisteredOnceThenShowsItsCode) {
  // The "{}" lookup reply means the machine is unknown and leads to a POST. The second reply,
  // kKnown, answers that POST.
  cloud.scriptReply(200, "{}");
  cloud.scriptReply(200, kKnown);
  const AppLinkOutcome outcome = linkMachineToApp(machine);
  EXPECT_EQ(outcome.screen, ScreenId::QR);
  EXPECT_EQ(methods(), (std::vector<std::string>{"GET", "POST"}));
  // The registration body holds the serial, the firmware version as text, and the cloud model type
  // 4 set in SetUp.
  EXPECT_EQ(cloud.requests().at(1).parsedBody, R"(["M0A1B2C3", "2.109.3", 4])");
}

TEST_F(PhoneAppRulesTest, FailuresGiveTheTextToShow) {
  struct Row {
    const char* name;
    std::vector<std::pair<int, std::string>> replies;
    std::vector<std::string> methods;
    const char* text;
  };
  // With only the lookup scripted, the double answers each POST with "{}". Three unconfirmed POSTs
  // end the attempt. A 500 on the first POST stops at once, with no retry.
  const Row rows[] = {
      {"unconfirmed registrations", {{200, "{}"}}, {"GET", "POST", "POST", "POST"},
       "La nube no ha confirmado el registro de la máquina."},
      {"refused registration", {{200, "{}"}, {500, "{}"}}, {"GET", "POST"}, "Error del servidor."},
      {"refused lookup", {{404, R"({"errorCode": 404, "errorMessage": "No existe"})"}}, {"GET"}, "404: No existe"},
  };
  for (const Row& row : rows) {
    // Each row gets its own folder and double, so scripted replies and request logs do not carry
    // over between rows.
    TestFolders rowFolders;
    CloudDouble rowCloud(rowFolders.root() / "cloud", kKey);
    rowCloud.applyProgramSettings();
    for (const auto& [status, body] : row.replies) rowCloud.scriptReply(status, body);
    // The stale value must not appear as the failure text for any row.
    lastCloudError = "admin@shop.invalid";  // left by an earlier lookup
    const AppLinkOutcome outcome = linkMachineToApp(machine);
    // An empty outcome.screen means no screen was chosen, which is the case when linking fails.
    EXPECT_FALSE(outcome.screen) << row.name;
    EXPECT_EQ(utf8(outcome.failureText), row.text) << row.name;
    std::vector<std::string> sent;
    for (const CloudDouble::Request& request : rowCloud.requests()) sent.push_back(request.method);
    EXPECT_EQ(sent, row.methods) << row.name;
  }
}

TEST_F(PhoneAppRulesTest, AFailureWithoutTextIsOrbanexsOwn) {
  lastCloudError.clear();
  // With lastCloudError empty, the fixed fallback text is returned. Otherwise lastCloudError is
  // returned unchanged.
  EXPECT_EQ(utf8(cloudFailureText()), "Error de Orbanex.");
  lastCloudError = "503: Mantenimiento";
  EXPECT_EQ(utf8(cloudFailureText()), "503: Mantenimiento");
}

TEST(PhoneAppRules, TheCodesTextNamesTheAdministratorOnlyWhenTheLookupFoundOne) {
  const std::string plain = "Escanea el siguiente QR con la APP de\nMorvantile para vincular la màquina.";
  struct Row {
    bool hasUsers;
    bool adminFound;
    std::string text;
  };
  // Only the row with both flags set adds the request line and the address held in lastCloudError.
  // All three other combinations give the plain text.
  const Row rows[] = {
      {false, false, plain},
      {true, false, plain},
      {false, true, plain},
      {true, true, plain + "\n\nEl admnistrador deberá aceptar la solicitud.\n\nadmin@shop.invalid"},
  };
  TestFolders folders;
  lastCloudError = "admin@shop.invalid";
  for (const Row& row : rows) {
    cloudMachineHasUsers = row.hasUsers;
    cloudAdminFound = row.adminFound;
    EXPECT_EQ(utf8(pairingInstructions()), row.text) << row.hasUsers << row.adminFound;
  }
  // These flags are globals, so they are reset here for the tests that follow.
  cloudMachineHasUsers = cloudAdminFound = false;
}

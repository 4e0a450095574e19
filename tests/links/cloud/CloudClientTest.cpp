/*
 * Tests the cloud client in two ways. It checks request building directly: paths, signing text,
 * headers and JSON body. It then drives cloudGetMachine, cloudAddMachine and cloudDeleteMachine
 * against an HTTPS double, using a fixture that applies the double's settings, marks the error
 * text "stale" and zeroes the shared request counter. Results are read from the client's globals
 * (the three cloud flags, lastCloudError, cloudHttpStatus) and from what the double recorded. For
 * each request the double records the method, path, counter number, body, the body as it parsed
 * it, and a verdict that is "ok" only when the request was accepted.
 */
#include "suite/links/cloud/CloudClient.h"

#include <gtest/gtest.h>

#include "suite/links/cloud/CloudRequest.h"
#include "suite/links/settings/SettingsForTests.h"
#include "suite/links/settings/SettingsTable.h"
#include "tests/fakes/CloudDouble.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/ClosedLoopbackPort.h"
#include "tests/support/TestFolders.h"

namespace {

// The same key is given to the double below, so the double accepts the client's signatures only
// while the program uses this key too.
constexpr const char* kKey = "Test-Key-0123456789ab";  // 21 printable characters, as deployed
// A fixed time makes the signing texts repeatable; its date and time forms appear literally in the
// expected strings.
constexpr std::time_t kMarch5th140709 = 1709647629;    // 2024-03-05T14:07:09Z

// Setting all three flags first lets a test see which of them a call clears.
void setCloudFlags() {
  cloudMachineKnown = true;
  cloudMachineHasUsers = true;
  cloudAdminFound = true;
}

class CloudClientTest : public testing::Test {
 protected:
  // If the double did not start, ASSERT ends the test here, before any request is made.
  void SetUp() override {
    ASSERT_TRUE(cloud.started()) << "the HTTPS double did not start";
    cloud.applyProgramSettings();
    // The "stale" marker shows whether a call replaced the error text, and a zero counter makes
    // the first request carry 1.
    lastCloudError = "stale";
    cloudRequestCounter = 0;
  }
  // Forgetting the settings keeps later tests from reaching a double that no longer exists.
  void TearDown() override { CloudDouble::clearProgramSettings(); }

  // The one request the double received, which it must have accepted.
  CloudDouble::Request onlyRequest() const {
    const auto requests = cloud.requests();
    EXPECT_EQ(requests.size(), 1u);
    // An empty Request makes the caller's field checks fail instead of reading past an empty list.
    return requests.empty() ? CloudDouble::Request{} : requests.front();
  }

  TestFolders folders;
  // Declared after `folders` because it is built inside folders.root(), which must already exist.
  CloudDouble cloud{folders.root() / "cloud", kKey};
};

}  // namespace

// A signing text is the path, then the timestamp, the host, the method, the date, the path again
// and the counter number. For a POST, it also ends with the hex MD5 of the body. The POST path has
// no serial.
TEST(CloudRequest, GetAndDeleteSignTheirPathTwiceAndPostItsBodyDigest) {
  const CloudRequest get = makeCloudRequest("GET", "M0012", "", kMarch5th140709, 7, "cloud.example:8443");
  EXPECT_EQ(get.path, "api/orbanex/machine/M0012");
  EXPECT_EQ(signingText(get),
            "api/orbanex/machine/M00122024-03-05T14:07:09Zcloud.example:8443GET2024-03-05api/orbanex/machine/M00127");
  EXPECT_EQ(requestHeaders(get, "ab12"),
            (std::vector<std::string>{"Accept: application/json", "datetime: 2024-03-05T14:07:09Z", "number: 7",
                                      "HMAC: ab12"}));

  // 65535, the highest counter value, appears in the text unchanged.
  const CloudRequest remove = makeCloudRequest("DELETE", "M0012", "", kMarch5th140709, 65535, "h");
  EXPECT_EQ(signingText(remove),
            "api/orbanex/machine/M00122024-03-05T14:07:09ZhDELETE2024-03-05api/orbanex/machine/M001265535");

  const std::string body = registrationBody("M0012", parseVersion("2.109.3"), 12);
  EXPECT_EQ(body, R"({"qzSerial": "M0012","version": "2.109.3","idModelType": 12})");
  const CloudRequest post = makeCloudRequest("POST", "M0012", body, kMarch5th140709, 1, "h");
  EXPECT_EQ(post.path, "api/orbanex/machine");
  // The digest is computed independently with openssl over the exact body. The "-r" output starts
  // with the 32 hex digits, which are kept.
  const std::string md5 = runCommand("printf '%s' '" + body + "' | openssl dgst -md5 -r").substr(0, 32);
  EXPECT_EQ(signingText(post), "api/orbanex/machine2024-03-05T14:07:09ZhPOST2024-03-05api/orbanex/machine1" + md5);
  // A POST adds Content-Type as its second header, after Accept.
  EXPECT_EQ(requestHeaders(post, "s")[1], "Content-Type: application/json");
}

TEST(CloudRequest, OnlyLettersAndDigitsMakeASerial) {
  for (const char* serial : {"M0012", "abc", "7"}) EXPECT_TRUE(isCloudSerial(serial)) << serial;
  // Empty serials, spaces, slashes, query and percent characters and control characters are all
  // refused.
  for (const char* serial : {"", "M 1", "M1/..", "M1?x=1", "M%2F", "M\xe9", "M1\n"}) {
    EXPECT_FALSE(isCloudSerial(serial)) << serial;
  }
}

TEST_F(CloudClientTest, GetOfAKnownMachineIsSignedAndAccepted) {
  // An empty users list names the machine but sets neither the users flag nor the administrator
  // flag.
  cloud.scriptReply(200, R"({"qzSerial":"M0012","users":[]})");
  setCloudFlags();
  EXPECT_TRUE(cloudGetMachine("M0012"));
  EXPECT_TRUE(cloudMachineKnown);
  EXPECT_FALSE(cloudMachineHasUsers);
  EXPECT_FALSE(cloudAdminFound);
  EXPECT_EQ(lastCloudError, "stale") << "a success keeps the last error text";
  EXPECT_EQ(cloudHttpStatus, 200);

  const auto request = onlyRequest();
  EXPECT_EQ(request.verdict, "ok");
  EXPECT_EQ(request.method, "GET");
  EXPECT_EQ(request.path, "/api/orbanex/machine/M0012");
  EXPECT_EQ(request.number, "1") << "the first request after start carries 1";
  EXPECT_EQ(request.body, "");
}

TEST_F(CloudClientTest, GetReadsUsersAndTheFirstAdministrator) {
  struct Row {
    const char* name;
    const char* reply;
    bool known;
    bool hasUsers;
    bool adminFound;
    wxString lastError;
  };
  // Each row makes one GET. A found administrator puts its email into lastCloudError, and "_" is
  // stored when it has none. isAdmin counts as 1 or "1", never as true, and users are read only
  // when the reply names qzSerial.
  const std::vector<Row> rows = {
      {"unknown machine", "{}", false, false, false, "stale"},
      {"reply that is no JSON", "<html>busy</html>", false, false, false, "stale"},
      {"no users", R"({"qzSerial":"M0012","users":[]})", true, false, false, "stale"},
      {"users without an administrator", R"({"qzSerial":"M0012","users":[{"isAdmin":0},{"isAdmin":2}]})", true, true,
       false, "stale"},
      {"first administrator wins",
       R"({"qzSerial":"M0012","users":[{"isAdmin":0,"email":"a@x"},{"isAdmin":1,"email":"jos\u00e9@x.es"},)"
       R"({"isAdmin":1,"email":"late@x"}]})",
       true, true, true, wxString::FromUTF8("josé@x.es")},
      {"administrator without address", R"({"qzSerial":"M0012","users":[{"isAdmin":1}]})", true, true, true, "_"},
      {"quoted 1 counts", R"({"qzSerial":"M0012","users":[{"isAdmin":"1","email":"q@x"}]})", true, true, true, "q@x"},
      {"true does not count", R"({"qzSerial":"M0012","users":[{"isAdmin":true,"email":"t@x"}]})", true, true, false,
       "stale"},
      {"users of an unknown machine are not read", R"({"users":[{"isAdmin":1,"email":"u@x"}]})", false, false, false,
       "stale"},
  };
  for (const Row& row : rows) {
    // Resetting the marker for each row keeps one row's address from leaking into the next row's
    // check.
    lastCloudError = "stale";
    cloud.scriptReply(200, row.reply);
    EXPECT_TRUE(cloudGetMachine("M0012")) << row.name;
    EXPECT_EQ(cloudMachineKnown, row.known) << row.name;
    EXPECT_EQ(cloudMachineHasUsers, row.hasUsers) << row.name;
    EXPECT_EQ(cloudAdminFound, row.adminFound) << row.name;
    EXPECT_EQ(lastCloudError, row.lastError) << row.name;
  }
  // Every row's request was signed correctly, including the rows whose reply the client rejected.
  for (const auto& request : cloud.requests()) EXPECT_EQ(request.verdict, "ok");
}

TEST_F(CloudClientTest, AddPostsTheSignedBodyTheServiceExpects) {
  cloud.scriptReply(200, R"({"qzSerial":"M0012"})");
  EXPECT_TRUE(cloudAddMachine("M0012", parseVersion("2.109.3"), 12));
  EXPECT_TRUE(cloudMachineKnown);

  const auto request = onlyRequest();
  EXPECT_EQ(request.verdict, "ok");
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.path, "/api/orbanex/machine");
  EXPECT_EQ(request.body, R"({"qzSerial": "M0012","version": "2.109.3","idModelType": 12})");
  // parsedBody shows that the double read the body as JSON and got the serial, the version and the
  // model type.
  EXPECT_EQ(request.parsedBody, R"(["M0012", "2.109.3", 12])");
}

TEST_F(CloudClientTest, AddSendsAnOddVersionTextAsValidJson) {
  cloud.scriptReply(200, "{}");
  // The quote, the backslash and the tab in the version must be escaped, so that the body still
  // parses and the text comes back the same.
  const FirmwareVersion odd = parseVersion("2.1\"x\\y\xe9\t");
  EXPECT_TRUE(cloudAddMachine("M0012", odd, 3));
  EXPECT_FALSE(cloudMachineKnown) << "a reply without qzSerial does not name the machine";
  const auto request = onlyRequest();
  EXPECT_EQ(request.verdict, "ok");
  EXPECT_EQ(request.parsedBody, R"(["M0012", "2.1\"x\\y\u00e9\t", 3])");
}

TEST_F(CloudClientTest, DeleteIsSignedAndLeavesEveryFlagClear) {
  cloud.scriptReply(200, R"({"qzSerial":"M0012"})");
  setCloudFlags();
  // A successful DELETE clears all three flags, even though the reply names the machine.
  EXPECT_TRUE(cloudDeleteMachine("M0012"));
  EXPECT_FALSE(cloudMachineKnown);
  EXPECT_FALSE(cloudMachineHasUsers);
  EXPECT_FALSE(cloudAdminFound);
  const auto request = onlyRequest();
  EXPECT_EQ(request.verdict, "ok");
  EXPECT_EQ(request.method, "DELETE");
  EXPECT_EQ(request.path, "/api/orbanex/machine/M0012");
}

TEST_F(CloudClientTest, AnswersOtherThan200FailWithTheirText) {
  struct Row {
    int status;
    const char* reply;
    wxString lastError;
  };
  // A JSON error gives "errorCode: errorMessage", and a code sent as "12" is still read. A 500
  // always gives the fixed server text, whatever its body says. A body that is not JSON gives "0:
  // _", and so does a 201, because only 200 counts as success.
  const std::vector<Row> rows = {
      {404, R"({"errorCode":404,"errorMessage":"M\u00e1quina no encontrada"})",
       wxString::FromUTF8("404: Máquina no encontrada")},
      {500, R"({"errorCode":77,"errorMessage":"ignored"})", wxString::FromUTF8("Error del servidor.")},
      {500, "", wxString::FromUTF8("Error del servidor.")},
      {403, "Forbidden", "0: _"},
      {409, R"({"errorCode":"12","errorMessage":"dup\nlicate"})", "12: dup\nlicate"},
      {201, R"({"qzSerial":"M0012"})", "0: _"},
  };
  for (const Row& row : rows) {
    // Setting the flags before each row lets every failure prove that it clears them.
    setCloudFlags();
    cloud.scriptReply(row.status, row.reply);
    EXPECT_FALSE(cloudGetMachine("M0012")) << row.status;
    EXPECT_EQ(cloudHttpStatus, row.status);
    EXPECT_EQ(lastCloudError, row.lastError) << row.status << " " << row.reply;
    EXPECT_FALSE(cloudMachineKnown || cloudMachineHasUsers || cloudAdminFound) << row.status;
  }
  // DELETE and POST report their failures in the same form as GET.
  cloud.scriptReply(404, R"({"errorCode":404,"errorMessage":"gone"})");
  EXPECT_FALSE(cloudDeleteMachine("M0012"));
  EXPECT_EQ(lastCloudError, "404: gone");
  cloud.scriptReply(500, "{}");
  EXPECT_FALSE(cloudAddMachine("M0012", parseVersion("1.0"), 1));
  EXPECT_EQ(lastCloudError, wxString::FromUTF8("Error del servidor."));
}

TEST_F(CloudClientTest, TheCounterIsSharedSignedAndWrapsTo0) {
  // The counter is incremented before each send and shared by the three calls: 65534 gives 65535,
  // then 0, then 1.
  cloudRequestCounter = 65534;
  EXPECT_TRUE(cloudGetMachine("M0012"));
  EXPECT_TRUE(cloudDeleteMachine("M0012"));
  EXPECT_TRUE(cloudAddMachine("M0012", parseVersion("1.0"), 1));
  const auto requests = cloud.requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].number, "65535");
  EXPECT_EQ(requests[1].number, "0") << "the 65536th request carries 0";
  EXPECT_EQ(requests[2].number, "1");
  for (const auto& request : requests) EXPECT_EQ(request.verdict, "ok") << request.method;
}

TEST_F(CloudClientTest, AWrongKeyIsRefusedByTheService) {
  // A key of the same length but a different value gets a 401 with the text "signature", stored as
  // "401: signature".
  overrideSetting(settings::cloudHmacKey, "another-key-012345678");
  EXPECT_FALSE(cloudGetMachine("M0012"));
  EXPECT_EQ(onlyRequest().verdict, "signature");
  EXPECT_EQ(lastCloudError, "401: signature");
}

TEST_F(CloudClientTest, BadSerialsNeverReachTheService) {
  for (const char* serial : {"", "M1/..", "M 1", "M1?all=1", "..", "M%2F1"}) {
    setCloudFlags();
    EXPECT_FALSE(cloudDeleteMachine(serial)) << serial;
    EXPECT_FALSE(cloudGetMachine(serial)) << serial;
    EXPECT_FALSE(cloudAddMachine(serial, parseVersion("1.0"), 1)) << serial;
    EXPECT_EQ(lastCloudError, wxString::FromUTF8("Número de serie no válido.")) << serial;
    EXPECT_FALSE(cloudMachineKnown || cloudMachineHasUsers || cloudAdminFound) << serial;
  }
  // Serials are checked before anything is sent, so the double records nothing and the counter
  // stays 0.
  EXPECT_TRUE(cloud.requests().empty()) << "an empty serial must never delete the collection";
  EXPECT_EQ(cloudRequestCounter, 0) << "nothing was sent, so nothing was counted";
}

// A request that gets no answer is told in words to act on, whatever text an earlier request
// left; libcurl's own words go to the log.
TEST_F(CloudClientTest, TransportFailuresAreToldInTheProgramsWords) {
  // The closed port's http URL becomes https by replacing "http" with "https": substr(4) keeps
  // "://" and everything after it.
  const ClosedLoopbackPort closed;
  struct Row {
    const char* name;
    std::string url;
    bool trusted;
    const char* text;
    const char* logged;
  };
  const std::vector<Row> rows = {
      {"nothing listening", "https" + closed.httpUrl().substr(4), true,
       "No se ha podido conectar con el servidor. Compruebe la conexión a internet.", "Failed to connect"},
      {"an untrusted certificate", cloud.baseUrl(), false,
       "No se ha podido establecer una conexión segura con el servidor.", "certificate"},
      {"plain HTTP is not allowed", "http" + cloud.baseUrl().substr(5), true,
       "La dirección configurada del servidor no es válida.", "http"},
      {"no host", "https://", true, "La dirección configurada del servidor no es válida.", ""},
  };
  for (const Row& row : rows) {
    // The settings are applied again for each row, because the previous row overrode the URL.
    // Untrusted rows leave the double's certificate out.
    cloud.applyProgramSettings(row.trusted);
    // For plain HTTP, substr(5) drops "https" from the double's URL, giving "http" followed by the
    // same address.
    overrideSetting(settings::cloudApiUrl, row.url);
    // The earlier text must be replaced; the rows check that it never survives a transport
    // failure.
    lastCloudError = "admin@shop.invalid";
    CapturedOutput output(folders.root() / "output.txt");
    const bool answered = cloudGetMachine("M0012");
    // The log is read right after the call, while the captured output still holds libcurl's
    // message.
    const std::string logged = output.text();
    EXPECT_FALSE(answered) << row.name;
    EXPECT_EQ(lastCloudError.utf8_string(), row.text) << row.name;
    EXPECT_NE(logged.find(row.logged), std::string::npos) << row.name << ": " << logged;
  }
  // None of these rows got as far as a request the double could record.
  EXPECT_TRUE(cloud.requests().empty());
}

TEST_F(CloudClientTest, AServiceThatNeverAnswersTimesOut) {
  // 3000 milliseconds appears to the user as "3 s".
  overrideSetting(settings::cloudTimeout, "3000");  // time for the TLS handshake on a loaded machine
  // The double takes the request but never answers, so only the time-out ends the call, while the
  // recorded verdict is still "ok".
  cloud.scriptHang();
  EXPECT_FALSE(cloudGetMachine("M0012"));
  EXPECT_EQ(lastCloudError.utf8_string(), "El servidor no ha respondido en 3 s.");
  EXPECT_EQ(onlyRequest().verdict, "ok");
}

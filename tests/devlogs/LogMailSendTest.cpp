#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "suite/devlogs/LogMailJob.h"
#include "suite/devlogs/MailHeader.h"
#include "suite/links/settings/SettingsForTests.h"
#include "suite/links/settings/SettingsTable.h"
#include "suite/shell/StartupOptions.h"
#include "tests/devlogs/MailReport.h"
#include "tests/fakes/LoopbackServer.h"
#include "tests/fakes/SmtpDouble.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/ClosedLoopbackPort.h"
#include "tests/support/TestFolders.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kUser = "logs@morvantile.test";
constexpr const char* kPassword = "qwhzkrtvbnmlpsdf";
// The password in base64, alone and as AUTH PLAIN sends it with the user.
constexpr const char* kPasswordBase64 = "cXdoemtydHZibm1scHNkZg==";
constexpr const char* kPlainAuthBase64 = "AGxvZ3NAbW9ydmFudGlsZS50ZXN0AHF3aHprcnR2Ym5tbHBzZGY=";

class NoGauge : public TransferProgress {
 public:
  void SetRange(int) override {}
  void SetValue(int) override {}
};

constexpr const char* kAddressMessage = "El campo email debe de ser un correo electr\xC3\xB3nico v\xC3\xA0lido";

// What a server that takes nothing makes the technician read: the failure, then why on a line
// of its own.
constexpr const char* kSendFailure = "Error en el envio de los logs.\n";

std::string todaysArchive(const std::string& serial) {
  const std::time_t now = std::time(nullptr);
  std::tm today{};
  localtime_r(&now, &today);
  return ArchiveName(serial, today);
}

class LogMailSendTest : public ::testing::Test {
 protected:
  // What the technician reads of a mailbox setting that is no single address: the setting,
  // and the file to mend it in.
  std::string mailboxSettingMessage(std::string_view key) const {
    return "Un ajuste de buz\xC3\xB3n no es una direcci\xC3\xB3n de correo v\xC3\xA1lida (nombre@dominio):\n" +
           std::string(key) + "\nCorr\xC3\xADjalo en el archivo " + (folders.programFolder() / "Orbanex.ini").string() +
           " [settings]";
  }

  void SetUp() override {
    writeFile(logs() / "LOG0.LOG", "sunday's log\r\n");
    writeFile(logs() / "log3.log", std::string(20000, 'w'));
    request.sender = "Iñaki";
    request.phone = "600000000";
    request.description = "Una descripción con = y ñ.\n.\n" + std::string(300, 'd');
    request.serial = "A1234";
    request.replyAddress = "tecnico@example.com";
    request.recipient = "support@morvantile.invalid";
    request.logsFolder = logs().string() + "/";
    request.connected = true;
    request.modelName = "PLEK";
  }

  fs::path logs() const { return folders.root() / "Logs"; }

  // The program's settings pointed at the double (TestFolders forgets them afterwards).
  MailServer serverFor(const SmtpDouble& smtp, bool trusted = true) const {
    smtp.applyProgramSettings(kUser, kPassword, trusted);
    return MailServerFromSettings();
  }

  bool send(const MailServer& server) {
    NoGauge gauge;
    return SendLogMail(request, server, gauge, [this](const wxString& text) { shown.push_back(text.utf8_string()); });
  }

  // The header a submission server and a mail program rely on: addresses python reads as
  // such, the date of the send in local time, an identifier at the sender's domain, MIME 1.0,
  // and nothing email.policy.SMTP finds fault with.
  static void expectStandardHeader(const MailReport& mail, std::time_t sentFrom, std::time_t sentUntil) {
    EXPECT_EQ(mail.strict, "ok");
    EXPECT_TRUE(mail.defects.empty());
    using Addresses = std::vector<MailReport::Address>;
    EXPECT_EQ(mail.addresses.at("From"), (Addresses{{"Orbanex", kUser}}));
    EXPECT_EQ(mail.addresses.at("To"), (Addresses{{"Soporte", "support@morvantile.invalid"}}));
    bool dateOfTheSend = false;
    for (std::time_t moment = sentFrom; moment <= sentUntil; ++moment) {
      dateOfTheSend = dateOfTheSend || mail.header("Date") == HeaderDate(moment);
    }
    EXPECT_TRUE(dateOfTheSend) << mail.header("Date");
    EXPECT_NE(mail.date.rfind("none", 0), 0u) << mail.date;
    EXPECT_TRUE(std::regex_match(mail.header("Message-ID"), std::regex("<[0-9a-f]{32}@morvantile\\.test>")))
        << mail.header("Message-ID");
    EXPECT_EQ(mail.header("Mime-Version"), "1.0");
  }

  TestFolders folders;
  LogMailRequest request;
  std::vector<std::string> shown;
};

}  // namespace

TEST_F(LogMailSendTest, FormModeMailReachesTheServerWithTheArchiveThatStaysBehind) {
  SmtpDouble smtp(folders.root() / "smtp", kUser, kPassword);
  ASSERT_TRUE(smtp.started());
  const std::time_t sentFrom = std::time(nullptr);
  ASSERT_TRUE(send(serverFor(smtp)));
  const std::time_t sentUntil = std::time(nullptr);
  EXPECT_TRUE(shown.empty());

  const std::vector<SmtpDouble::Message> messages = smtp.messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].mailFrom, kUser);
  EXPECT_EQ(messages[0].recipients, std::vector<std::string>{"support@morvantile.invalid"});

  const fs::path archive = logs() / todaysArchive("A1234");
  ASSERT_TRUE(fs::exists(archive));
  const MailReport mail = readMail(messages[0].bytes, folders.root());
  EXPECT_TRUE(mail.defects.empty());
  expectStandardHeader(mail, sentFrom, sentUntil);
  EXPECT_EQ(mail.header("Subject"), "LOGS Orbanex - PLEK A1234");
  EXPECT_EQ(mail.header("Reply-to"), "tecnico@example.com");
  EXPECT_TRUE(mail.attachment == readFile(archive));
  // The text survives the SMTP transfer (a line "." among it) and the encoding.
  const std::string body = MailBodyText(request);
  EXPECT_EQ(withLineFeeds(mail.text), withLineFeeds(body.substr(0, body.size() - 2)));

  // What the server took is the whole message, as long as announced.
  NoGauge gauge;
  const MailOrigin origin{kUser, mail.header("Date"), mail.header("Message-ID")};
  const MailRows expected = BuildLogMail(request, origin, todaysArchive("A1234"), readFile(archive), gauge);
  EXPECT_EQ(messages[0].bytes.size(), expected.Length());
  EXPECT_TRUE(messages[0].bytes == expected.Text());

  const std::string listing = runCommand("unzip -Z1 '" + archive.string() + "'");
  EXPECT_EQ(listing, "LOG0.LOG\nLOG3.LOG\n");
}

TEST_F(LogMailSendTest, StaffModeMailCarriesOnlyTheArchive) {
  SmtpDouble smtp(folders.root() / "smtp", kUser, kPassword);
  request.staffMode = true;
  request.connected = false;
  const std::time_t sentFrom = std::time(nullptr);
  ASSERT_TRUE(send(serverFor(smtp)));
  const std::time_t sentUntil = std::time(nullptr);
  const std::vector<SmtpDouble::Message> messages = smtp.messages();
  ASSERT_EQ(messages.size(), 1u);
  const MailReport mail = readMail(messages[0].bytes, folders.root());
  expectStandardHeader(mail, sentFrom, sentUntil);
  EXPECT_FALSE(mail.multipart);
  EXPECT_EQ(mail.header("Subject"), "LOGS Orbanex - A1234");
  EXPECT_TRUE(mail.attachment == readFile(logs() / todaysArchive("A1234")));
}

// The technician reads why in words to act on; libcurl's and the server's own words go to the
// log, whole.
TEST_F(LogMailSendTest, ServersThatCannotTakeTheMailFailCleanly) {
  // Who answers at the server's address: the double, nothing, or a peer that drops each
  // connection at once.
  enum class Peer { Double, Nothing, Dropping };
  struct Case {
    const char* name;
    SmtpDouble::Mode mode;
    const char* password;
    bool trusted;
    Peer peer;
    std::vector<std::string> events;  // what the double saw
    const char* shown;                // after the failure's first line
    const char* logged;               // in libcurl's or the server's words
  };
  const std::vector<Case> cases = {
      {"no STARTTLS", SmtpDouble::Mode::NoStartTls, kPassword, true, Peer::Double, {"connect"},
       "El servidor no ofrece una conexión segura.", "STARTTLS"},
      {"wrong password", SmtpDouble::Mode::Normal, "wrong-password", true, Peer::Double, {"connect", "auth refused"},
       "El servidor ha rechazado el usuario o la contraseña.",
       "Login denied: 535 5.7.8 Authentication credentials invalid"},
      {"untrusted certificate", SmtpDouble::Mode::Normal, kPassword, false, Peer::Double, {"connect"},
       "No se ha podido establecer una conexión segura con el servidor.", "certificate"},
      {"silent", SmtpDouble::Mode::Silent, kPassword, true, Peer::Double, {"connect"},
       "El servidor no ha respondido en 2 s.", "timed out after 2000 ms"},
      {"refused after the message", SmtpDouble::Mode::Refuse, kPassword, true, Peer::Double,
       {"connect", "auth ok", "refused"}, "El servidor ha rechazado el envío.", "554 5.7.1 message refused by policy"},
      {"nothing listening", SmtpDouble::Mode::Normal, kPassword, true, Peer::Nothing, {},
       "No se ha podido conectar con el servidor. Compruebe la conexión a internet.", "Failed to connect"},
      // libcurl's words depend on whether the reset or the end of the stream reaches it first.
      {"a connection reset", SmtpDouble::Mode::Normal, kPassword, true, Peer::Dropping, {},
       "El servidor ha cortado la conexión. Inténtelo de nuevo más tarde.", "Orbanex: the log mail was not sent: "},
  };
  const ClosedLoopbackPort nothing;
  const fakes::LoopbackServer dropping(0, [](int socket) {
    const linger reset{1, 0};
    setsockopt(socket, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
  });
  for (const Case& c : cases) {
    shown.clear();
    SmtpDouble smtp(folders.root() / c.name, kUser, c.password, c.mode);
    ASSERT_TRUE(smtp.started()) << c.name;
    MailServer server = serverFor(smtp, c.trusted);
    EXPECT_EQ(server.password, kPassword);
    if (c.peer == Peer::Nothing) server.port = nothing.port();
    if (c.peer == Peer::Dropping) server.port = dropping.port();
    // Only the silent server runs into the time-out; the others answer long before it.
    if (c.mode == SmtpDouble::Mode::Silent) server.timeoutMs = 2000;
    CapturedOutput output(folders.root() / "output.txt");
    const bool sent = send(server);
    const std::string logged = output.text();
    EXPECT_FALSE(sent) << c.name;
    EXPECT_NE(logged.find(c.logged), std::string::npos) << c.name << ": " << logged;
    EXPECT_EQ(shown, std::vector<std::string>{kSendFailure + std::string(c.shown)}) << c.name;
    EXPECT_EQ(smtp.events(), c.events) << c.name;
    EXPECT_TRUE(smtp.messages().empty()) << c.name;
    EXPECT_TRUE(fs::exists(logs() / todaysArchive("A1234"))) << c.name;
  }
}

// libcurl bounds its transfer by the time-out, but not the QUIT it sends when it closes the
// connection, for which it waits two minutes of its own: the whole send ends by the setting.
TEST_F(LogMailSendTest, AServerThatStopsReadingIsLeftAtTheMailTimeOut) {
  // Random bytes do not shrink in the archive: the message is far above the 16 KB the server reads.
  std::mt19937 generator(40);
  std::string noise(60000, '\0');
  for (char& byte : noise) byte = static_cast<char>(generator());
  writeFile(logs() / "log3.log", noise);
  SmtpDouble smtp(folders.root() / "smtp", kUser, kPassword, SmtpDouble::Mode::Stall);
  ASSERT_TRUE(smtp.started());
  MailServer server = serverFor(smtp);
  server.timeoutMs = 2000;
  CapturedOutput output(folders.root() / "output.txt");
  const auto start = std::chrono::steady_clock::now();
  const bool sent = send(server);
  const auto took = std::chrono::steady_clock::now() - start;
  const std::string logged = output.text();
  EXPECT_FALSE(sent);
  EXPECT_NE(logged.find("timed out after 2000 ms (mail_timeout_ms)"), std::string::npos) << logged;
  // Below libcurl's own two minutes, which a server that stalls would hold it: only the setting's
  // time-out ends the send sooner, however loaded the machine.
  EXPECT_LT(took, std::chrono::seconds(100));
  EXPECT_EQ(smtp.events(), (std::vector<std::string>{"connect", "auth ok", "stalled"}));
  EXPECT_EQ(shown, std::vector<std::string>{kSendFailure + std::string("El servidor no ha respondido en 2 s.")});
}

TEST_F(LogMailSendTest, HeaderInjectionAndABadSerialAreRefusedBeforeAnyConnection) {
  SmtpDouble smtp(folders.root() / "smtp", kUser, kPassword);
  struct Case {
    const char* name;
    void (*spoil)(LogMailRequest&);
    std::string message;
  };
  const std::vector<Case> cases = {
      {"reply address", [](LogMailRequest& r) { r.replyAddress = "a@b.c\r\nBcc: everyone@example.com"; },
       kAddressMessage},
      {"model", [](LogMailRequest& r) { r.modelName = "PLEK\nX-Injected: 1"; },
       "Un dato del env\xC3\xADo contiene caracteres no v\xC3\xA1lidos."},
      {"recipient", [](LogMailRequest& r) { r.recipient = "support@x\r\nRCPT TO:<other@x>"; },
       mailboxSettingMessage("support_mailbox")},
      {"serial path", [](LogMailRequest& r) { r.serial = "../x"; },
       "El n\xC3\xBAmero de serie no es v\xC3\xA1lido: solo letras y n\xC3\xBAmeros."},
      {"serial with a line break", [](LogMailRequest& r) { r.serial = "A1\r\n"; },
       "El n\xC3\xBAmero de serie no es v\xC3\xA1lido: solo letras y n\xC3\xBAmeros."},
      {"empty serial", [](LogMailRequest& r) { r.serial.clear(); },
       "El n\xC3\xBAmero de serie no es v\xC3\xA1lido: solo letras y n\xC3\xBAmeros."},
  };
  const LogMailRequest good = request;
  for (const Case& c : cases) {
    request = good;
    shown.clear();
    c.spoil(request);
    EXPECT_FALSE(send(serverFor(smtp))) << c.name;
    EXPECT_EQ(shown, std::vector<std::string>{c.message}) << c.name;
  }
  EXPECT_TRUE(smtp.events().empty());
  EXPECT_FALSE(fs::exists(folders.root() / "x"));
  EXPECT_FALSE(fs::exists(logs() / todaysArchive("A1234")));
}

// The archive, or a day log it should carry, names the file that failed and why; nothing is
// sent, and no archive without all of the folder's day logs is left behind.
TEST_F(LogMailSendTest, AnArchiveThatCannotBeWrittenOrADayLogThatCannotBeReadSendsNothing) {
  constexpr const char* kCannotWrite = "No se ha podido escribir el archivo de los logs";
  constexpr const char* kCannotRead = "No se puede leer el log del d\xC3\xAD" "a";
  struct Row {
    const char* what;
    void (*spoil)(const fs::path& logs);
    std::string folder;  // under the test's root
    std::string file;    // the one the message names, in that folder
    const char* fault;
    const char* reason;
  };
  const Row rows[] = {
      {"a logs folder that does not exist", [](const fs::path&) {}, "no-such-folder", todaysArchive("A1234"),
       kCannotWrite, "No existe el archivo o su carpeta."},
      {"a day log that is a link to itself",
       [](const fs::path& logs) { fs::create_symlink("LOG5.LOG", logs / "LOG5.LOG"); }, "Logs", "LOG5.LOG",
       kCannotRead, "Es un enlace simb\xC3\xB3lico que forma un bucle."},
      {"a day log that is a FIFO",
       [](const fs::path& logs) { ASSERT_EQ(mkfifo((logs / "log6.log").c_str(), 0600), 0); }, "Logs", "log6.log", kCannotRead, "Es una tuber\xC3\xAD" "a (FIFO), no un archivo."},
  };
  SmtpDouble smtp(folders.root() / "smtp", kUser, kPassword);
  for (const Row& row : rows) {
    const fs::path folder = folders.root() / row.folder;
    row.spoil(folder);
    request.logsFolder = folder.string() + "/";
    shown.clear();
    EXPECT_FALSE(send(serverFor(smtp))) << row.what;
    EXPECT_EQ(shown, std::vector<std::string>{std::string(row.fault) + ":\n" + (folder / row.file).string() + "\n" +
                                              row.reason + "\nNo se ha enviado nada."})
        << row.what;
    EXPECT_FALSE(fs::exists(folder / todaysArchive("A1234"))) << row.what;
    fs::remove(folder / row.file);
  }
  EXPECT_TRUE(smtp.events().empty());
}

TEST_F(LogMailSendTest, ThePasswordAppearsInNoOutput) {
  SmtpDouble smtp(folders.root() / "smtp", kUser, kPassword);
  SmtpDouble refusing(folders.root() / "refusing", kUser, "another-password");
  CapturedOutput output(folders.root() / "output.txt");
  const bool sent = send(serverFor(smtp));
  const bool refused = !send(serverFor(refusing));
  const std::string text = output.text();
  EXPECT_TRUE(sent);
  EXPECT_TRUE(refused);
  EXPECT_NE(text.find("the log mail was not sent"), std::string::npos) << text;
  ASSERT_EQ(shown.size(), 1u);
  for (const char* secret : {kPassword, kPasswordBase64, kPlainAuthBase64}) {
    EXPECT_EQ(text.find(secret), std::string::npos) << secret;
    EXPECT_EQ(shown[0].find(secret), std::string::npos) << secret;
  }
}

// The mailboxes come from the settings (UTF-8) and the form; each stands alone in the header
// and in the SMTP dialogue, so one that is not a single address, or that holds a letter
// beyond ASCII or a control character, is refused before the archive is written or the
// server reached. A setting's refusal names its key and its file; the form's, its field.
TEST_F(LogMailSendTest, MailboxesThatAreNotSingleAddressesAreRefusedBeforeAnyConnection) {
  SmtpDouble smtp(folders.root() / "smtp", kUser, kPassword);
  const std::vector<std::string> mailboxes = {
      "t\xC3\xA9" "cnico@example.com", "soporte\xC2\x85@example.com", "", "a@example.com, b@example.com",
      "Soporte <support@example.com>",
  };
  const LogMailRequest good = request;
  for (const std::string& mailbox : mailboxes) {
    for (const StartupOptions::Mailbox setting :
         {StartupOptions::Mailbox::Support, StartupOptions::Mailbox::StaffA, StartupOptions::Mailbox::StaffB}) {
      overrideSetting(mailboxSetting(setting), mailbox);
      request = good;
      request.recipient = mailboxAddress(setting).utf8_string();
      request.recipientSetting = &mailboxSetting(setting);
      request.replyAddress = request.recipient;  // as the staff-mode send sets it
      request.staffMode = setting != StartupOptions::Mailbox::Support;
      shown.clear();
      EXPECT_FALSE(send(serverFor(smtp))) << mailbox;
      EXPECT_EQ(shown, std::vector<std::string>{mailboxSettingMessage(mailboxSetting(setting).key)}) << mailbox;
    }
    request = good;
    request.replyAddress = mailbox;
    shown.clear();
    EXPECT_FALSE(send(serverFor(smtp))) << "reply address " << mailbox;
    EXPECT_EQ(shown, std::vector<std::string>{kAddressMessage}) << "reply address " << mailbox;

    request = good;
    MailServer server = serverFor(smtp);
    server.sender = mailbox;
    shown.clear();
    EXPECT_FALSE(send(server)) << "sender " << mailbox;
    EXPECT_EQ(shown, std::vector<std::string>{mailboxSettingMessage("mail_sender")}) << "sender " << mailbox;
  }
  EXPECT_TRUE(smtp.events().empty());
  EXPECT_FALSE(fs::exists(logs() / todaysArchive("A1234")));
}

// A mailbox set by its environment variable is mended there, not in the file.
TEST_F(LogMailSendTest, AMailboxSetInTheEnvironmentIsNamedByItsVariable) {
  SmtpDouble smtp(folders.root() / "smtp", kUser, kPassword);
  setenv("ORBANEX_STAFF_MAILBOX_B", "staff-b", 1);
  forgetSetting(settings::staffMailboxB);
  request.recipient = mailboxAddress(StartupOptions::Mailbox::StaffB).utf8_string();
  request.recipientSetting = &settings::staffMailboxB;
  request.replyAddress = request.recipient;
  request.staffMode = true;
  const bool sent = send(serverFor(smtp));
  unsetenv("ORBANEX_STAFF_MAILBOX_B");
  forgetSetting(settings::staffMailboxB);
  EXPECT_FALSE(sent);
  EXPECT_EQ(shown, std::vector<std::string>{
                       "Un ajuste de buz\xC3\xB3n no es una direcci\xC3\xB3n de correo v\xC3\xA1lida (nombre@dominio):\n"
                       "staff_mailbox_b\nCorr\xC3\xADjalo en la variable de entorno ORBANEX_STAFF_MAILBOX_B"});
  EXPECT_TRUE(smtp.events().empty());
}

/*
 * Runs smtp_double.py through PythonServer with the given user, password and mode. It can point
 * the program's mail settings at that server and later forget them. Messages and events are read
 * back from files the script writes into its folder. A message numbered N is in "message-N.eml",
 * and its envelope is in "envelope-N.txt", with the MAIL FROM address on the first line and one
 * recipient on each following line.
 */
#include "tests/fakes/SmtpDouble.h"

#include <sstream>

#include "suite/links/settings/SettingsForTests.h"
#include "suite/links/settings/SettingsTable.h"
#include "tests/support/Waiting.h"

namespace {

// Normal has no case of its own and takes the default, "normal".
const char* modeArgument(SmtpDouble::Mode mode) {
  switch (mode) {
    case SmtpDouble::Mode::NoStartTls:
      return "no-starttls";
    case SmtpDouble::Mode::Silent:
      return "silent";
    case SmtpDouble::Mode::Stall:
      return "stall";
    case SmtpDouble::Mode::Refuse:
      return "refuse";
    default:
      return "normal";
  }
}

// A missing file gives no lines, so events() is empty before the script writes anything.
std::vector<std::string> lines(const std::filesystem::path& file) {
  std::vector<std::string> lines;
  std::istringstream in(wholeFile(file));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace

SmtpDouble::SmtpDouble(std::filesystem::path folder, std::string user, std::string password, Mode mode)
    : server_("smtp_double.py", std::move(folder),
              {"--user", user, "--password", password, "--mode", modeArgument(mode), "--lifetime", "300"}) {}

void SmtpDouble::applyProgramSettings(const std::string& sender, const std::string& password,
                                      bool trustCertificate) const {
  // The host is always the loopback address; the port is whatever the script reported in its port
  // file.
  overrideSetting(settings::mailHost, "127.0.0.1");
  overrideSetting(settings::mailPort, std::to_string(port()));
  overrideSetting(settings::mailSender, sender);
  overrideSetting(settings::mailPassword, password);
  // When the certificate is not to be trusted, the CA file setting is written empty rather than
  // left as it was.
  overrideSetting(settings::mailCaFile, trustCertificate ? certificate().string() : "");
  // The connect time-out and the overall time-out get the same text: kWaitSeconds as a count of
  // std::chrono::milliseconds.
  const std::string onlyAHang = std::to_string(std::chrono::milliseconds(kWaitSeconds).count());
  overrideSetting(settings::mailConnectTimeout, onlyAHang);
  overrideSetting(settings::mailTimeout, onlyAHang);
}

void SmtpDouble::clearProgramSettings() {
  // These seven are exactly the settings that applyProgramSettings overrides, so after this call
  // none of them points at the double.
  const SettingDefinition* const mailSettings[] = {&settings::mailHost,     &settings::mailPort,
                                                    &settings::mailSender,   &settings::mailPassword,
                                                    &settings::mailCaFile,   &settings::mailConnectTimeout,
                                                    &settings::mailTimeout};
  for (const SettingDefinition* setting : mailSettings) forgetSetting(*setting);
}

std::vector<SmtpDouble::Message> SmtpDouble::messages() const {
  std::vector<Message> messages;
  // Numbering starts at 1 and stops at the first missing .eml file, so a gap in the numbers hides
  // every later message.
  for (int number = 1;; ++number) {
    const auto file = [&](const char* kind, const char* suffix) {
      return server_.folder() / (std::string(kind) + "-" + std::to_string(number) + suffix);
    };
    if (!std::filesystem::exists(file("message", ".eml"))) return messages;
    // A missing envelope file leaves both mailFrom and recipients empty, while the message bytes
    // are still read.
    std::vector<std::string> envelope = lines(file("envelope", ".txt"));
    Message message;
    if (!envelope.empty()) {
      message.mailFrom = envelope.front();
      // Every line after the first one is a recipient.
      message.recipients.assign(envelope.begin() + 1, envelope.end());
    }
    message.bytes = wholeFile(file("message", ".eml"));
    messages.push_back(std::move(message));
  }
}

// Each line of the "events" file becomes one entry, in the order the script wrote them.
std::vector<std::string> SmtpDouble::events() const { return lines(server_.folder() / "events"); }

#include "tests/fakes/SmtpDouble.h"

#include <sstream>

namespace {

const char* modeArgument(SmtpDouble::Mode mode) {
  switch (mode) {
    case SmtpDouble::Mode::NoStartTls:
      return "no-starttls";
    case SmtpDouble::Mode::Silent:
      return "silent";
    default:
      return "normal";
  }
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace

SmtpDouble::SmtpDouble(std::filesystem::path folder, std::string user, std::string password, Mode mode)
    : server_("smtp_double.py", std::move(folder),
              {"--user", user, "--password", password, "--mode", modeArgument(mode), "--lifetime", "300"}) {}

std::vector<SmtpDouble::Message> SmtpDouble::messages() const {
  std::vector<Message> messages;
  for (int number = 1;; ++number) {
    const auto file = [&](const char* kind, const char* suffix) {
      return server_.folder() / (std::string(kind) + "-" + std::to_string(number) + suffix);
    };
    if (!std::filesystem::exists(file("message", ".eml"))) return messages;
    std::vector<std::string> envelope = lines(readServerFile(file("envelope", ".txt")));
    Message message;
    if (!envelope.empty()) {
      message.mailFrom = envelope.front();
      message.recipients.assign(envelope.begin() + 1, envelope.end());
    }
    message.bytes = readServerFile(file("message", ".eml"));
    messages.push_back(std::move(message));
  }
}

std::vector<std::string> SmtpDouble::events() const { return lines(readServerFile(server_.folder() / "events")); }

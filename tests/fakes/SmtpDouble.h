#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tests/fakes/PythonServer.h"

/// A mail submission server played by tests/fakes/smtp_double.py on 127.0.0.1, with a
/// certificate made for the run: it requires STARTTLS, then AUTH with its user and password,
/// and keeps every message it takes.
class SmtpDouble {
 public:
  /// What the server does besides taking messages: Stall reads 16 KB of a message, then
  /// nothing more; Refuse answers every message's final "." with
  /// "554 5.7.1 message refused by policy".
  enum class Mode { Normal, NoStartTls, Silent, Stall, Refuse };

  /// One message as the server took it.
  struct Message {
    std::string mailFrom;
    std::vector<std::string> recipients;
    std::string bytes;
  };

  SmtpDouble(std::filesystem::path folder, std::string user, std::string password, Mode mode = Mode::Normal);

  bool started() const { return server_.port() != 0; }
  int port() const { return server_.port(); }
  std::filesystem::path certificate() const { return server_.folder() / "cert.pem"; }

  /// Points the program's mail settings at this double, logging in with the given sender
  /// and password, with time-outs only a hang reaches (kWaitSeconds), since the double's TLS can
  /// take long on a loaded machine (a test of a time-out sets its own); trusting its certificate
  /// unless told not to.
  void applyProgramSettings(const std::string& sender, const std::string& password, bool trustCertificate = true) const;
  static void clearProgramSettings();

  /// Every message taken so far, first to last.
  std::vector<Message> messages() const;
  /// What happened so far, a line each: "connect", "auth ok", "auth refused", "message",
  /// "stalled", "refused".
  std::vector<std::string> events() const;

 private:
  PythonServer server_;
};

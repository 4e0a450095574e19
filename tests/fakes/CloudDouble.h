#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tests/fakes/PythonServer.h"

/// The maker's cloud API played by tests/fakes/cloud_double.py: a real HTTPS server on
/// 127.0.0.1 with a certificate made for the run. It checks each request's path, headers,
/// signature and body digest itself, answers as scripted and logs what it received.
class CloudDouble {
 public:
  /// One request as the double received and judged it.
  struct Request {
    std::string method;
    std::string path;
    std::string number;
    std::string verdict;  // "ok", or what the service would refuse
    std::string body;
    std::string parsedBody;  // python's reading of a POST body, as a JSON list
  };

  /// Starts the server in the folder with the signing key; `started()` tells whether it listens.
  CloudDouble(std::filesystem::path folder, std::string key);

  bool started() const { return server_.port() != 0; }
  std::string baseUrl() const;
  std::filesystem::path certificate() const { return server_.folder() / "cert.pem"; }

  /// Queues the answer to the next request that passes the checks.
  void scriptReply(int status, const std::string& body);
  /// Queues an answer that never comes.
  void scriptHang();
  /// Every request received so far, first to last.
  std::vector<Request> requests() const;

  /// Points the program's cloud settings at this double (trusting its certificate when asked)
  /// with time-outs only a hang reaches (kWaitSeconds), since the double's TLS can take long on
  /// a loaded machine; a test of a time-out sets its own. `clearProgramSettings` undoes it.
  void applyProgramSettings(bool trustCertificate = true) const;
  static void clearProgramSettings();

 private:
  void appendReply(const std::string& line);

  std::string key_;
  PythonServer server_;
};

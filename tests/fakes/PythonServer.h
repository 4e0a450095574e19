#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

/// A python3 server of tests/fakes run as a child process, in a folder of its own, for as
/// long as this object lives. The script writes its TCP port into the file "port" of the
/// folder once it listens, and gets "--folder <folder>" before the other arguments.
class PythonServer {
 public:
  /// Starts `script` (a file name in tests/fakes) and waits until it listens or ends.
  PythonServer(const std::string& script, std::filesystem::path folder, const std::vector<std::string>& arguments);
  /// Ends the server.
  ~PythonServer();
  PythonServer(const PythonServer&) = delete;
  PythonServer& operator=(const PythonServer&) = delete;

  /// The port it listens on; 0 when it did not start.
  int port() const { return port_; }
  const std::filesystem::path& folder() const { return folder_; }

 private:
  std::filesystem::path folder_;
  pid_t child_ = -1;
  int port_ = 0;
};

/// A file the server wrote, whole; empty when it is missing.
std::string wholeFile(const std::filesystem::path& file);

/// The lines of a log the server writes, each split at its tabs; none when it is missing.
std::vector<std::vector<std::string>> tabSeparatedLines(const std::filesystem::path& file);

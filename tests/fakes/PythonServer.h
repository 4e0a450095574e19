#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

/// A test peer played by a python3 script on 127.0.0.1: started in a folder of its own with
/// `--folder <folder>` and the given arguments, it writes the TCP port it listens on into the
/// folder's file "port". The script ends with this object, or with the test process.
class PythonServer {
 public:
  PythonServer(const std::string& script, std::filesystem::path folder, const std::vector<std::string>& arguments);
  ~PythonServer();
  PythonServer(const PythonServer&) = delete;
  PythonServer& operator=(const PythonServer&) = delete;

  bool started() const { return port_ != 0; }
  int port() const { return port_; }
  const std::filesystem::path& folder() const { return folder_; }

 private:
  std::filesystem::path folder_;
  pid_t child_ = -1;
  int port_ = 0;
};

/// A file the script wrote, whole; empty when it is not there.
std::string readServerFile(const std::filesystem::path& file);

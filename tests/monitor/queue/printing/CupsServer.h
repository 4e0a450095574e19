#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

/// A print server of the test's own: CUPS's scheduler on a Unix socket in the test's folder,
/// with one raw queue as its default printer. The documents it is sent stay in its spool, as
/// the printer would have received them.
class CupsServer {
 public:
  explicit CupsServer(std::filesystem::path folder);
  ~CupsServer();
  CupsServer(const CupsServer&) = delete;
  CupsServer& operator=(const CupsServer&) = delete;

  /// Whether this PC can run one: the scheduler and its admin command are installed and the
  /// test runs as root (the scheduler drops to its own user for the jobs).
  static bool available();

  /// Empty once it runs with its default printer; otherwise what went wrong.
  const std::string& failure() const { return failure_; }
  /// Where clients reach it (the value of CUPS_SERVER).
  std::string socket() const;
  /// The documents of the first `count` jobs, once they have all been completed (fewer only
  /// when they never complete: a hang).
  std::vector<std::filesystem::path> documents(std::size_t count) const;

 private:
  void writeConfiguration() const;
  bool start();
  std::string admin(const std::string& arguments) const;

  std::filesystem::path folder_;
  pid_t pid_ = 0;
  std::string failure_;
};

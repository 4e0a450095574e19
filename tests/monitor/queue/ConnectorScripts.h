#pragma once

#include <filesystem>
#include <string>
#include <vector>

/// Small shell scripts, and copies of a small program, that stand in for the connector program,
/// in a folder of their own. Each writes its pid to "<name>.started" in its working folder when
/// it starts and runs until it is ended; whatever they started is killed when this object goes,
/// so a failed test leaves nothing running.
class ConnectorScripts {
 public:
  explicit ConnectorScripts(std::filesystem::path folder);
  ~ConnectorScripts();
  ConnectorScripts(const ConnectorScripts&) = delete;
  ConnectorScripts& operator=(const ConnectorScripts&) = delete;

  const std::filesystem::path& folder() const { return folder_; }

  /// A script's file name of this process's own ("<stem><pid>.sh"): the process search sees every
  /// process of the PC, and other tests start connectors at the same time.
  static std::string connectorName(const std::string& stem = "conector");

  /// Writes the script `name`; with `stubborn` it ignores SIGTERM.
  std::filesystem::path script(const std::string& name, bool stubborn = false);

  /// Copies the connector double to `name`: an executable whose processes show that very file
  /// as theirs (a script's show its shell); with `stubborn` it ignores SIGTERM.
  std::filesystem::path program(const std::string& name, bool stubborn = false);

  /// Runs a script or program as the monitor would not: a process the monitor did not start.
  long startDecoy(const std::filesystem::path& file) const;

  /// Runs a program as the user nobody, as another user's connector runs, once it runs the
  /// file (waited for): its pid, or 0 when this process cannot change its user (it is not root).
  long startAsAnotherUser(const std::filesystem::path& file);

  /// The pids the script `name` wrote, one line each, once its last line is whole (waited for,
  /// however loaded the machine is); empty when it never started.
  std::string started(const std::string& name) const;

  /// The process runs and is not a zombie.
  static bool alive(long pid);

 private:
  std::filesystem::path folder_;
  std::vector<long> otherUsers_;
};

#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>

class Database;

/// The real tessivane program as a shop runs it, on a fresh folder of its own (its home, with
/// its settings and database, and its registry): the simulated machine holds no piece, so the
/// balance read at the connection equals the one stored at the last exit (none) and no message
/// waits for a click; the order server listens on a free loopback port; its window shows on the
/// X display of the environment (run it under xvfb-run).
class MonitorProgram {
 public:
  /// The folder, with settings in the working mode `mode` ("AUTO", "MANUAL").
  explicit MonitorProgram(const std::string& mode);
  /// Ends the program if it runs and removes the folder.
  ~MonitorProgram();
  MonitorProgram(const MonitorProgram&) = delete;
  MonitorProgram& operator=(const MonitorProgram&) = delete;

  /// Starts `program` on the folder, its output in a file there.
  void start(const std::filesystem::path& program);
  /// Starts `program` once, so that it makes its database, and ends it.
  void makeDatabase(const std::filesystem::path& program);
  /// Waits until it takes connections for orders; throws when it ended or took none in a minute.
  void waitUntilListening();
  /// Ends it as a shop's PC does: asked to end, killed when it has not within ten seconds.
  void stop();

  /// Sends one request to its order server as a till does, and gives its reply; throws when
  /// it cannot be sent or answered.
  std::string ask(const std::string& request);

  pid_t pid() const { return pid_; }
  std::filesystem::path home() const { return folder_ / "home"; }
  std::filesystem::path registry() const { return folder_ / "root" / "registry"; }
  std::filesystem::path database() const { return home() / "Tessivan2.mdb"; }

 private:
  std::filesystem::path folder_;
  std::uint16_t port_;
  pid_t pid_ = 0;
};

/// Writes `text` as the whole of `file`; throws when it cannot.
void writeFile(const std::filesystem::path& file, const std::string& text);

/// Empties the queue of `database`, then queues `orders` orders in one transaction, each with
/// an amount and a ticket of its own, MANUAL or not.
void queueOrders(Database& database, int orders, bool manual);

/// A process's CPU time so far, every thread included, in seconds (in the kernel's ticks of 10 ms).
double cpuSeconds(pid_t pid);

/// The CPU time the threads process `pid` runs now have used so far, in seconds, to the
/// nanosecond: for the span of some of its work while its threads last.
double runningThreadsCpuSeconds(pid_t pid);

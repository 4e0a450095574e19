#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace fakes {

/// Listens on a loopback address (127.0.0.1 unless given) and hands the connections it accepts, one after another, to a
/// conversation on its own thread. Stopping shuts the current connection down, so a
/// conversation blocked in a receive ends, and joins the thread.
class LoopbackServer {
 public:
  /// Starts listening at once; port 0 takes a free port. A port that cannot be taken leaves
  /// port() 0.
  LoopbackServer(std::uint16_t port, std::function<void(int socket)> converse, const std::string& host = "127.0.0.1");
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  std::uint16_t port() const { return port_; }
  int connectionsAccepted() const;
  /// Ends the current conversation and accepts no more; the destructor calls it.
  void stop();

 private:
  void serve();

  std::function<void(int socket)> converse_;
  int listener_ = -1;
  std::uint16_t port_ = 0;
  std::thread server_;

  mutable std::mutex mutex_;  // guards everything below
  bool stopping_ = false;
  int connection_ = -1;
  int accepted_ = 0;
};

}  // namespace fakes

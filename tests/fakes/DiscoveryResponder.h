#pragma once

#include <netinet/in.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "tests/fakes/ControllerDouble.h"

namespace fakes {

/// Answers the machine finder's discovery datagram as a machine on the local network does,
/// but on loopback: it listens on the loopback broadcast address 127.255.255.255 (several
/// responders share one port there, as machines share the real one) and answers from its
/// own loopback address, which the finder then lists as the machine's address.
class DiscoveryResponder {
 public:
  static constexpr std::string_view kRequest = "Hello Morvantile V1";

  /// Sends `answers` in order to every request; port 0 takes a free port.
  DiscoveryResponder(std::string hostAddress, std::vector<std::string> answers, std::uint16_t port = 0);
  ~DiscoveryResponder();
  DiscoveryResponder(const DiscoveryResponder&) = delete;
  DiscoveryResponder& operator=(const DiscoveryResponder&) = delete;

  /// The port it listens on; 0 when it could not listen.
  std::uint16_t port() const { return port_; }
  /// After a request, sends the answers again every `interval` until it is destroyed: a
  /// host that never stops sending.
  void keepAnswering(std::chrono::milliseconds interval);
  /// Requests received so far.
  int requests() const { return requests_; }

 private:
  void serve();
  void answer(const sockaddr_in& requester);

  int listener_ = -1;
  int sender_ = -1;
  std::uint16_t port_ = 0;
  std::vector<std::string> answers_;
  std::atomic<bool> stopping_ = false;
  std::atomic<int> requests_ = 0;
  std::atomic<long> repeatMs_ = 0;
  std::thread server_;
};

/// The answer of the machine: "MORVANTILE_OK:", its host name, "," and its firmware version.
std::string discoveryAnswer(const DoubleMachine& machine);

}  // namespace fakes

#include "tests/fakes/DiscoveryResponder.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace fakes {

namespace {

constexpr const char* kLoopbackBroadcast = "127.255.255.255";

// On a failed parse or bind it closes the socket and returns -1. SO_REUSEADDR is set before bind
// so that several responders can bind the same broadcast port.
int boundDatagramSocket(const char* address, std::uint16_t port) {
  const int socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  const int reuse = 1;
  setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
  sockaddr_in bound{};
  bound.sin_family = AF_INET;
  bound.sin_port = htons(port);
  if (inet_pton(AF_INET, address, &bound.sin_addr) != 1 ||
      bind(socket, reinterpret_cast<sockaddr*>(&bound), sizeof bound) != 0) {
    ::close(socket);
    return -1;
  }
  return socket;
}

std::uint16_t portOf(int socket) {
  sockaddr_in bound{};
  socklen_t length = sizeof bound;
  getsockname(socket, reinterpret_cast<sockaddr*>(&bound), &length);
  return ntohs(bound.sin_port);
}

}  // namespace

DiscoveryResponder::DiscoveryResponder(std::string hostAddress, std::vector<std::string> answers, std::uint16_t port)
    : answers_(std::move(answers)) {
  listener_ = boundDatagramSocket(kLoopbackBroadcast, port);
  sender_ = boundDatagramSocket(hostAddress.c_str(), 0);
  // On either failure no thread starts and port_ stays 0, which port() reports as not listening.
  if (listener_ < 0 || sender_ < 0) return;
  // With port 0 the real port is only known after bind, so it is read back here.
  port_ = portOf(listener_);
  server_ = std::thread(&DiscoveryResponder::serve, this);
}

DiscoveryResponder::~DiscoveryResponder() {
  // Set before the join: serve checks it after each poll of at most 20 ms, so the join returns
  // quickly.
  stopping_ = true;
  if (server_.joinable()) server_.join();
  if (listener_ >= 0) ::close(listener_);
  if (sender_ >= 0) ::close(sender_);
}

void DiscoveryResponder::keepAnswering(std::chrono::milliseconds interval) { repeatMs_ = interval.count(); }

// Polls in short steps so that the destructor is never kept waiting.
void DiscoveryResponder::serve() {
  sockaddr_in requester{};
  bool requested = false;
  auto lastAnswer = std::chrono::steady_clock::now();
  while (!stopping_) {
    pollfd waiting{listener_, POLLIN, 0};
    if (::poll(&waiting, 1, 20) == 1) {
      char buffer[512];
      socklen_t length = sizeof requester;
      const ssize_t received =
          ::recvfrom(listener_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&requester), &length);
      // Only a datagram with exactly kRequest's length and bytes counts; longer or shorter ones
      // are read and dropped.
      if (received == static_cast<ssize_t>(kRequest.size()) && std::string_view(buffer, kRequest.size()) == kRequest) {
        ++requests_;
        requested = true;
        answer(requester);
        lastAnswer = std::chrono::steady_clock::now();
      }
    }
    // Read once per pass because keepAnswering may change it from another thread. For example,
    // with 100 ms the answers are resent to the last requester each time 100 ms have passed since
    // the last send.
    const long repeat = repeatMs_;
    if (requested && repeat > 0 && std::chrono::steady_clock::now() - lastAnswer >= std::chrono::milliseconds(repeat)) {
      answer(requester);
      lastAnswer = std::chrono::steady_clock::now();
    }
  }
}

void DiscoveryResponder::answer(const sockaddr_in& requester) {
  for (const std::string& bytes : answers_) {
    ::sendto(sender_, bytes.data(), bytes.size(), MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&requester),
             sizeof requester);
  }
}

std::string discoveryAnswer(const DoubleMachine& machine) {
  // For example, network[0] "host1" and firmware "2.110" give "MORVANTILE_OK:host1,v.2.110".
  return "MORVANTILE_OK:" + machine.network[0] + ",v." + machine.firmware;
}

}  // namespace fakes

/*
 * Finds machines on the local network over UDP. DiscoverMachines opens a datagram socket, and
 * sendRequest enables broadcast and sends the request once to the configured broadcast address and
 * port. receiveAnswers then collects replies on that same socket until it falls silent, a receive
 * fails or the overall limit passes. machineNameOfAnswer turns each reply into a name, and the
 * socket is closed whatever the outcome.
 */
#include "suite/screens/MachineDiscovery.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

#include "platform/Sockets.h"
#include "suite/links/settings/SettingsTable.h"

namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

constexpr std::string_view kRequest = "Hello Morvantile V1";
constexpr std::string_view kAnswerPrefix = "MORVANTILE_OK:";
constexpr std::size_t kLongestAnswer = 511;

std::optional<sockaddr_in> requestTarget() {
  sockaddr_in target{};
  target.sin_family = AF_INET;
  target.sin_port = htons(settings::finderPort.value());
  // An address setting that is not dotted IPv4 text fails the whole search before anything is
  // sent.
  if (inet_pton(AF_INET, settings::finderBroadcastAddress.value().c_str(), &target.sin_addr) != 1) {
    return std::nullopt;
  }
  return target;
}

bool sendRequest(int socket) {
  const int allowed = 1;
  if (setsockopt(socket, SOL_SOCKET, SO_BROADCAST, &allowed, sizeof allowed) != 0) return false;
  const std::optional<sockaddr_in> target = requestTarget();
  if (!target) return false;
  const ssize_t sent = ::sendto(socket, kRequest.data(), kRequest.size(), MSG_NOSIGNAL,
                                reinterpret_cast<const sockaddr*>(&*target), sizeof *target);
  // A partial send counts as a failure.
  return sent == static_cast<ssize_t>(kRequest.size());
}

// Linux cuts a datagram longer than the buffer without a word; MSG_TRUNC makes the receive
// tell its whole length, and a longer one counts as the receive error it is elsewhere.
void receiveAnswers(int socket, std::vector<DiscoveredMachine>& machines) {
  const milliseconds wait = settings::finderWait.value();
  const Clock::time_point end = Clock::now() + settings::finderSearchLimit.value();
  for (;;) {
    const auto left = std::chrono::duration_cast<milliseconds>(end - Clock::now());
    if (left <= milliseconds(0)) return;
    pollfd waiting{socket, POLLIN, 0};
    // Each poll waits for the shorter of the per-answer wait and the time left overall. For
    // example, with a 500 ms wait and a 3000 ms limit, answers every 400 ms keep the search going
    // until 3000 ms, while 500 ms of silence ends it at once.
    if (::poll(&waiting, 1, static_cast<int>(std::min(wait, left).count())) != 1) return;
    char buffer[kLongestAnswer];
    sockaddr_in sender{};
    socklen_t length = sizeof sender;
    const ssize_t received =
        ::recvfrom(socket, buffer, sizeof buffer, MSG_TRUNC, reinterpret_cast<sockaddr*>(&sender), &length);
    if (received < 0 || static_cast<std::size_t>(received) > sizeof buffer) return;
    const std::string_view datagram(buffer, static_cast<std::size_t>(received));
    const std::optional<std::string> name = machineNameOfAnswer(datagram);
    if (!name) continue;
    char dotted[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &sender.sin_addr, dotted, sizeof dotted);
    machines.push_back({*name, dotted});
  }
}

}  // namespace

std::optional<std::string> machineNameOfAnswer(std::string_view datagram) {
  // Bytes after a zero byte are dropped before the prefix is checked; for example, "MORVANTILE_OK:
  // Sala 2 ,v3" gives " Sala 2".
  datagram = datagram.substr(0, datagram.find('\0'));
  if (!datagram.starts_with(kAnswerPrefix)) return std::nullopt;
  std::string_view name = datagram.substr(kAnswerPrefix.size());
  name = name.substr(0, name.find(','));
  const std::size_t last = name.find_last_not_of(" \t\n\v\f\r");
  return std::string(name.substr(0, last == std::string_view::npos ? 0 : last + 1));
}

bool DiscoverMachines(std::vector<DiscoveredMachine>& machines) {
  machines.clear();
  int socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (socket < 0) return false;
  const bool sent = sendRequest(socket);
  if (sent) receiveAnswers(socket, machines);
  ::close(socket);
  return sent;
}

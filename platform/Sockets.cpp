/*
 * Wraps POSIX sockets and IPv4 name lookup for the links. connectTcp resolves through resolveIpv4,
 * connects without blocking so that poll can bound the wait, and then puts the socket back into
 * blocking mode. Every failure path goes through fail, which closes the socket and fills in the
 * reason. The send and receive helpers retry a call that a signal interrupted.
 */
#include "platform/Sockets.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

namespace {

sockaddr_in addressOf(in_addr ip, std::uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr = ip;
  return address;
}

// Only O_NONBLOCK is flipped; the other status flags read back are kept.
void setBlocking(int socket, bool blocking) {
  const int flags = fcntl(socket, F_GETFL, 0);
  fcntl(socket, F_SETFL, blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK));
}

void setTimeout(int socket, int option, std::chrono::milliseconds timeout) {
  timeval value{};
  // 1500 ms gives 1 s and 500000 µs.
  value.tv_sec = static_cast<time_t>(timeout.count() / 1000);
  value.tv_usec = static_cast<suseconds_t>((timeout.count() % 1000) * 1000);
  setsockopt(socket, SOL_SOCKET, option, &value, sizeof value);
}

// Returns -1 so that connectTcp can return it directly; closing a socket still at -1 does nothing.
int fail(int& socket, std::string* error, const std::string& reason) {
  if (error) *error = reason;
  shutdownAndClose(socket);
  return -1;
}

}  // namespace

std::optional<in_addr> resolveIpv4(const std::string& host) {
  in_addr address{};
  // Dotted text is taken as it is, with no lookup.
  if (inet_pton(AF_INET, host.c_str(), &address) == 1) return address;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  // An empty host is refused before any lookup, and only the first result is used.
  if (host.empty() || getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found) return std::nullopt;
  address = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
  freeaddrinfo(found);
  return address;
}

std::optional<std::string> dottedIpv4(const std::string& host) {
  const std::optional<in_addr> address = resolveIpv4(host);
  if (!address) return std::nullopt;
  char dotted[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &*address, dotted, sizeof dotted);
  return std::string(dotted);
}

bool isDottedIpv4(const std::string& host) {
  in_addr ignored{};
  return inet_pton(AF_INET, host.c_str(), &ignored) == 1;
}

int connectTcp(const std::string& host, std::uint16_t port, std::chrono::milliseconds timeout,
               std::string* error) {
  int socket = -1;
  const std::optional<in_addr> ip = resolveIpv4(host);
  if (!ip) return fail(socket, error, "unknown host " + host);
  socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (socket < 0) return fail(socket, error, std::strerror(errno));

  // Without blocking, connect returns at once with EINPROGRESS, so the wait below is bounded by
  // the time-out.
  setBlocking(socket, false);
  const sockaddr_in address = addressOf(*ip, port);
  if (::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    if (errno != EINPROGRESS) return fail(socket, error, std::strerror(errno));
    pollfd waiting{socket, POLLOUT, 0};
    const int ready = ::poll(&waiting, 1, static_cast<int>(timeout.count()));
    if (ready == 0) return fail(socket, error, "connection timed out");
    int result = 0;
    socklen_t length = sizeof result;
    // SO_ERROR holds the outcome of the pending connect once poll reports the socket writable.
    if (ready < 0 || getsockopt(socket, SOL_SOCKET, SO_ERROR, &result, &length) != 0) {
      return fail(socket, error, std::strerror(errno));
    }
    if (result != 0) return fail(socket, error, std::strerror(result));
  }
  // Later sends and receives block, bounded only by setReceiveTimeout and setSendTimeout.
  setBlocking(socket, true);
  return socket;
}

bool sendAll(int socket, std::string_view bytes) {
  if (socket < 0) return false;
  while (!bytes.empty()) {
    // A partial send advances the view and the loop sends the rest.
    const ssize_t sent = ::send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    // A send of zero bytes counts as a failure, so the loop cannot spin without progress.
    if (sent <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

std::size_t receiveSome(int socket, std::span<char> buffer) {
  for (;;) {
    const ssize_t received = ::recv(socket, buffer.data(), buffer.size(), 0);
    if (received < 0 && errno == EINTR) continue;
    // An error and an expired receive time-out both give 0, as a closed peer does.
    return received > 0 ? static_cast<std::size_t>(received) : 0;
  }
}

std::vector<bool> readableNow(std::span<const int> sockets) {
  std::vector<pollfd> watched;
  for (const int socket : sockets) watched.push_back({socket, POLLIN, 0});
  std::vector<bool> readable(sockets.size(), false);
  // A zero time-out never waits; when poll fails or nothing is ready, every flag stays false.
  if (::poll(watched.data(), watched.size(), 0) <= 0) return readable;
  for (std::size_t index = 0; index < watched.size(); ++index) {
    // A hang-up or an error counts as readable, so the caller's receive sees the close as 0 bytes.
    readable[index] = (watched[index].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
  }
  return readable;
}

void shutdownAndClose(int& socket) {
  if (socket < 0) return;
  ::shutdown(socket, SHUT_RDWR);
  ::close(socket);
  // After this, a second call on the same variable does nothing.
  socket = -1;
}

void setReceiveTimeout(int socket, std::chrono::milliseconds timeout) { setTimeout(socket, SO_RCVTIMEO, timeout); }

void setSendTimeout(int socket, std::chrono::milliseconds timeout) { setTimeout(socket, SO_SNDTIMEO, timeout); }

bool sendDatagram(const std::string& host, std::uint16_t port, std::string_view bytes) {
  const std::optional<in_addr> ip = resolveIpv4(host);
  if (!ip) return false;
  int socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (socket < 0) return false;
  const sockaddr_in address = addressOf(*ip, port);
  const ssize_t sent = ::sendto(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL,
                                reinterpret_cast<const sockaddr*>(&address), sizeof address);
  ::close(socket);
  // True only when the whole datagram went out; the socket is closed either way.
  return sent == static_cast<ssize_t>(bytes.size());
}

std::optional<std::uint16_t> parsePort(std::string_view text) {
  // At most five digits keeps the value at 99999 or below before the range check; "08080" gives
  // 8080, while "0" and "65536" are refused.
  if (text.empty() || text.size() > 5) return std::nullopt;
  unsigned value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  if (value < 1 || value > 65535) return std::nullopt;
  return static_cast<std::uint16_t>(value);
}

}  // namespace platform

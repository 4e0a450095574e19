/*
 * Opens a TCP listener on the given IPv4 host and port, then runs one thread that accepts
 * connections in turn, hands each to the conversation callback, and closes it once the callback
 * returns. The mutex shares the stop flag, the open connection and the accept count between that
 * thread and stop(). stop() shuts down both the open connection and the listener, so that a
 * blocked receive and a blocked accept both return, and then it joins the thread.
 */
#include "tests/fakes/LoopbackServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace fakes {

LoopbackServer::LoopbackServer(std::uint16_t port, std::function<void(int socket)> converse, const std::string& host)
    : converse_(std::move(converse)) {
  // SO_REUSEADDR lets a fixed port be bound again while an earlier test's connection on it is
  // still in TIME_WAIT.
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const int reuse = 1;
  setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  // On any failure the listener is closed and set to -1, no thread starts and port_ stays 0, which
  // is how a caller sees that the server did not start.
  if (inet_pton(AF_INET, host.c_str(), &address.sin_addr) != 1 ||
      bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener_, 4) != 0) {
    ::close(listener_);
    listener_ = -1;
    return;
  }
  socklen_t length = sizeof address;
  // With port 0 the kernel chose the port, so it is read back from the bound address.
  getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
  server_ = std::thread(&LoopbackServer::serve, this);
}

LoopbackServer::~LoopbackServer() {
  stop();
  if (listener_ >= 0) ::close(listener_);
}

int LoopbackServer::connectionsAccepted() const {
  std::lock_guard lock(mutex_);
  return accepted_;
}

void LoopbackServer::stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    // Only shutdown here: a conversation blocked in a receive returns, and serve() still owns the
    // descriptor and closes it.
    if (connection_ >= 0) ::shutdown(connection_, SHUT_RDWR);
  }
  // Shutting down the listener makes the pending accept4 fail, so serve() returns and the join
  // below can finish.
  if (listener_ >= 0) ::shutdown(listener_, SHUT_RDWR);
  if (server_.joinable()) server_.join();
}

void LoopbackServer::serve() {
  for (;;) {
    const int socket = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    // A signal that interrupts accept4 is retried rather than ending the loop.
    if (socket < 0 && errno == EINTR) continue;
    if (socket < 0) return;
    {
      std::lock_guard lock(mutex_);
      // A connection that arrives after stop() is closed unused, so no conversation starts late.
      if (stopping_) {
        ::close(socket);
        return;
      }
      connection_ = socket;
      ++accepted_;
    }
    const int noDelay = 1;
    setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
    converse_(socket);
    // Closing under the lock keeps stop() from shutting down a descriptor number that close has
    // already freed for reuse.
    std::lock_guard lock(mutex_);
    ::shutdown(socket, SHUT_RDWR);
    ::close(socket);
    connection_ = -1;
  }
}

}  // namespace fakes

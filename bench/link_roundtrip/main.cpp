// link_roundtrip [round trips per command] [runs]
// Times command/reply round trips of the controller link against the controller double on
// loopback, beside, in the same run: a raw socket ping-pong of the same request and reply
// sizes; the same ping-pong with its replies read by a second thread and handed to the
// caller, as the link's receive thread does; and the same frames sent to the controller
// double over a raw socket. So the link's own cost reads apart from the loopback's, the
// hand-off's and the double's. Each side runs in a fresh process with peers of its own, the
// sides' order reversed from run to run (3 runs unless told); each figure is the median over
// the runs.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/SideBySide.h"
#include "suite/links/controller/UtilsSocket.h"
#include "tests/fakes/ControllerDouble.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Command {
  const char* name;
  std::uint8_t number;
  std::string data;  // empty: the number alone
};

// One side's figures: the median and the 99th percentile of its round trips, in microseconds;
// none when a round trip failed.
enum Figure : std::size_t { kMedian, kP99 };

SideFigures timed(int rounds, const std::function<bool()>& roundTrip) {
  std::vector<double> micros;
  micros.reserve(static_cast<std::size_t>(rounds));
  for (int i = 0; i < rounds; ++i) {
    const Clock::time_point start = Clock::now();
    if (!roundTrip()) {
      std::fprintf(stderr, "round trip %d failed\n", i);
      return {};
    }
    micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
  }
  std::sort(micros.begin(), micros.end());
  const auto at = [&](double share) { return micros[static_cast<std::size_t>(share * static_cast<double>(micros.size() - 1))]; };
  return {at(0.5), at(0.99)};
}

// The length of the frame that carried the record: its fields, the bars, '$' and '#'.
std::size_t frameBytes(const FieldRecord& record) {
  std::size_t bytes = 2 + record.count() - 1;
  for (std::size_t i = 0; i < record.count(); ++i) bytes += record.field(i).size();
  return bytes;
}

void noDelay(int socket) {
  const int on = 1;
  setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

// Reads until `count` bytes have come; false when the peer has gone.
bool receiveBytes(int socket, std::size_t count) {
  char buffer[4096];
  while (count > 0) {
    const ssize_t received = recv(socket, buffer, std::min(count, sizeof buffer), 0);
    if (received <= 0) return false;
    count -= static_cast<std::size_t>(received);
  }
  return true;
}

// A loopback peer that answers every request of `requestBytes` bytes with `replyBytes` bytes.
class PingPongPeer {
 public:
  PingPongPeer(std::size_t requestBytes, std::size_t replyBytes) {
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(listener, 1);
    socklen_t length = sizeof address;
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    client_ = socket(AF_INET, SOCK_STREAM, 0);
    connect(client_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    const int server = accept(listener, nullptr, nullptr);
    close(listener);
    noDelay(server);
    server_ = std::thread([server, requestBytes, replyBytes] {
      const std::string reply(replyBytes, 'r');
      while (receiveBytes(server, requestBytes) && send(server, reply.data(), reply.size(), MSG_NOSIGNAL) > 0) {
      }
      close(server);
    });
  }
  ~PingPongPeer() {
    stop();
    server_.join();
    close(client_);
  }
  bool roundTrip(const std::string& request, std::size_t replyBytes) {
    return send(client_, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size()) &&
           receiveBytes(client_, replyBytes);
  }
  int client() const { return client_; }
  void stop() { shutdown(client_, SHUT_RDWR); }

 private:
  int client_ = -1;
  std::thread server_;
};

// The ping-pong with the client's replies read on a thread of their own and handed to the
// waiting caller through a condition variable: the hand-off the link's receive thread makes.
class HandOffPingPong {
 public:
  HandOffPingPong(std::size_t requestBytes, std::size_t replyBytes) : peer_(requestBytes, replyBytes) {
    reader_ = std::thread([this, replyBytes] {
      while (receiveBytes(peer_.client(), replyBytes)) {
        {
          std::lock_guard lock(mutex_);
          ++replies_;
        }
        arrived_.notify_all();
      }
    });
  }
  ~HandOffPingPong() {
    peer_.stop();
    reader_.join();
  }
  bool roundTrip(const std::string& request) {
    std::unique_lock lock(mutex_);
    const long awaited = replies_ + 1;
    lock.unlock();
    if (send(peer_.client(), request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size())) {
      return false;
    }
    lock.lock();
    return arrived_.wait_for(lock, std::chrono::seconds(5), [&] { return replies_ >= awaited; });
  }

 private:
  PingPongPeer peer_;
  std::thread reader_;
  std::mutex mutex_;
  std::condition_variable arrived_;
  long replies_ = 0;
};

// Reads until what came ends a frame ("$...#"); nothing when the peer has gone. The double
// answers one frame at a time, so a reply never runs into the next.
std::optional<std::string> receiveFrame(int socket) {
  std::string frame;
  char buffer[512];
  while (frame.empty() || frame.back() != '#') {
    const ssize_t received = recv(socket, buffer, sizeof buffer, 0);
    if (received <= 0) return std::nullopt;
    frame.append(buffer, static_cast<std::size_t>(received));
  }
  return frame;
}

// A raw socket speaking the frames to the controller double, logged in by hand.
class RawDoubleClient {
 public:
  RawDoubleClient(std::uint16_t port, std::uint32_t seed) {
    socket_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connect(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    noDelay(socket_);
    const std::string hello = "$47#";
    send(socket_, hello.data(), hello.size(), MSG_NOSIGNAL);
    const std::string challenge = receiveFrame(socket_).value_or("$57|1|0#");
    const auto value = static_cast<std::uint32_t>(std::strtoul(challenge.c_str() + challenge.rfind('|') + 1, nullptr, 10));
    const std::string response = "$57|" + std::to_string(static_cast<std::int32_t>(seed + value)) + "#";
    send(socket_, response.data(), response.size(), MSG_NOSIGNAL);
    receiveFrame(socket_);
  }
  ~RawDoubleClient() { close(socket_); }
  bool roundTrip(const std::string& request) {
    return send(socket_, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size()) &&
           receiveFrame(socket_).has_value();
  }

 private:
  int socket_ = -1;
};

// The command as the link sends it; false when it gets no reply.
bool sendCommand(UtilsSocket& link, const Command& command) {
  return command.data.empty() ? link.SendCommand(command.number)
                              : link.SendCommandData(command.number, command.data, UtilsSocket::replyTimeout());
}

// Runs `work` on a link logged in to a double of its own; no figures when the login fails.
SideFigures onLink(const std::function<SideFigures(UtilsSocket&)>& work) {
  fakes::ControllerDouble controller(*fakes::scenarioMachine("karn-vosk"));
  UtilsSocket link(ConnectionSettings{"127.0.0.1", controller.port(), controller.machine().seed});
  if (!link.Connect()) {
    std::fprintf(stderr, "login failed: %s\n", link.errorMessage().utf8_str().data());
    return {};
  }
  return work(link);
}

void printSide(const std::vector<SideFigures>& runs) {
  std::printf(" | %6.1f %6.1f", spreadOf(figure(runs, kMedian)).median, spreadOf(figure(runs, kP99)).median);
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(10, std::atoi(argv[1])) : 5000;
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  const std::vector<Command> commands = {
      {"40 (status)", 40, ""},
      {"1|8 (serial)", 1, "8"},
      {"92|1 (device)", 92, "1"},
      {"82 (network)", 82, ""},
  };

  std::printf("%d round trips per command on loopback, %d runs; microseconds, median / p99\n", rounds, runs);
  std::printf("%-15s %7s %7s | %13s | %13s | %13s | %13s\n", "command", "request", "reply", "link", "raw",
              "raw hand-off", "raw to double");
  for (const Command& command : commands) {
    const SideFigures reply = inFreshProcess([&] {
      return onLink([&](UtilsSocket& link) {
        return sendCommand(link, command) ? SideFigures{static_cast<double>(frameBytes(link.lastReply()))} : SideFigures{};
      });
    });
    if (reply.empty()) return 1;
    const auto replyBytes = static_cast<std::size_t>(reply.front());
    std::string request = "$";
    request += std::to_string(command.number);
    if (!command.data.empty()) request += "|" + command.data;
    request += "#";

    const SideRuns figures = alternate(
        runs, {[&] {
                 return onLink([&](UtilsSocket& link) {
                   sendCommand(link, command);
                   return timed(rounds, [&] { return sendCommand(link, command); });
                 });
               },
               [&] {
                 PingPongPeer peer(request.size(), replyBytes);
                 return timed(rounds, [&] { return peer.roundTrip(request, replyBytes); });
               },
               [&] {
                 HandOffPingPong handOff(request.size(), replyBytes);
                 return timed(rounds, [&] { return handOff.roundTrip(request); });
               },
               [&] {
                 fakes::ControllerDouble rawDouble(*fakes::scenarioMachine("karn-vosk"));
                 RawDoubleClient rawClient(rawDouble.port(), rawDouble.machine().seed);
                 return timed(rounds, [&] { return rawClient.roundTrip(request); });
               }});
    if (!complete(figures)) return 1;
    std::printf("%-15s %7zu %7zu", command.name, request.size(), replyBytes);
    for (const std::vector<SideFigures>& side : figures) printSide(side);
    std::printf("\n");
  }
  return 0;
}

/*
 * Tests the socket helpers of platform: port parsing, a timed TCP connect, sending that fails
 * instead of raising SIGPIPE, closing, and a check of which sockets can be read without waiting.
 */
#include "platform/Sockets.h"

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

#include <gtest/gtest.h>

#include "tests/support/RefusedHostName.h"

using namespace std::chrono_literals;

TEST(Sockets, PortsOutsideTheRangeAreRefusedNotWrapped) {
  struct Row {
    const char* text;
    std::optional<std::uint16_t> port;
  };
  // "70000" taken modulo 65536 would be 4464. It must be refused instead, as must signs, letters
  // and the empty text.
  const Row rows[] = {{"8001", 8001}, {"1", 1},       {"65535", 65535}, {"0", std::nullopt},
                      {"65536", std::nullopt}, {"70000", std::nullopt}, {"", std::nullopt},
                      {"-1", std::nullopt},    {"80a", std::nullopt},   {"123456", std::nullopt}};
  for (const Row& row : rows) EXPECT_EQ(platform::parsePort(row.text), row.port) << row.text;
}

TEST(Sockets, ConnectsToALoopbackListenerAndSendsAfterThePeerHasGone) {
  int listener = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The zeroed port asks the system for a free one, which getsockname reads back.
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(listener, 1), 0);
  socklen_t length = sizeof address;
  getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);

  // getsockname gives the port in network order, and ntohs turns it into the number connectTcp
  // takes.
  int client = platform::connectTcp("127.0.0.1", ntohs(address.sin_port), 2s);
  ASSERT_GE(client, 0);
  int server = accept(listener, nullptr, nullptr);
  EXPECT_TRUE(platform::sendAll(client, "$47#"));
  char received[8] = {};
  EXPECT_EQ(recv(server, received, sizeof received, 0), 4);
  platform::shutdownAndClose(server);
  // Without MSG_NOSIGNAL the second send would end the process with SIGPIPE.
  std::this_thread::sleep_for(20ms);
  // The first send after the peer closed may still be taken by the kernel, so only the following
  // large send must fail.
  platform::sendAll(client, "x");
  EXPECT_FALSE(platform::sendAll(client, std::string(100000, 'x')));
  platform::shutdownAndClose(client);
  // shutdownAndClose sets the descriptor it closes to -1.
  EXPECT_EQ(client, -1);
  close(listener);
}

TEST(Sockets, ARefusedConnectionGivesNoSocketAndAReason) {
  std::string reason;
  EXPECT_EQ(platform::connectTcp("127.0.0.1", 1, 2s, &reason), -1);
  EXPECT_FALSE(reason.empty());
  EXPECT_EQ(platform::connectTcp(kRefusedHostName, 8001, 2s, &reason), -1);
}

TEST(Sockets, OnlySocketsWithSomethingToReadAreReadableAtOnce) {
  int quiet[2];
  int written[2];
  int ended[2];
  for (int* pair : {quiet, written, ended}) ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  ASSERT_EQ(write(written[1], "C|A1", 4), 4);
  platform::shutdownAndClose(ended[1]);
  const int sockets[] = {quiet[0], written[0], ended[0]};
  // A pair whose far end is closed counts as readable, since a read there ends at once. The
  // answers keep the order of the sockets given.
  EXPECT_EQ(platform::readableNow(sockets), (std::vector<bool>{false, true, true}));
  EXPECT_TRUE(platform::readableNow({}).empty());
  // ended[1] was already closed by shutdownAndClose.
  for (int socket : {quiet[0], quiet[1], written[0], written[1], ended[0]}) close(socket);
}

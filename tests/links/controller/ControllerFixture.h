#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "suite/links/controller/UtilsSocket.h"
#include "tests/fakes/ControllerDouble.h"
#include "tests/support/ClosedLoopbackPort.h"
#include "tests/support/TestFolders.h"

/// A controller double on loopback and a link to it in `controllerLink`. Replies are awaited
/// for 5 s unless a test shortens the wait; the maker's data host is a local UDP socket, and
/// the cloud API a loopback port that refuses connections unless a test starts a cloud double.
class ControllerTest : public testing::Test {
 protected:
  ControllerTest();
  ~ControllerTest() override;

  /// Starts (or restarts) the double playing the machine.
  fakes::ControllerDouble& startController(fakes::DoubleMachine machine = {});
  /// A new link to the double, stored in `controllerLink`; `connected` tells Connect's result.
  UtilsSocket& connectLink(std::optional<std::uint32_t> seed = std::nullopt, bool* connected = nullptr);
  void useReplyTimeout(std::chrono::milliseconds timeout);
  /// The next datagram that reached the data host; nothing within 2 s.
  std::optional<std::string> receiveDatagram();
  /// The frames the double received after the login (47, 57) and the clock (81).
  std::vector<std::string> framesAfterLogin() const;

  TestFolders folders;
  std::unique_ptr<fakes::ControllerDouble> controller;

 private:
  int dataHost_ = -1;
  ClosedLoopbackPort noCloud_;
};

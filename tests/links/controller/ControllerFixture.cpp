/*
 * Sets up and tears down the controller fixture, with a 5 s reply timeout, a UDP data host on a
 * free loopback port, and a cloud URL on a closed port. Every setting overridden in the
 * constructor is forgotten in the destructor, after the link and the double are dropped.
 */
#include "tests/links/controller/ControllerFixture.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>

#include "suite/links/settings/SettingsForTests.h"
#include "suite/links/settings/SettingsTable.h"

ControllerTest::ControllerTest() {
  useReplyTimeout(std::chrono::milliseconds(5000));
  dataHost_ = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system pick a free port, which getsockname then reads back into address.
  bind(dataHost_, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  getsockname(dataHost_, reinterpret_cast<sockaddr*>(&address), &length);
  overrideSetting(settings::dataHost, "127.0.0.1");
  overrideSetting(settings::dataPort, std::to_string(ntohs(address.sin_port)));
  overrideSetting(settings::cloudApiUrl, "https://127.0.0.1:" + std::to_string(noCloud_.port()));
}

ControllerTest::~ControllerTest() {
  // The link is dropped before the double it connects to.
  controllerLink.reset();
  controller.reset();
  close(dataHost_);
  forgetSetting(settings::controllerReplyTimeout);
  forgetSetting(settings::dataHost);
  forgetSetting(settings::dataPort);
  forgetSetting(settings::cloudApiUrl);
}

fakes::ControllerDouble& ControllerTest::startController(fakes::DoubleMachine machine) {
  // The old double is destroyed before the new one is made, so two doubles never run at once.
  controller.reset();
  controller = std::make_unique<fakes::ControllerDouble>(std::move(machine));
  return *controller;
}

UtilsSocket& ControllerTest::connectLink(std::optional<std::uint32_t> seed, bool* connected) {
  if (!controller) startController();
  controllerLink = std::make_unique<UtilsSocket>(
      ConnectionSettings{"127.0.0.1", controller->port(), seed.value_or(controller->machine().seed)});
  const bool result = controllerLink->Connect();
  // When connected is given, the caller judges the result. Otherwise a failed connect is a
  // nonfatal test failure carrying the link's message.
  if (connected) {
    *connected = result;
  } else {
    EXPECT_TRUE(result) << controllerLink->errorMessage();
  }
  return *controllerLink;
}

void ControllerTest::useReplyTimeout(std::chrono::milliseconds timeout) {
  overrideSetting(settings::controllerReplyTimeout, std::to_string(timeout.count()));
}

std::optional<std::string> ControllerTest::receiveDatagram() {
  pollfd waiting{dataHost_, POLLIN, 0};
  // This waits up to 2000 ms. A timeout or a poll error gives nullopt.
  if (poll(&waiting, 1, 2000) != 1) return std::nullopt;
  char buffer[512];
  // A datagram longer than 512 bytes is cut to fit the buffer.
  const ssize_t received = recv(dataHost_, buffer, sizeof buffer, 0);
  if (received < 0) return std::nullopt;
  return std::string(buffer, static_cast<std::size_t>(received));
}

std::vector<std::string> ControllerTest::framesAfterLogin() const {
  std::vector<std::string> frames = controller->frames();
  // Removes the first three frames, or all of them if fewer arrived.
  frames.erase(frames.begin(), frames.begin() + std::min<std::size_t>(3, frames.size()));
  return frames;
}

/*
 * Supplies the controller host, port and login seed from settings, each with a built-in fallback;
 * port and seed also fall back when the setting's text does not parse.
 */
#include "suite/links/ConnectionDefaults.h"

#include <charconv>

#include "platform/Sockets.h"
#include "suite/links/Settings.h"

namespace {

constexpr std::uint16_t kControllerPort = 8001;
constexpr std::uint32_t kSeed = 1234567;

}  // namespace

std::string defaultControllerHost() { return Setting("controller_host", "MORVANTILE"); }

std::uint16_t defaultControllerPort() {
  return platform::parsePort(Setting("controller_port", std::to_string(kControllerPort))).value_or(kControllerPort);
}

std::uint32_t defaultSeed() {
  const std::string text = Setting("controller_seed", std::to_string(kSeed));
  std::uint32_t seed = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seed);
  // The whole text must parse: "12x" stops early and a value above 32 bits is out of range, so
  // both give the built-in seed.
  return error == std::errc() && end == text.data() + text.size() && !text.empty() ? seed : kSeed;
}

#pragma once

#include <cstdint>
#include <string>

/// Where a controller link goes and the seed its login answers with.
struct ConnectionSettings {
  std::string host;
  std::uint16_t port = 0;
  std::uint32_t seed = 0;
};

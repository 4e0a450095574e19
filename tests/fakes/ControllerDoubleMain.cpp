// controller-double [--host 127.x.y.z] [--port N] [--seed N] [--scenario NAME] [--discovery-port N]
//                   [--kit-port N]
// Plays a machine's controller on a loopback address (127.0.0.1 by default) until SIGINT or
// SIGTERM. The first line of its output is "PORT n". With --discovery-port it also answers
// the machine finder's discovery datagram sent to 127.255.255.255 on that UDP port (0: a
// free one) and prints "DISCOVERY n" next. With --kit-port it also plays the add-on kit's
// configuration port on 127.0.0.1 (0: a free port) and prints "KIT n". Then one line
// "FRAME text" for every frame it receives. Without --seed it takes Orbanex's seed setting from the environment
// (ORBANEX_CONTROLLER_SEED), else Orbanex's built-in seed, so that Orbanex's defaults log in
// and no seed need stand on a command line.

#include <arpa/inet.h>
#include <pthread.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "tests/fakes/ControllerDouble.h"
#include "tests/fakes/DiscoveryResponder.h"
#include "tests/fakes/KitDouble.h"

namespace {

struct Options {
  std::string host = "127.0.0.1";
  unsigned long port = 0;
  std::optional<unsigned long> discoveryPort;
  std::optional<unsigned long> kitPort;
  std::optional<unsigned long> seed;
  std::string scenario = "default";
};

int usage() {
  std::fprintf(stderr,
               "usage: controller-double [--host 127.x.y.z] [--port N] [--seed N] [--scenario NAME] "
               "[--discovery-port N] [--kit-port N]\nscenarios:");
  for (const std::string& name : fakes::scenarioNames()) std::fprintf(stderr, " %s", name.c_str());
  std::fprintf(stderr, "\n");
  return 2;
}

bool readNumber(const char* text, unsigned long largest, unsigned long& value) {
  char* end = nullptr;
  errno = 0;
  value = std::strtoul(text, &end, 10);
  return errno == 0 && end != text && *end == '\0' && text[0] != '-' && value <= largest;
}

// Only loopback addresses: the double never plays a machine on a real network.
bool isLoopbackAddress(const std::string& text) {
  in_addr address{};
  return inet_pton(AF_INET, text.c_str(), &address) == 1 && (ntohl(address.s_addr) >> 24) == 127;
}

bool parseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; i += 2) {
    if (i + 1 >= argc) return false;
    const std::string name = argv[i];
    unsigned long number = 0;
    if (name == "--port" && readNumber(argv[i + 1], 65535, number)) {
      options.port = number;
    } else if (name == "--host" && isLoopbackAddress(argv[i + 1])) {
      options.host = argv[i + 1];
    } else if (name == "--discovery-port" && readNumber(argv[i + 1], 65535, number)) {
      options.discoveryPort = number;
    } else if (name == "--kit-port" && readNumber(argv[i + 1], 65535, number)) {
      options.kitPort = number;
    } else if (name == "--seed" && readNumber(argv[i + 1], 0xFFFFFFFFUL, number)) {
      options.seed = number;
    } else if (name == "--scenario") {
      options.scenario = argv[i + 1];
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!parseOptions(argc, argv, options)) return usage();
  std::optional<fakes::DoubleMachine> machine = fakes::scenarioMachine(options.scenario);
  if (!machine) return usage();
  unsigned long environmentSeed = 0;
  const char* seedSetting = std::getenv("ORBANEX_CONTROLLER_SEED");
  if (!options.seed && seedSetting && readNumber(seedSetting, 0xFFFFFFFFUL, environmentSeed)) {
    options.seed = environmentSeed;
  }
  if (options.seed) machine->seed = static_cast<std::uint32_t>(*options.seed);

  // Blocked before the double's threads start, so only sigwait below receives them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  fakes::ControllerDouble controller(*machine, static_cast<std::uint16_t>(options.port), options.host);
  if (controller.port() == 0) {
    std::fprintf(stderr, "controller-double: cannot listen on %s port %lu\n", options.host.c_str(), options.port);
    return 1;
  }
  std::optional<fakes::DiscoveryResponder> discovery;
  if (options.discoveryPort) {
    discovery.emplace(options.host, std::vector<std::string>{fakes::discoveryAnswer(*machine)},
                      static_cast<std::uint16_t>(*options.discoveryPort));
    if (discovery->port() == 0) {
      std::fprintf(stderr, "controller-double: cannot answer discovery on port %lu\n", *options.discoveryPort);
      return 1;
    }
  }
  std::optional<fakes::KitDouble> kit;
  if (options.kitPort) {
    kit.emplace(fakes::KitDouble::kDefaultConfig, static_cast<std::uint16_t>(*options.kitPort));
    if (kit->port() == 0) {
      std::fprintf(stderr, "controller-double: cannot play the kit on port %lu\n", *options.kitPort);
      return 1;
    }
  }
  controller.onFrame([](const std::string& frame) {
    std::printf("FRAME %s\n", frame.c_str());
    std::fflush(stdout);
  });
  std::printf("PORT %u\n", controller.port());
  if (discovery) std::printf("DISCOVERY %u\n", discovery->port());
  if (kit) std::printf("KIT %u\n", kit->port());
  std::fflush(stdout);

  int signal = 0;
  sigwait(&stopSignals, &signal);
  return 0;
}

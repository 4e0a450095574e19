// Stands in for the connector program as an executable of its own, for the tests that find a
// connector by its file: run from a copy named as the test wants, it appends its pid to
// "<name>.started" in its working folder and runs until it is ended; beside a file
// "<name>.stubborn" there it ignores SIGTERM.
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

int main(int, char** argv) {
  const std::string name = std::filesystem::path(argv[0]).filename().string();
  if (std::filesystem::exists(name + ".stubborn")) signal(SIGTERM, SIG_IGN);
  std::ofstream(name + ".started", std::ios::app) << getpid() << "\n";
  for (;;) pause();
}

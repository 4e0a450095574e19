// settings_files_bench [--runs N] [MB ...]
// Times, on files of the given sizes (default 1, 16 and 64 MB) in a fresh temporary folder:
// - a load of Tessivane.ini whose keys follow a section of that size (every key read, the
//   last key of the file among them), beside a plain read of the same file;
// - one language text lookup of a value of a quarter, half and whole of 2 MiB made of
//   "/CRLF/" marks and letters, beside a plain read of the language file.
// The two sides of a comparison run in this one process, each once untimed before the timed
// runs, so that both find the file cached and the heap grown (in a fresh process the plain
// read paid mostly for its page faults), their order alternating from run to run (3 runs
// unless told); each prints the median of its runs with their range, also per MB: a reading
// that takes time linear in the file's size keeps that figure about the same from size to size.

#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "bench/support/SideBySide.h"
#include "monitor/foundation/Configuracio.h"
#include "monitor/foundation/Program.h"
#include "monitor/foundation/Texts.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// One side's figure: the milliseconds of its step (with its result kept, so that nothing is
// optimised away).
SideFigures timed(const std::function<std::size_t()>& step) {
  const Clock::time_point start = Clock::now();
  const std::size_t kept = step();
  const double milliseconds = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  return {milliseconds, static_cast<double>(kept)};
}

void report(const char* what, double megabytes, const std::vector<SideFigures>& runs) {
  const Spread spread = spreadOf(figure(runs, 0));
  std::printf("%-44s %8.1f MB %10.1f ms [%8.1f-%8.1f] %8.2f ms/MB\n", what, megabytes, spread.median, spread.low,
              spread.high, spread.median / megabytes);
}

// Times both sides, warm in this process, alternating, and prints a line for each.
void compare(int runs, double megabytes, const char* what, const std::function<std::size_t()>& step,
             const std::function<std::size_t()>& plain) {
  const SideRuns figures = alternateWarm(runs, {[&] { return timed(step); }, [&] { return timed(plain); }});
  if (!complete(figures)) {
    std::printf("%-44s failed\n", what);
    return;
  }
  report(what, megabytes, figures[0]);
  report("plain read of the same file", megabytes, figures[1]);
}

std::size_t plainRead(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str().size();
}

// A settings file of about `bytes`: a section of filler keys, then every section the program
// reads, so that each lookup passes the filler.
void writeSettingsFile(const fs::path& file, std::size_t bytes) {
  std::ofstream out(file, std::ios::binary);
  out << "[FILTROS]\r\n";
  const std::string line = "clave_de_relleno_con_un_nombre_largo=" + std::string(60, 'x') + "\r\n";
  for (std::size_t written = 0; written < bytes; written += line.size()) out << line;
  out << "[MORVANTILE]\r\nIP=192.168.1.50\r\n[TESSIVANE]\r\nMODO=MANUAL\r\nREFRESCO=2\r\nCOLID2=1\r\n"
      << "[BARCODE]\r\nBCEAN=13\r\n[CONECTOR]\r\nZEVivePort=16501\r\n"
      << "[settings]\r\norder_server_max_connections=64\r\nmanuals_url=https://manuals.invalid/\r\n";
}

void writeLanguageFile(const fs::path& file, std::size_t valueBytes) {
  std::string value;
  while (value.size() < valueBytes) value += "ab/CRLF/";
  std::ofstream(file, std::ios::binary) << "[COMMON]\r\nlargo=" << value << "\r\n";
}

double megabytesOf(const fs::path& file) { return static_cast<double>(fs::file_size(file)) / (1024 * 1024); }

}  // namespace

int main(int argc, char** argv) {
  const auto [runs, sizes] = sizedRuns(argc, argv, {1, 16, 64});
  std::string pattern = (fs::temp_directory_path() / "settings-bench-XXXXXX").string();
  const fs::path folder = mkdtemp(pattern.data());
  setenv("TESSIVANE_HOME", (folder / "program").c_str(), 1);
  setenv("MORVANTILE_ROOT", (folder / "Morvantile").c_str(), 1);
  fs::create_directories(monitor::programFolder());
  std::printf("%d runs; each step and a plain read of the same file in this one process, both warmed by a run before\n",
              runs);

  const fs::path settingsFile = rutaConfiguracion();
  for (const double megabytes : sizes) {
    writeSettingsFile(settingsFile, static_cast<std::size_t>(megabytes * 1024 * 1024));
    compare(
        runs, megabytesOf(settingsFile), "settings load (LeerCfgIni)",
        [&] {
          Configuracio settings;
          settings.LeerCfgIni(settingsFile);
          return settings.qzIP.size();
        },
        [&] { return plainRead(settingsFile); });
  }

  const fs::path languageFile = monitor::programFolder() / ModIdi::kLanguageFile;
  for (const double megabytes : {0.5, 1.0, 2.0}) {
    writeLanguageFile(languageFile, static_cast<std::size_t>(megabytes * 1024 * 1024));
    compare(
        runs, megabytesOf(languageFile), "language lookup of one value (TextoComun)",
        [] { return ModIdi::TextoComun("largo", "").size(); }, [&] { return plainRead(languageFile); });
  }
  fs::remove_all(folder);
  return 0;
}

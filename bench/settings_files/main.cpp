// settings_files_bench [MB ...]
// Times, on files of the given sizes (default 1, 16 and 64 MB) in a fresh temporary folder:
// - a load of Tessivane.ini whose keys follow a section of that size (every key read, the
//   last key of the file among them), beside a plain read of the same file;
// - one language text lookup of a value of a quarter, half and whole of 2 MiB made of
//   "/CRLF/" marks and letters, beside a plain read of the language file.
// Each figure is also given per MB: a reading that takes time linear in the file's size keeps
// it about the same from size to size.

#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "monitor/foundation/Configuracio.h"
#include "monitor/foundation/Program.h"
#include "monitor/foundation/Texts.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsOf(const std::function<void()>& step) {
  const Clock::time_point start = Clock::now();
  step();
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void report(const char* what, double megabytes, double milliseconds) {
  std::printf("%-44s %8.1f MB %10.1f ms %10.2f ms/MB\n", what, megabytes, milliseconds, milliseconds / megabytes);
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

}  // namespace

int main(int argc, char** argv) {
  std::vector<double> sizes;
  for (int i = 1; i < argc; ++i) sizes.push_back(std::atof(argv[i]));
  if (sizes.empty()) sizes = {1, 16, 64};
  std::string pattern = (fs::temp_directory_path() / "settings-bench-XXXXXX").string();
  const fs::path folder = mkdtemp(pattern.data());
  setenv("TESSIVANE_HOME", (folder / "program").c_str(), 1);
  setenv("MORVANTILE_ROOT", (folder / "Morvantile").c_str(), 1);
  const fs::path settingsFile = rutaConfiguracion();
  std::size_t sink = 0;

  for (const double megabytes : sizes) {
    writeSettingsFile(settingsFile, static_cast<std::size_t>(megabytes * 1024 * 1024));
    const double size = static_cast<double>(fs::file_size(settingsFile)) / (1024 * 1024);
    report("settings load (LeerCfgIni)", size, millisecondsOf([&] {
             Configuracio settings;
             settings.LeerCfgIni(settingsFile);
             sink += settings.qzIP.size();
           }));
    report("plain read of the same file", size, millisecondsOf([&] { sink += plainRead(settingsFile); }));
  }

  const fs::path languageFile = monitor::programFolder() / ModIdi::kLanguageFile;
  for (const double megabytes : {0.5, 1.0, 2.0}) {
    writeLanguageFile(languageFile, static_cast<std::size_t>(megabytes * 1024 * 1024));
    const double size = static_cast<double>(fs::file_size(languageFile)) / (1024 * 1024);
    report("language lookup of one value (TextoComun)", size,
           millisecondsOf([&] { sink += ModIdi::TextoComun("largo", "").size(); }));
    report("plain read of the same file", size, millisecondsOf([&] { sink += plainRead(languageFile); }));
  }
  fs::remove_all(folder);
  return sink == 0 ? 1 : 0;
}

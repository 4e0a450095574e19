// Times the day-log split and the analysers over the traces it writes, on synthetic day logs
// of the sizes given in MB (default 1 16 64), beside a plain copy of the same bytes in the
// same run. Each step runs in a child process of its own, so its peak memory is its own.
//
// usage: devlogs_bench [MB ...]

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bench/devlogs/DayLogGenerator.h"
#include "suite/devlogs/DOLM.h"
#include "suite/devlogs/DayLog.h"
#include "suite/devlogs/NV11.h"
#include "suite/devlogs/SCR.h"
#include "suite/devlogs/SmartHopper.h"
#include "suite/devlogs/SmartPayout.h"
#include "suite/devlogs/Tavorino.h"
#include "suite/devlogs/UBA.h"
#include "suite/devlogs/WholeFile.h"
#include "suite/devlogs/ZLT.h"

namespace fs = std::filesystem;

namespace {

constexpr double kMegabyte = 1024.0 * 1024.0;

double secondsOf(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double peakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Reads the file whole and writes it out again: what the step costs at the least.
void copyFile(const fs::path& from, const fs::path& to) {
  std::string bytes;
  ReadWholeFile(from, bytes);
  std::FILE* out = std::fopen(to.c_str(), "wb");
  if (!out) return;
  std::fwrite(bytes.data(), 1, bytes.size(), out);
  std::fclose(out);
}

// Runs one step in a child process and prints its line: size, time and speed of the step,
// time and speed of a plain copy of its input, and the child's peak memory during the step.
void measure(const std::string& name, const fs::path& input, const std::function<void()>& step) {
  std::fflush(stdout);
  const pid_t child = fork();
  if (child == 0) {
    const double megabytes = static_cast<double>(fs::file_size(input)) / kMegabyte;
    const double stepSeconds = secondsOf(step);
    const double peak = peakMegabytes();
    const double copySeconds = secondsOf([&input] { copyFile(input, input.string() + ".copy"); });
    fs::remove(input.string() + ".copy");
    std::printf("  %-28s %8.2f %8.3f %9.1f %8.3f %9.1f %9.1f\n", name.c_str(), megabytes, stepSeconds,
                megabytes / stepSeconds, copySeconds, megabytes / copySeconds, peak);
    std::fflush(stdout);
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
}

template <class Analyser>
void analyse(const fs::path& trace) {
  Analyser analyser(trace.string());
  ReportLines lines;
  analyser.Report(lines);
}

void benchDayLog(double megabytes, const fs::path& folder) {
  const fs::path dayLog = folder / "LOG3.log";
  const fs::path logs = folder / "Logs";
  fs::create_directories(logs);
  {
    const std::string log = DayLogGenerator(20240603).generate(static_cast<std::size_t>(megabytes * kMegabyte));
    std::FILE* out = std::fopen(dayLog.c_str(), "wb");
    std::fwrite(log.data(), 1, log.size(), out);
    std::fclose(out);
  }
  std::printf("day log of %.0f MB\n  %-28s %8s %8s %9s %8s %9s %9s\n", megabytes, "step", "MB", "s", "MB/s", "copy s",
              "copy MB/s", "peak MB");
  // The split's files stay on disk for the analysers after its child has ended.
  measure("split (LoadDayLog)", dayLog, [&] { LoadDayLog(dayLog.string(), logs.string()); });
  measure("ZLT, binary ZLT03.log", logs / "ZLT03.log", [&] { analyse<ZLT>(logs / "ZLT03.log"); });
  measure("ZLT, text ZLT13.log", logs / "ZLT13.log", [&] { analyse<ZLT>(logs / "ZLT13.log"); });
  measure("Tavorino, binary Bulk13.log", logs / "Bulk13.log", [&] { analyse<Tavorino>(logs / "Bulk13.log"); });
  measure("Tavorino, text Bulk23.log", logs / "Bulk23.log", [&] { analyse<Tavorino>(logs / "Bulk23.log"); });
  measure("NV11, binary NF33.log", logs / "NF33.log", [&] { analyse<NV11>(logs / "NF33.log"); });
  measure("NV11, text NF43.log", logs / "NF43.log", [&] { analyse<NV11>(logs / "NF43.log"); });
  measure("SmartHopper, binary Hopper03", logs / "Hopper03.log", [&] { analyse<SmartHopper>(logs / "Hopper03.log"); });
  measure("SmartHopper, text Hopper13", logs / "Hopper13.log", [&] { analyse<SmartHopper>(logs / "Hopper13.log"); });
  measure("SmartPayout, binary Payout03", logs / "Payout03.log", [&] { analyse<SmartPayout>(logs / "Payout03.log"); });
  measure("SmartPayout, text Payout13", logs / "Payout13.log", [&] { analyse<SmartPayout>(logs / "Payout13.log"); });
  measure("SCR, binary SCR23.log", logs / "SCR23.log", [&] { analyse<SCR>(logs / "SCR23.log"); });
  measure("SCR, text SCR33.log", logs / "SCR33.log", [&] { analyse<SCR>(logs / "SCR33.log"); });
  measure("UBA, binary UBA13.log", logs / "UBA13.log", [&] { analyse<UBA>(logs / "UBA13.log"); });
  measure("UBA, text UBA03.log", logs / "UBA03.log", [&] { analyse<UBA>(logs / "UBA03.log"); });
  measure("DOLM, dolm3.log", logs / "dolm3.log", [&] { analyse<DOLM>(logs / "dolm3.log"); });
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<double> sizes;
  for (int i = 1; i < argc; ++i) sizes.push_back(std::atof(argv[i]));
  if (sizes.empty()) sizes = {1, 16, 64};
  std::string pattern = (fs::temp_directory_path() / "devlogs-bench-XXXXXX").string();
  const fs::path folder = mkdtemp(pattern.data());
  for (const double megabytes : sizes) {
    benchDayLog(megabytes, folder / std::to_string(static_cast<int>(megabytes * 1000)));
  }
  fs::remove_all(folder);
  return 0;
}

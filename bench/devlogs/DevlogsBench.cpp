// Times the day-log split and the analysers over the traces it writes, on synthetic day logs
// of the sizes given in MB (default 1 16 64), each step beside a plain copy of the same bytes
// (its input read whole, written in one piece). Step and copy run in this one process, each
// once untimed before the timed runs, so that both find the input cached and the heap grown: in
// a fresh process the copy, the cheaper side, paid mostly for its page faults. Their order
// alternates from run to run (3 runs unless --runs says otherwise); each figure is the median of
// the runs, with their range, and each step's peak memory is the process's while it ran.
//
// usage: devlogs_bench [--runs N] [MB ...]

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bench/devlogs/DayLogGenerator.h"
#include "bench/support/SideBySide.h"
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

// The figures of one side: wall seconds, CPU seconds, peak memory in MB.
enum Figure : std::size_t { kSeconds, kCpuSeconds, kPeak };

SideFigures timedSide(const std::function<void()>& work) {
  resetPeakMemory();
  const double cpuBefore = threadCpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  work();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return {seconds, threadCpuSeconds() - cpuBefore, peakMegabytes()};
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

void printHeading() {
  std::printf("  %-28s %7s %21s %7s %6s %7s %21s %7s %6s %18s %8s %7s\n", "step", "MB", "s [range]", "MB/s", "cpu s",
              "cpuMB/s", "copy s [range]", "MB/s", "cpu s", "step/copy [range]", "cpu s/s", "peak MB");
}

// Times the step and the copy of its input, and prints their line: wall and CPU time of each
// side, and the ratios of the step's to the copy's.
void measure(const std::string& name, const fs::path& input, const std::function<void()>& step, int runs) {
  const double megabytes = static_cast<double>(fs::file_size(input)) / kMegabyte;
  const fs::path copy = input.string() + ".copy";
  const SideRuns figures = alternateWarm(runs, {[&] { return timedSide(step); },
                                             [&] {
                                               const SideFigures copied = timedSide([&] { copyFile(input, copy); });
                                               fs::remove(copy);
                                               return copied;
                                             }});
  if (!complete(figures)) {
    std::printf("  %-28s failed\n", name.c_str());
    return;
  }
  const std::vector<SideFigures>& stepRuns = figures[0];
  const std::vector<SideFigures>& copyRuns = figures[1];
  const Spread stepSeconds = spreadOf(figure(stepRuns, kSeconds));
  const double stepCpu = spreadOf(figure(stepRuns, kCpuSeconds)).median;
  const Spread copySeconds = spreadOf(figure(copyRuns, kSeconds));
  const Spread ratio = spreadOf(ratios(stepRuns, copyRuns, kSeconds));
  std::printf("  %-28s %7.2f %7.3f [%5.3f-%5.3f] %7.1f %6.3f %7.1f %7.3f [%5.3f-%5.3f] %7.1f %6.3f %6.2f [%4.2f-%4.2f] %8.2f "
              "%7.1f\n",
              name.c_str(), megabytes, stepSeconds.median, stepSeconds.low, stepSeconds.high,
              megabytes / stepSeconds.median, stepCpu, megabytes / stepCpu, copySeconds.median, copySeconds.low,
              copySeconds.high, megabytes / copySeconds.median, spreadOf(figure(copyRuns, kCpuSeconds)).median,
              ratio.median, ratio.low, ratio.high, spreadOf(ratios(stepRuns, copyRuns, kCpuSeconds)).median,
              spreadOf(figure(stepRuns, kPeak)).high);
  std::fflush(stdout);
}

template <class Analyser>
void analyse(const fs::path& trace) {
  Analyser analyser(trace.string());
  ReportLines lines;
  analyser.Report(lines);
}

void benchDayLog(double megabytes, const fs::path& folder, int runs) {
  const fs::path dayLog = folder / "LOG3.log";
  const fs::path logs = folder / "Logs";
  fs::create_directories(logs);
  {
    const std::string log = DayLogGenerator(20240603).generate(static_cast<std::size_t>(megabytes * kMegabyte));
    std::FILE* out = std::fopen(dayLog.c_str(), "wb");
    std::fwrite(log.data(), 1, log.size(), out);
    std::fclose(out);
  }
  std::printf("day log of %g MB, %d runs; each step and a copy of its input (the same bytes) in this one process, "
              "both warmed by a run before\n",
              megabytes, runs);
  printHeading();
  // The split's files stay on disk for the analysers.
  measure("split (LoadDayLog)", dayLog, [&] { LoadDayLog(dayLog.string(), logs.string()); }, runs);
  struct Analysis {
    const char* name;
    const char* trace;
    void (*analyse)(const fs::path&);
  };
  const Analysis analyses[] = {
      {"ZLT, binary ZLT03.log", "ZLT03.log", analyse<ZLT>},
      {"ZLT, text ZLT13.log", "ZLT13.log", analyse<ZLT>},
      {"Tavorino, binary Bulk13.log", "Bulk13.log", analyse<Tavorino>},
      {"Tavorino, text Bulk23.log", "Bulk23.log", analyse<Tavorino>},
      {"NV11, binary NF33.log", "NF33.log", analyse<NV11>},
      {"NV11, text NF43.log", "NF43.log", analyse<NV11>},
      {"SmartHopper, binary Hopper03", "Hopper03.log", analyse<SmartHopper>},
      {"SmartHopper, text Hopper13", "Hopper13.log", analyse<SmartHopper>},
      {"SmartPayout, binary Payout03", "Payout03.log", analyse<SmartPayout>},
      {"SmartPayout, text Payout13", "Payout13.log", analyse<SmartPayout>},
      {"SCR, binary SCR23.log", "SCR23.log", analyse<SCR>},
      {"SCR, text SCR33.log", "SCR33.log", analyse<SCR>},
      {"UBA, binary UBA13.log", "UBA13.log", analyse<UBA>},
      {"UBA, text UBA03.log", "UBA03.log", analyse<UBA>},
      {"DOLM, dolm3.log", "dolm3.log", analyse<DOLM>},
  };
  for (const Analysis& analysis : analyses) {
    const fs::path trace = logs / analysis.trace;
    measure(analysis.name, trace, [&] { analysis.analyse(trace); }, runs);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const auto [runs, sizes] = sizedRuns(argc, argv, {1, 16, 64});
  std::string pattern = (fs::temp_directory_path() / "devlogs-bench-XXXXXX").string();
  const fs::path folder = mkdtemp(pattern.data());
  for (const double megabytes : sizes) {
    benchDayLog(megabytes, folder / std::to_string(static_cast<int>(megabytes * 1000)), runs);
  }
  fs::remove_all(folder);
  return 0;
}

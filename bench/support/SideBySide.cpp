/*
 * Times the sides of a benchmark comparison and reduces what they measured. inFreshProcess forks a
 * child that runs one side and sends its figures back through a pipe as raw doubles.
 * alternateRunning calls every side once per round and reverses the order on odd rounds; alternate
 * runs each call through that fork, while alternateWarm calls each side once untimed and then
 * calls them in place. The resulting `[side][run]` figures are checked with complete and reduced
 * to medians, ranges or per-run ratios. The other helpers read the calling thread's CPU time,
 * reset and read the peak resident memory from /proc, and parse a benchmark's command line and
 * comma lists.
 */
#include "bench/support/SideBySide.h"

#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

SideFigures inFreshProcess(const std::function<SideFigures()>& side) {
  int channel[2];
  // A pipe that cannot be made gives empty figures, which complete then counts as a failed run.
  if (pipe(channel) != 0) return {};
  // Stdio buffers are flushed before forking so that text still buffered in the parent is not
  // written out a second time by the child.
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) {
    close(channel[0]);
    close(channel[1]);
    return {};
  }
  if (child == 0) {
    close(channel[0]);
    const SideFigures figures = side();
    // The byte count is signed so that it can be compared with write's result, which is -1 on
    // failure.
    const auto bytes = static_cast<ssize_t>(figures.size() * sizeof(double));
    const bool sent = write(channel[1], figures.data(), static_cast<std::size_t>(bytes)) == bytes;
    std::fflush(nullptr);
    // _exit skips the atexit handlers and static destructors copied from the parent. The exit
    // status tells the parent whether every byte went out.
    _exit(sent ? 0 : 1);
  }
  // With its own write end closed, the parent's read sees end of file once the child has exited.
  // While any write end stays open, the loop below would block.
  close(channel[1]);
  SideFigures figures;
  double value = 0;
  while (read(channel[0], &value, sizeof value) == static_cast<ssize_t>(sizeof value)) figures.push_back(value);
  close(channel[0]);
  int status = 0;
  // The pipe is drained before waiting, so a child that writes more than the pipe holds is not
  // left blocked while the parent waits for it.
  waitpid(child, &status, 0);
  // Figures from a child that failed or was killed by a signal are dropped, and the result is
  // empty.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? figures : SideFigures{};
}

namespace {

using Side = std::function<SideFigures()>;

SideRuns alternateRunning(int runs, const std::vector<Side>& sides, const std::function<SideFigures(const Side&)>& run) {
  SideRuns figures(sides.size());
  for (int round = 0; round < runs; ++round) {
    for (std::size_t turn = 0; turn < sides.size(); ++turn) {
      // With three sides, round 0 runs sides 0, 1, 2 and round 1 runs 2, 1, 0. Results are stored
      // under each side's own index, whatever its turn.
      const std::size_t side = round % 2 == 0 ? turn : sides.size() - 1 - turn;
      figures[side].push_back(run(sides[side]));
    }
  }
  return figures;
}

}  // namespace

SideRuns alternate(int runs, const std::vector<Side>& sides) { return alternateRunning(runs, sides, inFreshProcess); }

SideRuns alternateWarm(int runs, const std::vector<Side>& sides) {
  // The result of this warm-up call is discarded.
  for (const Side& side : sides) side();
  return alternateRunning(runs, sides, [](const Side& side) { return side(); });
}

bool complete(const SideRuns& runs) {
  for (const std::vector<SideFigures>& side : runs) {
    if (std::any_of(side.begin(), side.end(), [](const SideFigures& figures) { return figures.empty(); })) return false;
  }
  return true;
}

Spread spreadOf(std::vector<double> values) {
  if (values.empty()) return {};
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  // For the values {3, 1, 2, 5}, sorting gives {1, 2, 3, 5} and middle is 2, so the median is (2 +
  // 3) / 2 = 2.5. Low is 1 and high is 5.
  const double median = values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
  return {median, values.front(), values.back()};
}

std::vector<double> figure(const std::vector<SideFigures>& runs, std::size_t index) {
  std::vector<double> values;
  for (const SideFigures& run : runs) {
    // Runs too short to hold figure `index` are skipped, so fewer values than runs may come back.
    if (index < run.size()) values.push_back(run[index]);
  }
  return values;
}

std::vector<double> ratios(const std::vector<SideFigures>& side, const std::vector<SideFigures>& other,
                           std::size_t index) {
  std::vector<double> values;
  for (std::size_t run = 0; run < side.size() && run < other.size(); ++run) {
    // Pairs are taken up to the shorter side's run count. A run missing the figure, or with a zero
    // divisor, is skipped.
    if (index < side[run].size() && index < other[run].size() && other[run][index] != 0) {
      values.push_back(side[run][index] / other[run][index]);
    }
  }
  return values;
}

double threadCpuSeconds() {
  timespec used{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &used);
  return static_cast<double>(used.tv_sec) + static_cast<double>(used.tv_nsec) / 1e9;
}

// Linux keeps the peak as VmHWM, and starts it again when told so through clear_refs.
void resetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }

double peakMegabytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    // "VmHWM:" is 6 characters. atof skips the spaces and stops at " kB", so "VmHWM:   20480 kB"
    // gives 20480 / 1024 = 20 MB.
    if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
  }
  // Gives 0 when the status file cannot be read or has no VmHWM line.
  return 0;
}

std::vector<int> numberList(const std::string& list) {
  std::vector<int> numbers;
  std::istringstream items(list);
  // Each comma-separated piece goes through atoi, so a piece that is not a number gives 0. An
  // empty list gives no numbers.
  for (std::string item; std::getline(items, item, ',');) numbers.push_back(std::atoi(item.c_str()));
  return numbers;
}

SizedRuns sizedRuns(int argc, char** argv, std::vector<double> megabytes) {
  SizedRuns given;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
      // The run count is at least 1, so "--runs 0" or a count that is not a number runs once.
      given.runs = std::max(1, std::atoi(argv[++i]));
    } else {
      given.megabytes.push_back(std::atof(argv[i]));
    }
  }
  // The default sizes are used only when no size argument was given.
  if (given.megabytes.empty()) given.megabytes = std::move(megabytes);
  return given;
}

// The analysers' reports and the split's files of a set of day logs and traces, compared with
// the ones kept in tests/devlogs/reports/: what the analysers say of a trace must not change
// when only their reading does. The inputs: the controller double's day logs, generated day
// logs (one of them damaged), and the fuzz targets' seed traces.
//
// MORVANTILE_WRITE_REPORTS=1 writes the kept reports anew instead of comparing with them,
// for a change that means to alter a report.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/devlogs/DayLogGenerator.h"
#include "suite/devlogs/AnalyserKind.h"
#include "suite/devlogs/Crc32.h"
#include "suite/devlogs/DayLog.h"
#include "suite/devlogs/ReportSink.h"
#include "suite/devlogs/TraceKeywords.h"
#include "tests/fakes/ControllerDouble.h"
#include "tests/support/TestFolders.h"

namespace fs = std::filesystem;

namespace {

const fs::path kKeptReports = fs::path(MORVANTILE_SOURCE_DIR) / "tests" / "devlogs" / "reports";

bool writingReports() {
  const char* write = std::getenv("MORVANTILE_WRITE_REPORTS");
  return write && std::string(write) == "1";
}

std::string reportOf(AnalyserKind kind, const fs::path& trace) {
  ReportLines lines;
  MakeAnalyser(kind, trace.string(), nullptr)->Report(lines);
  std::string text;
  for (const std::string& line : lines.lines) text += line + "\n";
  return text;
}

std::string fileLine(const fs::path& file) {
  const std::string bytes = readFile(file);
  const std::uint32_t crc =
      Crc32Update(0, {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
  char line[64];
  std::snprintf(line, sizeof line, " %zu bytes, CRC %08X\n", bytes.size(), crc);
  return line;
}

// A bit of every 509th byte turned over: resynchronising records, garbage, cut lines.
std::string damaged(std::string bytes) {
  for (std::size_t at = 300; at < bytes.size(); at += 509) bytes[at] = static_cast<char>(bytes[at] ^ 0x10);
  return bytes;
}

class ReportRegressionTest : public testing::Test {
 protected:
  void SetUp() override { previous_ = fs::current_path(); }
  void TearDown() override { fs::current_path(previous_); }

  // Each device file the day log splits into, with its size and checksum, and the report of
  // the analyser its name calls for.
  std::string splitAndAnalyse(const std::string& name, const std::string& dayLog) {
    const fs::path logs = folders.root() / name;
    writeFile(logs / "LOG3.LOG", dayLog);
    const DayLogSplit split = LoadDayLog((logs / "LOG3.LOG").string(), logs.string());
    fs::current_path(previous_);
    std::string text = "split error: " + split.error + "\n";
    for (const std::string& file : split.files) {
      text += "== " + file + fileLine(logs / file);
      if (const auto keyword = KeywordOfTrace(file)) text += reportOf(keyword->analyser, logs / file);
    }
    return text;
  }

  void expectKeptReport(const std::string& name, const std::string& text) {
    const fs::path kept = kKeptReports / (name + ".txt");
    if (writingReports()) {
      writeFile(kept, text);
      return;
    }
    EXPECT_EQ(text, readFile(kept)) << kept;
  }

  TestFolders folders;

 private:
  fs::path previous_;
};

}  // namespace

TEST_F(ReportRegressionTest, TheDoublesDayLogsSplitAndReportAsKept) {
  for (const auto& [name, bytes] : fakes::recordDayLogs()) {
    const std::string base = "double-" + fs::path(name).stem().string();
    expectKeptReport(base, splitAndAnalyse(base, bytes));
  }
}

// Sizes that put record boundaries, and the device files' own, across the readers' chunks.
TEST_F(ReportRegressionTest, GeneratedDayLogsSplitAndReportAsKept) {
  struct Row {
    const char* name;
    unsigned seed;
    std::size_t size;
    bool damage;
  };
  const Row rows[] = {
      {"generated-small", 11, 300 * 1024, false},
      {"generated-large", 12, 2600 * 1024, false},
      {"generated-damaged", 13, 900 * 1024, true},
  };
  for (const Row& row : rows) {
    const std::string dayLog = DayLogGenerator(row.seed).generate(row.size);
    expectKeptReport(row.name, splitAndAnalyse(row.name, row.damage ? damaged(dayLog) : dayLog));
  }
}

TEST_F(ReportRegressionTest, TheFuzzSeedsReportAsKept) {
  const fs::path seeds = folders.root() / "seeds";
  int status = 0;
  runCommand(std::string(MORVANTILE_PYTHON) + " " + MORVANTILE_SOURCE_DIR + "/tests/devlogs/fuzz/seeds.py " +
                 seeds.string(),
             &status);
  ASSERT_EQ(status, 0);
  struct Target {
    const char* folder;
    AnalyserKind analyser;
  };
  const Target targets[] = {
      {"ZLT", AnalyserKind::ZLT},         {"Tavorino", AnalyserKind::Tavorino},
      {"NV11", AnalyserKind::NV11},       {"SmartHopper", AnalyserKind::SmartHopper},
      {"SmartPayout", AnalyserKind::SmartPayout}, {"SCR", AnalyserKind::SCR},
      {"UBA", AnalyserKind::UBA},         {"DOLM", AnalyserKind::DOLM},
  };
  for (const Target& target : targets) {
    std::vector<fs::path> traces;
    for (const auto& entry : fs::directory_iterator(seeds / target.folder)) traces.push_back(entry.path());
    std::sort(traces.begin(), traces.end());
    ASSERT_FALSE(traces.empty()) << target.folder;
    std::string text;
    for (const fs::path& trace : traces) {
      text += "== " + trace.filename().string() + "\n" + reportOf(target.analyser, trace);
    }
    expectKeptReport(std::string("seeds-") + target.folder, text);
  }
  for (const auto& entry : fs::directory_iterator(seeds / "DayLog")) {
    const std::string name = "seeds-DayLog-" + entry.path().stem().string();
    expectKeptReport(name, splitAndAnalyse(name, readFile(entry.path())));
  }
}

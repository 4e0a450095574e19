#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "suite/devlogs/AnalysisNotifier.h"
#include "suite/devlogs/ReportSink.h"
#include "tests/devlogs/TraceFixtures.h"
#include "tests/support/TestFolders.h"

/// A fixture that writes a trace into a fresh folder, analyses it with `Analyser` and returns
/// the report's lines.
template <class Analyser>
class AnalyserTest : public testing::Test {
 protected:
  /// `traceName`: the file name a trace gets unless a test names another.
  explicit AnalyserTest(std::string traceName) : traceName_(std::move(traceName)) {}

  std::vector<std::string> reportOf(const std::string& bytes, const std::string& name = {}) {
    const auto file = folders.root() / (name.empty() ? traceName_ : name);
    writeFile(file, bytes);
    Analyser analyser(file.string(), notifier);
    ReportLines lines;
    analyser.Report(lines);
    return lines.lines;
  }

  /// Checks that the trace's binary form, its text form and its text form with CR LF line
  /// ends each give the expected report, line by line.
  void expectReportInEveryForm(const PairTrace& trace, const std::vector<std::string>& expected) {
    EXPECT_THAT(reportOf(trace.binary()), testing::ElementsAreArray(expected)) << "binary";
    EXPECT_THAT(reportOf(trace.text()), testing::ElementsAreArray(expected)) << "text";
    EXPECT_THAT(reportOf(trace.text("\r\n")), testing::ElementsAreArray(expected)) << "text, CR LF lines";
  }

  TestFolders folders;
  AnalysisNotifier* notifier = nullptr;  // handed to every analyser the test makes

 private:
  std::string traceName_;
};

#pragma once

#include <cstddef>
#include <string>
#include <vector>

/// Where an analyser's report lines go as it writes them: the analysis screens' list box,
/// or a list of lines. Lines are Windows-1252 bytes.
class ReportSink {
 public:
  virtual ~ReportSink() = default;
  /// Removes every line shown so far.
  virtual void Clear() = 0;
  /// Appends a line after the last one.
  virtual void AddLine(const std::string& line) = 0;
  /// How many lines are shown.
  virtual std::size_t LineCount() const = 0;
};

/// A report kept as a list of lines.
class ReportLines : public ReportSink {
 public:
  void Clear() override { lines.clear(); }
  void AddLine(const std::string& line) override { lines.push_back(line); }
  std::size_t LineCount() const override { return lines.size(); }

  std::vector<std::string> lines;
};

#pragma once

#include "suite/devlogs/ReportSink.h"

class wxListBox;

/// The report list of the analysis screens as an analyser's output: each line, Windows-1252
/// as the analysers write it, is shown converted.
class ListBoxReport : public ReportSink {
 public:
  explicit ListBoxReport(wxListBox& list) : list_(list) {}

  void Clear() override;
  void AddLine(const std::string& line) override;
  std::size_t LineCount() const override;

 private:
  wxListBox& list_;
};

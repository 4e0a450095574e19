#pragma once

#include <string>
#include <vector>

#include "suite/devlogs/AnalysisNotifier.h"

/// Keeps every notice an analyser shows, as UTF-8 texts, instead of showing it.
class RecordingNotifier : public AnalysisNotifier {
 public:
  struct Notice {
    std::string title;
    std::string text;
    bool operator==(const Notice&) const = default;
  };

  void ShowNotice(const wxString& title, const wxString& text) override {
    notices.push_back({title.utf8_string(), text.utf8_string()});
  }

  std::vector<Notice> notices;
};

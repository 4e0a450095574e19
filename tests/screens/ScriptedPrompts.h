#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "suite/shell/Prompts.h"

/// Prompts answered from a script, for sequences run without a window: every message and
/// question is recorded; a serial question takes the next scripted entry (nothing: cancelled)
/// and fails the test when none is left.
class ScriptedPrompts : public Prompts {
 public:
  struct Message {
    std::string title;
    std::string text;
    std::string button;
  };

  explicit ScriptedPrompts(std::vector<std::optional<std::string>> serialEntries = {})
      : serialEntries(serialEntries.begin(), serialEntries.end()) {}
  ~ScriptedPrompts() override { EXPECT_TRUE(serialEntries.empty()) << "serial entries left unused"; }

  void Tell(const wxString& title, const wxString& text, const wxString& button) override {
    told.push_back({utf8(title), utf8(text), utf8(button)});
  }
  std::optional<wxString> AskSerial(const wxString& title, const wxString&) override {
    serialQuestions.push_back(utf8(title));
    if (serialEntries.empty()) {
      ADD_FAILURE() << "an unexpected serial question";
      return std::nullopt;
    }
    std::optional<std::string> entry = serialEntries.front();
    serialEntries.pop_front();
    if (!entry) return std::nullopt;
    return wxString::FromUTF8(*entry);
  }
  void ShowScreen(ScreenId target, ScreenId from) override { screens.push_back({target, from}); }

  std::vector<Message> told;
  std::vector<std::string> serialQuestions;
  struct Shown {
    ScreenId target;
    ScreenId from;
  };
  std::vector<Shown> screens;

 private:
  static std::string utf8(const wxString& text) { return std::string(text.utf8_str()); }
  std::deque<std::optional<std::string>> serialEntries;
};

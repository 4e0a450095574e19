#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "monitor/foundation/MessagePrompt.h"

/// Tessivane's message box for tests: installed while it lives, it answers each message from
/// its script, in order, and fails the test on a message it was not told to expect, or when
/// an expected one never came.
class ScriptedMessagePrompt : public MessagePrompt {
 public:
  struct Message {
    std::string title;
    std::string text;
    int style = 0;
  };

  ScriptedMessagePrompt();
  ~ScriptedMessagePrompt() override;
  ScriptedMessagePrompt(const ScriptedMessagePrompt&) = delete;
  ScriptedMessagePrompt& operator=(const ScriptedMessagePrompt&) = delete;

  /// The next message must have this title and a text that holds `textPart`; it is answered
  /// with `answer`.
  void expect(std::string title, std::string textPart, int answer = 1);

  /// The same, answered as Return answers the box shown: by the button its style makes the
  /// default.
  void expectReturn(std::string title, std::string textPart) { expect(std::move(title), std::move(textPart), kReturn); }

  /// Answers a message it was not told to expect with `answer` instead of failing the test:
  /// for tests whose runs show messages they do not check.
  void answerOthersWith(int answer) { othersAnswer_ = answer; }

  /// Every message shown so far.
  const std::vector<Message>& shown() const { return shown_; }

  int ask(const std::string& title, const std::string& text, int style) override;

 private:
  static constexpr int kReturn = -1;  // an answer given by the Return key

  struct Expected {
    std::string title;
    std::string textPart;
    int answer;
  };
  std::deque<Expected> script_;
  std::vector<Message> shown_;
  std::optional<int> othersAnswer_;
  MessagePrompt* previous_;
};

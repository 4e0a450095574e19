/*
 * Installs itself as the message prompt while it lives and answers each message from a FIFO of
 * expectations, recording every message it is shown. Once the script is empty, the answer set by
 * answerOthersWith is used if there is one; otherwise the message fails the test. Expectations
 * left at destruction each add a failure. An answer scripted as Return is turned into the value of
 * the style's default button.
 */
#include "tests/fakes/ScriptedMessagePrompt.h"

#include <gtest/gtest.h>

#include "monitor/foundation/InstalledService.h"
#include "monitor/foundation/MessageStyles.h"

ScriptedMessagePrompt::ScriptedMessagePrompt() : previous_(installService<MessagePrompt>(this)) {}

ScriptedMessagePrompt::~ScriptedMessagePrompt() {
  installService<MessagePrompt>(previous_);
  for (const Expected& expected : script_) {
    ADD_FAILURE() << "expected message never shown: \"" << expected.title << "\" / \"" << expected.textPart << "\"";
  }
}

void ScriptedMessagePrompt::expect(std::string title, std::string textPart, int answer) {
  script_.push_back({std::move(title), std::move(textPart), answer});
}

int ScriptedMessagePrompt::ask(const std::string& title, const std::string& text, int style) {
  shown_.push_back({title, text, style});
  // Scripted messages are always matched first; the fallback answer applies only after the script
  // is used up.
  if (script_.empty() && othersAnswer_) return *othersAnswer_;
  if (script_.empty()) {
    ADD_FAILURE() << "unexpected message: \"" << title << "\" / \"" << text << "\" (style " << style << ")";
    // A failed, unexpected message still gets an answer so the code under test can go on.
    return 2;
  }
  const Expected expected = script_.front();
  script_.pop_front();
  // The expectation is consumed even when it does not match, so later expectations keep their
  // order. The title must match exactly, while the text only has to contain textPart.
  EXPECT_EQ(title, expected.title) << "message \"" << text << "\"";
  EXPECT_NE(text.find(expected.textPart), std::string::npos)
      << "message \"" << text << "\" lacks \"" << expected.textPart << "\"";
  if (expected.answer != kReturn) return expected.answer;
  const monitor::MessageButtons buttons = monitor::buttonsForStyle(style);
  // Return picks the button that the Enter key selects for this style: index 0 gives the style's
  // first value, and any other index gives the second.
  return monitor::buttonForKey(monitor::MessageKey::Enter, style) == 0 ? buttons.firstValue : buttons.secondValue;
}

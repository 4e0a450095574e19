#pragma once

#include <memory>
#include <string>

/// The program's modal message box, as modQZ::Mensaje reaches it (installed with
/// installService<MessagePrompt>). The dialogs' library installs the real box; tests install a
/// scripted one.
class MessagePrompt {
 public:
  virtual ~MessagePrompt() = default;
  /// Shows the title and the text with the buttons of the style (0 one button, 1 OK and
  /// Cancel, 3 and 4 Yes and No, 5 Retry and Cancel) and returns the pressed button's value:
  /// 1 OK, 2 Cancel (also the box's close button), 4 Retry, 6 Yes, 7 No.
  virtual int ask(const std::string& title, const std::string& text, int style) = 0;
  /// While the returned object lives, a message of one button is kept, answered at once as
  /// its close button would (2), and shown once no such object is left; a question is still
  /// asked at once. Nothing by default: every message shows when it is raised.
  virtual std::shared_ptr<void> keepMessages() { return nullptr; }
};

/// Added to a style of two buttons, makes the second one (No, Cancel) the one Enter presses:
/// for a question whose yes must be given on purpose, never by a key pressed in a hurry.
inline constexpr int kSecondButtonDefault = 256;

/// The box's caption: "Monitor", then " - " and the title when there is one.
std::string messageCaption(const std::string& title);

namespace modQZ {

/// Shows a message and waits for its answer. Without a box installed the message goes to
/// standard error and the answer is that of the close button, 2.
int Mensaje(const std::string& title, const std::string& text, int style);

/// Keeps the messages of one button raised while the result lives (the installed box's
/// keepMessages): taken from a machine call to its booking, so that no box a person has not
/// read yet keeps the money the call moved from being booked, nor the queue from going on.
std::shared_ptr<void> MensajesTrasRegistro();

}  // namespace modQZ

#pragma once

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
};

/// The box's caption: "Monitor", then " - " and the title when there is one.
std::string messageCaption(const std::string& title);

namespace modQZ {

/// Shows a message and waits for its answer. Without a box installed the message goes to
/// standard error and the answer is that of the close button, 2.
int Mensaje(const std::string& title, const std::string& text, int style);

}  // namespace modQZ

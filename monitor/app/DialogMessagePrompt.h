#pragma once

#include "monitor/foundation/MessagePrompt.h"

/// The program's message box until its own dialog exists: the toolkit's standard message
/// dialog, with the buttons and answers of the style table.
class DialogMessagePrompt : public MessagePrompt {
 public:
  int ask(const std::string& title, const std::string& text, int style) override;
};

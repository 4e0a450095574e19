/*
 * Routes messages to the installed MessagePrompt. When none is installed, a message goes to
 * standard error and is answered as the close button would answer it.
 */
#include "monitor/foundation/MessagePrompt.h"

#include <cstdio>

#include "monitor/foundation/InstalledService.h"

std::string messageCaption(const std::string& title) {
  return title.empty() ? std::string("Monitor") : "Monitor - " + title;
}

namespace modQZ {

int Mensaje(const std::string& title, const std::string& text, int style) {
  if (MessagePrompt* prompt = installedService<MessagePrompt>()) return prompt->ask(title, text, style);
  std::fprintf(stderr, "%s: %s\n", messageCaption(title).c_str(), text.c_str());
  return 2;
}

// With no box installed the result is null, so nothing is kept and Mensaje prints each message as
// it is raised.
std::shared_ptr<void> MensajesTrasRegistro() {
  MessagePrompt* prompt = installedService<MessagePrompt>();
  return prompt ? prompt->keepMessages() : nullptr;
}

}  // namespace modQZ

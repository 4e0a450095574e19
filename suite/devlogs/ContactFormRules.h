#pragma once

#include <optional>
#include <string_view>

#include <wx/string.h>

/// What the support contact form holds when ENVIAR is pressed.
struct ContactForm {
  wxString sender;
  wxString replyAddress;
  wxString phone;
  wxString serial;  // read only while no machine is connected
  wxString description;
  bool connected = false;
  wxString supportAddress;  // the mailbox the logs go to, which cannot be the reply address
};

/// The message of a check the form fails: a key of the "pnlMessageBox" section and its text.
struct ContactFormProblem {
  std::string_view key;
  std::string_view defaultText;

  bool operator==(const ContactFormProblem&) const = default;
};

/// The descriptions shorter than this are refused.
inline constexpr std::size_t kShortestDescription = 50;

/// The first of the form's five checks that fails, in order: a sender; a reply address that
/// is a single mail address (IsSingleAddress) and not the support mailbox itself (letter case
/// counts); a phone; a serial while no machine is connected; a description of at least 50
/// characters. Nothing is trimmed, so blanks count. None when every check passes.
std::optional<ContactFormProblem> CheckContactForm(const ContactForm& form);

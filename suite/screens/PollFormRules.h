#pragma once

#include <cstdint>
#include <string>

#include <wx/string.h>

// The checks of the polling-service screen, without a window: what the technician typed for
// the controller the kit's polling service reaches, in the order the screen checks it.

/// The office port the screen offers before the kit was read.
inline constexpr const char* kOfficePortPreset = "8002";

/// What the form holds, checked: the controller's dotted IPv4 address and its two ports.
struct PollFormValues {
  std::string ip;
  std::uint16_t masterPort = 0;
  std::uint16_t officePort = 0;
};

/// The first check the form fails, if any.
enum class PollFormCheck { Passed, BadPort, BadAddress };

struct PollForm {
  PollFormCheck check = PollFormCheck::Passed;
  PollFormValues values;
};

/// The master port, then the office port (whole numbers 1 to 65535), then the address (a
/// host name or a dotted address, resolved to its dotted IPv4 form, which is what the kit
/// stores).
PollForm checkPollForm(const wxString& ip, const wxString& masterPort, const wxString& officePort);

/// The message of a failed check.
wxString pollFormMessage(PollFormCheck check);

/// Why a save failed: the kit's own refusal, else the kit did not answer (also when no kit
/// link exists).
wxString pollSaveFailureText();

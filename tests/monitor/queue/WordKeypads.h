#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "monitor/word/WordQuestions.h"

// Return on the amount keypad: it takes the amount it opened with.
inline constexpr std::int64_t kKeypadReturn = -1;

/// The keypads of a person's word as a test keys them: `typed` on the one that asks what went
/// the call's way (kKeypadReturn: Return at what it opens with; nothing: the keypad left), `back`
/// on the one that asks what the machine gave back; where each opened, and what each asked, is
/// noted.
struct WordKeypads {
  explicit WordKeypads(std::optional<std::int64_t> typedOn = std::nullopt,
                       std::optional<std::int64_t> backOn = kKeypadReturn)
      : typed(typedOn), back(backOn) {}

  std::optional<std::int64_t> typed;
  std::optional<std::int64_t> back;
  std::optional<std::int64_t> openedWith;
  std::optional<std::int64_t> backOpenedWith;
  std::string asked;
  std::string backAsked;

  monitor::AmountPrompt prompt() {
    return [this](const std::string&, const std::string& prompt, std::int64_t start) -> std::optional<std::int64_t> {
      const bool askingBack = prompt.find("máquina devolvió") != std::string::npos;
      (askingBack ? backOpenedWith : openedWith) = start;
      (askingBack ? backAsked : asked) = prompt;
      const std::optional<std::int64_t>& keyed = askingBack ? back : typed;
      return keyed == kKeypadReturn ? std::optional<std::int64_t>(start) : keyed;
    };
  }
};

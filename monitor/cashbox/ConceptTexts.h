#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "monitor/cashbox/ConceptRule.h"

/// The texts of a concept table's lines for one list: each is looked up once, not once per
/// row, since a lookup reads the language file.
class ConceptTexts {
 public:
  explicit ConceptTexts(ConceptTable table);

  /// The concept of a row the table put on `line`: the line's text, followed by its appended field.
  std::string conceptOf(const ConceptLine& line, const Movement& movement);
  /// The line's text, as looked up.
  const std::string& textOf(const ConceptLine& line);
  /// The mark of a row booked late for the period of the closing `idCierre`.
  std::string lateBookingOf(std::int64_t idCierre);

 private:
  ConceptTable table_;
  std::vector<std::optional<std::string>> texts_;
  std::optional<std::string> lateBooking_;
};

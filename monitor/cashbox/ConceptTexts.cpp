/*
 * Caches one table's concept texts: textOf looks each line up at most once, slotted by the line's
 * position in the table. conceptOf appends the row's field to that text.
 */
#include "monitor/cashbox/ConceptTexts.h"

#include "monitor/foundation/Texts.h"

ConceptTexts::ConceptTexts(ConceptTable table) : table_(table), texts_(table.size()) {}

std::string ConceptTexts::conceptOf(const ConceptLine& line, const Movement& movement) {
  return conceptText(line, textOf(line), movement);
}

const std::string& ConceptTexts::textOf(const ConceptLine& line) {
  // The pointer difference gives the index, so the line must belong to the table passed to the
  // constructor.
  std::optional<std::string>& text = texts_[static_cast<std::size_t>(&line - table_.data())];
  if (!text) text = ModIdi::TextoComun(line.key, line.defaultText);
  return *text;
}

std::string ConceptTexts::lateBookingOf(std::int64_t idCierre) {
  // Looked up on first use only.
  if (!lateBooking_) lateBooking_ = ModIdi::TextoComun("apunteTardio", "tardío del cierre");
  return *lateBooking_ + " " + std::to_string(idCierre);
}

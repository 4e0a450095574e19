/*
 * Builds the text command that sends one device record: index, type and capped item count, then
 * each item's text, then as many of the record's pairs as its type calls for.
 */
#include "suite/links/DeviceConfigSave.h"

#include <algorithm>

#include "platform/CLocaleFormat.h"

namespace {

std::size_t pairsSentByType(int type, std::size_t itemCount) {
  switch (type) {
    case 2: return itemCount;
    case 4:
    case 14: return 2;
    case 11: return 4;
    default: return 0;
  }
}

}  // namespace

std::string deviceRecordCommand(int index, const DeviceRecord& record) {
  // Capping the count at kMostItems bounds both loops, since type 2 sends one pair per item;
  // unknown types send no pairs.
  const std::size_t itemCount = std::min<std::size_t>(record.itemCount, DeviceRecord::kMostItems);
  std::string text = platform::formatC("%i|%i|%zu", index, record.type, itemCount);
  for (std::size_t i = 0; i < itemCount; ++i) text.append("|").append(record.texts[i]);
  for (std::size_t i = 0; i < pairsSentByType(record.type, itemCount); ++i) {
    text.append("|").append(record.pairs[i].first).append(",").append(record.pairs[i].second);
  }
  return text;
}

/*
 * Table-driven check of deviceRecordCommand for several device types. The records are built so
 * that each pair's text shows its index, and each row states the exact command expected. The
 * command is joined with '|': the index, the type, the item count, the texts, and then the pairs
 * of amount and currency that the type sends.
 */
#include "suite/links/DeviceConfigSave.h"

#include <gtest/gtest.h>

namespace {

// Every pair i gets the amount (i + 1) * 500 and the currency "EU" followed by i: pair 2 is
// "1500,EU2". An expected string therefore shows which pairs were sent.
DeviceRecord recordOf(int type, std::uint8_t itemCount, std::vector<std::string> texts) {
  DeviceRecord record;
  record.type = type;
  record.itemCount = itemCount;
  // Texts fill from index 0, and any text not given keeps the record's default.
  for (std::size_t i = 0; i < texts.size(); ++i) record.texts[i] = texts[i];
  for (std::size_t i = 0; i < DeviceRecord::kMostItems; ++i) {
    record.pairs[i] = {std::to_string((i + 1) * 500), "EU" + std::to_string(i)};
  }
  return record;
}

}  // namespace

TEST(DeviceConfigSave, RecordCommandSendsThePairsOfItsDeviceType) {
  DeviceRecord scr = recordOf(4, 1, {"3"});
  // These overrides make the type-4 row prove that exactly pairs 0 and 1 are sent.
  scr.pairs[0] = {"5000", "EUR"};
  scr.pairs[1] = {"10000", "EUR"};
  struct Row {
    const char* name;
    int index;
    DeviceRecord record;
    const char* expected;
  };
  // Each row is read as index|type|item count|texts|pairs. The last row gives 9 items with four
  // texts, and the command reports 4 and sends all four pairs.
  const std::vector<Row> rows = {
      {"type 4: texts, then pairs 0 and 1", 1, scr, "1|4|1|3|5000,EUR|10000,EUR"},
      {"type 2: one pair per item", 1, recordOf(2, 3, {"a", "b", "c"}), "1|2|3|a|b|c|500,EU0|1000,EU1|1500,EU2"},
      {"type 8: no pairs", 2, recordOf(8, 2, {"7", "x"}), "2|8|2|7|x"},
      {"type 11: four pairs whatever its item count", 3, recordOf(11, 1, {"5"}),
       "3|11|1|5|500,EU0|1000,EU1|1500,EU2|2000,EU3"},
      {"type 14: pairs 0 and 1", 1, recordOf(14, 0, {}), "1|14|0|500,EU0|1000,EU1"},
      {"the cabinet", 0, recordOf(0, 2, {"0", "1"}), "0|0|2|0|1"},
      {"too many items are held to four", 0, recordOf(2, 9, {"a", "b", "c", "d"}),
       "0|2|4|a|b|c|d|500,EU0|1000,EU1|1500,EU2|2000,EU3"},
  };
  for (const Row& row : rows) EXPECT_EQ(deviceRecordCommand(row.index, row.record), row.expected) << row.name;
}

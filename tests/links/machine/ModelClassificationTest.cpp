/*
 * Tests MachineState::classifyMachineModel and modelIdOfDevices, which classify a machine from the
 * device types in a DeviceTable and its modelSetting. classifyMachineModel sets modelId and
 * modelName, and sets cloudModelType only when the model has one, so a model without one keeps the
 * value from before. A table-driven test lists each combination with its expected results, and
 * further tests check the empty starting state and table copying.
 */
#include <gtest/gtest.h>

#include "suite/links/machine/MachineState.h"

namespace {

// Builds a table whose first devices have the given types in order, with deviceCount equal to the
// number of types.
DeviceTable tableOf(std::vector<int> types, int modelSetting = 0) {
  DeviceTable table;
  table.modelSetting = modelSetting;
  table.deviceCount = static_cast<int>(types.size());
  for (std::size_t i = 0; i < types.size(); ++i) table.devices[i].type = types[i];
  return table;
}

// Marks a row whose model has no cloud type, so classification must leave the previous value in
// place.
constexpr int kUnchanged = -1;

struct ClassificationRow {
  std::vector<int> types;
  int setting;
  int modelId;
  const char* name;
  int cloudType;  // kUnchanged: the previous cloud type stays
  // modelIdOfDevices is checked separately because it can differ from modelId: with types 0 and 1
  // and setting 2, modelId is 1 but it gives 2.
  int simpleId;   // modelIdOfDevices
};

}  // namespace

TEST(ModelClassification, EveryRowOfTheTables) {
  const std::vector<ClassificationRow> rows = {
      {{}, 0, 0, "MODEL DESCONEGUT", kUnchanged, 0},
      {{5}, 0, 6, "KARN", 18, 6},
      {{0}, 0, 5, "MIRTA", 13, 5},
      {{6}, 0, 10, "PLEK", kUnchanged, 5},
      {{7}, 0, 0, "MODEL DESCONEGUT", kUnchanged, 5},
      {{0, 1}, 0, 2, "QZR31T", 15, 2},
      {{0, 1}, 1, 1, "QZR52", 2, 1},
      {{0, 1}, 2, 1, "QZR52", 2, 2},
      {{0, 15}, 0, 7, "QZR52MAX", 20, 5},
      {{0, 10}, 0, 4, "QZPETIT", 4, 4},
      {{0, 2}, 0, 3, "QZR740", 3, 3},
      {{0, 4}, 0, 5, "MIRTA TORVE", 5, 5},
      {{0, 8}, 0, 5, "MIRTA HULVA", 6, 5},
      {{0, 9}, 0, 5, "MIRTA Q8", kUnchanged, 5},
      {{0, 11}, 0, 5, "MIRTA VOSK", 7, 5},
      {{0, 3}, 0, 5, "MODEL DESCONEGUT", kUnchanged, 5},
      {{5, 4}, 0, 6, "KARN TORVE", 10, 6},
      {{5, 8}, 0, 6, "KARN HULVA", 9, 6},
      {{5, 9}, 0, 6, "KARN Q8", kUnchanged, 6},
      {{5, 11}, 0, 6, "KARN VOSK", 8, 6},
      {{5, 3}, 0, 6, "MODEL DESCONEGUT", kUnchanged, 6},
      {{6, 10}, 0, 8, "PLEK", kUnchanged, 0},
      {{6, 14}, 0, 9, "PLEK", kUnchanged, 0},
      {{6, 3}, 0, 0, "MODEL DESCONEGUT", kUnchanged, 0},
      {{0, 4, 11}, 0, 5, "MIRTA TORVE VOSK", 12, 5},
      {{5, 4, 4, 8}, 0, 6, "KARN TORVE TORVE", kUnchanged, 6},
      {{5, 8, 8, 8}, 0, 6, "KARN", kUnchanged, 6},
      {{5, 8, 8}, 0, 6, "KARN", 11, 6},
      {{0, 11, 11, 4, 4}, 0, 5, "MIRTA VOSK VOSK TORVE TORVE", kUnchanged, 5},
      {{6, 10, 10}, 0, 0, "MODEL DESCONEGUT", kUnchanged, 0},
      {{7, 1, 1}, 0, 0, "MODEL DESCONEGUT", kUnchanged, 0},
  };
  // No row expects 77, so finding it afterwards shows the cloud type was left untouched.
  constexpr int kPrevious = 77;
  for (const ClassificationRow& row : rows) {
    // Each row uses a fresh state, so nothing from an earlier row is carried over.
    MachineState state;
    state.cloudModelType = kPrevious;
    const DeviceTable table = tableOf(row.types, row.setting);
    state.classifyMachineModel(table);
    const std::string label = "types " + testing::PrintToString(row.types) + " setting " + std::to_string(row.setting);
    EXPECT_EQ(state.modelId, row.modelId) << label;
    EXPECT_EQ(state.modelName, row.name) << label;
    EXPECT_EQ(state.cloudModelType, row.cloudType == kUnchanged ? kPrevious : row.cloudType) << label;
    EXPECT_EQ(modelIdOfDevices(table), row.simpleId) << label;
  }
}

TEST(ModelClassification, AModelWithoutCloudTypeKeepsThePreviousMachines) {
  MachineState state;
  state.classifyMachineModel(tableOf({0, 2}));
  state.classifyMachineModel(tableOf({5, 9}));
  // QZR740 sets cloud type 3, and KARN Q8 sets none, so 3 is kept while the name changes.
  EXPECT_EQ(state.cloudModelType, 3);
  EXPECT_EQ(state.modelName, "KARN Q8");
}

TEST(MachineState, StartsEmpty) {
  const MachineState state;
  EXPECT_FALSE(state.connected);
  EXPECT_EQ(state.modelId, 0);
  EXPECT_EQ(state.modelName, "");
  EXPECT_EQ(state.firmwareVersion.major, 0);
  EXPECT_FALSE(state.AvailableLogDays.has_value());
  // A currency factor of 0 is replaced by 100, so callers can divide by the result.
  EXPECT_EQ(state.currencyFactorOrDefault(), 100u) << "a factor of 0 is never divided by";
}

TEST(MachineState, CopyingATableCopiesAllFiveRecords) {
  DeviceTable table = tableOf({5, 4});
  // Device 4 lies beyond deviceCount 2, yet its texts and pairs must still be copied with the
  // table.
  table.devices[4].texts[3] = "beyond the count";
  table.devices[4].pairs[3] = {"5000", "EUR"};
  const DeviceTable copy = table;
  EXPECT_EQ(copy.devices[4].texts[3], "beyond the count");
  EXPECT_EQ(copy.devices[4].pairs[3].second, "EUR");
}

#pragma once

#include "monitor/orders/GroupedCharges.h"

/// The grouped charges as the machine journal books them, for the order store.
class JournalGroupedCharges final : public GroupedCharges {
 public:
  std::optional<std::string> stateOf(std::int32_t queueId) const override;
};

#include "monitor/queue/EarlierMoneyKept.h"

namespace modTessivane {

void oweEarlierMoneyKept() {}

}  // namespace modTessivane

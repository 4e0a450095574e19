#pragma once

#include <vector>

namespace monitor {

/// Shares `width` alike among the `shown` columns, none narrower than `needs` says its text is.
///
/// Each gets the equal share (to the nearest unit, a half to the even one) unless its need (0
/// where `needs` is short) is more; such a column gets its need and the others share the rest.
/// When the needs alone take more than `width`, each gets its need. A hidden column gets 0.
std::vector<int> shareWidth(int width, const std::vector<int>& needs, const std::vector<bool>& shown);

}  // namespace monitor

/*
 * Provides 64-bit add, subtract and multiply that hold the nearest limit on overflow instead of
 * wrapping, plus a balance built from them step by step. Overflow is detected with the compiler's
 * __builtin_*_overflow functions.
 */
#include "suite/devlogs/SaturatingSum.h"

#include <limits>

namespace {

constexpr std::int64_t kLargest = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kSmallest = std::numeric_limits<std::int64_t>::min();

}  // namespace

std::int64_t saturatingSum(std::int64_t a, std::int64_t b) {
  std::int64_t sum = 0;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  // An addition can only overflow in the direction of b's sign: max + 1 gives max.
  return b > 0 ? kLargest : kSmallest;
}

std::int64_t saturatingDifference(std::int64_t a, std::int64_t b) {
  std::int64_t difference = 0;
  if (!__builtin_sub_overflow(a, b, &difference)) return difference;
  return b < 0 ? kLargest : kSmallest;
}

std::int64_t saturatingBalance(std::initializer_list<std::int64_t> added, std::initializer_list<std::int64_t> taken) {
  std::int64_t balance = 0;
  // Each step saturates on its own, so order matters: added {max, 1} and taken {1} give max - 1,
  // not max.
  for (const std::int64_t amount : added) balance = saturatingSum(balance, amount);
  for (const std::int64_t amount : taken) balance = saturatingDifference(balance, amount);
  return balance;
}

std::int64_t saturatingProduct(std::int64_t a, std::int64_t b) {
  std::int64_t product = 0;
  if (!__builtin_mul_overflow(a, b, &product)) return product;
  // The true product is positive when the signs match, so it saturates at the largest value;
  // otherwise it saturates at the smallest.
  return (a < 0) == (b < 0) ? kLargest : kSmallest;
}

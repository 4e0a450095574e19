#pragma once

#include <cstdint>
#include <initializer_list>

// The analysers add up numbers read from traces, which are outside input: a sum that would
// pass the 64-bit range stops at its nearest limit instead of overflowing.

/// a + b, held at the nearest 64-bit limit.
std::int64_t saturatingSum(std::int64_t a, std::int64_t b);

/// a - b, held at the nearest 64-bit limit.
std::int64_t saturatingDifference(std::int64_t a, std::int64_t b);

/// a x b, held at the nearest 64-bit limit.
std::int64_t saturatingProduct(std::int64_t a, std::int64_t b);

/// The sum of `added` less each of `taken`, held at the nearest 64-bit limit at every step: what
/// the money that came and went leaves.
std::int64_t saturatingBalance(std::initializer_list<std::int64_t> added, std::initializer_list<std::int64_t> taken);

/// sum += term, held at the nearest 64-bit limit.
inline void addSaturating(std::int64_t& sum, std::int64_t term) { sum = saturatingSum(sum, term); }

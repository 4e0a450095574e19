#pragma once

#include <cstddef>
#include <functional>
#include <vector>

// Two sides of a comparison timed fairly: each in a process of its own, so neither finds
// pages, caches or a heap the other has warmed, and in an order that alternates from run to
// run, so no figure depends on which side ran first.

/// What one side measured in its process: a few numbers (seconds, sizes, ...).
using SideFigures = std::vector<double>;

/// Runs the side in a child process and returns what it measured; empty when the child failed.
SideFigures inFreshProcess(const std::function<SideFigures()>& side);

/// The figures of both sides, run after run.
struct AlternatedRuns {
  std::vector<SideFigures> a;
  std::vector<SideFigures> b;

  /// Whether every run of both sides gave its figures.
  bool complete() const;
};

/// Runs both sides `runs` times, each in a fresh process: A first in even runs, B first in odd ones.
AlternatedRuns alternate(int runs, const std::function<SideFigures()>& a, const std::function<SideFigures()>& b);

/// The median of some figures and their range.
struct Spread {
  double median = 0;
  double low = 0;
  double high = 0;
};

/// The spread of the values; zeros when there are none.
Spread spreadOf(std::vector<double> values);

/// Figure `index` of every run.
std::vector<double> figure(const std::vector<SideFigures>& runs, std::size_t index);

/// Figure `index` of side A divided by the same figure of side B, run by run.
std::vector<double> ratios(const AlternatedRuns& runs, std::size_t index);

/// The CPU time (user and system) the calling thread has used so far, in seconds.
double threadCpuSeconds();

/// The process's peak resident memory so far, in MB.
double peakMegabytes();

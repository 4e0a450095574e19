#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// The sides of a comparison timed fairly, in an order that alternates from run to run, so no
// figure depends on which side ran first: each in a process of its own, so none finds pages,
// caches or a heap another has warmed; or all in one process, each warmed by a run before, so
// that none pays for a fresh process's page faults that another does not.

/// What one side measured in its process: a few numbers (seconds, sizes, ...).
using SideFigures = std::vector<double>;

/// Runs the side in a child process and returns what it measured; empty when the child failed.
SideFigures inFreshProcess(const std::function<SideFigures()>& side);

/// Each side's figures, run after run: `[side][run]`.
using SideRuns = std::vector<std::vector<SideFigures>>;

/// Runs every side `runs` times, each in a fresh process: in the given order in even runs, in
/// the reverse order in odd ones.
SideRuns alternate(int runs, const std::vector<std::function<SideFigures()>>& sides);

/// Runs every side once untimed, then `runs` times, all in this process, in the order
/// `alternate` takes: every side finds the files it reads cached and the heap grown.
SideRuns alternateWarm(int runs, const std::vector<std::function<SideFigures()>>& sides);

/// Whether every run of every side gave its figures.
bool complete(const SideRuns& runs);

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

/// Figure `index` of one side divided by the same figure of another, run by run.
std::vector<double> ratios(const std::vector<SideFigures>& side, const std::vector<SideFigures>& other,
                           std::size_t index);

/// The command line of a benchmark of sizes: `[--runs N] [MB ...]`.
struct SizedRuns {
  int runs = 3;
  std::vector<double> megabytes;
};

/// The numbers of a list separated by commas ("20,5000,20000").
std::vector<int> numberList(const std::string& list);

/// Reads that command line; `megabytes` are the sizes when none is given.
SizedRuns sizedRuns(int argc, char** argv, std::vector<double> megabytes);

/// The CPU time (user and system) the calling thread has used so far, in seconds.
double threadCpuSeconds();

/// Starts the process's peak resident memory again from what it holds now.
void resetPeakMemory();

/// The process's peak resident memory since the start or the last `resetPeakMemory`, in MB.
double peakMegabytes();

// The benchmarks' reporter: console output plus the time of every run, and
// the ratios of pairs of runs printed at the end.
#pragma once
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      times[r.benchmark_name()] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  // Prints "ratio WHAT ours/ref (TARGET)" when both runs were measured:
  // of their medians when repeated.
  void Ratio(const char* What, const char* Ours, const char* Ref, const char* Target) const {
    auto find = [&](const char* Name) {
      auto m = times.find(std::string(Name) + "_median");
      return m != times.end() ? m : times.find(Name);
    };
    auto a = find(Ours), b = find(Ref);
    if (a == times.end() || b == times.end() || b->second <= 0) return;
    std::printf("ratio %-34s %6.3f  (%s)\n", What, a->second / b->second, Target);
  }
  std::map<std::string, double> times;
};

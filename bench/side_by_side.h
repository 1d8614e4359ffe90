#pragma once
// Times the app's way and the library's own way of the same work alternately in one run, so
// both see the same machine state, and reports each one's median and their ratio.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace augur {

template <typename Ours, typename Direct>
void SideBySide(benchmark::State& state, Ours ours, Direct direct) {
  std::vector<double> oursMs, directMs;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    ours();
    const auto t1 = std::chrono::steady_clock::now();
    direct();
    const auto t2 = std::chrono::steady_clock::now();
    oursMs.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    directMs.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
  }
  auto median = [](std::vector<double>& v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
  };
  const double o = median(oursMs), d = median(directMs);
  state.counters["ours_ms"] = o;
  state.counters["direct_ms"] = d;
  state.counters["ratio"] = d > 0 ? o / d : 0;
}

}  // namespace augur

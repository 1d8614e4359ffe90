// The built-in horoscope's cost per page: one day's sky, and the seven a week's reading needs.
#include <benchmark/benchmark.h>

#include "horoscope/daily_source.h"

namespace augur {
namespace {

void BM_SkyOfADay(benchmark::State& state) {
  long n = horoscope::DayNumber({2027, 1, 1});
  for (auto _ : state)
    benchmark::DoNotOptimize(horoscope::SkyOn(horoscope::DeviceEphemeris(), horoscope::FromDayNumber(n++)));
}
BENCHMARK(BM_SkyOfADay)->Unit(benchmark::kMillisecond);

void BM_SourceText(benchmark::State& state, const char* option) {
  long n = horoscope::DayNumber({2027, 1, 1});
  for (auto _ : state) {
    benchmark::DoNotOptimize(horoscope::SourceText(option, static_cast<int>(n % 12), horoscope::FromDayNumber(n)));
    ++n;
  }
}
BENCHMARK_CAPTURE(BM_SourceText, Today, "Today")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SourceText, Future, "Future")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace augur

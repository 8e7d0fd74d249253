// Cost of the work done on every 1 ms tick: one sampling step and one readout.

#include "kilopix/readout.h"
#include "kilopix/sampling.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

void BM_SampleStep(benchmark::State& state)
{
    kilopix::MeterState s;
    s.unitCode = static_cast<std::int32_t>(state.range(0));
    s.screenWidth = 1920;
    std::int32_t x = 0;
    for (auto _ : state) {
        x = (x + 7) & 1023;
        kilopix::sampleStep(s, {x, x / 2});
        benchmark::DoNotOptimize(s.distance);
    }
}
BENCHMARK(BM_SampleStep)->Arg(0)->Arg(1)->ArgName("unit");

void BM_Readout(benchmark::State& state, double value, bool rounding)
{
    kilopix::MeterState s;
    s.distance = value;
    s.rounding = rounding;
    for (auto _ : state)
        benchmark::DoNotOptimize(kilopix::readoutText(s, ","));
}
BENCHMARK_CAPTURE(BM_Readout, fixed, 12.65625, false);
BENCHMARK_CAPTURE(BM_Readout, fixed_two_thirds, 2.0 / 3.0, false);
BENCHMARK_CAPTURE(BM_Readout, scientific, 3.125e-7, false);
BENCHMARK_CAPTURE(BM_Readout, whole_number, 1234567.89, true);
BENCHMARK_CAPTURE(BM_Readout, exact_integer_total, 123456.0, false);

} // namespace

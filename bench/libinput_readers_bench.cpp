// Cost of reading what a compositor may send: a JSON object of many members
// (sway's or Hyprland's reply), an rc.xml element of many attributes, and sway's
// event stream of many small frames. These run on the bar's thread: each must be
// linear in its input, and take a few milliseconds at the readers' bounds (the
// first size of each; the larger ones with the larger bounds they once had).

#include "libinput_source/json.h"
#include "libinput_source/sway_ipc_frame.h"
#include "libinput_source/xml.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

namespace li = kilopix::libinput_source;

void BM_JsonObjectOfManyMembers(benchmark::State& state)
{
    std::string json = "{";
    for (long i = 0; i < state.range(0); ++i)
        json += (i ? ",\"m" : "\"m") + std::to_string(i) + "\":0";
    json += "}";
    const li::JsonLimits wide{4 * 1024 * 1024, 32, 200'000};
    for (auto _ : state)
        benchmark::DoNotOptimize(li::parseJson(json, wide));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * json.size()));
}
BENCHMARK(BM_JsonObjectOfManyMembers)->Arg(19'999)->Arg(190'000)->Unit(benchmark::kMillisecond);

void BM_XmlElementOfManyAttributes(benchmark::State& state)
{
    std::string xml = "<labwc_config><libinput><device";
    for (long i = 0; i < state.range(0); ++i)
        xml += " a" + std::to_string(i) + "=''";
    xml += "/></libinput></labwc_config>";
    const li::XmlLimits wide{1024 * 1024, 32, 50'000, 200'000};
    for (auto _ : state)
        benchmark::DoNotOptimize(li::parseXml(xml, wide));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * xml.size()));
}
BENCHMARK(BM_XmlElementOfManyAttributes)->Arg(20'000)->Arg(105'000)->Unit(benchmark::kMillisecond);

// 64 KiB of empty input events (what one read of the event socket takes), fed
// in one piece and taken out.
void BM_SwayFramesOfOneRead(benchmark::State& state)
{
    const std::string frame = li::sway::encode(li::sway::kInputEvent);
    std::string bytes;
    while (bytes.size() + frame.size() <= 65536)
        bytes += frame;
    for (auto _ : state) {
        li::sway::FrameReader reader;
        reader.feed(bytes);
        while (auto m = reader.next())
            benchmark::DoNotOptimize(m->type);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_SwayFramesOfOneRead);

} // namespace

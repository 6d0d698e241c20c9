// Throughput of the CRC and of the project-image decoder, in process.
//
// BM_Crc: CrcCheck over buffers the size of a short request (7 bytes), a
// firmware block frame (519) and 64 KiB.
// BM_DecodeImage: decodeImage over the full synthetic project image (every
// record of the layout), listing and state made fresh for each run, as
// qmxdecode does.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "common/crc.h"
#include "common/error_log.h"
#include "common/records.h"
#include "image_builder.h"
#include "project/image.h"

namespace {

void BM_Crc(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    qmx::common::Bytes data(n);
    std::uint32_t x = 12345;
    for (auto& b : data) {
        x = x * 1103515245u + 12345u;
        b = static_cast<std::uint8_t>(x >> 16);
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(data.data());
        std::uint16_t crc = qmx::common::CrcCheck(data);
        benchmark::DoNotOptimize(crc);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(n));
}
BENCHMARK(BM_Crc)->Arg(7)->Arg(519)->Arg(64 * 1024);

void BM_DecodeImage(benchmark::State& state) {
    const qmx::common::Bytes image = qmx::project::testing::buildImage();
    if (image.size() != qmx::project::imageLayoutBytes()) {
        state.SkipWithError("synthetic image does not match the layout");
        return;
    }
    std::size_t listingBytes = 0;
    for (auto _ : state) {
        qmx::project::Listing listing(1);
        qmx::common::ErrorLog log;
        qmx::common::SysInfoRecord sysInfo;
        qmx::common::AIZeroFull ai;
        qmx::project::DecoderState ds(sysInfo, ai);
        qmx::project::PrinterContext ctx{listing, log, ds, listing.number()};
        qmx::project::DecodeResult r = qmx::project::decodeImage(ctx, image);
        listing.close();
        if (!r.complete || ctx.failures != 0) {
            state.SkipWithError("the synthetic image did not decode cleanly");
            break;
        }
        listingBytes = listing.bytes().size();
        benchmark::DoNotOptimize(listingBytes);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(image.size()));
    state.counters["image_bytes"] = static_cast<double>(image.size());
    state.counters["listing_bytes"] = static_cast<double>(listingBytes);
}
BENCHMARK(BM_DecodeImage)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

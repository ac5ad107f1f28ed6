// The hiding logic's own cost per window, on a desktop that costs nothing:
// what is left of a press or a scan once the window system's share is taken
// away.

#include <benchmark/benchmark.h>

#include "FlatDesktop.h"
#include "hiding/BossKey.h"
#include "hiding/Scan.h"
#include "hiding/WindowWalk.h"

namespace {

void BM_Walk(benchmark::State& state)
{
    CFlatDesktop desktop(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        int nVisited = 0;
        WalkTitledWindows(desktop, COwnWindows(desktop, 1), [&](WindowHandle, const std::string&, ThreadId) { ++nVisited; });
        benchmark::DoNotOptimize(nVisited);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_Scan(benchmark::State& state)
{
    CFlatDesktop desktop(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        CFlatWhitelist whitelist;
        benchmark::DoNotOptimize(ScanWhitelist(desktop, whitelist, 1));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// N windows to flip against a whitelist of M titles that none of them bears.
void BM_Press(benchmark::State& state)
{
    int nWindows = static_cast<int>(state.range(0));
    int nItems = static_cast<int>(state.range(1));
    CFlatDesktop desktop(nWindows);
    CFlatWhitelist whitelist;
    for (int i = 0; i < nItems; ++i)
        whitelist.InsertAtFront(("Safe " + std::to_string(i)).c_str());
    CBossKey bossKey;
    for (auto _ : state)
        bossKey.OnHotKey(desktop, whitelist, 1);
    state.SetItemsProcessed(state.iterations() * nWindows);
}

}   // namespace

BENCHMARK(BM_Walk)->Arg(10)->Arg(100)->Arg(500)->Arg(2000);
BENCHMARK(BM_Scan)->Arg(10)->Arg(100)->Arg(500)->Arg(2000);
BENCHMARK(BM_Press)->ArgsProduct({{10, 100, 500}, {1, 100, 1000, 10000}});

BENCHMARK_MAIN();

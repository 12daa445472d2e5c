#include "engine/scene/World.h"

#include <benchmark/benchmark.h>
#include <vector>

using namespace pb;

namespace {

struct Ticker : Component {
    int frames = 0;
    Routine Loop() {
        for (;;) {
            co_await NextFrame{};
            ++frames;
        }
    }
};

/// Resuming many live routines is the per-frame cost of a busy level or garden.
void RoutinesResumedPerFrame(benchmark::State& state) {
    World world;
    const int n = int(state.range(0));
    GameObject* root = world.CreateObject("root");
    for (int i = 0; i < n; ++i) {
        auto* t = world.CreateObject("t", root)->AddComponent<Ticker>();
        t->StartRoutine(t->Loop());
    }
    for (auto _ : state) world.routines().Tick();
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(RoutinesResumedPerFrame)->Arg(10000)->Unit(benchmark::kMicrosecond);

/// Moving every object and reading its world matrix, as rendering and physics sync do.
void TransformsUpdatedPerFrame(benchmark::State& state) {
    World world;
    const int n = int(state.range(0));
    std::vector<GameObject*> objects;
    GameObject* root = world.CreateObject("root");
    GameObject* parent = root;
    for (int i = 0; i < n; ++i) {
        // Shallow chains of 4, like balls under a level node.
        if (i % 4 == 0) parent = root;
        GameObject* g = world.CreateObject("o", parent);
        objects.push_back(g);
        parent = g;
    }
    float t = 0;
    for (auto _ : state) {
        t += 0.016f;
        root->transform().SetLocalPosition({t, 0, 0});
        float sum = 0;
        for (GameObject* g : objects) {
            g->transform().SetLocalPosition({0.01f, t, 0});
            sum += g->transform().localToWorld()[3][0];
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(TransformsUpdatedPerFrame)->Arg(10000)->Unit(benchmark::kMicrosecond);

/// A whole empty-logic frame with many components: the cost of the engine's own walk.
void FrameWalkWithComponents(benchmark::State& state) {
    World world;
    const int n = int(state.range(0));
    struct Empty : Component {
        void Update() override { benchmark::ClobberMemory(); }
    };
    for (int i = 0; i < n; ++i) world.CreateObject("e")->AddComponent<Empty>();
    for (auto _ : state) world.Frame(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(FrameWalkWithComponents)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace

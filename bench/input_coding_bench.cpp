// Sigmoid inputs against linear inputs: one epoch of the variable step search (without and with the
// signal table) and one epoch of backpropagation on iris (DATA/iris.dat, 4-5-3), for a network built by
// scheme 2 ("Random Initial Weights, Sigmoid Inputs") and by scheme 4 ("Random Initial Weights, Linear
// Inputs"). The input sigmoids of the vectors are computed once for the data set and kept, so the two
// should cost about the same; the counter "ratio" of the scheme-2 case is its time over scheme 4's,
// timed alternately in one loop so that it holds on a noisy machine.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/create_network.h"
#include "model/data_file.h"
#include "platform/scripted_platform.h"
#include "state/workbench.h"
#include "training/backprop.h"
#include "training/one_change.h"

namespace {

struct Bench {
  std::string dir;
  wl::ScriptedPlatform plat;
  std::unique_ptr<wl::Workbench> wb;
  std::vector<std::vector<wl::TNeuron>> start;

  Bench(int scheme, bool table) {
    char tmpl[] = "/tmp/wl_bench_input_coding_XXXXXX";
    dir = mkdtemp(tmpl);
    plat.ProgramDir = dir;
    wb = std::make_unique<wl::Workbench>(plat, dir);
    wl::Workbench& w = *wb;
    wl::ReadDataFile(w, std::string(WL_SOURCE_DIR) + "/DATA/iris.dat");
    w.ResultsPrefix = dir + "/results/iris_1";
    w.Form1.HiddenEditT2.SetText("5");
    w.Form1.NoGTPBox.SetChecked(true);
    w.Form1.EpochEditT2.SetText("1");
    w.Form1.SMSTBox.SetChecked(table);
    w.VectorErrorTerm.assign(static_cast<std::size_t>(w.NumOfVectors), 0.0);
    w.Rng.Seed = 7;
    if (wl::CreateNetwork(w, static_cast<std::uint8_t>(scheme)) != wl::NetworkBuilt)
      throw std::runtime_error("no network");
    start = w.Net;
  }
  ~Bench() { std::filesystem::remove_all(dir); }

  void VSSEpoch() {
    wb->Net = start;
    wl::TrainOneChange(*wb, 2);
  }
  void BPEpoch() {
    wb->Net = start;
    wl::TrainBP(*wb);
  }
};

// Arg 0: the variable step search without the table, 1: with it, 2: backpropagation.
void Run(Bench& b, int what) {
  if (what == 2)
    b.BPEpoch();
  else
    b.VSSEpoch();
}

void BM_Epoch(benchmark::State& state, int scheme) {
  const int what = static_cast<int>(state.range(0));
  Bench b(scheme, what == 1);
  for (auto _ : state) Run(b, what);
}
void BM_EpochScheme2(benchmark::State& state) { BM_Epoch(state, 2); }
void BM_EpochScheme4(benchmark::State& state) { BM_Epoch(state, 4); }
BENCHMARK(BM_EpochScheme2)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_EpochScheme4)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// ratio = time of a scheme-2 epoch / time of a scheme-4 epoch, the two alternated; the two searches take
// different steps, so "per_evaluation" also gives the ratio of the times per error evaluation.
void BM_SigmoidToLinearRatio(benchmark::State& state) {
  const int what = static_cast<int>(state.range(0));
  Bench sigmoid(2, what == 1), linear(4, what == 1);
  using Clock = std::chrono::steady_clock;
  double s = 0.0, l = 0.0, es = 0.0, el = 0.0;
  for (auto _ : state) {
    const double s0 = sigmoid.wb->ErrorEvaluations, l0 = linear.wb->ErrorEvaluations;
    const auto t0 = Clock::now();
    Run(sigmoid, what);
    const auto t1 = Clock::now();
    Run(linear, what);
    const auto t2 = Clock::now();
    s += std::chrono::duration<double>(t1 - t0).count();
    l += std::chrono::duration<double>(t2 - t1).count();
    es += sigmoid.wb->ErrorEvaluations - s0;
    el += linear.wb->ErrorEvaluations - l0;
  }
  state.counters["ratio"] = s / l;
  if (es > 0.0 && el > 0.0) state.counters["per_evaluation"] = (s / es) / (l / el);
}
BENCHMARK(BM_SigmoidToLinearRatio)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace

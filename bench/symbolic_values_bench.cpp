// Opening a data set whose discrete feature lists many distinct values: "Open Training Set" clicked in a
// started program that holds iris, answered with a generated file of one feature of N values, listed in
// order on its feature line, and N rows, each value once in a shuffled order, with two classes.
//   BM_OpenManyValues/N/0  symbolic values ("v0" .. "v<N-1>"): a row's token is found among the listed
//                          ones (about 4.8 MB for N = 250,000)
//   BM_OpenManyValues/N/1  numeric values (0 .. N-1): the listed values are checked for repeats only
// Counters: the file's size and the values the feature kept. The time grows with N, not with N squared.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "model/data_file.h"
#include "platform/numfmt.h"
#include "platform/random.h"
#include "platform/scripted_platform.h"
#include "shell/command.h"
#include "shell/startup.h"
#include "state/workbench.h"

namespace {

namespace fs = std::filesystem;

std::string MakeFile(const std::string& dir, int values, bool numeric) {
  const std::string path = dir + "/DATA/many_" + std::to_string(values) + (numeric ? "_numeric" : "") + ".dat";
  auto token = [&](int i) { return (numeric ? "" : "v") + wl::IntToStr(i); };
  std::ofstream out(path, std::ios::binary);
  out << "Number of features = 2\nNumber of Vectors = " << values << "\nClass Column No = 2\n"
      << "Feature[1] = many  discrete  " << values;
  for (int i = 0; i < values; ++i) out << "  " << token(i);
  out << "\nFeature[2] = Class  discrete  2  1  2\n[DATA]\n";
  wl::RandomGenerator rng;
  rng.Seed = 2718;
  std::vector<int> order(static_cast<std::size_t>(values));
  std::iota(order.begin(), order.end(), 0);
  for (int i = values - 1; i > 0; --i)
    std::swap(order[static_cast<std::size_t>(i)], order[static_cast<std::size_t>(rng.Below(i + 1))]);
  std::string rows;
  for (int v : order) rows += token(v) + "  " + wl::IntToStr(1 + rng.Below(2)) + "\n";
  out << rows;
  return path;
}

// A started program with its handlers connected and iris read, as the user has it before opening another set.
struct Program {
  std::string dir;
  wl::ScriptedPlatform plat;
  std::unique_ptr<wl::Workbench> wb;

  Program() {
    char tmpl[] = "/tmp/wl_values_XXXXXX";
    dir = mkdtemp(tmpl);
    fs::create_directories(dir + "/DATA");
    fs::create_directories(dir + "/results");
    std::ofstream(dir + "/weightlab.ini") << "WeightLab   v.0.947\nCPUCHECKED=1500\n";
    fs::copy_file(WL_SOURCE_DIR "/DATA/iris.dat", dir + "/DATA/iris.dat");
    plat.ProgramDir = dir;
    wb = std::make_unique<wl::Workbench>(plat, dir);
    wl::ConnectHandlers(*wb);
    wl::StartProgram(*wb);
    wl::ReadDataFile(*wb, dir + "/DATA/iris.dat");
  }
  ~Program() {
    wb.reset();
    fs::remove_all(dir);
  }
};

void BM_OpenManyValues(benchmark::State& state) {
  const int values = static_cast<int>(state.range(0));
  const bool numeric = state.range(1) != 0;
  Program p;
  const std::string path = MakeFile(p.dir, values, numeric);
  state.counters["MB"] = static_cast<double>(fs::file_size(path)) / 1e6;
  for (auto _ : state) {
    p.plat.OpenAnswers.push_back(path);
    p.wb->Form1.Simple1.UserClick();
  }
  if (p.wb->DataFileName != path || p.wb->NumOfVectors != values || !p.plat.Messages.empty()) {
    state.SkipWithError("the file was not opened whole");
    return;
  }
  state.counters["values"] = p.wb->Features[0].NValues;
  state.SetLabel(numeric ? "numeric" : "symbolic");
}
BENCHMARK(BM_OpenManyValues)
    ->Args({80000, 0})
    ->Args({250000, 0})
    ->Args({250000, 1})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

}  // namespace

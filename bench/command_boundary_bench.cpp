// What the command boundary costs a command: keeping the state before it (the network, the data set in
// place, the parameters, every window's controls) and nothing more when the command ends well. Measured
// on breast cancer and on a generated 200 MB data-set file, each in a program as the user has it: started,
// its handlers connected, the set read, a network built and the progress plot drawn.
//   BM_Keep/<set>          the keeping alone (what RunCommand adds to every command)
//   BM_EmptyCommand/<set>  a command that does nothing, through RunCommand
//   BM_ErrorPass/<set>     a command of real work (one error pass over the set) bare and through the
//                          boundary; counters give the peak resident memory of each way
//   BM_RefusedCommand/<set> a command refused before its work, through RunCommand: the keeping and the
//                          putting back
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "analysis/progress_plot.h"
#include "model/create_network.h"
#include "model/data_file.h"
#include "model/layer_transfer.h"
#include "platform/errors.h"
#include "platform/numfmt.h"
#include "platform/random.h"
#include "platform/scripted_platform.h"
#include "shell/command.h"
#include "shell/startup.h"
#include "state/kept_state.h"
#include "state/workbench.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kLargeBytes = 200u * 1000 * 1000;
constexpr int kLargeFeatures = 40;

// The resident memory's peak since the last reset, in MB.
double PeakMB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024.0;
}
double ResidentMB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return 0.0;
}
// Sets the peak back to what is resident now (Linux: clear_refs 5).
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

std::string MakeLargeFile(const std::string& dir) {
  const std::string path = dir + "/DATA/large.dat";
  wl::RandomGenerator rng;
  rng.Seed = 4711;
  std::string line;
  // Rows of 40 values of six decimals: about 400 bytes a row.
  const std::size_t rowBytes = 40 * 10 + 3;
  const int rows = static_cast<int>(kLargeBytes / rowBytes);
  std::ofstream out(path, std::ios::binary);
  out << "Number of features = " << kLargeFeatures + 1 << "\nNumber of Vectors = " << rows
      << "\nClass Column No = " << kLargeFeatures + 1 << "\n";
  for (int f = 1; f <= kLargeFeatures; ++f) out << "Feature[" << f << "] = f" << f << "  continuous\n";
  out << "Feature[" << kLargeFeatures + 1 << "] = Class  discrete  2  0  1\n[DATA]\n";
  for (int v = 0; v < rows; ++v) {
    line.clear();
    for (int f = 0; f < kLargeFeatures; ++f) line += wl::FormatFixed(rng.Real() * 2.0 - 1.0, 6) + "  ";
    line += wl::IntToStr(rng.Below(2));
    out << line << '\n';
  }
  return path;
}

// A started program with a data set read, a network built and its progress plot drawn.
struct Program {
  std::string dir;
  wl::ScriptedPlatform plat;
  std::unique_ptr<wl::Workbench> wb;

  explicit Program(bool large) {
    char tmpl[] = "/tmp/wl_boundary_XXXXXX";
    dir = mkdtemp(tmpl);
    fs::create_directories(dir + "/DATA");
    fs::create_directories(dir + "/results");
    std::ofstream(dir + "/weightlab.ini") << "WeightLab   v.0.947\nCPUCHECKED=1500\n";
    std::string data = dir + "/DATA/breast_cancer.dat";
    if (large) {
      data = MakeLargeFile(dir);
    } else {
      fs::copy_file(WL_SOURCE_DIR "/DATA/breast_cancer.dat", data);
    }
    plat.ProgramDir = dir;
    wb = std::make_unique<wl::Workbench>(plat, dir);
    wl::ConnectHandlers(*wb);
    wl::StartProgram(*wb);
    wl::ReadDataFile(*wb, data);
    wb->Form1.HiddenEditT2.SetText("3");
    wl::CreateNetwork(*wb, 1);
    wl::InitTrainingProgressPlot(*wb, 10, false);
  }
  ~Program() {
    wb.reset();
    fs::remove_all(dir);
  }
};

Program& ProgramFor(int large) {
  static std::unique_ptr<Program> programs[2];
  if (!programs[large]) programs[large] = std::make_unique<Program>(large != 0);
  return *programs[large];
}

void Label(benchmark::State& state, const Program& p) {
  state.SetLabel(state.range(0) ? "200 MB file" : "breast cancer");
  state.counters["vectors"] = p.wb->NumOfVectors;
}

void BM_Keep(benchmark::State& state) {
  Program& p = ProgramFor(static_cast<int>(state.range(0)));
  Label(state, p);
  for (auto _ : state) {
    wl::KeptState kept(*p.wb);
    benchmark::DoNotOptimize(&kept);
  }
}
BENCHMARK(BM_Keep)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_EmptyCommand(benchmark::State& state) {
  Program& p = ProgramFor(static_cast<int>(state.range(0)));
  Label(state, p);
  for (auto _ : state) benchmark::DoNotOptimize(wl::RunCommand(*p.wb, [] {}));
}
BENCHMARK(BM_EmptyCommand)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_RefusedCommand(benchmark::State& state) {
  Program& p = ProgramFor(static_cast<int>(state.range(0)));
  Label(state, p);
  for (auto _ : state) {
    benchmark::DoNotOptimize(wl::RunCommand(*p.wb, [&] {
      p.wb->Form1.HiddenEditT2.SetText("9");
      p.wb->Net[1][0].Weights[0] += 1.0;
      throw wl::WlError("refused");
    }));
  }
  p.plat.Messages.clear();
}
BENCHMARK(BM_RefusedCommand)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// One error pass over the set, bare (range 1 = 0) and through the boundary (range 1 = 1); the peak
// resident memory above what was resident before the command.
void BM_ErrorPass(benchmark::State& state) {
  Program& p = ProgramFor(static_cast<int>(state.range(0)));
  Label(state, p);
  const bool boundary = state.range(1) != 0;
  double peakAbove = 0.0;
  for (auto _ : state) {
    const double resident = ResidentMB();
    ResetPeak();
    if (boundary) {
      wl::RunCommand(*p.wb, [&] { benchmark::DoNotOptimize(wl::TrainingSetError(*p.wb)); });
    } else {
      benchmark::DoNotOptimize(wl::TrainingSetError(*p.wb));
    }
    peakAbove = std::max(peakAbove, PeakMB() - resident);
  }
  state.counters["resident_MB"] = ResidentMB();
  state.counters["peak_above_MB"] = peakAbove;
  state.SetLabel(std::string(state.range(0) ? "200 MB file" : "breast cancer") + (boundary ? ", through the boundary" : ", bare"));
}
BENCHMARK(BM_ErrorPass)->Args({0, 0})->Args({0, 1})->Args({1, 0})->Args({1, 1})->Unit(benchmark::kMillisecond);

}  // namespace

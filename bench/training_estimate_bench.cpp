// The time estimate of "New Training" against the run it estimates, in a program started as the user
// starts it: its handlers connected, the start-up's speed measurement made (no cached speed), the
// progress plot drawn. Each case is clicked as a user clicks it (the set chosen in the dialog, the method
// and its options checked, the warning switched off) and timed from the click to the end of the run; its
// length is chosen so that the run takes about two seconds (by a first click of one epoch).
//
// Cases: every method of the "Training Method" group that New Training estimates epoch by epoch (VSS,
// S1-R and each with the signal table, S2-D, S2-R, BP, NG with each step rule with and without the signal
// table) on iris, breast cancer and monk1 (4 hidden neurons) and on a generated set of 125 continuous
// features (200 vectors, 2 hidden neurons).
// Counters: estimated_s (the training term as the label shows it), real_s (from the click to the end),
// base_s (a click of no epochs: the set read, the network built, the estimate made, the run prepared and
// ended), epochs and epochs_done (an NG run that finds no direction ends early), estimate_ratio (the
// training term per epoch done against real_s - base_s per epoch done), speed (as the start-up measured
// it).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "experiments/new_training.h"
#include "platform/numfmt.h"
#include "platform/random.h"
#include "platform/scripted_platform.h"
#include "shell/command.h"
#include "shell/startup.h"
#include "state/workbench.h"

namespace {

namespace fs = std::filesystem;

struct SetCase {
  const char* File;
  const char* Hidden;
};
const SetCase kSets[] = {{"iris", "4"}, {"breast_cancer", "4"}, {"monk1", "4"}, {"features125", "2"}};

struct MethodCase {
  const char* Name;
  const char* Radio;      // the method's radio button
  const char* StepRule;   // NG: its step rule's radio
  bool Table;             // the signal table: "SignalTable" for NG, "Signal Table" of the VSS group
};
const MethodCase kMethods[] = {
    {"VSS", "S1DT2", nullptr, false},         {"VSS ST", "S1DT2", nullptr, true},
    {"S1-R", "S1RT2", nullptr, false},        {"S1-R ST", "S1RT2", nullptr, true},
    {"S2-D", "S2DT2", nullptr, false},        {"S2-R", "S2RT2", nullptr, false},
    {"BP", "BPButton", nullptr, false},       {"NG sections", "NGT2", "h01", false},
    {"NG sections ST", "NGT2", "h01", true},  {"NG DH1", "NGT2", "DH1Button", false},
    {"NG DH1 ST", "NGT2", "DH1Button", true}, {"NG standard", "NGT2", "NoH", false},
    {"NG standard ST", "NGT2", "NoH", true},
};

// 125 continuous features, 200 vectors of two classes (the sign of the first three features' sum).
void Write125(const std::string& path) {
  constexpr int kFeatures = 125, kVectors = 200;
  wl::RandomGenerator rng;
  rng.Seed = 4711;
  std::ofstream out(path, std::ios::binary);
  out << "Number of features = " << kFeatures + 1 << "\nNumber of Vectors = " << kVectors
      << "\nClass Column No = " << kFeatures + 1 << "\n";
  for (int f = 1; f <= kFeatures; ++f) out << "Feature[" << f << "] = f" << f << "  continuous\n";
  out << "Feature[" << kFeatures + 1 << "] = Class  discrete  2  0  1\n[DATA]\n";
  for (int v = 0; v < kVectors; ++v) {
    double sum = 0.0;
    std::string line;
    for (int f = 0; f < kFeatures; ++f) {
      const double x = rng.Real() * 2.0 - 1.0;
      if (f < 3) sum += x;
      line += wl::FormatFixed(x, 4) + "  ";
    }
    out << line << (sum > 0.0 ? 1 : 0) << '\n';
  }
}

// A program as the user has it after its start.
struct Program {
  std::string dir;
  wl::ScriptedPlatform plat;
  std::unique_ptr<wl::Workbench> wb;

  Program() {
    char tmpl[] = "/tmp/wl_bench_estimate_XXXXXX";
    dir = mkdtemp(tmpl);
    fs::create_directories(dir + "/DATA");
    fs::create_directories(dir + "/results");
    for (const char* name : {"iris", "breast_cancer", "monk1"})
      fs::copy_file(std::string(WL_SOURCE_DIR) + "/DATA/" + name + ".dat", dir + "/DATA/" + name + ".dat");
    Write125(dir + "/DATA/features125.dat");
    plat.ProgramDir = dir;
    plat.ClockMs = 10000;
    wb = std::make_unique<wl::Workbench>(plat, dir);
    wl::ConnectHandlers(*wb);
    wl::StartProgram(*wb);
  }
  ~Program() {
    wb.reset();
    fs::remove_all(dir);
  }

  void Set(wl::Edit& e, const std::string& text) {
    e.UserSetText(text);
    e.LeaveFocus();
  }
  void Check(const char* name, bool on) {
    wl::Control* c = wb->Form1.Find(name);
    if (auto* r = dynamic_cast<wl::RadioButton*>(c)) {
      if (on) r->UserClick();
    } else if (auto* b = dynamic_cast<wl::CheckBox*>(c)) {
      if (b->Checked() != on) b->UserClick();
    }
  }

  // Clicks "New Training"; the seconds from the click to the end of the run.
  double Train(const SetCase& set, const MethodCase& m, int epochs) {
    wl::TForm1& f = wb->Form1;
    Set(f.HiddenEditT2, set.Hidden);
    Set(f.EpochEditT2, std::to_string(epochs));
    Set(f.WLEdit, "0");
    Check(m.Radio, true);
    if (m.StepRule) {
      Check(m.StepRule, true);
      Check("useST", m.Table);
    } else {
      Check("SMSTBox", m.Table);
    }
    plat.OpenAnswers.push_back(std::string("DATA/") + set.File + ".dat");
    const auto t0 = std::chrono::steady_clock::now();
    f.TrainingT2.UserClick();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
};

Program& TheProgram() {
  static Program program;
  return program;
}

void BM_NewTraining(benchmark::State& state) {
  Program& p = TheProgram();
  const SetCase& set = kSets[state.range(0)];
  const MethodCase& m = kMethods[state.range(1)];
  state.SetLabel(std::string(set.File) + ", " + m.Name);
  // A first click of one epoch gives the estimate per epoch; the run is then made about 2 s long.
  p.Train(set, m, 1);
  wl::EstimateInputs in = wl::EstimateInputsFor(*p.wb, wl::ChosenTrainingMethod(p.wb->Form1));
  in.Epochs = 1000;
  in.Costs = wl::MeasureEvaluationCosts(*p.wb, in);
  const double perEpoch = std::max(1e-7, wl::TrainingSeconds(in) / in.Epochs);
  const int epochs = static_cast<int>(std::clamp(2.0 / perEpoch, 1.0, 1000000.0));
  // What a click costs besides the epochs (the set read, the network built, the estimate made, the run
  // prepared and ended): a click of no epochs.
  const double base = p.Train(set, m, 0);
  double real = 0.0, estimate = 0.0;
  int done = epochs;
  for (auto _ : state) {
    real = p.Train(set, m, epochs);
    estimate = p.wb->EstTrainingTime;
    // A run that reached its goal (or found no direction) ends early: compared epoch for epoch.
    if (m.Radio != std::string("BPButton")) done = std::clamp(p.wb->NumOfEpochs, 1, epochs);
  }
  // A run that was refused or stopped says so: its message goes with the case.
  if (!p.plat.Messages.empty()) state.SetLabel(std::string(set.File) + ", " + m.Name + ": " + p.plat.Messages.back().Text);
  p.plat.Messages.clear();
  state.counters["epochs"] = epochs;
  state.counters["epochs_done"] = done;
  state.counters["estimated_s"] = estimate;
  state.counters["real_s"] = real;
  state.counters["base_s"] = base;
  state.counters["estimate_ratio"] = estimate / epochs * done / std::max(1e-3, real - base);
  state.counters["speed"] = p.wb->CPUCHECKED;
}
BENCHMARK(BM_NewTraining)
    ->ArgsProduct({{0, 1, 2, 3}, benchmark::CreateDenseRange(0, static_cast<int>(std::size(kMethods)) - 1, 1)})
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

}  // namespace

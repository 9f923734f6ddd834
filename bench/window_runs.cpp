// window_runs --window|--driver PROGRAM_DIR [CASE ...]
//
// Times "New Training" where the user runs it: --window starts the program as main() does (the real Qt
// windows and Qt platform, on the X server of $DISPLAY) and clicks "New Training" for each case, the open
// dialog answered by selecting the data file in it; --driver runs the same clicks on the scripted platform,
// as the script driver does (no windows, the plot drawn on its picture all the same). Each prints the
// relative computer speed its start-up measured and, per case, the best of the clicks' wall-clock times,
// each from the chosen file to the command's end (the last state painted), and the best of their runs'
// (the trainer's epochs with what they show, below). scripts/bench-window runs both under Xvfb and
// openbox and prints their ratios. Never run by the tests or CI.
//
// A case is METHOD:SET:EPOCHS, METHOD one of the New Training radio buttons' captions (BP, VSS, NG, S1-R,
// S2-D, S2-R, D2-zero), SET a data file of PROGRAM_DIR/DATA without ".dat". WL_BENCH_REPEATS sets the
// runs per case (default 3), WL_BENCH_HOLD the milliseconds the windows stay open after the last run,
// WL_BENCH_PHASES=1 tells each click's time before, in and after its run (below).
// PROGRAM_DIR needs DATA/; the start-up measures the speed (no "CPUCHECKED" in the settings).
// window_runs --write-set PATH writes the benchmarks' generated 125-input set as a data file.
#include <QApplication>
#include <QEventLoop>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "bench_support.h"
#include "gui/display_pace.h"
#include "gui/main_window.h"
#include "gui/program_windows.h"
#include "gui/qt_platform.h"
#include "platform/scripted_platform.h"
#include "shell/command.h"
#include "shell/startup.h"
#include "state/workbench.h"

namespace fs = std::filesystem;

namespace {

struct Case {
  std::string Method, Set, Epochs;
  std::string Name() const { return Method + ":" + Set + ":" + Epochs; }
};

bool ParseCase(const std::string& text, Case& c) {
  const auto a = text.find(':'), b = text.rfind(':');
  if (a == std::string::npos || b == a) return false;
  c = {text.substr(0, a), text.substr(a + 1, b - a - 1), text.substr(b + 1)};
  return true;
}

double Seconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

int Repeats() {
  const char* env = std::getenv("WL_BENCH_REPEATS");
  const int n = env ? std::atoi(env) : 3;
  return n < 1 ? 1 : n;
}

// The best of the runs: on a shared machine the others' load only ever adds.
double Best(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

wl::RadioButton* MethodButton(wl::TForm1& f, const std::string& method) {
  if (method == "BP") return &f.BPButton;
  if (method == "VSS") return &f.S1DT2;
  if (method == "NG") return &f.NGT2;
  if (method == "S1-R") return &f.S1RT2;
  if (method == "S2-D") return &f.S2DT2;
  if (method == "S2-R") return &f.S2RT2;
  if (method == "D2-zero") return &f.D2zeroButton;
  return nullptr;
}

// Where a click's time goes: up to the trainer's first epoch (reading the file, building the network, the
// estimate, the progress plot's start), its run (its epochs with what they show), and from the run's end
// on. The run is timed from the progress plot's start to its finish, both left out; a trainer that does
// not finish the plot (D2-zero) ends its run where the command ends. WL_BENCH_PHASES=1 tells every
// click's phases.
struct Phases {
  double Prepared = 0.0, Ended = 0.0, CommandEnded = 0.0;
  void (*OnPrepared)(wl::Workbench&, int) = nullptr;
  void (*OnEnded)(wl::Workbench&) = nullptr;
} phases;

// A platform that notes when a command ends, before it shows the command's last state.
template <class Base>
class TimedPlatform : public Base {
 public:
  using Base::Base;
  void CommandEnded() override {
    phases.CommandEnded = Seconds();
    Base::CommandEnded();
  }
};

void WatchPhases(wl::Workbench& wb) {
  phases.Prepared = phases.Ended = phases.CommandEnded = 0.0;
  if (phases.OnPrepared || wb.Hooks.RunPrepared == nullptr) return;
  phases.OnPrepared = wb.Hooks.RunPrepared;
  phases.OnEnded = wb.Hooks.RunEnded;
  wb.Hooks.RunPrepared = [](wl::Workbench& w, int epochs) {
    if (phases.OnPrepared) phases.OnPrepared(w, epochs);
    phases.Prepared = Seconds();
  };
  wb.Hooks.RunEnded = [](wl::Workbench& w) {
    phases.Ended = Seconds();
    if (phases.OnEnded) phases.OnEnded(w);
  };
}

// The run's time of the click that ended at end (0 when it ran no trainer).
double RunTime(double end) {
  if (phases.Prepared <= 0.0) return 0.0;
  if (phases.Ended > phases.Prepared) return phases.Ended - phases.Prepared;
  return (phases.CommandEnded > phases.Prepared ? phases.CommandEnded : end) - phases.Prepared;
}

void TellPhases(const char* mode, const std::string& name, double start, double end) {
  if (!std::getenv("WL_BENCH_PHASES")) return;
  const double run = RunTime(end), before = phases.Prepared > 0.0 ? phases.Prepared - start : end - start;
  std::fprintf(stderr, "%s %s: before the run %.4f s, the run %.4f s, after it %.4f s\n", mode, name.c_str(),
               before, run, end - start - before - run);
}

// The user's settings for one case, typed as a user types them.
void SetUp(wl::Workbench& wb, const Case& c) {
  wl::TForm1& f = wb.Form1;
  MethodButton(f, c.Method)->UserClick();
  f.EpochEditT2.UserSetText(c.Epochs);
  f.EpochEditT2.LeaveFocus();
  // No question about the run's length: the runs are short, and the estimate is not what is timed.
  f.WLEdit.UserSetText("0");
  f.WLEdit.LeaveFocus();
  wb.Rng.Seed = 12345;
  WatchPhases(wb);
}

// Per case the times of its clicks and of their runs.
struct Times {
  std::vector<double> Click, Run;
};
using Results = std::vector<std::pair<Case, Times>>;

void Report(const char* mode, double speed, const Results& results) {
  std::printf("%s speed %.0f\n", mode, speed);
  for (const auto& [c, times] : results)
    std::printf("%s case %s %.4f %.4f\n", mode, c.Name().c_str(), Best(times.Click), Best(times.Run));
  std::fflush(stdout);
}

int RunDriver(const std::string& dir, const std::vector<Case>& cases) {
  TimedPlatform<wl::ScriptedPlatform> plat;
  plat.ProgramDir = dir;
  wl::Workbench wb(plat, dir);
  wl::ConnectHandlers(wb);
  wl::StartProgram(wb);
  const double speed = wb.CPUCHECKED;
  Results results;
  for (const Case& c : cases) {
    Times times;
    for (int r = 0; r < Repeats(); ++r) {
      SetUp(wb, c);
      plat.OpenAnswers.push_back(dir + "/DATA/" + c.Set + ".dat");
      const std::size_t messages = plat.Messages.size();
      const double t0 = Seconds();
      wb.Form1.TrainingT2.UserClick();
      const double t1 = Seconds();
      times.Click.push_back(t1 - t0);
      times.Run.push_back(RunTime(t1));
      TellPhases("driver", c.Name(), t0, t1);
      for (std::size_t m = messages; m < plat.Messages.size(); ++m)
        std::fprintf(stderr, "driver %s: message \"%s\"\n", c.Name().c_str(), plat.Messages[m].Text.c_str());
    }
    results.emplace_back(c, times);
  }
  Report("driver", speed, results);
  return 0;
}

// The event loop runs for ms milliseconds.
void Idle(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

int RunWindow(int argc, char** argv, const std::string& dir, const std::vector<Case>& cases) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("WeightLab"));
  std::setlocale(LC_NUMERIC, "C");
  TimedPlatform<wl::QtPlatform> platform(dir);
  // WL_BENCH_FLUSH_MS: another pace of the display during a run (to see what the display costs).
  if (const char* flush = std::getenv("WL_BENCH_FLUSH_MS")) wl::pace::SetFlushInterval(std::atoi(flush));
  wl::Workbench wb(platform, dir);
  wl::ReadScreen(wb);
  wl::ConnectHandlers(wb);
  wl::ProgramWindows windows(wb, platform);
  wl::StartProgram(wb, [&windows](const wl::StartupWindow& w) { windows.Make(w); });
  windows.ShowMainWindow();
  const double speed = wb.CPUCHECKED;

  Results results;
  std::string file;
  double chosen = 0.0;
  // The modal dialogs a click opens: the open dialog takes the case's file, a question its "Yes", a
  // message is told and closed.
  QTimer answer;
  answer.setInterval(5);
  QObject::connect(&answer, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
      dialog->selectFile(QString::fromStdString(file));
      chosen = Seconds();
      static_cast<QDialog*>(dialog)->accept();  // QFileDialog::accept, which reads the chosen file
    } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      std::fprintf(stderr, "window: message \"%s\"\n", box->text().toStdString().c_str());
      if (QAbstractButton* yes = box->button(QMessageBox::Yes)) {
        yes->click();
      } else {
        box->accept();
      }
    }
  });
  QTimer::singleShot(500, [&] {
    answer.start();
    for (const Case& c : cases) {
      Times times;
      for (int r = 0; r < Repeats(); ++r) {
        SetUp(wb, c);
        file = dir + "/DATA/" + c.Set + ".dat";
        chosen = 0.0;
        const double t0 = Seconds();
        wb.Form1.TrainingT2.UserClick();
        const double t1 = Seconds();
        times.Click.push_back(t1 - (chosen > 0.0 ? chosen : t0));
        times.Run.push_back(RunTime(t1));
        TellPhases("window", c.Name(), chosen > 0.0 ? chosen : t0, t1);
        // The program idles a little between runs, as after a user's click.
        Idle(200);
      }
      results.emplace_back(c, times);
    }
    answer.stop();
    // WL_BENCH_HOLD milliseconds more with the windows open (for a screenshot of the last run's end).
    if (const char* hold = std::getenv("WL_BENCH_HOLD")) Idle(std::atoi(hold));
    QCoreApplication::exit(0);  // not quit(): that would ask the windows to close
  });
  QApplication::exec();
  Report("window", speed, results);
  windows.Main()->Exit();
  return 0;
}

// The generated set of the benchmarks (bench_support.h: 8,124 vectors, 22 symbolic features, 125 inputs)
// as a data file.
void WriteGeneratedSet(const std::string& path) {
  wl::ScriptedPlatform plat;
  wl::Workbench wb(plat, fs::path(path).parent_path().string());
  wl::bench::MushroomLikeSet(wb);
  std::ofstream out(path);
  out << "Number of features = 23\nNumber of Vectors = " << wb.NumOfVectors << "\nClass Column No = 23\n\n";
  for (int f = 0; f < 22; ++f) {
    out << "Feature[" << f + 1 << "] = " << wb.Features[f].Name << "  discrete  " << wb.Features[f].NValues;
    for (const std::string& s : wb.Features[f].Symbols) out << "  " << s;
    out << "\n";
  }
  out << "Feature[23] = Class  discrete  2  0  1\n\n[DATA]\n";
  for (int v = 0; v < wb.NumOfVectors; ++v) {
    for (int f = 0; f < 22; ++f) out << wb.Features[f].Symbols[static_cast<std::size_t>(wb.Data[v][f])] << "  ";
    out << wb.VectorClass[v] << "\n";
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--write-set") {
    WriteGeneratedSet(argv[2]);
    return 0;
  }
  if (argc < 3 || (std::string(argv[1]) != "--window" && std::string(argv[1]) != "--driver")) {
    std::cerr << "usage: window_runs --window|--driver PROGRAM_DIR [METHOD:SET:EPOCHS ...]\n";
    return 2;
  }
  const std::string dir = fs::canonical(argv[2]).string();
  std::vector<Case> cases;
  for (int i = 3; i < argc; ++i) {
    Case c;
    if (!ParseCase(argv[i], c)) {
      std::cerr << "not a case: " << argv[i] << "\n";
      return 2;
    }
    cases.push_back(c);
  }
  for (const Case& c : cases) {
    if (!fs::exists(dir + "/DATA/" + c.Set + ".dat")) {
      std::cerr << "no data file " << dir << "/DATA/" << c.Set << ".dat\n";
      return 2;
    }
  }
  // The program directory is the working directory, as for the program.
  fs::current_path(dir);
  for (const Case& c : cases) {
    const char* methods[] = {"BP", "VSS", "NG", "S1-R", "S2-D", "S2-R", "D2-zero"};
    if (std::find(std::begin(methods), std::end(methods), c.Method) == std::end(methods)) {
      std::cerr << "unknown method " << c.Method << "\n";
      return 2;
    }
  }
  const std::string mode = argv[1];
  return mode == "--driver" ? RunDriver(dir, cases) : RunWindow(argc, argv, dir, cases);
}

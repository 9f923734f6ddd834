// A report read back against a pass of its own. For every initial-weight scheme and each structure, the
// program is started, a data set opened (iris, the discrete MONK-1, or the sine for function
// approximation), the network built and trained a few epochs by the program's own commands (the "Create
// Network" menu or a batch task file; "Determ - 1 change", the same with "In-place", or
// "Backpropagation"), its weights saved and its training-set report written. The test then reads the
// data-set file, the weights files and the report, and recomputes everything from the files alone with
// a forward pass written here, apart from the program's evaluation code: the input sigmoid where the
// scheme has sigmoid inputs (schemes 1, 2 and 6), the hidden and output layers of the standard,
// skip-connection, four-layer and function-approximation networks. Every figure must describe that one
// network: the printed accuracies, the confusion matrix, the listing's outputs and marks (ties as the
// listing breaks them), the printed weights, and the run's start and end error (printed in the report,
// or shown after the run). Two networks built with the deterministic weights, once on sigmoid and once
// on linear inputs, must also train to different weights.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "shell/command.h"
#include "shell/startup.h"
#include "state/workbench.h"
#include "platform/scripted_platform.h"
#include "support/test_support.h"

namespace wl {
namespace {

namespace fs = std::filesystem;
using test::Lines;
using test::ReadText;

// ---- the data set, read from its file

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string Trim(const std::string& s) {
  std::size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return s.substr(b, e - b);
}

std::vector<std::string> Tokens(const std::string& s) {
  std::vector<std::string> out;
  std::istringstream in(s);
  for (std::string t; in >> t;) out.push_back(t);
  return out;
}

// The inputs of every vector as the network's input layer receives them before its own coding: a
// continuous feature standardised over the file (mean and sample deviation), a discrete feature of K
// values as K inputs of which the one of the vector's value is 1 and the others 0.
struct DataSet {
  std::vector<std::vector<long double>> Inputs;
  std::vector<int> Class;       // classification
  std::vector<double> Target;   // function approximation
  int Classes = 0;
};

DataSet ReadDataSet(const std::string& path, bool functionApproximation) {
  struct Feature {
    bool Discrete = false;
    std::vector<std::string> Values;
  };
  std::vector<Feature> features;
  int classColumn = 0, classes = 0, offset = -1;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    const std::string l = Lower(Trim(line));
    if (l == "[data]") break;
    if (l.rfind("class column ", 0) == 0) classColumn = std::atoi(l.substr(l.find('=') + 1).c_str());
    if (l.rfind("feature[", 0) != 0) continue;
    const std::vector<std::string> t = Tokens(l.substr(l.find('=') + 1));
    if (l.find("class", 8) != std::string::npos) {
      if (functionApproximation) {
        classes = 1;
      } else {
        classes = std::atoi(t[2].c_str());
        for (std::size_t i = 3; i < t.size(); ++i)
          if (t[i] == "0") offset = 0;
      }
      continue;
    }
    Feature f;
    if (t[1] == "discrete") {
      f.Discrete = true;
      f.Values.assign(t.begin() + 3, t.begin() + 3 + std::atoi(t[2].c_str()));
    }
    features.push_back(f);
  }
  DataSet d;
  d.Classes = classes;
  std::vector<std::vector<std::string>> rows;
  while (std::getline(in, line))
    if (!Trim(line).empty()) rows.push_back(Tokens(Lower(line)));
  for (const std::vector<std::string>& r : rows) {
    std::vector<long double> x;
    std::size_t f = 0;
    for (std::size_t c = 0; c < r.size() && f < features.size() + 1; ++c) {
      if (static_cast<int>(c) == classColumn - 1) {
        if (functionApproximation)
          d.Target.push_back(std::strtod(r[c].c_str(), nullptr));
        else
          d.Class.push_back(r[c][0] - '0' + offset);
        continue;
      }
      const Feature& ft = features[f++];
      if (!ft.Discrete) {
        x.push_back(std::strtold(r[c].c_str(), nullptr));
      } else {
        for (const std::string& v : ft.Values) x.push_back(v == r[c] ? 1.0L : 0.0L);
      }
    }
    d.Inputs.push_back(x);
  }
  // Standardise each continuous feature's input.
  std::size_t input = 0;
  const long double n = static_cast<long double>(d.Inputs.size());
  for (const Feature& ft : features) {
    if (ft.Discrete) {
      input += ft.Values.size();
      continue;
    }
    long double sum = 0, sq = 0;
    for (const auto& x : d.Inputs) sum += x[input];
    const long double mean = sum / n;
    for (const auto& x : d.Inputs) sq += (x[input] - mean) * (x[input] - mean);
    const long double dev = std::sqrt(sq / (n - 1));
    if (dev > 0)
      for (auto& x : d.Inputs) x[input] = static_cast<double>((x[input] - mean) / dev);  // kept as a double
    ++input;
  }
  return d;
}

// ---- the network, read from a weights file, and its pass

// Weights [layer - 1][neuron][index], the threshold last.
using Weights = std::vector<std::vector<std::vector<long double>>>;

Weights ReadWeights(const std::string& path) {
  Weights w;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    const std::vector<std::string> t = Tokens(line);
    if (t.size() < 4) continue;
    const std::size_t l = std::stoul(t[0]), j = std::stoul(t[1]), i = std::stoul(t[2]);
    if (w.size() < l) w.resize(l);
    if (w[l - 1].size() <= j) w[l - 1].resize(j + 1);
    if (w[l - 1][j].size() <= i) w[l - 1][j].resize(i + 1);
    w[l - 1][j][i] = std::strtold(t[3].c_str(), nullptr);
  }
  return w;
}

enum class Structure { Standard, Skip, FourLayers, FunctionApproximation };

// The logistic with the default slope and stretch (1 and 1); a > 11300 gives 0 without the exponential.
long double Logistic(long double a) { return a > 11300 ? 0.0L : 1.0L / (1.0L + std::exp(a)); }

// Each neuron's output is computed in extended precision and kept as a double, as the network keeps it.
std::vector<double> Pass(const Weights& w, const std::vector<long double>& inputs, bool sigmoidInputs,
                         Structure s) {
  std::vector<long double> x;
  for (long double v : inputs) x.push_back(sigmoidInputs ? static_cast<double>(Logistic(-v)) : v);
  const std::vector<long double> in = x;
  for (std::size_t l = 0; l < w.size(); ++l) {
    const bool last = l + 1 == w.size();
    std::vector<long double> y;
    for (const std::vector<long double>& n : w[l]) {
      // With skip connections the output neurons see the hidden outputs, then every input.
      std::vector<long double> seen = x;
      if (s == Structure::Skip && last) seen.insert(seen.end(), in.begin(), in.end());
      long double net = 0;
      for (std::size_t i = 0; i < seen.size() && i < n.size(); ++i) net += seen[i] * n[i];
      const long double a = n.back() - net;
      if (s == Structure::FunctionApproximation && last)
        y.push_back(static_cast<double>(a));
      else
        y.push_back(static_cast<double>(Logistic(a)));
    }
    x = y;
  }
  return std::vector<double>(x.begin(), x.end());
}

// Every neuron of the file has one weight per input it sees and its threshold.
::testing::AssertionResult Shaped(const Weights& w, std::size_t inputs, Structure s) {
  std::size_t seen = inputs;
  for (std::size_t l = 0; l < w.size(); ++l) {
    const std::size_t fanIn = s == Structure::Skip && l + 1 == w.size() ? seen + inputs : seen;
    for (std::size_t j = 0; j < w[l].size(); ++j)
      if (w[l][j].size() != fanIn + 1)
        return ::testing::AssertionFailure() << "neuron " << j << " of layer " << l + 1 << " has "
                                             << w[l][j].size() << " weights, not " << fanIn + 1;
    seen = w[l].size();
  }
  return ::testing::AssertionSuccess();
}

// What the test works out for one network on one data set.
struct Figures {
  std::vector<std::vector<double>> Outputs;  // per vector
  // Squared distance to the targets (1 for the class's output, 0 for the others; or the target value).
  // Both classification sets have as many vectors in every class, so no vector weighs more than another.
  double Error = 0;
  int Correct = 0;                          // largest output above 0, the first of equal ones
  double Balanced = 0;                      // mean over the classes of their share correct
  std::vector<std::vector<int>> Confusion;  // [true class][predicted class, or the extra "none"]
  std::vector<bool> ListingMiss;            // running maximum from 0.1; a later equal output voids it
};

int Winner(const std::vector<double>& y, double start) {
  int best = -1;
  double m = start;
  for (std::size_t j = 0; j < y.size(); ++j)
    if (y[j] > m) {
      m = y[j];
      best = static_cast<int>(j);
    }
  return best;
}

int ListingWinner(const std::vector<double>& y) {
  int best = -1;
  double m = 0.1;
  for (std::size_t j = 0; j < y.size(); ++j) {
    if (y[j] > m) {
      m = y[j];
      best = static_cast<int>(j);
    } else if (j > 0 && y[j] == m) {
      best = -1;
    }
  }
  return best;
}

Figures Evaluate(const Weights& w, const DataSet& d, bool sigmoidInputs, Structure s) {
  Figures f;
  const bool fa = s == Structure::FunctionApproximation;
  f.Confusion.assign(d.Classes, std::vector<int>(d.Classes + 1, 0));
  std::vector<int> perClass(d.Classes, 0), rightPerClass(d.Classes, 0);
  long double e = 0;
  for (std::size_t v = 0; v < d.Inputs.size(); ++v) {
    const std::vector<double> y = Pass(w, d.Inputs[v], sigmoidInputs, s);
    f.Outputs.push_back(y);
    if (fa) {
      for (double o : y) e += (static_cast<long double>(o) - d.Target[v]) * (o - d.Target[v]);
      continue;
    }
    const int c = d.Class[v];
    for (std::size_t j = 0; j < y.size(); ++j) {
      const long double t = static_cast<int>(j) == c ? 1.0L : 0.0L;
      e += (y[j] - t) * (y[j] - t);
    }
    const int win = Winner(y, 0.0);
    ++perClass[c];
    if (win == c) {
      ++f.Correct;
      ++rightPerClass[c];
    }
    ++f.Confusion[c][win < 0 ? d.Classes : win];
    f.ListingMiss.push_back(ListingWinner(y) != c);
  }
  f.Error = static_cast<double>(e);
  for (int c = 0; c < d.Classes; ++c)
    if (perClass[c]) f.Balanced += static_cast<double>(rightPerClass[c]) / perClass[c] / d.Classes;
  return f;
}

// ---- the report, read back

struct Report {
  std::vector<std::string> Lines;
  bool Has(const std::string& line) const { return std::find(Lines.begin(), Lines.end(), line) != Lines.end(); }
  // The number after `key` on the first line that begins with it; NaN when there is none.
  double After(const std::string& key) const {
    for (const std::string& l : Lines)
      if (l.rfind(key, 0) == 0) return std::strtod(l.c_str() + key.size(), nullptr);
    return std::nan("");
  }
  // The number after `key` within the first line that holds it.
  double Within(const std::string& key) const {
    for (const std::string& l : Lines) {
      const std::size_t p = l.find(key);
      if (p != std::string::npos) return std::strtod(l.c_str() + p + key.size(), nullptr);
    }
    return std::nan("");
  }
  std::size_t Index(const std::string& line) const {
    return static_cast<std::size_t>(std::find(Lines.begin(), Lines.end(), line) - Lines.begin());
  }
};

// The printed matrix: [predicted class, the last row "-"][true class].
std::vector<std::vector<int>> PrintedMatrix(const Report& r, int classes) {
  std::vector<std::vector<int>> m;
  std::size_t i = r.Index("Predicted       Original") + 3;
  for (int p = 0; p <= classes && i < r.Lines.size(); ++p, ++i) {
    std::vector<std::string> t = Tokens(r.Lines[i]);
    std::vector<int> row;
    for (std::size_t k = 1; k < t.size(); ++k) row.push_back(std::atoi(t[k].c_str()));
    m.push_back(row);
  }
  return m;
}

struct ListedVector {
  int Class = -1;
  std::vector<double> Outputs;
  bool Marked = false;
};

std::vector<ListedVector> PrintedListing(const Report& r) {
  std::vector<ListedVector> out;
  for (const std::string& l : r.Lines) {
    if (l.rfind("vect:", 0) == 0) {
      out.emplace_back();
      out.back().Class = std::atoi(l.c_str() + l.find("class:") + 6);
      out.back().Marked = l.size() >= 7 && l.compare(l.size() - 7, 7, "  error") == 0;
    }
    const std::size_t p = l.find("N_");
    if (p != std::string::npos && !out.empty())
      out.back().Outputs.push_back(std::strtod(l.c_str() + l.find(':', p) + 1, nullptr));
  }
  return out;
}

// The listing of function approximation: target and output, one row a vector.
std::vector<std::pair<double, double>> PrintedApproximation(const Report& r) {
  std::vector<std::pair<double, double>> out;
  for (std::size_t i = r.Index("should be     is") + 2; i < r.Lines.size(); ++i) {
    const std::vector<std::string> t = Tokens(r.Lines[i]);
    if (t.size() != 2) break;
    out.emplace_back(std::strtod(t[0].c_str(), nullptr), std::strtod(t[1].c_str(), nullptr));
  }
  return out;
}

// The printed "biass" and weights of the hidden section and of the output section, neuron by neuron
// (threshold last, as in the weights file).
std::vector<std::vector<double>> PrintedWeights(const Report& r, const std::string& section) {
  std::vector<std::vector<double>> out;
  double bias = 0;
  for (std::size_t i = r.Index(section) + 1; i < r.Lines.size(); ++i) {
    const std::string& l = r.Lines[i];
    if (l == "Output Layer") break;
    if (l.rfind("Neuron", 0) == 0) {
      if (!out.empty()) out.back().push_back(bias);
      out.emplace_back();
      bias = std::strtod(l.c_str() + l.find('=') + 1, nullptr);
    } else if (l.find("weight") != std::string::npos && !out.empty()) {
      out.back().push_back(std::strtod(l.c_str() + l.find('=') + 1, nullptr));
    }
  }
  if (!out.empty()) out.back().push_back(bias);
  return out;
}

// ---- the runs

// The variable step search ("Determ - 1 change"), its in-place twin ("In-place" checked) and
// backpropagation.
enum class Trainer { Search, InPlaceSearch, Backprop };
enum class Route { Menu, Batch };

struct Case {
  const char* Data;  // a file of DATA/
  Structure S;
  int Scheme;
  Trainer T;
  Route R;
};

const char* const kSchemeItems[] = {"", "DeterministicValues", "RandomValues", "DetermLinearInput1",
                                    "RandomLinearInput1", "RandomLinearInteger1", "RandomSigmoidInteger1"};
const char* const kCaptions[] = {"",
                                 "Deterministic Initial Weights, Sigmoid Inputs",
                                 "Random Initial Weights, Sigmoid Inputs",
                                 "Deterministic Initial Weights, Linear Inputs",
                                 "Random Initial Weights, Linear Inputs",
                                 "Random Integer Initial Weights, Linear Inputs",
                                 "Random Integer Initial Weights, Sigmoid Inputs",
                                 "Random Initial Weights, Linear Inputs - BS",
                                 "Zero Initial Weights, Linear Inputs"};

bool SigmoidInputs(int scheme) { return scheme == 1 || scheme == 2 || scheme == 6; }

std::string Name(const Case& c) {
  static const char* const structures[] = {"standard", "skip", "four-layer", "approximation"};
  static const char* const trainers[] = {"Determ-1-change", "in-place-Determ-1-change", "backprop"};
  std::ostringstream s;
  s << c.Data << " " << structures[static_cast<int>(c.S)] << " scheme " << c.Scheme << " "
    << trainers[static_cast<int>(c.T)] << " via " << (c.R == Route::Menu ? "menu" : "batch");
  return s.str();
}

// Classification: iris and the discrete MONK-1.
std::vector<Case> ClassificationCases() {
  std::vector<Case> cases;
  for (const char* data : {"iris.dat", "monk1.dat"}) {
    for (int scheme = 1; scheme <= 8; ++scheme) {
      // The "Create Network" menu has schemes 1 to 6; 7 and 8 come from a batch task's CREATENETWORK
      // (its one-change search runs before backpropagation trains on).
      const Route r = scheme <= 6 ? Route::Menu : Route::Batch;
      cases.push_back({data, Structure::Standard, scheme, Trainer::Search, r});
      cases.push_back({data, Structure::Standard, scheme, Trainer::InPlaceSearch, r});
      cases.push_back({data, Structure::Standard, scheme, Trainer::Backprop, r});
      cases.push_back({data, Structure::FourLayers, scheme, Trainer::Search, Route::Batch});
    }
    // Skip connections take random weights on linear inputs only.
    cases.push_back({data, Structure::Skip, 4, Trainer::Search, Route::Menu});
  }
  return cases;
}

// Function approximation on the sine.
std::vector<Case> ApproximationCases() {
  std::vector<Case> cases;
  for (int scheme = 1; scheme <= 8; ++scheme)
    cases.push_back({"sine.dat", Structure::FunctionApproximation, scheme, Trainer::Search, Route::Batch});
  return cases;
}

// One program, started in a folder of its own, doing one case as a user would.
class UserRun {
 public:
  UserRun(const fs::path& dir, const Case& c) : dir_(dir), c_(c) {
    fs::create_directories(dir);
    fs::copy(WL_SOURCE_DIR "/DATA", dir / "DATA", fs::copy_options::recursive);
    fs::create_directories(dir / "results");
    std::ofstream(dir / "weightlab.ini") << "WeightLab   v.0.947\nCPUCHECKED=1500\n";
    plat_.ProgramDir = dir.string();
    plat_.ClockMs = 10000;
    plat_.ClockDay = 2;
    wb_ = std::make_unique<Workbench>(plat_, dir.string());
    ConnectHandlers(*wb_);
    StartProgram(*wb_);
    wb_->Rng.Seed = 12345;
  }

  // Every step of the case; false (with the reason recorded) when one of them was refused.
  bool Do() {
    TForm1& f = wb_->Form1;
    Radio("NoGTPBox");
    Check("WriteDetails", true);
    Type("EpochEditT2", "3");
    Type("HiddenEditT2", "3");
    if (c_.S == Structure::FourLayers) Type("Hid3EditT2", "2");
    if (c_.S == Structure::Skip) Radio("SkipCheck");
    if (c_.S == Structure::FunctionApproximation) Check("FApproxBox", true);
    if (c_.T == Trainer::InPlaceSearch) {
      Check("InPlaceBox", true);
      Type("WMepEdit", "3");  // the in-place run exports its weight matrix, epochs 0 to 3
    }
    plat_.OpenAnswers.push_back("DATA/" + std::string(c_.Data));
    Click("Simple1");
    if (!Quiet("Open Training Set")) return false;
    if (c_.R == Route::Menu) {
      Click(kSchemeItems[c_.Scheme]);
      if (!Quiet("Create Network")) return false;
      if (c_.T != Trainer::Backprop) {
        Click("Discrete1change");
        if (!Quiet("Determ - 1 change")) return false;
      }
    } else {
      // The batch trains with the one-change search and writes its own training-set report.
      // Scheme 1 is the batch's own: its task names no scheme.
      std::ofstream task(dir_ / "task.txt");
      task << "DATASET=DATA/" << c_.Data << "\n";
      if (c_.Scheme != 1) task << "CREATENETWORK=" << c_.Scheme << "\n";
      task << "TRAININGMETHOD=D1\n***\n";
      task.close();
      plat_.OpenAnswers.push_back("task.txt");
      Click("BatchMode1");
      if (!Quiet("Open Batch File")) return false;
    }
    if (c_.T == Trainer::Backprop) {
      Click("Backpropagation1");
      if (!Quiet("Backpropagation")) return false;
    }
    ErrorShown = Trim(f.ge.Text());
    Click("SaveCurrentWeightstoFile1");
    if (!Quiet("Save Current Weights to File")) return false;
    if (c_.R == Route::Menu || c_.T == Trainer::Backprop) {
      Click("OnTrainingSet1");
      if (!Quiet("On Training Set")) return false;
    }
    return true;
  }

  // The one file of the results folder whose name ends so.
  std::string Result(const std::string& ending) const {
    std::string found;
    for (const auto& e : fs::directory_iterator(dir_ / "results")) {
      const std::string n = e.path().filename().string();
      if (n.size() >= ending.size() && n.compare(n.size() - ending.size(), ending.size(), ending) == 0) {
        EXPECT_TRUE(found.empty()) << "two files end in " << ending;
        found = e.path().string();
      }
    }
    EXPECT_FALSE(found.empty()) << "no file ends in " << ending;
    return found;
  }

  std::string Refusal;
  std::string ErrorShown;  // the last run's error display: "current / start"

 private:
  void Click(const std::string& name) {
    Control* c = wb_->Form1.Find(name);
    ASSERT_NE(c, nullptr) << name;
    if (c->Kind() == ControlKind::MenuItem) static_cast<MenuItem*>(c)->UserClick();
    if (c->Kind() == ControlKind::Button) static_cast<Button*>(c)->UserClick();
  }
  void Radio(const std::string& name) {
    Control* c = wb_->Form1.Find(name);
    ASSERT_NE(c, nullptr) << name;
    static_cast<RadioButton*>(c)->UserClick();
  }
  void Check(const std::string& name, bool on) {
    Control* c = wb_->Form1.Find(name);
    ASSERT_NE(c, nullptr) << name;
    auto* box = static_cast<CheckBox*>(c);
    if (box->Checked() != on) box->UserClick();
  }
  void Type(const std::string& name, const std::string& text) {
    Control* c = wb_->Form1.Find(name);
    ASSERT_NE(c, nullptr) << name;
    auto* e = static_cast<Edit*>(c);
    ASSERT_TRUE(e->UserSetText(text)) << name;
    e->LeaveFocus();
  }
  // No message since the last step.
  bool Quiet(const std::string& step) {
    if (plat_.Messages.size() == seen_) return true;
    Refusal = step + ": \"" + plat_.Messages[seen_].Text + "\"";
    seen_ = plat_.Messages.size();
    return false;
  }

  fs::path dir_;
  Case c_;
  ScriptedPlatform plat_;
  std::unique_ptr<Workbench> wb_;
  std::size_t seen_ = 0;
};

// Printed figures are compared with the figure worked out here rounded to the printed decimals.
::testing::AssertionResult Printed(const char* what, double printed, double own, int decimals) {
  const double half = 0.5 * std::pow(10.0, -decimals);
  if (std::isnan(printed)) return ::testing::AssertionFailure() << what << ": not printed (own " << own << ")";
  if (std::fabs(printed - own) <= half + 1e-9) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << what << ": printed " << printed << ", own pass " << own;
}

// The files of one finished run against the own pass; the trained weights are returned.
// What a run trained: its final weights and the start error its trainer printed or showed.
struct Trained {
  Weights Final;
  double StartError = 0;
};

Trained CheckRun(const Case& c, const UserRun& run) {
  const Weights final = ReadWeights(run.Result("_FinalWeights.txt"));
  double startError = std::nan("");
  [&] {
    const bool fa = c.S == Structure::FunctionApproximation;
    const bool sigmoid = SigmoidInputs(c.Scheme);
    const DataSet data = ReadDataSet(std::string(WL_SOURCE_DIR "/DATA/") + c.Data, fa);
    const Weights start = ReadWeights(run.Result("_InitWeights.txt"));
    Report r{Lines(ReadText(run.Result("_rs-trn.txt")))};
    ASSERT_GE(r.Lines.size(), 2u);

    EXPECT_TRUE(r.Has(kCaptions[c.Scheme])) << "the scheme's caption is missing";
    EXPECT_EQ(r.Has("using skip connections"), c.S == Structure::Skip);
    ASSERT_EQ(final.size(), c.S == Structure::FourLayers ? 3u : 2u) << "layers of the weights file";

    // The weights the report lists are those of the file.
    const auto hidden = PrintedWeights(r, "Hidden Layer"), output = PrintedWeights(r, "Output Layer");
    bool sameWeights = hidden.size() == final.front().size() && output.size() == final.back().size();
    for (std::size_t j = 0; sameWeights && j < hidden.size(); ++j)
      for (std::size_t i = 0; sameWeights && i < hidden[j].size(); ++i)
        sameWeights = i < final.front()[j].size() && std::fabs(hidden[j][i] - final.front()[j][i]) <= 5e-7 + 1e-9;
    for (std::size_t j = 0; sameWeights && j < output.size(); ++j)
      for (std::size_t i = 0; sameWeights && i < output[j].size(); ++i)
        sameWeights = i < final.back()[j].size() && std::fabs(output[j][i] - final.back()[j][i]) <= 5e-7 + 1e-9;
    EXPECT_TRUE(sameWeights) << "the report's weights are not those of the saved file";

    ASSERT_TRUE(Shaped(start, data.Inputs[0].size(), c.S)) << "initial weights";
    ASSERT_TRUE(Shaped(final, data.Inputs[0].size(), c.S)) << "final weights";
    const Figures own = Evaluate(final, data, sigmoid, c.S);
    const Figures atStart = Evaluate(start, data, sigmoid, c.S);
    const int n = static_cast<int>(data.Inputs.size());

    // The variable step search prints its start and end error in the report; its in-place twin shows
    // them after the run ("end / start"), backpropagation its start error (after the error of its last
    // epoch, measured before that epoch's change).
    const std::size_t slash = run.ErrorShown.find(" / ");
    const double shownNow = std::strtod(run.ErrorShown.c_str(), nullptr);
    const double shownStart =
        slash == std::string::npos ? std::nan("") : std::strtod(run.ErrorShown.c_str() + slash + 3, nullptr);
    startError = c.T == Trainer::Search ? r.Within("Start Error = ") : shownStart;
    switch (c.T) {
      case Trainer::Search:
        EXPECT_TRUE(Printed("Start Error", r.Within("Start Error = "), atStart.Error, 3));
        EXPECT_TRUE(Printed("End Error", r.Within("End Error = "), own.Error, 4));
        break;
      case Trainer::InPlaceSearch:
        EXPECT_TRUE(Printed("start error shown", shownStart, atStart.Error, 3)) << run.ErrorShown;
        EXPECT_TRUE(Printed("end error shown", shownNow, own.Error, 4)) << run.ErrorShown;
        break;
      case Trainer::Backprop:
        EXPECT_TRUE(Printed("start error shown", shownStart, atStart.Error, 4)) << run.ErrorShown;
        break;
    }

    if (fa) {
      const auto listed = PrintedApproximation(r);
      ASSERT_EQ(static_cast<int>(listed.size()), n) << "rows of the listing";
      int wrong = 0;
      for (int v = 0; v < n; ++v) {
        if (std::fabs(listed[v].second - own.Outputs[v][0]) > 5e-6 + 1e-9 && wrong++ < 3)
          ADD_FAILURE() << "vector " << v << ": listed " << listed[v].second << ", own pass " << own.Outputs[v][0]
                        << " (through a sigmoid output " << 1 / (1 + std::exp(own.Outputs[v][0])) << ")";
        EXPECT_NEAR(listed[v].first, data.Target[v], 5e-6 + 1e-9);
      }
      EXPECT_EQ(wrong, 0) << "listed outputs unlike the own pass";
    } else {
      const double printedRate = r.After("standard accuracy: ");
      EXPECT_TRUE(Printed("standard accuracy", printedRate, static_cast<double>(own.Correct) / n, 5));
      EXPECT_TRUE(Printed("normalized accuracy", r.After("normalized accuracy: "), own.Balanced, 5));

      // The matrix: printed [predicted][true], worked out [true][predicted].
      const auto printed = PrintedMatrix(r, data.Classes);
      std::vector<std::vector<int>> ownPrinted(data.Classes + 1, std::vector<int>(data.Classes, 0));
      for (int t = 0; t < data.Classes; ++t)
        for (int p = 0; p <= data.Classes; ++p) ownPrinted[p][t] = own.Confusion[t][p];
      EXPECT_EQ(printed, ownPrinted) << "confusion matrix";
      int diagonal = 0, total = 0;
      for (std::size_t p = 0; p < printed.size(); ++p)
        for (std::size_t t = 0; t < printed[p].size(); ++t) {
          total += printed[p][t];
          if (p == t) diagonal += printed[p][t];
        }
      EXPECT_EQ(total, n);
      EXPECT_TRUE(Printed("matrix diagonal / total against the printed accuracy", printedRate,
                          total ? static_cast<double>(diagonal) / total : 0, 5))
          << diagonal << " of " << total;

      // The listing: every output, and the marks of the misclassified vectors.
      const auto listed = PrintedListing(r);
      ASSERT_EQ(static_cast<int>(listed.size()), n) << "vectors of the listing";
      int marksWrong = 0, outputsWrong = 0;
      for (int v = 0; v < n; ++v) {
        EXPECT_EQ(listed[v].Class, data.Class[v]) << "vector " << v;
        if (listed[v].Marked != own.ListingMiss[v] && marksWrong++ < 3)
          ADD_FAILURE() << "vector " << v << " marked " << listed[v].Marked << ", own pass misclassifies "
                        << own.ListingMiss[v];
        bool same = listed[v].Outputs.size() == own.Outputs[v].size();
        for (std::size_t j = 0; same && j < own.Outputs[v].size(); ++j)
          same = std::fabs(listed[v].Outputs[j] - own.Outputs[v][j]) <= 5e-7 + 1e-9;
        if (!same && outputsWrong++ < 3)
          ADD_FAILURE() << "vector " << v << ": listed output " << listed[v].Outputs[0] << ", own pass "
                        << own.Outputs[v][0];
      }
      EXPECT_EQ(marksWrong, 0) << "vectors marked unlike the own pass";
      EXPECT_EQ(outputsWrong, 0) << "vectors listed with outputs unlike the own pass";
    }

  }();
  return {final, startError};
}

// Runs the cases, each in a program of its own below `root`, and checks their files.
void CheckCases(const std::vector<Case>& cases, const fs::path& root) {
  // Trained weights by case, for the sigmoid-against-linear check.
  std::map<std::string, Trained> trained;
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(Name(c));
    UserRun run(root / std::to_string(index++), c);
    if (!run.Do()) {
      ADD_FAILURE() << "refused at " << run.Refusal;
      continue;
    }
    trained[Name(c)] = CheckRun(c, run);
  }

  // The deterministic weights on sigmoid inputs (scheme 1) and on linear inputs (scheme 3): the trainer
  // starts from different errors, as it sees two functions. A search whose every step was decided alike on
  // both may still end at the same weights (the in-place search on monk1's one-hot inputs does): the
  // weights must differ only where the start errors do not tell the two apart.
  for (Case c : cases) {
    if (c.Scheme != 1) continue;
    const std::string sigmoidName = Name(c);
    c.Scheme = 3;
    const auto sigmoidNet = trained.find(sigmoidName), linearNet = trained.find(Name(c));
    if (sigmoidNet == trained.end() || linearNet == trained.end()) continue;
    const bool startsApart = std::fabs(sigmoidNet->second.StartError - linearNet->second.StartError) > 1e-6;
    EXPECT_TRUE(startsApart || sigmoidNet->second.Final != linearNet->second.Final)
        << "sigmoid and linear inputs trained alike: " << sigmoidName << " and its scheme 3";
  }
}

TEST(ReportMatchesOwnPass, EveryFigureDescribesTheTrainedNetwork) {
  const test::TempProgramDir root("wl_own_pass_");
  CheckCases(ClassificationCases(), root.Path());
}

// The listing of a function approximator shows the outputs the trained network gives: those whose
// error the run prints.
TEST(ReportMatchesOwnPass, AnApproximatorListsTheOutputsItWasTrainedFor) {
  const test::TempProgramDir root("wl_own_pass_");
  CheckCases(ApproximationCases(), root.Path());
}

}  // namespace
}  // namespace wl

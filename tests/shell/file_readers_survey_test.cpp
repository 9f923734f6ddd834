// A survey of the program's file readers: each is fed the same bad files (empty, a byte-order mark only,
// blank lines, binary, UTF-16, line ends of a carriage return alone, its own good file cut in the middle of
// its last line, a zero byte inside a value, a folder in the file's place, a file it may not open) through
// the command a user clicks, in a program that holds a data set, a network and a recorded training (a
// Matlab training imported). Each must be refused with a message that names the file and what is wrong
// with it, and leave everything as it was: the state is taken by the scripts' oracle, written apart from
// the command boundary's own keeping, before and after each file. Each reader's good file is read first,
// so that a reader that refused everything would not pass.
#include <gtest/gtest.h>
#include <unistd.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <memory>
#include <cctype>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <QImage>

#include "analysis/pca_files.h"
#include "analysis/viewer_pictures.h"
#include "driver/kept_state_oracle.h"
#include "experiments/discretization.h"
#include "model/settings_file.h"
#include "platform/scripted_platform.h"
#include "shell/command.h"
#include "shell/picture_viewer.h"
#include "shell/startup.h"
#include "smlp/smlp_driver.h"
#include "state/workbench.h"
#include "support/qt_app_env.h"
#include "support/test_support.h"

namespace wl {
namespace {

namespace fs = std::filesystem;

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A started program in a fresh directory with the sample sets, after the import of a Matlab training of
// xor (a 2-2-2 network of 12 weights, 12 epochs, its error surface drawn): a data set, a network and a
// recorded training are in place for every reader to leave as they are.
class Program {
 public:
  explicit Program(const std::string& tag) {
    dir_ = fs::temp_directory_path() / ("wl_readers_survey_" + std::to_string(::getpid()) + "_" + tag);
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "PCA");
    fs::create_directories(dir_ / "results");
    fs::copy(WL_SOURCE_DIR "/DATA", dir_ / "DATA", fs::copy_options::recursive);
    fs::copy_file(dir_ / "DATA" / "xor.dat", dir_ / "DATA" / "two.DAT");
    fs::copy_file(WL_TEST_DATA_DIR "/matlab_config.txt", dir_ / "PCA" / "config.txt");
    fs::copy_file(WL_TEST_DATA_DIR "/matlab_wm.txt", dir_ / "PCA" / "WM_matlab.txt");
    std::ofstream(dir_ / "weightlab.ini", std::ios::binary) << "WeightLab   v.0.947\nCPUCHECKED=1500\n";
    plat.ProgramDir = dir_.string();
    wb = std::make_unique<Workbench>(plat, dir_.string());
    ConnectHandlers(*wb);
    StartProgram(*wb);
    wb->Form1.ESQBox.SetItemIndex(3);
    wb->Form1.autoES.SetChecked(false);
    EXPECT_TRUE(Click("importWMButton"));
    EXPECT_EQ(wb->Form1.ep.Text(), " done");
    plat.Messages.clear();
  }
  ~Program() {
    wb.reset();
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(dir_, ec); !ec && it != fs::recursive_directory_iterator(); ++it)
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir_, ec);
  }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // Clicks a control of the main window as the user does (through the command boundary, with the row's
  // mark); true when it ended without an error.
  bool Click(const std::string& control) {
    const HandlerRow* row = FindHandler(control, ControlEvent::MouseReleased);
    EXPECT_NE(row, nullptr) << control;
    if (!row) return false;
    return RunCommand(*wb, [&] { RunMarked(*wb, row->Mark, [&] { row->Run(*wb); }); });
  }
  // Runs a routine through the command boundary as a handler would.
  bool Run(const std::function<void()>& command) {
    return RunCommand(*wb, [&] { WorkUnlessRefused(*wb, command); });
  }
  std::string Path(const std::string& relative) const { return (dir_ / relative).string(); }
  void Write(const std::string& relative, const std::string& content) const {
    std::ofstream(dir_ / relative, std::ios::binary) << content;
  }

  ScriptedPlatform plat;
  std::unique_ptr<Workbench> wb;

 private:
  fs::path dir_;
};

// One reader: where its file goes, its good text (made by `Good` in the program when the program writes
// such files itself), what sets the program up for it once, and the command that reads the file.
struct Reader {
  const char* Name;
  const char* File;  // relative to the program directory
  std::function<std::string(Program&)> Good;
  std::function<void(Program&)> Prepare;
  std::function<bool(Program&)> Read;
  // The words a refusal of a file that is no text says instead of the text-file faults (a picture is
  // not text); nullptr: the text-file faults.
  const char* NotText = nullptr;
};

std::string TestData(const char* name) { return Slurp(fs::path(WL_TEST_DATA_DIR) / name); }

// Scores of the 12 components for the 13 epochs of the imported training.
std::string Scores() {
  std::string t;
  for (int e = 0; e <= 12; ++e) {
    for (int k = 0; k < 12; ++k) t += std::to_string(0.5 * e - 0.25 * k + 1) + " ";
    t += "\n";
  }
  return t;
}

// A 3 x 2 picture as a BMP.
std::string SmallBmp(Program& p) {
  QImage small(3, 2, QImage::Format_RGB32);
  small.fill(qRgb(10, 20, 30));
  const std::string path = p.Path("results/shown.bmp");
  EXPECT_TRUE(small.save(QString::fromStdString(path), "BMP"));
  return Slurp(path);
}

bool ClickWith(Program& p, const char* answer, const char* control) {
  p.plat.OpenAnswers.push_back(answer);
  return p.Click(control);
}

const std::vector<Reader>& Readers() {
  static const std::vector<Reader> readers = {
      {"data set", "DATA/bad.dat", [](Program&) { return Slurp(WL_SOURCE_DIR "/DATA/xor.dat"); }, nullptr,
       [](Program& p) { return ClickWith(p, "DATA/bad.dat", "Simple1"); }},
      {"weights file", "results/bad.txt",
       [](Program& p) {
         EXPECT_TRUE(p.Click("SaveCurrentWeightstoFile1"));
         return Slurp(p.wb->ResultsPrefix + "_FinalWeights.txt");
       },
       nullptr, [](Program& p) { return ClickWith(p, "results/bad.txt", "LoadWeightsfromFile1"); }},
      {"settings file", "weightlab.ini", [](Program& p) { return Slurp(p.Path("weightlab.ini")); }, nullptr,
       [](Program& p) { return p.Run([&] { LoadSettings(*p.wb); }); }},
      {"batch file", "bad_batch.txt",
       [](Program&) { return std::string("CREATENETWORK=4\nTRAININGMETHOD=D1\nDATASET=DATA/XOR.DAT\n"); },
       [](Program& p) { p.wb->Form1.EpochEditT2.SetText("1"); },
       [](Program& p) { return ClickWith(p, "bad_batch.txt", "BatchMode1"); }},
      {"cut points", "bad_cuts.txt",
       [](Program&) { return std::string("fnumber=0\nfdiv=1\n0.5\nfnumber=1\nfdiv=1\n0.25\n"); },
       [](Program& p) { p.wb->Form1.DiscrFileEdit.SetText("bad_cuts"); },
       [](Program& p) { return p.Run([&] { DiscretizeContinuousFeatures(*p.wb); }); }},
      {"custom order", "results/bad_order.txt", [](Program&) { return TestData("xor_order.txt"); },
       [](Program& p) {
         p.wb->Form1.OldDH2Box.SetChecked(true);
         p.wb->Form1.CustOrderBox.SetChecked(true);
         p.wb->Form1.EpochEditT2.SetText("1");
       },
       [](Program& p) { return ClickWith(p, "results/bad_order.txt", "Random1change"); }},
      {"step networks' feature file", "bad_features.txt", [](Program&) { return std::string("include\n0\n1\n"); },
       [](Program& p) { p.wb->Form1.DiscrFileEdit.SetText("bad_features"); },
       [](Program& p) { return p.Run([&] { ReadHiddenPerClass(*p.wb); }); }},
      {"Matlab training (config.txt)", "PCA/config.txt", [](Program&) { return TestData("matlab_config.txt"); },
       nullptr, [](Program& p) { return p.Click("importWMButton"); }},
      {"Matlab weights (WM_matlab.txt)", "PCA/WM_matlab.txt", [](Program&) { return TestData("matlab_wm.txt"); },
       nullptr, [](Program& p) { return p.Click("importWMButton"); }},
      {"eigenvalues (eig_w.txt)", "PCA/eig_w.txt", [](Program&) { return TestData("eig_12.txt"); },
       [](Program& p) {
         p.Write("PCA/pcomp_w.txt", TestData("pcomp_12.txt"));
         p.wb->Form1.MatLabBox.SetChecked(true);
       },
       [](Program& p) { return p.Click("PlotT2"); }},
      {"components (pcomp_w.txt)", "PCA/pcomp_w.txt", [](Program&) { return TestData("pcomp_12.txt"); },
       [](Program& p) {
         p.Write("PCA/eig_w.txt", TestData("eig_12.txt"));
         p.wb->Form1.MatLabBox.SetChecked(true);
       },
       [](Program& p) { return p.Click("PlotT2"); }},
      {"ICA directions (ica_a.txt)", "PCA/ica_a.txt", [](Program&) { return TestData("ica_12.txt"); },
       [](Program& p) {
         p.Write("PCA/eig_w.txt", TestData("eig_12.txt"));
         p.wb->Form1.FastICABox.SetChecked(true);
       },
       [](Program& p) { return p.Click("PlotT2"); }},
      // Read as the surface projects the imported training's trajectory.
      {"component scores (scores_w.txt)", "PCA/scores_w.txt", [](Program&) { return Scores(); }, nullptr,
       [](Program& p) { return p.Click("PlotT2"); }},
      {"cosines (Compare)", "PCA/bad_wm.txt", [](Program&) { return TestData("matlab_wm.txt"); },
       [](Program& p) {
         p.Write("PCA/good_wm.txt", TestData("matlab_wm.txt"));
         ClickWith(p, "PCA/good_wm.txt", "Button9");
         ClickWith(p, "PCA/bad_wm.txt", "Button10");
       },
       [](Program& p) { return p.Click("Button11"); }},
      {"weight-matrix scan (WM Distance)", "PCA/bad_wm.txt", [](Program&) { return TestData("matlab_wm.txt"); },
       nullptr, [](Program& p) { return ClickWith(p, "PCA/bad_wm.txt", "Button6"); }},
      {"weight-matrix scan (WM Error)", "PCA/bad_wm.txt", [](Program&) { return TestData("matlab_wm.txt"); },
       nullptr, [](Program& p) { return ClickWith(p, "PCA/bad_wm.txt", "Button7"); }},
      {"weight-matrix scan (WMD)", "PCA/WM_matlab.txt", [](Program&) { return TestData("matlab_wm.txt"); },
       [](Program& p) {
         p.wb->Form1.LEdit.SetText("1");
         p.wb->Form1.NEdit.SetText("1");
       },
       [](Program& p) { return p.Click("Button8"); }},
      {"picture (viewer)", "results/bad.bmp", SmallBmp,
       [](Program& p) { p.Run([&] { ShowPictureViewer(*p.wb); }); },
       [](Program& p) {
         p.plat.OpenAnswers.push_back("results/bad.bmp");
         return p.Run([&] { ViewerOpen(*p.wb, ShowPictureViewer(*p.wb)); });
       },
       "Cannot read the picture"},
  };
  return readers;
}

// The last line that holds anything, cut in its middle (the file's end with it).
std::string CutMidLine(const std::string& good) {
  std::size_t end = good.find_last_not_of(" \t\r\n");
  if (end == std::string::npos) return good.substr(0, good.size() / 2);
  const std::size_t start = good.find_last_of('\n', end);
  const std::size_t from = start == std::string::npos ? 0 : start + 1;
  return good.substr(0, from + (end + 1 - from) / 2);
}

// A zero byte in the middle of the first line that holds anything.
std::string WithZeroByte(const std::string& good) {
  const std::size_t from = good.find_first_not_of(" \t\r\n");
  std::size_t end = good.find_first_of("\r\n", from);
  if (end == std::string::npos) end = good.size();
  std::string bad = good;
  bad.insert(from + (end - from) / 2, 1, '\0');
  return bad;
}

std::string Utf16(const std::string& good) {
  std::string t("\xFF\xFE", 2);
  for (char c : good) {
    t += c;
    t += '\0';
  }
  return t;
}

std::string CarriageReturnsAlone(std::string good) {
  std::string t;
  for (std::size_t i = 0; i < good.size(); ++i)
    if (good[i] != '\r' || i + 1 >= good.size() || good[i + 1] != '\n') t += good[i] == '\n' ? '\r' : good[i];
  return t;
}

// One bad file: how it is made from the reader's good text (or made in its place), and what the refusal
// must say of it besides the file's name (one of these). A file of nothing but a byte-order mark is empty
// to a reader, and one of blank lines holds none of the lines the reader needs: a reader may say so in its
// own words.
struct BadFile {
  const char* Name;
  std::function<std::string(const std::string&)> Text;  // nullptr: made in place (folder, permission)
  std::vector<const char*> Fault;
};

const std::vector<BadFile>& BadFiles() {
  static const std::vector<BadFile> files = {
      {"empty", [](const std::string&) { return std::string(); }, {"is empty"}},
      {"a byte-order mark only", [](const std::string&) { return std::string("\xEF\xBB\xBF"); },
       {"holds only a byte-order mark", "is empty"}},
      {"blank lines", [](const std::string&) { return std::string(" \r\n\t\n\n  \n"); },
       {"holds only blank lines", "holds no "}},
      {"binary", [](const std::string&) { return std::string("GIF89a\x01\0\x01\0\x80\0\0\xFF\xFF\xFF", 16); },
       {"is not a text file"}},
      {"UTF-16", Utf16, {"is UTF-16 text"}},
      {"carriage returns alone", CarriageReturnsAlone, {"carriage return alone"}},
      {"cut mid-line", CutMidLine, {"line"}},
      {"a zero byte", WithZeroByte, {"control character 0x00", "zero byte"}},
      {"a folder", nullptr, {"is a folder, not a file"}},
      {"no permission", nullptr, {"permission denied"}},
  };
  return files;
}

// Cells where the reader may take the file, with the reason; such a file is either taken, or refused
// naming the file.
const std::set<std::pair<std::string, std::string>>& Accepted() {
  static const std::set<std::pair<std::string, std::string>> accepted = {
      // Cut within the digits of its last value, the file is a good file of another value: no reader can
      // tell (the weights file, config.txt's last error, the last cut point).
      {"weights file", "cut mid-line"},
      {"Matlab training (config.txt)", "cut mid-line"},
      {"cut points", "cut mid-line"},
      // Cut at the start of a last line of one character, the file is a good file of one line fewer: one
      // feature fewer, one eigenvalue fewer (the eigenvalues after those a file gives are 0).
      {"step networks' feature file", "cut mid-line"},
      {"eigenvalues (eig_w.txt)", "cut mid-line"},
      // The scan reads the rows of its two epochs only, which the cut leaves whole.
      {"weight-matrix scan (WM Distance)", "cut mid-line"},
      {"weight-matrix scan (WMD)", "cut mid-line"},
      // A picture is no text: its bytes 0x0A and 0x0D are pixels like any other.
      {"picture (viewer)", "carriage returns alone"},
  };
  return accepted;
}

std::string MessagesOf(const ScriptedPlatform& plat) {
  std::string all;
  for (const auto& m : plat.Messages) all += "[" + m.Text + "] ";
  return all;
}

class FileReadersSurvey : public testing::TestWithParam<std::size_t> {};

TEST_P(FileReadersSurvey, EveryBadFileIsRefusedNamingItAndItsFaultAndNothingChanges) {
  const Reader& r = Readers()[GetParam()];
  auto program = std::make_unique<Program>(std::to_string(GetParam()));
  if (r.Prepare) r.Prepare(*program);
  const std::string good = r.Good(*program);
  const std::string path = program->Path(r.File);
  const bool root = ::geteuid() == 0;

  for (const BadFile& bad : BadFiles()) {
    SCOPED_TRACE(std::string(r.Name) + ", " + bad.Name);
    Program& p = *program;
    std::error_code ec;
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path, ec);
    const std::string name(bad.Name);
    if (name == "a folder") {
      fs::create_directories(path);
    } else if (name == "no permission") {
      p.Write(r.File, good);
      fs::permissions(path, fs::perms::none, fs::perm_options::replace);
      // Root opens any file: the column is made only where the process is refused the file.
      if (root || ::access(path.c_str(), R_OK) == 0) {
        std::cout << "[ skipped ] " << r.Name << ", no permission: this process may read any file\n";
        continue;
      }
    } else {
      p.Write(r.File, bad.Text(good));
    }
    const bool accepted = Accepted().count({r.Name, bad.Name}) > 0;
    p.plat.Messages.clear();
    const script::KeptState before = script::TakeKeptState(*p.wb);
    const bool read = r.Read(p);
    const std::vector<script::KeptDifference> changed = script::KeptDifferences(before, script::TakeKeptState(*p.wb));
    const std::string shown = MessagesOf(p.plat);
    bool named = false;
    const std::string fileName = fs::path(path).filename().string();
    const std::vector<const char*> faults =
        r.NotText && name != "a folder" && name != "no permission" ? std::vector<const char*>{r.NotText} : bad.Fault;
    for (const auto& m : p.plat.Messages)
      for (const char* fault : faults)
        named = named || (m.Text.find(fileName) != std::string::npos && m.Text.find(fault) != std::string::npos);
    const bool refused = (!read || !p.plat.Messages.empty()) && named && changed.empty();
    if (accepted) {
      EXPECT_TRUE((read && p.plat.Messages.empty()) || refused) << "neither taken nor refused naming the file: " << shown;
      if (read && !changed.empty()) {
        // Taken: the next file is read in the program as it was.
        program.reset();
        program = std::make_unique<Program>(std::to_string(GetParam()));
        if (r.Prepare) r.Prepare(*program);
      }
      continue;
    }
    EXPECT_TRUE(named) << "the message names the file and \"" << faults.front() << "\": " << (shown.empty() ? "no message" : shown);
    EXPECT_TRUE(changed.empty()) << script::DescribeDifferences(changed);
  }

  // And the good file is read without a refusal (last, as it may change what the bad ones were read in).
  Program& p = *program;
  std::error_code ec;
  fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(path, ec);
  p.Write(r.File, good);
  p.plat.Messages.clear();
  const std::uint64_t refusals = p.plat.RefusalsShown();
  EXPECT_TRUE(r.Read(p)) << r.Name << ": the good file was refused: " << MessagesOf(p.plat);
  EXPECT_EQ(p.plat.RefusalsShown(), refusals) << r.Name << ": the good file was refused: " << MessagesOf(p.plat);
}

INSTANTIATE_TEST_SUITE_P(Readers, FileReadersSurvey, testing::Range<std::size_t>(0, Readers().size()),
                         [](const testing::TestParamInfo<std::size_t>& info) {
                           std::string n;
                           for (char c : std::string(Readers()[info.param].Name))
                             n += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return n;
                         });

}  // namespace
}  // namespace wl

#include "experiments/batch_file.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <vector>

#include "experiments/result_report.h"
#include "model/create_network.h"
#include "model/data_file.h"
#include "model/read_parameters.h"
#include "model/results_prefix.h"
#include "model/run_status.h"
#include "model/settings_file.h"
#include "state/kept_state.h"
#include "state/workbench.h"
#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/numfmt.h"
#include "platform/paths.h"
#include "platform/text_file.h"
#include "training/mlp_beam_search.h"
#include "training/ng_train.h"
#include "training/one_change.h"
#include "training/two_changes.h"

namespace wl {

namespace {

namespace fs = std::filesystem;

using Trainer = void (*)(Workbench&, std::uint8_t);

// The SMLP experiment driver (smlp/, through the hooks table).
void RunSMLPTask(Workbench& wb, std::uint8_t mode) { CallRunSMLP(wb, mode); }

// The methods a task can name, compared exactly (upper case). A method without a trainer is not
// available yet: its tasks are skipped after a message. Each row is wired to its trainer as it lands.
struct BatchMethod {
  const char* Name;          // "" for any other value, the empty one included
  Trainer Train;
  std::uint8_t Mode;
  bool BuildsNetwork;        // the step-function methods build their own networks
  std::uint8_t ReportMode;   // of WriteResultFile
  const char* Tag;           // MethodTag set before the trainer runs, as the menu does; nullptr: none
};

const BatchMethod kBatchMethods[] = {
    {"BS", &MLPBeamSearchTrain, 1, true, 0, "BS"},
    {"D1", &TrainOneChange, 2, true, 0, nullptr},
    {"R2", &TrainTwoChanges, 1, true, 0, nullptr},
    {"D2", &TrainTwoChanges, 2, true, 0, nullptr},
    {"ABR1", &Train1ChangeAccBad, 1, true, 0, nullptr},
    {"SMLP1", &RunSMLPTask, 1, false, 0, nullptr},
    {"SMLP2", &RunSMLPTask, 2, false, 0, nullptr},
    {"NG", &NGTrain, 1, true, 5, nullptr},
    {"", &TrainOneChange, 1, true, 0, nullptr},
};

const BatchMethod& MethodNamed(const std::string& name) {
  for (const BatchMethod& m : kBatchMethods)
    if (name == m.Name) return m;
  return kBatchMethods[std::size(kBatchMethods) - 1];
}

enum class Key { DataSet, CreateNetwork, TrainingMethod, Slope, HidBias, OutBias, VCoef, End };

// The keys in the order they are tried, each with the characters compared.
struct KeyRow {
  Key Which;
  std::string_view Prefix;
};
const KeyRow kKeys[] = {
    {Key::DataSet, "DATASET"},     {Key::CreateNetwork, "CREATENETW"}, {Key::TrainingMethod, "TRAININGME"},
    {Key::Slope, "SLOPE"},         {Key::HidBias, "HIDBIA"},           {Key::OutBias, "OUBIAS"},
    {Key::VCoef, "V_COEF"},        {Key::End, "***"},
};

std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// One key line of a task, checked when the file is read: its value, and the number it gives.
struct BatchLine {
  Key Which;
  std::string Value;
  double Number = 0.0;  // SLOPE, HIDBIAS, OUBIAS, V_COEF
  std::uint8_t Scheme = 1;  // CREATENETWORK
  int Line = 0;  // its line in the file
};

// A task: its key lines in file order, "***" aside.
using BatchTask = std::vector<BatchLine>;

class BatchRunner {
 public:
  BatchRunner(Workbench& wb, std::string fileName) : wb_(wb), file_(std::move(fileName)) {}

  // The whole file is read and checked before the first task changes anything: a refused file leaves the
  // program as it was. Each task is checked before its lines are applied.
  void Run() {
    const std::vector<BatchTask> tasks = ReadTasks();
    for (const BatchTask& task : tasks) {
      CheckTask(task);
      if (!RunTaskOrPutBack(task)) return;
    }
  }

 private:
  std::vector<BatchTask> ReadTasks() {
    TextLineReader in;
    if (!in.Open(file_, TextLineReader::Keep)) throw FileError("Cannot open batch file " + file_);
    // Read as written (a value keeps a carriage return that ends its line), after the file has been
    // checked to be text: a file of no lines or no text is told as such, not as a file of no task.
    if (const std::string fault = TextFileFault(file_); !fault.empty())
      throw FileError("Batch file " + file_ + " " + fault + ": no task was run");
    std::vector<BatchTask> tasks;
    BatchTask task;
    bool anyKey = false;
    std::string line;
    while (in.Next(line)) {
      ++lineNo_;
      line = Upper(line);
      const Key* key = KeyOf(line);
      if (!key) continue;
      anyKey = true;
      if (*key == Key::End) {
        tasks.push_back(std::move(task));
        task.clear();
        continue;
      }
      task.push_back(Checked(*key, line));
    }
    if (in.Failed()) throw FileError("Cannot read batch file " + file_);
    // A last task without "***" runs when it holds a key line; lines after the last task run nothing.
    if (!task.empty()) tasks.push_back(std::move(task));
    if (!anyKey) {
      throw FileError("Batch file " + file_ +
                      " holds no task: no line begins with DATASET=, CREATENETWORK=, TRAININGMETHOD=, SLOPE=, "
                      "HIDBIAS=, OUBIAS=, V_COEF= or ***; no task was run");
    }
    return tasks;
  }

  // What a task would refuse once its lines are applied and its data set read, asked before its first
  // line is applied: a data set that is not there, and the parameters its training reads, with the fields
  // as its lines will set them. A refused task ends the batch with the message its own step would
  // show; the tasks before it keep what they did, and it changes nothing.
  void CheckTask(const BatchTask& task) const {
    const TForm1& f = wb_.Form1;
    PlannedFields planned;
    std::string dataSet = wb_.DataFileName, method = method_;
    int dataSetLine = dataSetLine_;
    for (const BatchLine& b : task) {
      switch (b.Which) {
        case Key::DataSet:
          dataSet = b.Value;
          dataSetLine = b.Line;
          break;
        case Key::TrainingMethod: method = b.Value; break;
        case Key::Slope: planned.Texts[&f.SlopeEdit] = FloatToStr(b.Number); break;
        case Key::HidBias: planned.Texts[&f.HidBEdit] = FloatToStr(b.Number); break;
        case Key::OutBias: planned.Texts[&f.OutBEdit] = FloatToStr(b.Number); break;
        case Key::VCoef: planned.Texts[&f.VCEdit] = FloatToStr(b.Number); break;
        case Key::CreateNetwork:
        case Key::End: break;
      }
    }
    const BatchMethod& m = MethodNamed(method);
    if (!m.Train || Trim(dataSet).empty()) return;  // skipped, or refused before anything, by RunTask
    const std::string path = DataSetPath(dataSet);
    if (!FileExists(path)) throw FileError("Cannot open data file " + path + NamedBy(dataSetLine));
    // Every method reads the parameters: a network built for the task, or the step network's run.
    const ParametersCheck check = CheckParameters(wb_, planned);
    if (check.Message.empty()) return;
    if (check.Conversion) throw ConvertError(check.Message);
    throw WlError(check.Message);
  }

  static const Key* KeyOf(const std::string& line) {
    for (const KeyRow& k : kKeys)
      if (line.compare(0, k.Prefix.size(), k.Prefix) == 0) return &k.Which;
    return nullptr;
  }

  // Where the batch file names a data set: ": named by batch file F, line N", or "" for a data set the
  // batch found in place.
  std::string NamedBy(int line) const {
    return line > 0 ? ": named by batch file " + file_ + ", line " + IntToStr(line) : std::string();
  }

  [[noreturn]] void Fail(const std::string& why) const {
    throw ConvertError("Batch file " + file_ + ", line " + IntToStr(lineNo_) + ": " + why);
  }

  double Real(const std::string& value) const {
    double x = 0.0;
    if (!TryStrToFloat(value, x)) Fail(QuotedText(value) + " is not a valid floating point value");
    return x;
  }

  BatchLine Checked(Key key, const std::string& line) const {
    BatchLine b{key, TrimmedValueAfterEquals(line)};
    b.Line = lineNo_;
    switch (key) {
      case Key::CreateNetwork: {
        std::int32_t scheme = 0;
        if (!TryStrToInt(b.Value, scheme)) Fail(QuotedText(b.Value) + " is not a valid integer value");
        if (scheme < 1 || scheme > 8) Fail("the initial-weight scheme must be from 1 to 8, not " + IntToStr(scheme));
        b.Scheme = static_cast<std::uint8_t>(scheme);
        break;
      }
      case Key::Slope:
      case Key::HidBias:
      case Key::OutBias:
      case Key::VCoef: {
        b.Number = Real(b.Value);
        // The task writes the number into its field, and its training reads the field: a value that
        // reading would refuse is refused here, before any task has run.
        std::string why;
        if (!ParameterFieldAccepts(wb_.Form1, FieldOf(key), FloatToStr(b.Number), &why))
          Fail(why + ", not " + ShownText(b.Value));
        break;
      }
      case Key::DataSet:
      case Key::TrainingMethod:
      case Key::End:
        break;
    }
    return b;
  }

  // The main-window field a number key writes.
  const Control& FieldOf(Key key) const {
    const TForm1& f = wb_.Form1;
    switch (key) {
      case Key::Slope: return f.SlopeEdit;
      case Key::HidBias: return f.HidBEdit;
      case Key::OutBias: return f.OutBEdit;
      default: return f.VCEdit;
    }
  }

  void Apply(const BatchLine& b) {
    TForm1& f = wb_.Form1;
    switch (b.Which) {
      case Key::DataSet:
        wb_.DataFileName = b.Value;
        dataSetLine_ = b.Line;
        break;
      case Key::CreateNetwork:
        scheme_ = b.Scheme;
        break;
      case Key::TrainingMethod:
        method_ = b.Value;
        break;
      case Key::Slope:
        wb_.Slope = b.Number;
        f.SlopeEdit.SetText(FloatToStr(wb_.Slope));
        break;
      case Key::HidBias:
        wb_.HidBias = b.Number;
        f.HidBEdit.SetText(FloatToStr(wb_.HidBias));
        break;
      case Key::OutBias:
        wb_.OutBias = b.Number;
        f.OutBEdit.SetText(FloatToStr(wb_.OutBias));
        break;
      case Key::VCoef:
        wb_.V_coef = b.Number;
        f.VCEdit.SetText(FloatToStr(wb_.V_coef));
        break;
      case Key::End:
        break;
    }
  }

  // The data-set file a task names: old-style and relative names are in the program folder; letter case
  // is not looked at, as the names reach the batch upper-cased.
  std::string DataSetPath(const std::string& name) const {
    if (!name.empty() && name[0] == '/') {
      const std::string absolute = FindIgnoringCase("/", name);
      if (FileExists(absolute)) return absolute;
    }
    return FindIgnoringCase(wb_.ProgramDir, wb_.Path(name));
  }

  // Each task's reports go under a prefix of their own, made from its data set; a prefix an earlier task
  // used (the same set in the same second) gets the task's number.
  void MakeTaskPrefix() {
    MakeResultsPrefix(wb_);
    std::string prefix = wb_.ResultsPrefix;
    while (used_.count(prefix)) (prefix += '_') += IntToStr(task_);
    wb_.ResultsPrefix = prefix;
    used_.insert(prefix);
  }

  enum class TaskEnd { Finished, Skipped, Refused };

  // A task is finished when its training ran; one refused before that (its trainer began no run, or an
  // error ended it) ends the batch with the task's changes put back: its lines, its
  // data set, its network and the files it wrote. The tasks before it keep what they did. False when the
  // task was refused (after its message).
  bool RunTaskOrPutBack(const BatchTask& task) {
    const KeptState before(wb_);
    FileTrial files;  // kept where the task's run begins (Workbench::BeginWork)
    const bool begunBefore = wb_.WorkBegun;
    wb_.WorkBegun = false;  // this task's run marks it anew
    // True when the task's run had not begun: what the task changed is put back.
    const auto putBack = [&] {
      const bool runBegun = wb_.WorkBegun;
      wb_.WorkBegun = begunBefore || runBegun;
      if (runBegun) return false;
      before.Restore(wb_);
      files.Withdraw();
      return true;
    };
    TaskEnd end = TaskEnd::Finished;
    try {
      scheme_ = 1;
      for (const BatchLine& line : task) Apply(line);
      end = RunTask();
    } catch (...) {
      putBack();
      throw;
    }
    if (end == TaskEnd::Refused && putBack()) return false;
    wb_.WorkBegun = begunBefore || wb_.WorkBegun;
    return true;
  }

  // Runs the task whose lines are applied.
  TaskEnd RunTask() {
    ++task_;
    const BatchMethod& m = MethodNamed(method_);
    if (!m.Train) {
      wb_.Plat.ShowMessage("Batch task " + IntToStr(task_) + ": the training method \"" + method_ +
                           "\" is not available yet. The task is skipped.");
      return TaskEnd::Skipped;
    }
    if (Trim(wb_.DataFileName).empty())
      throw FileError("Batch file " + file_ + ", task " + IntToStr(task_) + ": no data set is named (DATASET=)");
    wb_.DataFileName = DataSetPath(wb_.DataFileName);
    try {
      ReadDataFile(wb_, wb_.DataFileName);
    } catch (const FileError& e) {
      throw FileError(e.what() + NamedBy(dataSetLine_));
    }
    MakeTaskPrefix();
    if (m.BuildsNetwork && CreatePerceptron(wb_, scheme_, "Open Batch File") != NetworkBuilt) return TaskEnd::Refused;  // after its message
    ShowRunMethod(wb_, "Training Method: " + method_);
    if (m.Tag) wb_.MethodTag = m.Tag;
    const std::int64_t start = MonotonicMs();
    // No report of a training that did not take place.
    if (!TrainerRan(wb_, [&] { m.Train(wb_, m.Mode); })) return TaskEnd::Refused;
    wb_.ElapsedTime = MonotonicMs() - start;
    WriteResultFile(wb_, m.ReportMode);
    // A finished task is work the batch keeps, also one whose training marks no run of its own (the step
    // networks): a later task's refusal does not take it back.
    wb_.BeginWork();
    return TaskEnd::Finished;
  }

  Workbench& wb_;
  std::string file_;
  int lineNo_ = 0;
  int dataSetLine_ = 0;  // the line that named the data set in use, 0 for none
  int task_ = 0;
  std::uint8_t scheme_ = 1;
  std::string method_;  // empty before the first task names one
  std::set<std::string> used_;
};

}  // namespace

std::string TrimmedValueAfterEquals(std::string_view line) { return Trim(ValueAfterEquals(line)); }

std::string FindIgnoringCase(const std::string& base, const std::string& path) {
  if (FileExists(path)) return path;
  const fs::path b(base), p(path);
  const fs::path rel = p.lexically_relative(b);
  if (rel.empty() || *rel.begin() == "..") return path;
  std::error_code ec;
  fs::path found = b;
  for (const fs::path& part : rel) {
    const fs::path exact = found / part;
    if (fs::exists(exact, ec)) {
      found = exact;
      continue;
    }
    const std::string wanted = Lower(part.string());
    std::vector<fs::path> matches;
    for (fs::directory_iterator it(found, ec), end; !ec && it != end; it.increment(ec))
      if (Lower(it->path().filename().string()) == wanted) matches.push_back(it->path());
    if (matches.empty()) return path;
    std::sort(matches.begin(), matches.end());
    found = matches.front();
  }
  return FileExists(found.string()) ? found.string() : path;
}

void BatchModeOpen(Workbench& wb, const std::string& fileName) {
  if (!fileName.empty()) {
    RunBatchFile(wb, wb.Path(fileName));
    return;
  }
  FileDialog& dialog = wb.Form1.WeightsDialog;
  dialog.InitialDir = wb.ProgramDir;
  if (!wb.Plat.Execute(dialog)) return;
  RunBatchFile(wb, dialog.FileName);
}

void RunBatchFile(Workbench& wb, const std::string& fileName) {
  FlagGuard<bool> batch(wb.BatchMode, true);
  BatchRunner(wb, fileName).Run();
}

}  // namespace wl

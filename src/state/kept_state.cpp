#include "state/kept_state.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "platform/controls.h"
#include "state/workbench.h"

namespace wl {

namespace {

// Holds a member's value aside while the struct around it is copied or assigned, and puts it back: the
// working storage of the evaluations is neither kept nor put back.
template <class T>
class Aside {
 public:
  explicit Aside(T& member) : member_(member), saved_(std::move(member)) { member_ = T{}; }
  ~Aside() { member_ = std::move(saved_); }
  Aside(const Aside&) = delete;
  Aside& operator=(const Aside&) = delete;

 private:
  T& member_;
  T saved_;
};

// One control's values: what the program may write of it.
struct ControlKeep {
  Control* C = nullptr;
  bool Enabled = true, Visible = true, Checked = false;
  std::string Caption, Text, FileName;
  std::vector<std::string> Items;
  int Index = -1, Value = 0, Page = 0;
};

ControlKeep KeepControl(Control& c) {
  ControlKeep k;
  k.C = &c;
  k.Enabled = c.Enabled();
  k.Visible = c.Visible();
  k.Caption = c.Caption();
  if (auto* e = dynamic_cast<Edit*>(&c)) {
    k.Text = e->Text();
  } else if (auto* b = dynamic_cast<CheckBox*>(&c)) {
    k.Checked = b->Checked();
  } else if (auto* r = dynamic_cast<RadioButton*>(&c)) {
    k.Checked = r->Checked();
  } else if (auto* m = dynamic_cast<MenuItem*>(&c)) {
    k.Checked = m->Checked();
  } else if (auto* x = dynamic_cast<ComboBox*>(&c)) {
    k.Items = x->Items();
    k.Index = x->ItemIndex();
    k.Text = x->Text();
  } else if (auto* s = dynamic_cast<SpinEdit*>(&c)) {
    k.Value = s->Value();
  } else if (auto* p = dynamic_cast<PageControl*>(&c)) {
    k.Page = p->ActivePage();
  } else if (auto* d = dynamic_cast<FileDialog*>(&c)) {
    k.FileName = d->FileName;
  }
  return k;
}

// Writes the kept values where they differ; true when the control holds them all afterwards.
bool RestoreControl(const ControlKeep& k) {
  Control& c = *k.C;
  if (c.Caption() != k.Caption) c.SetCaption(k.Caption);
  if (c.Enabled() != k.Enabled) c.SetEnabled(k.Enabled);
  if (c.Visible() != k.Visible) c.SetVisible(k.Visible);
  bool holds = true;
  if (auto* e = dynamic_cast<Edit*>(&c)) {
    e->SetText(k.Text);
    holds = e->Text() == k.Text;
  } else if (auto* b = dynamic_cast<CheckBox*>(&c)) {
    b->SetChecked(k.Checked);
    holds = b->Checked() == k.Checked;
  } else if (auto* r = dynamic_cast<RadioButton*>(&c)) {
    r->SetChecked(k.Checked);
    holds = r->Checked() == k.Checked;
  } else if (auto* m = dynamic_cast<MenuItem*>(&c)) {
    m->SetChecked(k.Checked);
  } else if (auto* x = dynamic_cast<ComboBox*>(&c)) {
    if (x->Items() != k.Items) x->SetItems(k.Items);
    if (x->ItemIndex() != k.Index) x->SetItemIndex(k.Index);
    if (x->Text() != k.Text) x->SetText(k.Text);
    if (x->ItemIndex() != k.Index) x->SetItemIndex(k.Index);
    holds = x->Items() == k.Items && x->ItemIndex() == k.Index && x->Text() == k.Text;
  } else if (auto* s = dynamic_cast<SpinEdit*>(&c)) {
    s->SetValue(k.Value);
    holds = s->Value() == k.Value;
  } else if (auto* p = dynamic_cast<PageControl*>(&c)) {
    p->SetActivePage(k.Page);
  } else if (auto* d = dynamic_cast<FileDialog*>(&c)) {
    d->FileName = k.FileName;
  }
  return holds && c.Caption() == k.Caption && c.Enabled() == k.Enabled && c.Visible() == k.Visible;
}

// The members of the experiments' state that describe the set-up (the open report files are not values).
struct ExperimentKeep {
  std::string ResultsFileName, CVDataFileName, DiscretizedFileName;
  int ListingDigits = 6, CVFoldNo = -1;
  DiscretizationSource DiscrSource = DiscretizationSource::None;
  std::vector<char> DiscrFeatureKinds;
  std::vector<std::vector<double>> DiscrCutPoints;
  std::vector<int> DiscrCutCounts, DiscrPrecision;
  int DiscrIntervals = 0;
  std::vector<double> FeatureMin, FeatureMax, BinWidth;
  std::vector<std::vector<double>> FeatureClassMin, FeatureClassMax, CutPoints;
  std::vector<int> NumCutPoints;

  template <class From, class To>
  static void Copy(const From& f, To& t) {
    t.ResultsFileName = f.ResultsFileName;
    t.CVDataFileName = f.CVDataFileName;
    t.DiscretizedFileName = f.DiscretizedFileName;
    t.ListingDigits = f.ListingDigits;
    t.CVFoldNo = f.CVFoldNo;
    t.DiscrSource = f.DiscrSource;
    t.DiscrFeatureKinds = f.DiscrFeatureKinds;
    t.DiscrCutPoints = f.DiscrCutPoints;
    t.DiscrCutCounts = f.DiscrCutCounts;
    t.DiscrPrecision = f.DiscrPrecision;
    t.DiscrIntervals = f.DiscrIntervals;
    t.FeatureMin = f.FeatureMin;
    t.FeatureMax = f.FeatureMax;
    t.BinWidth = f.BinWidth;
    t.FeatureClassMin = f.FeatureClassMin;
    t.FeatureClassMax = f.FeatureClassMax;
    t.CutPoints = f.CutPoints;
    t.NumCutPoints = f.NumCutPoints;
  }
};

// The small members of the weight-space and surface states that the fields and the import set.
struct AnalysisKeep {
  std::array<TTransferFunction, 3> MatlabTF{};
  std::array<std::string, 2> WMFiles;
  bool WMFileChosen = false;
  int WMFrom = 0, WMTo = 0, WMEvery = 0;
  std::array<std::int64_t, 4> LayerColors{};
  int WeightFormIndex = 0;
  int C1Index = 0, C2Index = 1;
  double C2Scale = 1.0;
  int SurfaceKind = 0;
  // The plane of the last surface: its steps, and whether the fine grid of "Prepare Modifications" spans
  // it (the grid itself is replaced only by a command that made a whole new one). Its centre goes with
  // the components in use (KeptState::Restore).
  std::vector<double> CentreWeights;
  double PixelStep = 0.0, LineStep = 0.0;
  bool GridPrepared = false;
  NetworkStamp PreparedGridMadeFor;
  std::array<double, 6> ExtrapolationTargets{};
  int SamplerThreads = 0;
  WeightPlace FirstWeight, SecondWeight;
  std::string MethodTag;
  RunWMFields WMFieldsForRun;
  std::string ResultsDir;

  template <class From, class To>
  static void Copy(const From& f, To& t) {
    t.MatlabTF = f.MatlabTF;
    t.WMFiles = f.WMFiles;
    t.WMFileChosen = f.WMFileChosen;
    t.WMFrom = f.WMFrom;
    t.WMTo = f.WMTo;
    t.WMEvery = f.WMEvery;
    t.LayerColors = f.LayerColors;
    t.WeightFormIndex = f.WeightFormIndex;
    t.C1Index = f.C1Index;
    t.C2Index = f.C2Index;
    t.C2Scale = f.C2Scale;
    t.SurfaceKind = f.SurfaceKind;
    t.PixelStep = f.PixelStep;
    t.LineStep = f.LineStep;
    t.GridPrepared = f.GridPrepared;
    t.PreparedGridMadeFor = f.PreparedGridMadeFor;
    t.ExtrapolationTargets = f.ExtrapolationTargets;
    t.SamplerThreads = f.SamplerThreads;
    t.FirstWeight = f.FirstWeight;
    t.SecondWeight = f.SecondWeight;
    t.MethodTag = f.MethodTag;
    t.WMFieldsForRun = f.WMFieldsForRun;
    t.ResultsDir = f.ResultsDir;
  }
};

// Runs `f` with the members that are working storage (or that follow the windows the view made) set
// aside, so that they are neither kept nor put back.
template <class F>
void WithWorkingStorageAside(Workbench& wb, F f) {
  const Aside<std::vector<double>> errorTerms(wb.VectorErrorTerm);
  const Aside<std::vector<std::vector<std::vector<double>>>> table(wb.SignalTable);
  const Aside<std::vector<double>> signals(wb.EvalSignals);
  const Aside<std::vector<int>> active(wb.ActiveInputs);
  const Aside<std::vector<std::uint64_t>> codedBits(wb.CodedBits);
  const Aside<std::vector<int>> codedSlots(wb.CodedSlots);
  const Aside<std::vector<std::uint64_t>> codedListing(wb.CodedListing);
  const Aside<std::vector<double>> codedWeights(wb.CodedWeights);
  const Aside<std::vector<std::uint8_t>> correct(wb.VectorCorrect);
  const Aside<std::vector<int>> classCorrect(wb.ClassCorrectCount);
  const Aside<std::vector<SmlpState::TEnumCandidate>> hits(wb.EnumCandidates);
  const Aside<std::vector<TPairCandidate>> pairs(wb.PairCandidates);
  const Aside<std::vector<double>> rates(wb.FeatureRateHistory);
  const Aside<std::vector<TGradRecord>> gradient(wb.LGradient);
  const Aside<std::vector<TFeatureGradient>> featureGradient(wb.FeatureGradient);
  const Aside<int> builds(wb.SMLPBuilds);
  // Which windows exist follows the view, not the command.
  // (The surface window's flag is set by the routine that lays the window out, before it is shown: it is
  // kept with the rest.)
  const Aside<bool> ngf(wb.NGFFormExists), gtp(wb.GTPFormExists), viewer(wb.ViewerFormExists);
  const Aside<std::array<bool, 2>> weightForms(wb.WeightFormOpen);
  f();
}

}  // namespace

struct KeptState::Parts {
  DataSetState DataSet;
  NetworkState Network;
  ParameterState Parameters;
  SmlpState Smlp;
  AnalysisState Analysis;
  std::string ResultsPrefix;
  std::int64_t SigmoidLimit = 0;
  std::vector<std::int32_t> NeuronSelect;
  ExperimentKeep Experiments;
  AnalysisKeep Small;
  std::vector<ControlKeep> Controls;
  std::vector<std::pair<Form*, std::string>> Captions;
  // The windows made on use are kept alive while their controls are kept.
  std::vector<std::shared_ptr<TGraphData>> GraphData;
  std::shared_ptr<TPrzegladaj> Viewer;
};

std::vector<Form*> KeptWindows(Workbench& wb) {
  std::vector<Form*> windows = wb.Windows();
  for (const auto& g : wb.GraphDataWindows) windows.push_back(g.get());
  if (wb.Przegladaj) windows.push_back(wb.Przegladaj.get());
  return windows;
}

KeptState::KeptState(Workbench& wb) : parts_(std::make_unique<Parts>()) {
  Parts& p = *parts_;
  WithWorkingStorageAside(wb, [&] {
    p.DataSet = static_cast<const DataSetState&>(wb);
    p.Network = static_cast<const NetworkState&>(wb);
    p.Smlp = static_cast<const SmlpState&>(wb);
    p.Analysis = static_cast<const AnalysisState&>(wb);
  });
  p.Parameters = static_cast<const ParameterState&>(wb);
  p.ResultsPrefix = wb.ResultsPrefix;
  p.SigmoidLimit = wb.SigmoidLimit;
  p.NeuronSelect = wb.NeuronSelect;
  ExperimentKeep::Copy(wb, p.Experiments);
  AnalysisKeep::Copy(wb, p.Small);
  p.Small.CentreWeights = wb.CentreWeights;
  p.GraphData = wb.GraphDataWindows;
  p.Viewer = wb.Przegladaj;
  for (Form* w : KeptWindows(wb)) {
    // The stay-on-top window's caption is the progress trace: it shows how far the refused command got.
    if (w != &wb.OnTopForm) p.Captions.emplace_back(w, w->Caption());
    for (Control* c : w->Controls()) p.Controls.push_back(KeepControl(*c));
  }
}

KeptState::~KeptState() = default;

void KeptState::Restore(Workbench& wb) const {
  const Parts& p = *parts_;
  const bool sameNetwork = wb.Layers == p.Network.Layers && wb.NumOfWeights == p.Network.NumOfWeights &&
                           [&] {
                             for (std::size_t l = 0; l < wb.Net.size() && l < p.Network.Net.size(); ++l)
                               for (std::size_t n = 0; n < wb.Net[l].size() && n < p.Network.Net[l].size(); ++n)
                                 if (wb.Net[l][n].Weights != p.Network.Net[l][n].Weights) return false;
                             return wb.Net.size() == p.Network.Net.size();
                           }();
  WithWorkingStorageAside(wb, [&] {
    static_cast<DataSetState&>(wb) = p.DataSet;
    static_cast<NetworkState&>(wb) = p.Network;
    static_cast<SmlpState&>(wb) = p.Smlp;
    static_cast<AnalysisState&>(wb) = p.Analysis;
  });
  // The signal table and its outputs were made for the network the command left: a trial must not take
  // them for the one put back.
  if (!sameNetwork) {
    wb.SignalTable.clear();
    wb.TableMemo.Memo.reset();
  }
  static_cast<ParameterState&>(wb) = p.Parameters;
  wb.ResultsPrefix = p.ResultsPrefix;
  wb.SigmoidLimit = p.SigmoidLimit;
  wb.NeuronSelect = p.NeuronSelect;
  ExperimentKeep::Copy(p.Experiments, wb);
  AnalysisKeep::Copy(p.Small, wb);
  // The centre of the surface is a point of the components' weight space: it is put back while it fits the
  // components in use; components the command made anew (not kept, they carry their record) keep the centre
  // laid out with them.
  if (p.Small.CentreWeights.empty() ||
      p.Small.CentreWeights.size() == static_cast<std::size_t>(std::max(wb.ComponentsMadeFor.Weights, 0)))
    wb.CentreWeights = p.Small.CentreWeights;

  struct Quiet {
    Workbench& wb;
    explicit Quiet(Workbench& w) : wb(w) { wb.RestoringKept = true; }
    ~Quiet() { wb.RestoringKept = false; }
  } quiet(wb);
  // A radio button checked or a list refilled may change a control written before it: a second pass
  // writes what still differs.
  for (const auto& [w, caption] : p.Captions)
    if (w->Caption() != caption) w->SetCaption(caption);
  for (int pass = 0; pass < 3; ++pass) {
    bool all = true;
    for (const ControlKeep& k : p.Controls) all = RestoreControl(k) && all;
    if (all) break;
  }
  wb.HeldEvalStale = true;
}

}  // namespace wl

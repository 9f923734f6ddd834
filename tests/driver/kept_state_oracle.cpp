/*
 * Takes a snapshot of the workbench as named areas, each a map from value names to a text and a
 * list of numbers, and compares two snapshots to report what a command changed. TakeKeptState runs
 * the Take functions in a fixed order through one Taker, which writes into whichever area was last
 * selected. Large stored results and the files under the program directory are kept only as their
 * shape or size plus a 64-bit byte hash from Digest, and TakeFiles caches file hashes in a static
 * map that every call shares under a mutex. KeptDifferences walks the union of areas and names,
 * Describe shortens each change, and DescribeDifferences formats the list.
 */
#include "kept_state_oracle.h"

#include <sys/stat.h>
#include <time.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "platform/numfmt.h"
#include "script_parser.h"

namespace wl::script {
namespace {

// Compares bit patterns, not values: a NaN matches the same NaN, while 0.0 and -0.0 differ, the
// opposite of what == does.
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Vectors of different lengths differ; otherwise every element must match bit for bit.
bool SameNumbers(const std::vector<double>& a, const std::vector<double>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!SameBits(a[i], b[i])) return false;
  return true;
}

std::string Short(const std::string& text, std::size_t most = 60) {
  // Texts longer than most characters are cut to most and marked with "...", so a 70-character
  // text keeps 60, before Quote is applied.
  std::string s = text.size() > most ? text.substr(0, most) + "..." : text;
  return Quote(s);
}

// "PREFIX" N "SUFFIX", appended piece by piece (a literal followed by a temporary string would inline the
// library's insert, of which GCC 12 warns wrongly).
std::string Indexed(const char* prefix, std::int64_t n, const char* suffix = "") {
  // E.g. Indexed("Net[", 2, "] weights") gives "Net[2] weights".
  std::string t = prefix;
  t += IntToStr(n);
  t += suffix;
  return t;
}

std::string Count(std::size_t n, const char* one, const char* many) {
  // Only exactly 1 takes the singular: "1 row", but "0 rows" and "3 rows".
  return IntToStr(static_cast<std::int64_t>(n)) + " " + (n == 1 ? one : many);
}

// Writes the kept values of one area after another.
class Taker {
 public:
  explicit Taker(KeptState& s) : s_(s) {}

  // Selects the area that later writes go to; operator[] creates it if absent, so an area selected
  // but left unwritten still appears, and selecting a name again adds to the same map. Every write
  // needs an area selected first. The pointer stays valid because map nodes do not move.
  void Area(const std::string& name) { area_ = &s_.Areas[name]; }

  // Sets only the text, leaving any numbers the value already holds.
  void Text(const std::string& name, std::string text) { (*area_)[name].Text = std::move(text); }
  void Bool(const std::string& name, bool on) { Text(name, on ? "true" : "false"); }
  void Int(const std::string& name, std::int64_t n) { Text(name, IntToStr(n)); }
  // Replaces the numbers with this single value.
  void Num(const std::string& name, double x) { (*area_)[name].Numbers = {x}; }
  template <class Seq>
  void Nums(const std::string& name, const Seq& xs) {
    KeptValue& v = (*area_)[name];
    // Elements are converted to double, so integer vectors are kept as numbers too.
    v.Numbers.assign(xs.begin(), xs.end());
  }
  template <class RowSeq>
  void Rows(const std::string& name, const RowSeq& rows) {
    KeptValue& v = (*area_)[name];
    // The text records the row lengths and the numbers hold all rows end to end, so two tables
    // with the same values in a different shape still differ by their text.
    v.Text = Shape(rows);
    for (const auto& r : rows) v.Numbers.insert(v.Numbers.end(), r.begin(), r.end());
  }
  void Strings(const std::string& name, const std::vector<std::string>& items) {
    std::string t;
    // Joined with "|" behind the count: {"a", "b"} gives "2: a|b", and an empty list gives "0: ".
    for (const std::string& s : items) t += (t.empty() ? "" : "|") + s;
    Text(name, IntToStr(static_cast<std::int64_t>(items.size())) + ": " + t);
  }
  // The weights of a row of neurons (the signals and the working copies left out).
  void Neurons(const std::string& name, const std::vector<TNeuron>& ns) {
    KeptValue& v = (*area_)[name];
    std::vector<std::size_t> lengths;
    for (const TNeuron& n : ns) {
      lengths.push_back(n.Weights.size());
      v.Numbers.insert(v.Numbers.end(), n.Weights.begin(), n.Weights.end());
    }
    // The per-neuron weight counts become the text, e.g. "2 neurons of 3", so the flat numbers can
    // be split again.
    v.Text = ShapeOf(lengths, "neuron", "neurons");
  }
  void NeuronRows(const std::string& name, const std::vector<std::vector<TNeuron>>& rows) {
    // The row count is a value of its own, and row r is kept as "<name>[r]".
    Int(name + " rows", static_cast<std::int64_t>(rows.size()));
    for (std::size_t r = 0; r < rows.size(); ++r) Neurons(name + "[" + IntToStr(static_cast<std::int64_t>(r)) + "]", rows[r]);
  }

  // Public so that TakeStoredResults can describe a table it hashes instead of copying.
  template <class RowSeq>
  static std::string Shape(const RowSeq& rows) {
    std::vector<std::size_t> lengths;
    for (const auto& r : rows) lengths.push_back(r.size());
    return ShapeOf(lengths, "row", "rows");
  }

 private:
  // "3 rows of 4", or each length when they differ.
  static std::string ShapeOf(const std::vector<std::size_t>& lengths, const char* one, const char* many) {
    // Equal lengths give "3 rows of 4"; unequal ones are listed, e.g. {2, 3} gives "2 rows of 2
    // 3"; no lengths give "0 rows".
    std::string t = Count(lengths.size(), one, many);
    if (lengths.empty()) return t;
    bool same = true;
    for (std::size_t n : lengths) same = same && n == lengths.front();
    if (same) return t + " of " + IntToStr(static_cast<std::int64_t>(lengths.front()));
    t += " of";
    for (std::size_t n : lengths) {
      t += ' ';
      t += IntToStr(static_cast<std::int64_t>(n));
    }
    return t;
  }

  // The Taker writes into this state, so it must not outlive it.
  KeptState& s_;
  // Null until Area is first called.
  std::map<std::string, KeptValue>* area_ = nullptr;
};

// A digest of values (their bits), for results too large to keep a copy of around every command.
class Digest {
 public:
  void Add(const void* data, std::size_t bytes) {
    const auto* p = static_cast<const unsigned char*>(data);
    // Each byte is xored into the running value, which is then multiplied by a fixed constant and
    // wraps modulo 2^64, so the order of the bytes matters.
    for (std::size_t i = 0; i < bytes; ++i) h_ = (h_ ^ p[i]) * 0x100000001b3ULL;
    n_ += bytes;
  }
  template <class T>
  void Values(const T* data, std::size_t n) {
    // Hashes the raw bytes of the elements, so doubles with equal bits give equal digests.
    Add(data, n * sizeof(T));
  }
  std::string Text() const {
    char buf[32];
    // Sixteen lowercase hex digits, zero padded.
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h_));
    return buf;
  }

 private:
  // A fixed start, so equal input always yields equal text, including no input at all.
  std::uint64_t h_ = 0xcbf29ce484222325ULL;
  std::size_t n_ = 0;
};

std::string LongDoubles(const std::vector<long double>& xs) {
  std::string t;
  char buf[64];
  for (long double x : xs) {
    // %La prints the exact binary value in hex, keeping the precision a double would lose.
    std::snprintf(buf, sizeof buf, "%La", x);
    if (!t.empty()) t += ' ';
    t += buf;
  }
  return t;
}

std::string Ints(const std::vector<int>& xs) {
  std::string t;
  for (int x : xs) {
    if (!t.empty()) t += ' ';
    t += IntToStr(x);
  }
  return t;
}

void TakeNetwork(Taker& t, const Workbench& wb) {
  // Each weight row of Net is one value, "Net[l] weights", whose text gives the weight count of
  // each neuron.
  t.Area("network");
  t.Text("Layers", Ints(wb.Layers));
  t.Int("Net layers", static_cast<std::int64_t>(wb.Net.size()));
  for (std::size_t l = 0; l < wb.Net.size(); ++l) t.Neurons(Indexed("Net[", static_cast<std::int64_t>(l), "] weights"), wb.Net[l]);
  t.Text("LayerInputs", Ints(std::vector<int>(wb.LayerInputs.begin(), wb.LayerInputs.end())));
  t.Int("NumOfWeights", wb.NumOfWeights);
  t.Bool("LinearInputs", wb.LinearInputs);
  t.Int("NetType", wb.NetType);
  t.Int("NetKind", wb.NetKind);
  t.Nums("InputFeature", wb.InputFeature);
  t.Nums("InputValue", wb.InputValue);
  // The step network's flags, tables and units outside Net.
  t.Int("LUnitsMode", wb.LUnitsMode);
  t.Bool("SingleClassNet", wb.SingleClassNet);
  t.Int("CurrentClass", wb.CurrentClass);
  t.Nums("HiddenPerClass", wb.HiddenPerClass);
  t.Nums("FeatureAvailable", wb.FeatureAvailable);
  t.Nums("FeatureMask", wb.FeatureMask);
  t.Nums("FeatureValueCount", wb.FeatureValueCount);
  t.Int("NumOfContinuous", wb.NumOfContinuous);
  t.Neurons("LUnitN1", wb.LUnitN1);
  t.Neurons("LUnitN2", wb.LUnitN2);
  t.Neurons("LUnitN3", wb.LUnitN3);
  t.NeuronRows("LNet1", wb.LNet1);
  t.NeuronRows("LNet2", wb.LNet2);
  t.NeuronRows("LNet3", wb.LNet3);
  t.Nums("LNetFeatureMin", wb.LNetFeatureMin);
  t.Nums("LNetFeatureMax", wb.LNetFeatureMax);
  t.Neurons("AndUnits", wb.AndUnits);
  t.Neurons("NofMUnits", wb.NofMUnits);
  std::vector<std::string> kinds;
  // Each row of kinds is joined with commas and the rows with "|" by Strings, so {{a, b}, {c}}
  // gives "2: a,b|c".
  for (const auto& row : wb.NofMKind) {
    std::string r;
    for (const std::string& k : row) r += (r.empty() ? "" : ",") + k;
    kinds.push_back(r);
  }
  t.Strings("NofMKind", kinds);
  std::vector<std::vector<int>> use;
  // The groups are flattened into one table of class rows, so the shape lists one length per row
  // across all groups.
  for (const auto& group : wb.FeatureUse)
    for (const auto& cls : group) use.push_back(cls);
  t.Rows("FeatureUse", use);
  t.Neurons("ExpandAnd", wb.ExpandAnd);
  t.Neurons("ExpandNofM", wb.ExpandNofM);
  t.Nums("ExpandBuilt", wb.ExpandBuilt);
  t.Int("GALength", wb.GALength);
  t.Int("GARows", wb.GARows);
  t.Int("GAColumns", wb.GAColumns);

  // NumOfLayers is kept in an area of its own, so a change of it is reported apart from the
  // network area.
  t.Area("layer count");
  t.Int("NumOfLayers", wb.NumOfLayers);
}

void TakeDataSet(Taker& t, const Workbench& wb) {
  t.Area("data set");
  t.Int("Generation", static_cast<std::int64_t>(wb.Generation));
  t.Int("NumOfFeatures", wb.NumOfFeatures);
  t.Int("NumOfVectors", wb.NumOfVectors);
  t.Int("NumOfClasses", wb.NumOfClasses);
  t.Int("ClassColumnNo", wb.ClassColumnNo);
  t.Int("MissingValue", wb.MissingValue);
  t.Int("Features count", static_cast<std::int64_t>(wb.Features.size()));
  for (std::size_t f = 0; f < wb.Features.size(); ++f) {
    const TFeature& ft = wb.Features[f];
    const std::string name = Indexed("feature ", static_cast<std::int64_t>(f));
    std::string symbols;
    for (const std::string& s : ft.Symbols) symbols += (symbols.empty() ? "" : ",") + s;
    // The text is the kind character, the value count, the name and the symbols in brackets: kind
    // k, 3 values, name n and symbols a and b give "k 3 n [a,b]".
    t.Text(name, std::string(1, ft.Kind) + " " + IntToStr(ft.NValues) + " " + ft.Name + " [" + symbols + "]");
    t.Nums(name + " values", ft.Values);
  }
  t.Rows("Data", wb.Data);
  t.Nums("VectorClass", wb.VectorClass);
  t.Nums("TargetValue", wb.TargetValue);
  t.Nums("VectorsPerClass", wb.VectorsPerClass);
  t.Nums("VectorWeight", wb.VectorWeight);
  t.Bool("AllContinuous", wb.AllContinuous);
  t.Text("DataFileName", wb.DataFileName);
  t.Text("DataBaseName", wb.DataBaseName);
  // Long doubles go into the text in hex form, since the numbers list holds only doubles.
  t.Text("FeatureMean", LongDoubles(wb.FeatureMean));
  t.Text("FeatureDeviation", LongDoubles(wb.FeatureDeviation));
  t.Bool("Normalised", wb.Normalised);

  t.Area("results prefix");
  t.Text("ResultsPrefix", wb.ResultsPrefix);
}

void TakeDiscretization(Taker& t, const Workbench& wb) {
  t.Area("discretization");
  t.Int("DiscrSource", static_cast<int>(wb.DiscrSource));
  // The kinds are kept as a string of their characters.
  t.Text("DiscrFeatureKinds", std::string(wb.DiscrFeatureKinds.begin(), wb.DiscrFeatureKinds.end()));
  t.Rows("DiscrCutPoints", wb.DiscrCutPoints);
  t.Nums("DiscrCutCounts", wb.DiscrCutCounts);
  t.Nums("DiscrPrecision", wb.DiscrPrecision);
  t.Int("DiscrIntervals", wb.DiscrIntervals);
  t.Nums("FeatureMin", wb.FeatureMin);
  t.Nums("FeatureMax", wb.FeatureMax);
  t.Nums("BinWidth", wb.BinWidth);
  t.Rows("FeatureClassMin", wb.FeatureClassMin);
  t.Rows("FeatureClassMax", wb.FeatureClassMax);
  t.Rows("CutPoints", wb.CutPoints);
  t.Nums("NumCutPoints", wb.NumCutPoints);
}

void TakeTF(Taker& t, const std::string& name, const TTransferFunction& f) {
  // Kind, slope, stretch and steps in one text, so a change of any of them is one difference.
  t.Text(name, IntToStr(f.TFKind) + " " + ExactFloatToStr(f.TFSlope) + " " + ExactFloatToStr(f.TFStretch) + " " +
                   IntToStr(f.TFSteps));
}

void TakeParameters(Taker& t, const Workbench& wb) {
  t.Area("parameters");
// #x gives the field's own name, so WL_KEPT_NUM(Middle) keeps wb.Middle under "Middle".
#define WL_KEPT_NUM(x) t.Num(#x, wb.x)
#define WL_KEPT_INT(x) t.Int(#x, wb.x)
  WL_KEPT_NUM(Middle); WL_KEPT_NUM(Aepoch); WL_KEPT_NUM(Bepoch); WL_KEPT_NUM(WorthChanging); WL_KEPT_NUM(V_exp);
  WL_KEPT_NUM(next_D); WL_KEPT_NUM(V_coef); WL_KEPT_NUM(WSRange); WL_KEPT_NUM(WSDelta); WL_KEPT_NUM(SMDH1);
  WL_KEPT_NUM(Smhid); WL_KEPT_NUM(XLC); WL_KEPT_NUM(MaxDelta); WL_KEPT_NUM(MaxWeight); WL_KEPT_NUM(StopError);
  WL_KEPT_NUM(SmallW); WL_KEPT_NUM(IntegerW); WL_KEPT_NUM(DeltaDecay); WL_KEPT_NUM(BPDecay); WL_KEPT_NUM(InitialDelta);
  WL_KEPT_NUM(NGdelta); WL_KEPT_NUM(Slope); WL_KEPT_NUM(InitialWeight); WL_KEPT_NUM(SetOff); WL_KEPT_NUM(GoodResult);
  WL_KEPT_NUM(ErrorExponent); WL_KEPT_NUM(HidBias); WL_KEPT_NUM(OutBias); WL_KEPT_NUM(Stretch); WL_KEPT_NUM(Momentum);
  WL_KEPT_NUM(fromH); WL_KEPT_NUM(toH); WL_KEPT_NUM(BPLearnRate); WL_KEPT_NUM(BPMomentum); WL_KEPT_NUM(ThreeDscale);
  WL_KEPT_NUM(ErrorAxisRange); WL_KEPT_NUM(WarnLimit);
  WL_KEPT_INT(NumOfParts); WL_KEPT_INT(NumOfEpochs); WL_KEPT_INT(BeamWidth); WL_KEPT_INT(NumOfStep);
  WL_KEPT_INT(PlotLines); WL_KEPT_INT(ErrorTFKind); WL_KEPT_INT(ClassErrorMode);
#undef WL_KEPT_NUM
#undef WL_KEPT_INT
  t.Bool("NonStandardTF", wb.NonStandardTF);
  t.Bool("CLCheck", wb.CLCheck);
  t.Bool("OnlineBP", wb.OnlineBP);
  t.Bool("WeightedError", wb.WeightedError);
  t.Nums("SMLPOutWeights", wb.SMLPOutWeights);
  for (std::size_t k = 0; k < wb.LayerTF.size(); ++k) TakeTF(t, Indexed("LayerTF[", static_cast<std::int64_t>(k), "]"), wb.LayerTF[k]);
  for (std::size_t k = 0; k < wb.ParamText.size(); ++k)
    t.Text(Indexed("ParamText[", static_cast<std::int64_t>(k), "]"), wb.ParamText[k]);
  t.Nums("NeuronSelect", wb.NeuronSelect);
  t.Nums("HidPerOut", wb.HidPerOut);
  t.Int("SigmoidLimit", wb.SigmoidLimit);
}

void TakeStateValues(Taker& t, const Workbench& wb) {
  // The modes a command sets while it runs and clears at its end.
  t.Area("state values");
  t.Bool("TestingMode", wb.TestingMode);
  t.Bool("InCrossvalidation", wb.InCrossvalidation);
  t.Bool("CommitteeVoting", wb.CommitteeVoting);
  t.Bool("BatchMode", wb.BatchMode);
  t.Int("CVFoldNo", wb.CVFoldNo);

  t.Area("AnalysisState");
  t.Bool("TrajProjected", wb.TrajProjected);
  t.Bool("NGFFormExists", wb.NGFFormExists);
  t.Bool("GTPFormExists", wb.GTPFormExists);
  t.Bool("ESFormExists", wb.ESFormExists);
  t.Bool("ViewerFormExists", wb.ViewerFormExists);
  t.Bool("ESDone", wb.ESDone);
  // Two characters, one per weight form, e.g. "10" when only the first is open.
  t.Text("WeightFormOpen", std::string(wb.WeightFormOpen[0] ? "1" : "0") + (wb.WeightFormOpen[1] ? "1" : "0"));
  t.Int("clindex", wb.clindex);
  t.Int("XorDemoCount", wb.XorDemoCount);
  t.Int("HiddenPlotMode", wb.HiddenPlotMode);
  t.Int("OutputPlotMode", wb.OutputPlotMode);
  t.Num("MarkerScale", wb.MarkerScale);
  t.Text("Markers", IntToStr(wb.MarkerU1) + " " + IntToStr(wb.MarkerU2) + " " + IntToStr(wb.MarkerU3) + " " +
                        IntToStr(wb.MarkerU4));
  t.Int("ESPlotMode", wb.ESPlotMode);
  t.Int("SignC1", wb.SignC1);
  t.Int("SignC2", wb.SignC2);
  t.Int("PointSize", wb.PointSize);
  t.Int("ESGridStep", wb.ESGridStep);
  t.Int("WeightsPictureNo", wb.WeightsPictureNo);
  t.Num("VdwScaleX", wb.VdwScaleX);
  t.Num("VdwScaleY", wb.VdwScaleY);
  t.Nums("PlotColors", wb.PlotColors);

  t.Area("SurfaceState");
  t.Int("C1Index", wb.C1Index);
  t.Int("C2Index", wb.C2Index);
  t.Num("C2Scale", wb.C2Scale);
  t.Int("SurfaceKind", wb.SurfaceKind);
  t.Nums("CentreWeights", wb.CentreWeights);
  t.Num("PixelStep", wb.PixelStep);
  t.Num("LineStep", wb.LineStep);
  // A weight place as layer.neuron.input, e.g. "1.0.2".
  auto place = [](const WeightPlace& p) { return IntToStr(p.Layer) + "." + IntToStr(p.Neuron) + "." + IntToStr(p.Input); };
  t.Text("FirstWeight", place(wb.FirstWeight));
  t.Text("SecondWeight", place(wb.SecondWeight));
  t.Nums("ExtrapolationTargets", wb.ExtrapolationTargets);
  t.Int("SamplerThreads", wb.SamplerThreads);
  t.Bool("GridPrepared", wb.GridPrepared);
  // E.g. "9 weights, layers 2 2 1", the network a grid or a set of components records it was made
  // for.
  auto stamp = [](const NetworkStamp& s) { return IntToStr(s.Weights) + " weights, layers " + Ints(s.Layers); };
  t.Text("PreparedGridMadeFor", stamp(wb.PreparedGridMadeFor));

  // The components in use and what they were made for (their consumers check the record).
  t.Area("components");
  t.Text("ComponentsMadeFor", stamp(wb.ComponentsMadeFor));
  t.Int("NumOfComponents", wb.NumOfComponents);
  t.Nums("Eigenvalues", wb.Eigenvalues);
  t.Rows("PrincipalComponents", wb.PrincipalComponents);
  t.Rows("PlotComponents", wb.PlotComponents);
  t.Rows("MatlabComponents", wb.MatlabComponents);
  t.Rows("ICAComponents", wb.ICAComponents);
  t.Rows("TrajectoryCoords", wb.TrajectoryCoords);

  t.Area("WeightSpaceState");
  t.Int("WMRows", wb.WMRows);
  t.Text("WM selection", IntToStr(wb.WMFrom) + " " + IntToStr(wb.WMTo) + " " + IntToStr(wb.WMEvery));
  t.Text("WM epochs", IntToStr(wb.WMFirstEpoch) + " " + IntToStr(wb.WMLastEpoch) + " " + IntToStr(wb.WMLastRow));
  for (std::size_t k = 0; k < wb.MatlabTF.size(); ++k) TakeTF(t, Indexed("MatlabTF[", static_cast<std::int64_t>(k), "]"), wb.MatlabTF[k]);
  t.Text("WMFiles", wb.WMFiles[0] + " | " + wb.WMFiles[1]);
  t.Bool("WMFileChosen", wb.WMFileChosen);
  t.Nums("LayerColors", wb.LayerColors);
  t.Int("WeightFormIndex", wb.WeightFormIndex);

  t.Area("ShellValues");
  t.Int("FontPct", wb.FontPct);
  t.Text("ResultsDir", wb.ResultsDir);
}

// The stored analysis results and the records of the last run, each as its shape and a digest of its
// values: a command that ended before its work began leaves them as they were.
void TakeStoredResults(Taker& t, const Workbench& wb) {
  t.Area("stored results");
  // The digest runs over all rows end to end, so row boundaries show only in the shape text, as in
  // "3 rows of 4, " followed by 16 hex digits.
  auto rows = [&t](const std::string& name, const auto& rs) {
    Digest d;
    for (const auto& r : rs) d.Values(r.data(), r.size());
    t.Text(name, Taker::Shape(rs) + ", " + d.Text());
  };
  auto values = [&t](const std::string& name, const auto& xs) {
    Digest d;
    d.Values(xs.data(), xs.size());
    t.Text(name, Count(xs.size(), "value", "values") + ", " + d.Text());
  };
  rows("WeightMatrix", wb.WeightMatrix);
  values("DataEigenvalues", wb.DataEigenvalues);
  rows("ComponentScores", wb.ComponentScores);
  values("PreparedGrid", wb.PreparedGrid);
  values("ModifiedGrid", wb.ModifiedGrid);
  // Each segment's directions, eigenvalues and end values feed one digest; the text adds its epoch
  // range and whether it is ready.
  for (std::size_t k = 0; k < wb.LocalPCASegments.size(); ++k) {
    const TPD& s = wb.LocalPCASegments[k];
    Digest d;
    d.Values(s.Dir1.data(), s.Dir1.size());
    d.Values(s.Dir2.data(), s.Dir2.size());
    d.Values(s.SegEigenvalues.data(), s.SegEigenvalues.size());
    d.Values(&s.StartValue, 1);
    d.Values(&s.EndValue, 1);
    t.Text(Indexed("LocalPCASegments[", static_cast<std::int64_t>(k), "]"), IntToStr(s.StartEpoch) + ".." + IntToStr(s.EndEpoch) + (s.Ready ? " ready, " : ", ") + d.Text());
  }
  Digest grid;
  std::size_t lines = 0;
  // Lines are counted over all families together; the family boundaries do not enter the text.
  for (const auto& family : wb.NG3D.SurfaceGrid)
    for (const auto& line : family) {
      grid.Values(line.data(), line.size());
      ++lines;
    }
  const SurfaceGridMade& m = wb.NG3D.GridMade;
  // The parameters the grid was made with are kept in full, beside the digest of its values.
  t.Text("SurfaceGrid", Count(lines, "line", "lines") + ", " + grid.Text() + (wb.NG3D.GridReady ? ", ready" : ""));
  t.Text("SurfaceGrid made", IntToStr(m.Lines) + " lines, step " + IntToStr(m.Step) + ", point " + IntToStr(m.PointSize) +
                                 ", range " + ExactFloatToStr(m.Range) + ", c" + IntToStr(m.C1Index) + "-c" +
                                 IntToStr(m.C2Index));
  Digest epochs;
  // Only Error and Accuracy of each epoch enter the digest.
  for (const TEpochStat& e : wb.EpochHistory) {
    epochs.Values(&e.Error, 1);
    epochs.Values(&e.Accuracy, 1);
  }
  t.Text("EpochHistory", Count(wb.EpochHistory.size(), "epoch", "epochs") + ", " + epochs.Text());
  Digest weights;
  for (std::size_t r = 0; r < wb.WeightHistory.Rows(); ++r) {
    const auto row = wb.WeightHistory.Row(r);
    weights.Values(row.data(), row.size());
  }
  t.Text("WeightHistory", Count(wb.WeightHistory.Rows(), "row", "rows") + ", " + weights.Text());
  values("WNormHistory", wb.WNormHistory);
}

// The files under the program directory (the data sets, the results, the exchange files, the settings),
// each as its size and a digest of its content. A file is read again only when its size or times changed.
void TakeFiles(Taker& t, const Workbench& wb) {
  namespace fs = std::filesystem;
  struct Seen {
    std::uintmax_t Size = 0;
    std::int64_t Modified = 0, Changed = 0;
    std::uint64_t Inode = 0;
    std::string Digest;
  };
  // The cache and its lock are static, so every call and every thread shares them; the lock is
  // held for the whole walk.
  static std::mutex lock;
  static std::map<std::string, Seen> seen;
  const std::lock_guard<std::mutex> hold(lock);
  t.Area("files");
  std::error_code ec;
  const fs::path root(wb.ProgramDir);
  // Without a program directory the files area stays empty, though it has been created.
  if (wb.ProgramDir.empty() || !fs::is_directory(root, ec)) return;
  // Directories that deny access are skipped; any other error ends the walk, keeping what was
  // taken so far.
  for (fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec), end;
       !ec && it != end; it.increment(ec)) {
    struct stat st {};
    const std::string path = it->path().string();
    // lstat does not follow links, so only regular files are hashed and symbolic links are left
    // out.
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    // Times are in nanoseconds, seconds times 10^9 plus the nanosecond part.
    Seen now{static_cast<std::uintmax_t>(st.st_size),
             static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
             static_cast<std::int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec,
             static_cast<std::uint64_t>(st.st_ino), ""};
    // A new path gets an entry with an empty digest, which forces its first read.
    Seen& known = seen[path];
    // A file written within the clock's last ticks may be written again with the same times: read anew.
    timespec clock{};
    ::clock_gettime(CLOCK_REALTIME, &clock);
    const std::int64_t nowNs = static_cast<std::int64_t>(clock.tv_sec) * 1000000000 + clock.tv_nsec;
    // A file whose change time lies within 2 s of now is read again even when size, times and
    // inode all match.
    if (known.Digest.empty() || known.Size != now.Size || known.Modified != now.Modified ||
        known.Changed != now.Changed || known.Inode != now.Inode || nowNs - now.Changed < 2000000000) {
      std::ifstream in(path, std::ios::binary);
      Digest d;
      // Reads 64 KiB at a time; the last short block fails the read but still leaves gcount above
      // zero, so it is hashed before the loop ends.
      char buf[65536];
      while (in.read(buf, sizeof buf) || in.gcount() > 0) d.Add(buf, static_cast<std::size_t>(in.gcount()));
      now.Digest = d.Text();
      // The cache keeps the new size, times and digest.
      known = now;
    }
    // Keyed by the path relative to the program directory, e.g. "PCA/WM_weightlab.txt", with the
    // size in bytes and the digest.
    t.Text(fs::relative(it->path(), root, ec).string(), IntToStr(static_cast<std::int64_t>(known.Size)) + " bytes, " + known.Digest);
  }
}

// The progress displays: what a run shows of itself, no setting.
bool ProgressDisplay(const Form& f, const Control& c) {
  // Every control of Form1 inside GroupBox4 except PSEdit.
  return f.Name() == "Form1" && c.Parent() == "GroupBox4" && c.Name() != "PSEdit";
}

void TakeWindow(Taker& t, const std::string& area, const Form& f) {
  t.Area(area);
  if (f.Name() != "OnTopForm") t.Text("caption", f.Caption());  // the stay-on-top caption is the progress trace
  // The area is chosen anew for each control, so a progress display does not pull the controls
  // after it into "progress".
  for (const Control* c : f.Controls()) {
    // File dialogs keep nothing, not even their enabled state or caption.
    if (c->Kind() == ControlKind::FileDialog) continue;
    // The progress displays have an area of their own: a command's work writes them.
    t.Area(ProgressDisplay(f, *c) ? "progress" : area);
    const std::string& n = c->Name();
    t.Bool(n + " enabled", c->Enabled());
    t.Text(n + " caption", c->Caption());
    switch (c->Kind()) {
      case ControlKind::Edit:
        t.Text(n + " text", static_cast<const Edit*>(c)->Text());
        break;
      case ControlKind::CheckBox:
        t.Bool(n + " checked", static_cast<const CheckBox*>(c)->Checked());
        break;
      case ControlKind::RadioButton:
        t.Bool(n + " checked", static_cast<const RadioButton*>(c)->Checked());
        break;
      case ControlKind::MenuItem:
        t.Bool(n + " checked", static_cast<const MenuItem*>(c)->Checked());
        break;
      case ControlKind::ComboBox:
      case ControlKind::ListBox: {
        const auto* b = static_cast<const ComboBox*>(c);
        t.Text(n + " text", b->Text());
        t.Strings(n + " items", b->Items());
        t.Int(n + " item index", b->ItemIndex());
        break;
      }
      case ControlKind::SpinEdit: {
        const auto* s = static_cast<const SpinEdit*>(c);
        // The value with its range, e.g. "5 of 1..10".
        t.Text(n + " value", s->Text() + " of " + IntToStr(s->MinValue()) + ".." + IntToStr(s->MaxValue()));
        break;
      }
      case ControlKind::PageControl:
        t.Int(n + " page", static_cast<const PageControl*>(c)->ActivePage());
        break;
      default:
        break;
    }
  }
}

void TakeWindows(Taker& t, const Workbench& wb) {
  auto& w = const_cast<Workbench&>(wb);  // the windows are read only
  // A fixed list of forms, each kept as the area "window " plus its name.
  const Form* forms[] = {&w.Form1, &w.OnTopForm, &w.GTP,  &w.NGF,  &w.NG3D, &w.LT2,  &w.LT3, &w.EForm,
                         &w.WeightForms[0], &w.WeightForms[1], &w.Form2, &w.HRF, &w.ORF, &w.HPF, &w.OPF};
  for (const Form* f : forms) TakeWindow(t, "window " + f->Name(), *f);
  // Null slots are skipped, but the number follows the slot, so slot 2 is always "#3".
  for (std::size_t k = 0; k < wb.GraphDataWindows.size(); ++k)
    if (wb.GraphDataWindows[k])
      TakeWindow(t, Indexed("window GraphData #", static_cast<std::int64_t>(k + 1)), *wb.GraphDataWindows[k]);
  if (wb.Przegladaj) TakeWindow(t, "window Przegladaj", *wb.Przegladaj);
  t.Area("windows open");
  // The count includes null slots.
  t.Int("Data Visualization", static_cast<std::int64_t>(wb.GraphDataWindows.size()));
  t.Bool("Picture Viewer", wb.Przegladaj != nullptr);
}

// Short texts of two values that differ.
void Describe(const KeptValue& a, const KeptValue& b, std::string& before, std::string& after) {
  // Called only for values that differ. A change of text wins; then a change of count; then a
  // single number; else the first differing index.
  if (a.Text != b.Text) {
    before = Short(a.Text);
    after = Short(b.Text);
    return;
  }
  if (a.Numbers.size() != b.Numbers.size()) {
    auto one = [](const std::vector<double>& xs) {
      return xs.size() == 1 ? ExactFloatToStr(xs[0]) : Count(xs.size(), "value", "values");
    };
    before = one(a.Numbers);
    after = one(b.Numbers);
    return;
  }
  // first starts at the size as a not-found mark; since text and count match here, some number
  // differs and the loop sets it.
  std::size_t first = a.Numbers.size(), differ = 0;
  for (std::size_t i = 0; i < a.Numbers.size(); ++i)
    if (!SameBits(a.Numbers[i], b.Numbers[i])) {
      if (first == a.Numbers.size()) first = i;
      ++differ;
    }
  if (a.Numbers.size() == 1) {
    before = ExactFloatToStr(a.Numbers[0]);
    after = ExactFloatToStr(b.Numbers[0]);
    return;
  }
  // E.g. {1, 2, 3} against {1, 5, 6}: before is "[1] " and 2, after is 5 and " (2 values of 3
  // changed)".
  const std::string at = Indexed("[", static_cast<std::int64_t>(first), "] ");
  before = at + ExactFloatToStr(a.Numbers[first]);
  after = ExactFloatToStr(b.Numbers[first]) + " (" + Count(differ, "value", "values") + " of " +
          IntToStr(static_cast<std::int64_t>(a.Numbers.size())) + " changed)";
}

}  // namespace

KeptState TakeKeptState(const Workbench& wb) {
  // Network, data set, discretization, parameters, state values, windows, stored results, then
  // files; each function selects its own areas.
  KeptState s;
  Taker t(s);
  TakeNetwork(t, wb);
  TakeDataSet(t, wb);
  TakeDiscretization(t, wb);
  TakeParameters(t, wb);
  TakeStateValues(t, wb);
  TakeWindows(t, wb);
  TakeStoredResults(t, wb);
  TakeFiles(t, wb);
  return s;
}

std::vector<KeptDifference> KeptDifferences(const KeptState& before, const KeptState& after) {
  std::vector<KeptDifference> out;
  static const std::map<std::string, KeptValue> none;
  // The union of both snapshots' area names, which the map yields in sorted order.
  std::map<std::string, int> areas;
  for (const auto& [a, _] : before.Areas) areas[a] = 0;
  for (const auto& [a, _] : after.Areas) areas[a] = 0;
  for (const auto& [area, _] : areas) {
    const auto ib = before.Areas.find(area), ia = after.Areas.find(area);
    // A window opened or closed is one difference, not one for each of its controls.
    if (area.rfind("window ", 0) == 0 && (ib == before.Areas.end()) != (ia == after.Areas.end())) {
      // An area named "window ..." present on one side only gives a single open or closed line.
      out.push_back({area, "the window", ib == before.Areas.end() ? "closed" : "open",
                     ia == after.Areas.end() ? "closed" : "open"});
      continue;
    }
    // Any other area missing on one side counts as empty, so each of its values is reported as
    // gone or new.
    const auto& b = ib == before.Areas.end() ? none : ib->second;
    const auto& a = ia == after.Areas.end() ? none : ia->second;
    for (const auto& [name, vb] : b) {
      const auto it = a.find(name);
      if (it == a.end()) {
        out.push_back({area, name, Short(vb.Text), "(gone)"});
        continue;
      }
      const KeptValue& va = it->second;
      // Values equal in text and in the bits of every number are skipped.
      if (vb.Text == va.Text && SameNumbers(vb.Numbers, va.Numbers)) continue;
      KeptDifference d{area, name, "", ""};
      Describe(vb, va, d.Before, d.After);
      out.push_back(std::move(d));
    }
    // Names found only in the later snapshot come after the changed and gone ones of the same
    // area.
    for (const auto& [name, va] : a)
      if (!b.count(name)) out.push_back({area, name, "(none)", Short(va.Text)});
  }
  return out;
}

// True for the three areas whose values a command's own work writes: progress displays, stored
// results and files.
bool MadeByWork(const std::string& area) { return area == "progress" || area == "stored results" || area == "files"; }

std::string DescribeDifferences(const std::vector<KeptDifference>& d, std::size_t most) {
  std::string t;
  // One line per difference, "area: name (before -> after)", up to most lines; the rest are only
  // counted, e.g. "and 3 more differences".
  for (std::size_t i = 0; i < d.size() && i < most; ++i)
    t += d[i].Area + ": " + d[i].Name + " (" + d[i].Before + " -> " + d[i].After + ")\n";
  if (d.size() > most) {
    t += "and ";
    t += Count(d.size() - most, "more difference", "more differences");
    t += '\n';
  }
  return t;
}

}  // namespace wl::script

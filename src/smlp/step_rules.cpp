#include "smlp/step_rules.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <set>
#include <string>

#include "model/forward_pass.h"
#include "platform/errors.h"
#include "platform/numfmt.h"
#include "smlp/lunit_net.h"
#include "smlp/rules_report.h"
#include "smlp/single_class.h"
#include "smlp/smlp_network.h"
#include "state/held_bounds.h"
#include "state/workbench.h"

namespace wl {

namespace {

[[noreturn]] void NotFitting() {
  throw WlError("The step network does not fit the data set: its rules cannot be written. Train the network again.");
}

const std::vector<double>& WeightsOf(const std::vector<TNeuron>& layer, std::size_t n, std::size_t needed) {
  if (n >= layer.size() || layer[n].Weights.size() < needed) NotFitting();
  return layer[n].Weights;
}

std::string ValueText(const TFeature& f, std::size_t v) {
  if (v < f.Symbols.size()) return f.Symbols[v];
  if (v < f.Values.size()) return FloatToStr(f.Values[v]);
  return IntToStr(static_cast<std::int64_t>(v));
}

// Whether every vector's value of feature f is exactly one of the listed values.
bool EveryVectorListed(const Workbench& wb, std::size_t f, const RuleFeature& r) {
  if (r.Values.empty()) return false;
  for (int v = 0; v < wb.NumOfVectors; ++v) {
    const std::vector<double>& row = wb.Data[static_cast<std::size_t>(v)];
    if (f >= row.size() || std::count(r.Values.begin(), r.Values.end(), row[f]) != 1) return false;
  }
  return true;
}

RuleFeature ValueFeature(const TFeature& feat, int slots) {
  RuleFeature r;
  r.Name = feat.Name;
  for (int v = 0; v < slots; ++v) {
    const auto uv = static_cast<std::size_t>(v);
    r.Texts.push_back(ValueText(feat, uv));
    // A listed value without a number is never hot.
    r.Values.push_back(uv < feat.Values.size() ? feat.Values[uv] : std::numeric_limits<double>::quiet_NaN());
  }
  return r;
}

// How far a printed interval bound may lie from the network's own, in standard deviations of its feature.
constexpr double kBoundTolerance = 0.01;

// The training set's deviation of each feature, kept by the interval network when it was built; the set in
// memory's for a network that kept none.
std::vector<double> TrainingDeviations(const Workbench& wb) {
  if (wb.IntervalDeviation.size() == wb.Features.size()) return wb.IntervalDeviation;
  return ContinuousDeviations(wb);
}

// The features of the network's inputs and where each feature's inputs start.
RuleFeatures InputFeatures(const Workbench& wb, std::vector<int>& offset) {
  const std::size_t nf = wb.Features.size();
  RuleFeatures features(nf);
  offset.assign(nf + 1, 0);
  const bool masked = wb.FeatureMask.size() == nf;
  std::size_t unit = 0;  // the L-units are numbered feature by feature
  const std::vector<double> deviation = wb.LUnitsMode != 0 ? TrainingDeviations(wb) : std::vector<double>(nf, 0.0);
  for (std::size_t f = 0; f < nf; ++f) {
    const TFeature& feat = wb.Features[f];
    const int slots = std::max(0, StepInputCount(wb, f));
    offset[f + 1] = offset[f] + slots;
    if (wb.LUnitsMode == 1) {
      RuleFeature& r = features[f];
      r.Name = feat.Name;
      r.Intervals = true;
      r.Silent = feat.Name.compare(0, 3, "n/a") == 0 || (masked && wb.FeatureMask[f] != 1);
      for (int s = 0; s < slots; ++s, ++unit) {
        if (unit >= wb.LUnitN1.size() || unit >= wb.LUnitN2.size() || wb.LUnitN1[unit].Weights.empty() ||
            wb.LUnitN2[unit].Weights.empty())
          NotFitting();
        r.Bounds.emplace_back(wb.LUnitN1[unit].Weights[0], wb.LUnitN2[unit].Weights[0]);
      }
    } else if (wb.LUnitsMode == 7 && feat.Kind == 'c') {
      RuleFeature& r = features[f];
      r.Name = feat.Name;
      r.Intervals = true;
      for (int s = 0; s < slots; ++s) {
        const auto us = static_cast<std::size_t>(s);
        if (f >= wb.LNet1.size() || us >= wb.LNet1[f].size() || f >= wb.LNet2.size() || us >= wb.LNet2[f].size() ||
            wb.LNet1[f][us].Weights.empty() || wb.LNet2[f][us].Weights.empty())
          NotFitting();
        r.Bounds.emplace_back(wb.LNet1[f][us].Weights[0], wb.LNet2[f][us].Weights[0]);
      }
    } else {
      features[f] = ValueFeature(feat, slots);
      // The plain SMLP holds the inputs of a masked feature at 0; the L-net reads every feature.
      features[f].Silent = wb.LUnitsMode == 0 && masked && wb.FeatureMask[f] != 1;
      features[f].OneHot = EveryVectorListed(wb, f, features[f]);
    }
    if (features[f].Intervals) {
      // The bounds are printed within a hundredth of the training set's deviation of the network's own,
      // keeping the training set's vectors on their sides; the L-units' outermost bounds stand for no bound.
      // The values of the set the network was built on, whatever set the rules are read on: one network,
      // one text.
      std::vector<double> values;
      if (wb.IntervalTrainingValues.size() == nf && wb.IntervalDeviation.size() == nf) {
        values = wb.IntervalTrainingValues[f];
      } else {
        for (int v = 0; v < wb.NumOfVectors && static_cast<std::size_t>(v) < wb.Data.size(); ++v)
          if (f < wb.Data[static_cast<std::size_t>(v)].size()) values.push_back(wb.Data[static_cast<std::size_t>(v)][f]);
      }
      const bool lunits = wb.LUnitsMode == 1;
      ChooseBoundTexts(features[f], values, kBoundTolerance * deviation[f],
                       lunits ? kLUnitLow : -HUGE_VAL, lunits ? kLUnitHigh : HUGE_VAL);
    }
  }
  return features;
}

// The per-feature weights of a unit on the inputs: weights w[offset[f] + s].
std::vector<std::vector<double>> PerFeature(const std::vector<double>& w, const std::vector<int>& offset) {
  std::vector<std::vector<double>> r(offset.size() - 1);
  for (std::size_t f = 0; f + 1 < offset.size(); ++f)
    r[f].assign(w.begin() + offset[f], w.begin() + offset[f + 1]);
  return r;
}

// ---- the threshold rules

using Kind = RuleNode::Kind;

bool IsConstantRule(const RuleNode& r) { return r.kind == Kind::Always || r.kind == Kind::Never; }

// A unit as the threshold rules write it, by feature value and by input index, or the constant it is on
// the data set (Always, Never).
struct UnitForm {
  Kind Constant = Kind::Inputs;
  std::string BySum, ByIndex;
  bool IsConstant() const { return Constant != Kind::Inputs; }
};

UnitForm ConstantForm(Kind k) {
  UnitForm u;
  u.Constant = k;
  return u;
}

// The coefficient of an input: RuleCoefficient for whole weights, else the number itself.
std::string Coefficient(double w, int count) {
  if (w == std::round(w) && std::fabs(w) < 1e9) return RuleCoefficient(static_cast<int>(w), count);
  std::string text = " ";
  if (w > 0.0 && count >= 2) text += '+';
  text += ExactFloatToStr(w);
  text += ' ';
  return text;
}

// Input `slot` of feature f, the network's input `index`.
UnitForm InputForm(const RuleFeatures& features, std::size_t f, int slot, int index) {
  UnitForm u;
  u.BySum = InputLabel(features[f], slot);
  u.ByIndex = " Weight[" + IntToStr(index) + "]";
  return u;
}

// A unit over other units: each of them in parentheses.
UnitForm Nested(UnitForm u) {
  if (!u.IsConstant()) {
    u.BySum = "(" + u.BySum + ")";
    u.ByIndex = "(" + u.ByIndex + ")";
  }
  return u;
}

struct FormInput {
  double Weight;
  UnitForm Form;
};

// A unit whose condition is `rule`: its threshold below the weighted sum of its inputs. An input that
// holds for every vector moves its weight into the threshold, one that holds for none is left out.
UnitForm SumForm(const RuleNode& rule, double threshold, const std::vector<FormInput>& inputs) {
  if (IsConstantRule(rule)) return ConstantForm(rule.kind);
  std::vector<const FormInput*> terms;
  for (const FormInput& in : inputs) {
    if (in.Weight == 0.0 || in.Form.Constant == Kind::Never) continue;
    if (in.Form.Constant == Kind::Always)
      threshold -= in.Weight;
    else
      terms.push_back(&in);
  }
  if (terms.empty()) return ConstantForm(0.0 > threshold ? Kind::Always : Kind::Never);
  UnitForm u;
  u.BySum = ExactFloatToStr(threshold) + " < ";
  u.ByIndex = u.BySum;
  int count = 0;
  for (const FormInput* in : terms) {
    const std::string c = Coefficient(in->Weight, ++count);
    u.BySum += c + in->Form.BySum;
    u.ByIndex += c + in->Form.ByIndex;
  }
  return u;
}

// Units combined as the unit above them (weights w, its threshold) combines them, in the pattern of the
// rule texts: "(...) or (...)", "at least 2 of ((...), (...))"; a unit that stands alone is not enclosed.
UnitForm Combination(const std::vector<UnitForm>& units, const std::vector<double>& w, double threshold) {
  if (w.size() < units.size()) NotFitting();
  // Unit t stands in the pattern as the condition "@t=1" of a feature of its own.
  RuleFeatures placeholders(units.size());
  std::vector<WeightedRule> in;
  for (std::size_t t = 0; t < units.size(); ++t) {
    placeholders[t].Name = IntToStr(static_cast<std::int64_t>(t));
    placeholders[t].Name.insert(placeholders[t].Name.begin(), '@');
    placeholders[t].Texts = {"1"};
    placeholders[t].Values = {1.0};
    RuleNode r;
    r.kind = units[t].Constant;
    in.push_back({units[t].IsConstant() ? r : InputRule(placeholders, static_cast<int>(t), {0}), w[t]});
  }
  const RuleNode combined = ThresholdRule(std::move(in), threshold);
  if (IsConstantRule(combined)) return ConstantForm(combined.kind);
  const std::string pattern = RuleText(placeholders, combined);
  const bool alone = combined.kind == Kind::Inputs;
  // One pass over the pattern: the units' own texts, whatever labels they print, are never searched.
  auto fill = [&](std::string UnitForm::*form) {
    std::string text;
    for (std::size_t at = 0; at < pattern.size();) {
      std::size_t end = at + 1;
      while (end < pattern.size() && pattern[end] >= '0' && pattern[end] <= '9') ++end;
      if (pattern[at] != '@' || end == at + 1 || pattern.compare(end, 2, "=1") != 0) {
        text += pattern[at++];
        continue;
      }
      const std::string& f = units.at(static_cast<std::size_t>(std::stoul(pattern.substr(at + 1, end - at - 1)))).*form;
      text += alone ? f : "(" + f + ")";
      at = end + 2;
    }
    return text;
  };
  UnitForm u;
  u.BySum = fill(&UnitForm::BySum);
  u.ByIndex = fill(&UnitForm::ByIndex);
  return u;
}

// The text of a class's threshold rule after "Class c if   ".
void AddClassForm(StepRules& r, const UnitForm& u) {
  const bool always = u.Constant == Kind::Always;
  r.SumRules.push_back(u.IsConstant() ? (always ? "always" : "never") : u.BySum);
  r.WeightRules.push_back(u.IsConstant() ? (always ? "always" : "never") : u.ByIndex);
}

// A feature unit of the N-of-M networks: the values of feature f only.
RuleNode FeatureUnitRule(const RuleFeatures& features, const TNeuron& unit, std::size_t f) {
  const int nv = features[f].Slots();
  if (unit.Weights.size() < static_cast<std::size_t>(nv) + 1) NotFitting();
  std::vector<std::vector<double>> w(features.size());
  w[f].assign(unit.Weights.begin(), unit.Weights.begin() + nv);
  return InputUnitRule(features, w, unit.Weights[static_cast<std::size_t>(nv)]);
}

// A unit over the feature units of one hidden unit (weights 0 .. nf - 1, threshold nf); `take` chooses
// the features it reads.
template <typename Take>
RuleNode OverFeatureUnits(const std::vector<RuleNode>& featureRules, const TNeuron& unit, Take take) {
  const std::size_t nf = featureRules.size();
  if (unit.Weights.size() < nf + 1) NotFitting();
  std::vector<WeightedRule> in;
  for (std::size_t f = 0; f < nf; ++f)
    if (take(f)) in.push_back({featureRules[f], unit.Weights[f]});
  return ThresholdRule(std::move(in), unit.Weights[nf]);
}

// The output of class c over its units `units` (output weights 0 .., threshold at `thresholdIndex`).
RuleNode OutputRule(const RuleFeatures& features, const std::vector<RuleNode>& units, const std::vector<double>& w,
                    std::size_t thresholdIndex) {
  if (w.size() <= thresholdIndex || w.size() < units.size()) NotFitting();
  std::vector<WeightedRule> in;
  for (std::size_t t = 0; t < units.size(); ++t) in.push_back({units[t], w[t]});
  return SimplifyClassRule(features, ThresholdRule(std::move(in), w[thresholdIndex]));
}

// ---- the class of the largest output

// Where a three-layer network of logistic units takes each class, its first largest output. With one hidden
// unit per class and the same hidden threshold, output weight (above 0) and output threshold for every
// class, output c is one non-decreasing function F of its unit's weighted sum s_c: output c beats output d
// exactly where F(s_c) > F(s_d). F is computed as the forward pass computes it, on every sum the units can
// reach (whole numbers, the weights being whole); it rises but for plateaus of equal outputs, where the
// exponentials saturate. False, and nothing changed, for a network of another kind.
bool LargestOutputRules(const Workbench& wb, StepRules& r, const std::vector<int>& offset) {
  const int classes = wb.NumOfClasses;
  if (wb.LUnitsMode != 0 && wb.LUnitsMode != 7) return false;
  if (wb.HidPerOut.empty() || static_cast<int>(wb.HidPerOut.size()) < classes) return false;
  for (int c = 0; c < classes; ++c)
    if (wb.HidPerOut[static_cast<std::size_t>(c)] != 1) return false;
  const auto l0 = static_cast<std::size_t>(offset.back());
  const std::size_t nf = r.Features.size();
  // Each class's unit: its weights per feature (a silent feature feeds nothing), its threshold, the weight
  // and threshold of its output.
  std::vector<std::vector<std::vector<double>>> w(static_cast<std::size_t>(classes));
  double hiddenThreshold = 0.0, outWeight = 0.0, outThreshold = 0.0;
  constexpr double kLargestWeight = 1e6;
  for (int c = 0; c < classes; ++c) {
    const auto uc = static_cast<std::size_t>(c);
    if (uc >= wb.Net[1].size() || uc >= wb.Net[2].size()) return false;
    const std::vector<double>& hw = wb.Net[1][uc].Weights;
    const std::vector<double>& ow = wb.Net[2][uc].Weights;
    if (hw.size() < l0 + 1 || ow.size() < 2) return false;
    w[uc] = PerFeature(hw, offset);
    for (std::size_t f = 0; f < nf; ++f) {
      if (r.Features[f].Silent) std::fill(w[uc][f].begin(), w[uc][f].end(), 0.0);
      for (double x : w[uc][f])
        if (x != std::round(x) || std::fabs(x) > kLargestWeight) return false;
    }
    if (c == 0) {
      hiddenThreshold = hw[l0];
      outWeight = ow[0];
      outThreshold = ow[1];
    } else if (hw[l0] != hiddenThreshold || ow[0] != outWeight || ow[1] != outThreshold) {
      return false;
    }
  }
  if (!(outWeight > 0.0)) return false;

  // Every sum a unit can reach: each feature one of its inputs or none (a feature that lists a value twice
  // has two hot inputs at once).
  for (const RuleFeature& f : r.Features)
    if (!f.Silent && !f.Exclusive()) return false;
  constexpr std::size_t kMostSums = 20000;
  std::set<double> sums;
  for (const auto& unit : w) {
    std::set<double> reach{0.0};
    for (std::size_t f = 0; f < nf; ++f) {
      std::set<double> next = reach;
      for (double x : unit[f])
        for (double s : reach) next.insert(s + x);
      reach = std::move(next);
      if (reach.size() > kMostSums) return false;
    }
    sums.insert(reach.begin(), reach.end());
    if (sums.size() > kMostSums) return false;
  }
  // The output of a unit's sum, as the pass of the network computes it.
  const double slope = wb.Slope;
  const bool lnet = wb.LUnitsMode == 7;
  auto output = [&](double s) {
    double h = 0.0;
    if (lnet) {
      h = 1.0 / (1.0 + UnguardedExp(slope * (hiddenThreshold - s)));
    } else {
      const double arg = (hiddenThreshold - s) * slope;
      h = arg > kExpGuard ? 0.0 : 1.0 / (1.0 + std::exp(arg));
    }
    const double net = 0.0 + h * outWeight;
    return lnet ? 1.0 / (1.0 + UnguardedExp(slope * (outThreshold - net)))
                : 1.0 / (1.0 + UnguardedExp((outThreshold - net) * slope));
  };
  std::vector<double> at(sums.begin(), sums.end()), y;
  try {
    for (double s : at) y.push_back(output(s));
  } catch (const FloatError&) {
    return false;  // a sum whose output overflows has no class the rules could give
  }
  // The runs of sums of one output, [first, last], where more than one sum gives it; an output of 0 is no
  // class at all.
  std::vector<std::pair<double, double>> plateaus;
  for (std::size_t i = 0, start = 0; i < y.size(); ++i) {
    if (!(y[i] > 0.0) || !std::isfinite(y[i])) return false;
    if (i > 0 && y[i] < y[i - 1]) return false;
    if (i + 1 == y.size() || y[i + 1] != y[i]) {
      if (i > start) plateaus.emplace_back(at[start], at[i]);
      start = i + 1;
    }
  }
  if (plateaus.size() > 8) return false;  // too many to print

  // A condition "the weighted sum of the inputs > threshold", its rule and its threshold form.
  struct Part {
    RuleNode Rule;
    UnitForm Form;
  };
  auto condition = [&](const std::vector<std::vector<double>>& weights, double threshold) {
    Part p;
    p.Rule = InputUnitRule(r.Features, weights, threshold);
    std::vector<FormInput> inputs;
    for (std::size_t f = 0; f < nf; ++f)
      for (int v = offset[f]; v < offset[f + 1]; ++v) {
        const double x = weights[f][static_cast<std::size_t>(v - offset[f])];
        if (x != 0.0) inputs.push_back({x, InputForm(r.Features, f, v - offset[f], v)});
      }
    p.Form = SumForm(p.Rule, threshold, inputs);
    return p;
  };
  auto scaled = [](std::vector<std::vector<double>> a, double k, const std::vector<std::vector<double>>* b) {
    for (std::size_t f = 0; f < a.size(); ++f)
      for (std::size_t v = 0; v < a[f].size(); ++v) a[f][v] = k * a[f][v] - (b ? (*b)[f][v] : 0.0);
    return a;
  };
  // All of the parts (and) or any of them (or).
  auto combine = [](const std::vector<Part>& parts, bool all) {
    std::vector<WeightedRule> in;
    std::vector<UnitForm> forms;
    for (const Part& p : parts) {
      in.push_back({p.Rule, 1.0});
      forms.push_back(p.Form);
    }
    const double threshold = all ? static_cast<double>(parts.size()) - 0.5 : 0.5;
    Part p;
    p.Rule = ThresholdRule(std::move(in), threshold);
    p.Form = Combination(forms, std::vector<double>(parts.size(), 1.0), threshold);
    if (IsConstantRule(p.Rule)) p.Form = ConstantForm(p.Rule.kind);
    return p;
  };
  // Output c above output d: s_c > s_d, and the two sums not on one plateau [a, b] (s_d < a or s_c > b).
  auto above = [&](std::size_t c, std::size_t d) {
    std::vector<Part> parts{condition(scaled(w[c], 1.0, &w[d]), 0.0)};
    for (const auto& [a, b] : plateaus)
      parts.push_back(combine({condition(scaled(w[d], -1.0, nullptr), -a), condition(w[c], b)}, false));
    return combine(parts, true);
  };
  // Output c at least output d: s_c >= s_d, or both sums on one plateau [a, b] (s_c >= a and s_d <= b).
  // The sums are whole numbers.
  auto atLeast = [&](std::size_t c, std::size_t d) {
    std::vector<Part> parts{condition(scaled(w[c], 1.0, &w[d]), -0.5)};
    for (const auto& [a, b] : plateaus)
      parts.push_back(combine({condition(w[c], a - 0.5), condition(scaled(w[d], -1.0, nullptr), -b - 0.5)}, true));
    return combine(parts, false);
  };
  r.Classes.clear();
  r.SumRules.clear();
  r.WeightRules.clear();
  for (std::size_t c = 0; c < static_cast<std::size_t>(classes); ++c) {
    // The first largest output: above every output before it, at least every one after it.
    std::vector<Part> parts;
    for (std::size_t d = 0; d < static_cast<std::size_t>(classes); ++d)
      if (d != c) parts.push_back(d < c ? above(c, d) : atLeast(c, d));
    const Part p = combine(parts, true);
    r.Classes.push_back(SimplifyClassRule(r.Features, p.Rule));
    AddClassForm(r, p.Form);
  }
  r.LargestOutput = true;
  return true;
}

// ---- the class of every state of the inputs

// The most states of the inputs that StateRules reads one by one.
constexpr long kMostStates = 40000;

// Where a three-layer network of logistic units takes each class, read off every state of its inputs: each
// feature one of its inputs hot, or none where it can be (a value on a bound or outside every interval, a
// value not listed). A state's class is computed as the pass computes it: each hidden unit's sum of the
// weights of the hot inputs in input order, its logistic signal, each output over its class's units, the
// first largest output. A class rule is a union of blocks of states (each feature a set of its states) that
// all take the class, so it holds exactly where the network takes the class. False, and nothing changed,
// where the states are too many, a state takes no class (every output 0) or its pass overflows, or the
// network has another shape.
// `tooMany`: where the states are too many, their number (the product over the features).
bool StateRules(const Workbench& wb, StepRules& r, const std::vector<int>& offset, double& tooMany) {
  const int classes = wb.NumOfClasses;
  if (wb.LUnitsMode != 0 && wb.LUnitsMode != 7) return false;
  if (classes < 1 || wb.HidPerOut.empty() || static_cast<int>(wb.HidPerOut.size()) < classes) return false;
  // The passes compute HidPerOut[0] units per class; an output that read more would read units they leave.
  const int terms = wb.HidPerOut[0];
  if (terms < 1) return false;
  for (int c = 0; c < classes; ++c)
    if (wb.HidPerOut[static_cast<std::size_t>(c)] != terms) return false;
  const auto uclasses = static_cast<std::size_t>(classes), uterms = static_cast<std::size_t>(terms);
  const std::size_t units = uterms * uclasses;
  const auto l0 = static_cast<std::size_t>(offset.back());
  if (wb.Net[1].size() < units || wb.Net[2].size() < uclasses) return false;
  for (std::size_t h = 0; h < units; ++h)
    if (wb.Net[1][h].Weights.size() < l0 + 1) return false;
  for (std::size_t c = 0; c < uclasses; ++c)
    if (wb.Net[2][c].Weights.size() < uterms + 1) return false;

  // The features that feed the units and the states of each: an input hot (its slot), or none (-1).
  std::vector<std::size_t> used;
  std::vector<std::vector<int>> states;
  long count = 1;
  for (std::size_t f = 0; f < r.Features.size(); ++f) {
    const RuleFeature& feat = r.Features[f];
    if (feat.Silent || feat.Slots() == 0) continue;
    if (!feat.Exclusive()) return false;
    std::vector<int> st;
    for (int v = 0; v < feat.Slots(); ++v) st.push_back(v);
    if (feat.Intervals || !feat.OneHot) st.push_back(-1);
    count *= static_cast<long>(st.size());
    if (count > kMostStates) {
      // Too many to read one by one: their number, for the line that says the rules read the units as steps.
      double all = static_cast<double>(count);
      for (std::size_t g = f + 1; g < r.Features.size(); ++g) {
        const RuleFeature& other = r.Features[g];
        if (other.Silent || other.Slots() == 0) continue;
        all *= other.Slots() + (other.Intervals || !other.OneHot ? 1 : 0);
      }
      tooMany = all;
      return false;
    }
    used.push_back(f);
    states.push_back(std::move(st));
  }
  const std::size_t nu = used.size();
  std::vector<long> stride(nu);
  for (long st = 1, i = static_cast<long>(nu); i-- > 0;) {
    stride[static_cast<std::size_t>(i)] = st;
    st *= static_cast<long>(states[static_cast<std::size_t>(i)].size());
  }

  // The class of each state, numbered by its features' states (the last feature fastest).
  const double slope = wb.Slope;
  const bool lnet = wb.LUnitsMode == 7;
  std::vector<int> classOf(static_cast<std::size_t>(count));
  std::vector<double> hidden(units), y(uclasses);
  try {
    for (long idx = 0; idx < count; ++idx) {
      for (std::size_t h = 0; h < units; ++h) {
        const std::vector<double>& w = wb.Net[1][h].Weights;
        double sum = 0.0;
        for (std::size_t i = 0; i < nu; ++i) {
          const int slot = states[i][static_cast<std::size_t>(idx / stride[i]) % states[i].size()];
          if (slot >= 0) sum += w[static_cast<std::size_t>(offset[used[i]] + slot)];
        }
        const double theta = w[l0];
        if (lnet) {
          hidden[h] = 1.0 / (1.0 + UnguardedExp(slope * (theta - sum)));
        } else {
          const double arg = (theta - sum) * slope;
          hidden[h] = arg > kExpGuard ? 0.0 : 1.0 / (1.0 + std::exp(arg));
        }
      }
      for (std::size_t c = 0; c < uclasses; ++c) {
        const std::vector<double>& w = wb.Net[2][c].Weights;
        double net = 0.0;
        for (std::size_t t = 0; t < uterms; ++t) net += hidden[t * uclasses + c] * w[t];
        y[c] = 1.0 / (1.0 + UnguardedExp(lnet ? slope * (w[uterms] - net) : (w[uterms] - net) * slope));
      }
      const int k = StepPrediction(y.data(), classes);
      if (k < 0) return false;  // every output 0: a state of no class
      classOf[static_cast<std::size_t>(idx)] = k;
    }
  } catch (const FloatError&) {
    return false;  // a state whose pass overflows has no class the rules could give
  }

  // A block: per used feature the positions of its states that it holds.
  using Block = std::vector<std::vector<std::size_t>>;
  // Calls `fn` with every state of the block until it returns false; whether it never did.
  auto everyState = [&](const Block& b, const std::function<bool(long)>& fn) {
    std::vector<std::size_t> at(nu, 0);
    while (true) {
      long idx = 0;
      for (std::size_t i = 0; i < nu; ++i) idx += static_cast<long>(b[i][at[i]]) * stride[i];
      if (!fn(idx)) return false;
      std::size_t i = nu;
      while (i > 0 && ++at[i - 1] == b[i - 1].size()) at[--i] = 0;
      if (i == 0) return true;
    }
  };

  // The states that differ from each state in one feature and take its class: the fewer, the fewer blocks
  // can hold the state, so such states seed the blocks first.
  std::vector<int> alike(static_cast<std::size_t>(count), 0);
  for (long idx = 0; idx < count; ++idx)
    for (std::size_t i = 0; i < nu; ++i) {
      const long at = idx / stride[i] % static_cast<long>(states[i].size());
      for (long q = 0; q < static_cast<long>(states[i].size()); ++q)
        if (q != at && classOf[static_cast<std::size_t>(idx + (q - at) * stride[i])] == classOf[static_cast<std::size_t>(idx)])
          ++alike[static_cast<std::size_t>(idx)];
    }
  std::vector<long> seeds(static_cast<std::size_t>(count));
  for (long idx = 0; idx < count; ++idx) seeds[static_cast<std::size_t>(idx)] = idx;
  std::stable_sort(seeds.begin(), seeds.end(),
                   [&](long a, long b) { return alike[static_cast<std::size_t>(a)] < alike[static_cast<std::size_t>(b)]; });

  std::vector<RuleNode> classRules;
  std::vector<UnitForm> classForms;
  for (int c = 0; c < classes; ++c) {
    // Blocks of the class, each grown from a state of the class that none covers yet: feature by feature,
    // every further state of the feature whose states in the block all take the class.
    std::vector<Block> blocks;
    std::vector<int> cover(static_cast<std::size_t>(count), 0);
    for (long seed : seeds) {
      if (classOf[static_cast<std::size_t>(seed)] != c || cover[static_cast<std::size_t>(seed)] > 0) continue;
      Block b(nu);
      for (std::size_t i = 0; i < nu; ++i) b[i] = {static_cast<std::size_t>(seed / stride[i]) % states[i].size()};
      for (std::size_t i = 0; i < nu; ++i)
        for (std::size_t q = 0; q < states[i].size(); ++q) {
          if (std::find(b[i].begin(), b[i].end(), q) != b[i].end()) continue;
          Block slice = b;
          slice[i] = {q};
          if (everyState(slice, [&](long idx) { return classOf[static_cast<std::size_t>(idx)] == c; })) b[i].push_back(q);
        }
      for (std::vector<std::size_t>& positions : b) std::sort(positions.begin(), positions.end());
      everyState(b, [&](long idx) { return ++cover[static_cast<std::size_t>(idx)] > 0; });
      blocks.push_back(std::move(b));
    }
    // A block whose every state another block covers adds nothing; the smallest are dropped first.
    std::vector<std::size_t> order(blocks.size());
    std::vector<long> size(blocks.size(), 1);
    for (std::size_t k = 0; k < blocks.size(); ++k) {
      order[k] = k;
      for (const auto& positions : blocks[k]) size[k] *= static_cast<long>(positions.size());
    }
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return size[a] < size[b]; });
    std::vector<bool> kept(blocks.size(), true);
    for (std::size_t k : order)
      if (everyState(blocks[k], [&](long idx) { return cover[static_cast<std::size_t>(idx)] > 1; })) {
        kept[k] = false;
        everyState(blocks[k], [&](long idx) { return --cover[static_cast<std::size_t>(idx)] >= 0; });
      }

    // Each block as a rule: the conditions on the features it does not hold in every state, a feature's
    // inputs that it holds, or not those it leaves where it holds none hot.
    std::vector<RuleNode> terms;
    std::vector<UnitForm> termForms;
    for (std::size_t k = 0; k < blocks.size(); ++k) {
      if (!kept[k]) continue;
      std::vector<RuleNode> parts;
      std::vector<UnitForm> partForms;
      for (std::size_t i = 0; i < nu; ++i) {
        if (blocks[k][i].size() == states[i].size()) continue;
        const std::size_t f = used[i];
        std::vector<int> hot;
        bool none = false;
        for (std::size_t q : blocks[k][i]) {
          const int slot = states[i][q];
          if (slot < 0) none = true;
          else hot.push_back(slot);
        }
        std::vector<int> slots = hot;
        if (none) {
          slots.clear();
          for (int slot : states[i])
            if (slot >= 0 && std::find(hot.begin(), hot.end(), slot) == hot.end()) slots.push_back(slot);
        }
        RuleNode part = InputRule(r.Features, static_cast<int>(f), slots);
        std::vector<FormInput> inputs;
        for (int slot : slots)
          inputs.push_back({none ? -1.0 : 1.0, InputForm(r.Features, f, slot, offset[f] + slot)});
        if (none) {
          RuleNode n;
          n.kind = Kind::Not;
          n.Children.push_back(std::move(part));
          part = std::move(n);
        }
        partForms.push_back(SumForm(part, none ? -0.5 : 0.5, inputs));
        parts.push_back(std::move(part));
      }
      RuleNode term;
      if (parts.size() == 1) {
        term = std::move(parts[0]);
      } else {
        term.kind = parts.empty() ? Kind::Always : Kind::And;
        term.Children = std::move(parts);
      }
      termForms.push_back(partForms.empty() ? ConstantForm(Kind::Always)
                          : partForms.size() == 1
                              ? partForms[0]
                              : Combination(partForms, std::vector<double>(partForms.size(), 1.0),
                                            static_cast<double>(partForms.size()) - 0.5));
      terms.push_back(std::move(term));
    }
    RuleNode rule;
    UnitForm form;
    if (terms.size() == 1) {
      rule = std::move(terms[0]);
      form = termForms[0];
    } else if (terms.empty()) {
      form = ConstantForm(Kind::Never);
    } else {
      rule.kind = Kind::Or;
      rule.Children = std::move(terms);
      form = Combination(termForms, std::vector<double>(termForms.size(), 1.0), 0.5);
    }
    if (IsConstantRule(rule)) form = ConstantForm(rule.kind);
    classRules.push_back(std::move(rule));
    classForms.push_back(std::move(form));
  }
  r.Classes = std::move(classRules);
  r.SumRules.clear();
  r.WeightRules.clear();
  for (const UnitForm& form : classForms) AddClassForm(r, form);
  r.LargestOutput = true;
  return true;
}

void ThreeLayerRules(const Workbench& wb, StepRules& r) {
  std::vector<int> offset;
  r.Features = InputFeatures(wb, offset);
  const int classes = wb.NumOfClasses;
  const int l0 = offset.back();
  if (wb.Net.size() != 3 || static_cast<int>(wb.HidPerOut.size()) < classes || wb.Net[2].size() < static_cast<std::size_t>(classes))
    NotFitting();
  // The forward passes evaluate HidPerOut[0] hidden units per class.
  const int terms = wb.HidPerOut.empty() ? 0 : std::max(0, wb.HidPerOut[0]);
  r.Logistic = wb.Slope != 0.0 && wb.LUnitsMode != 1;
  const std::size_t nf = r.Features.size();
  for (int c = 0; c < classes; ++c) {
    std::vector<RuleNode> units;
    std::vector<UnitForm> forms;
    for (int t = 0; t < terms; ++t) {
      const std::vector<double>& w =
          WeightsOf(wb.Net[1], static_cast<std::size_t>(t) * classes + c, static_cast<std::size_t>(l0) + 1);
      units.push_back(InputUnitRule(r.Features, PerFeature(w, offset), w[static_cast<std::size_t>(l0)]));
      // Its threshold form: every input of a weight, as the unit's sum takes it.
      std::vector<FormInput> inputs;
      for (std::size_t f = 0; f < nf; ++f) {
        if (r.Features[f].Silent) continue;
        for (int v = offset[f]; v < offset[f + 1]; ++v)
          if (w[static_cast<std::size_t>(v)] != 0.0)
            inputs.push_back({w[static_cast<std::size_t>(v)], InputForm(r.Features, f, v - offset[f], v)});
      }
      forms.push_back(SumForm(units.back(), w[static_cast<std::size_t>(l0)], inputs));
    }
    const std::vector<double>& ow = wb.Net[2][static_cast<std::size_t>(c)].Weights;
    // An L-unit network's output reads its threshold from its fourth weight.
    const std::size_t threshold = wb.LUnitsMode == 1 ? 3 : static_cast<std::size_t>(terms);
    r.Classes.push_back(OutputRule(r.Features, units, ow, threshold));
    AddClassForm(r, Combination(forms, ow, ow[threshold]));
    r.Units.push_back(std::move(units));
  }
  // The class of the largest output: compared sum by sum where each class has one unit, else read off the
  // states of the inputs; the units read as steps where neither can be done.
  if (r.Logistic && !LargestOutputRules(wb, r, offset)) {
    double tooMany = 0.0;
    if (!StateRules(wb, r, offset, tooMany)) r.StepReadStates = tooMany;
  }
}

void NofMRules(const Workbench& wb, StepRules& r) {
  r.Features = RuleFeatures(wb.Features.size());
  std::vector<int> offset(wb.Features.size() + 1, 0);
  for (std::size_t f = 0; f < wb.Features.size(); ++f) {
    r.Features[f] = ValueFeature(wb.Features[f], wb.Features[f].NValues);
    r.Features[f].OneHot = EveryVectorListed(wb, f, r.Features[f]);
    offset[f + 1] = offset[f] + r.Features[f].Slots();
  }
  const int k = wb.NumOfClasses;
  const int nf = wb.NumOfFeatures;
  const int g = wb.HidPerOut.empty() ? 0 : wb.HidPerOut[0];
  const bool five = wb.NetType == 5;
  if (wb.Net.size() != 4 || static_cast<int>(wb.Features.size()) < nf || wb.Net[3].size() < static_cast<std::size_t>(k))
    NotFitting();
  r.Logistic = wb.Slope != 0.0;
  std::vector<std::vector<RuleNode>> units(static_cast<std::size_t>(k));
  std::vector<std::vector<UnitForm>> forms(static_cast<std::size_t>(k));
  for (int gi = 0; gi < g; ++gi)
    for (int c = 0; c < k; ++c) {
      const int u = gi * k + c;
      std::vector<RuleNode> fr;
      std::vector<UnitForm> ff;
      for (int f = 0; f < nf; ++f) {
        const auto idx = static_cast<std::size_t>(u * nf + f);
        const auto uf = static_cast<std::size_t>(f);
        if (idx >= wb.Net[1].size()) NotFitting();
        const TNeuron& unit = wb.Net[1][idx];
        fr.push_back(FeatureUnitRule(r.Features, unit, uf));
        std::vector<FormInput> inputs;
        for (int v = 0; v < r.Features[uf].Slots(); ++v)
          if (unit.Weights[static_cast<std::size_t>(v)] != 0.0)
            inputs.push_back({unit.Weights[static_cast<std::size_t>(v)], InputForm(r.Features, uf, v, offset[uf] + v)});
        ff.push_back(Nested(SumForm(fr.back(), unit.Weights[static_cast<std::size_t>(r.Features[uf].Slots())], inputs)));
      }
      // A unit over the feature units that `take` chooses, its rule and its form.
      auto over = [&](const TNeuron& unit, auto take, UnitForm& form) {
        RuleNode rule = OverFeatureUnits(fr, unit, take);
        std::vector<FormInput> inputs;
        for (std::size_t f = 0; f < fr.size(); ++f)
          if (take(f)) inputs.push_back({unit.Weights[f], ff[f]});
        form = SumForm(rule, unit.Weights[fr.size()], inputs);
        return rule;
      };
      auto all = [](std::size_t) { return true; };
      RuleNode unit;
      UnitForm form;
      const auto uu = static_cast<std::size_t>(u);
      if (five) {
        if (uu >= wb.AndUnits.size() || uu >= wb.NofMUnits.size()) NotFitting();
        // The hidden unit fires when both its AND unit and its N-of-M unit fire (1 + 1 > 1.5).
        UnitForm a, b;
        unit = ThresholdRule({{over(wb.AndUnits[uu], all, a), 1.0}, {over(wb.NofMUnits[uu], all, b), 1.0}}, 1.5);
        form = Combination({a, b}, {1.0, 1.0}, 1.5);
      } else if (uu < wb.ExpandBuilt.size() && wb.ExpandBuilt[uu] && wb.NofMKind.size() > static_cast<std::size_t>(gi) &&
                 wb.NofMKind[gi].size() > static_cast<std::size_t>(c) && wb.NofMKind[gi][c] == "expand") {
        if (uu >= wb.ExpandAnd.size() || uu >= wb.ExpandNofM.size()) NotFitting();
        auto frequent = [&](std::size_t f) { return wb.FeatureUse[gi][c][f] > wb.FrequentUseLimit; };
        auto other = [&](std::size_t f) { return !frequent(f); };
        UnitForm a, b;
        unit = ThresholdRule({{over(wb.ExpandAnd[uu], frequent, a), 1.0}, {over(wb.ExpandNofM[uu], other, b), 1.0}}, 1.5);
        form = Combination({a, b}, {1.0, 1.0}, 1.5);
      } else {
        if (uu >= wb.Net[2].size()) NotFitting();
        unit = over(wb.Net[2][uu], all, form);
      }
      unit = DropImpossible(r.Features, std::move(unit));
      // The builder's rule decides whether the unit is a constant of the data set.
      if (IsConstantRule(unit)) form = ConstantForm(unit.kind);
      units[static_cast<std::size_t>(c)].push_back(std::move(unit));
      forms[static_cast<std::size_t>(c)].push_back(std::move(form));
    }
  for (int c = 0; c < k; ++c) {
    const std::vector<double>& ow = wb.Net[3][static_cast<std::size_t>(c)].Weights;
    r.Classes.push_back(OutputRule(r.Features, units[static_cast<std::size_t>(c)], ow, static_cast<std::size_t>(g)));
    AddClassForm(r, Combination(forms[static_cast<std::size_t>(c)], ow, ow[static_cast<std::size_t>(g)]));
  }
  r.Units = std::move(units);
}

RuleNode ReadBack(const RuleFeatures& features, const std::string& text, bool threshold = false) {
  try {
    return threshold ? ParseThresholdRule(features, text) : ParseRule(features, text);
  } catch (const WlError&) {
    return RuleNode{};  // holds for no vector
  }
}

}  // namespace

RuleFeatures ValueRuleFeatures(const Workbench& wb, bool masked) {
  RuleFeatures features;
  const bool hasMask = wb.FeatureMask.size() == wb.Features.size();
  for (std::size_t f = 0; f < wb.Features.size(); ++f) {
    features.push_back(ValueFeature(wb.Features[f], wb.Features[f].NValues));
    features.back().Silent = masked && hasMask && wb.FeatureMask[f] != 1;
    features.back().OneHot = EveryVectorListed(wb, f, features.back());
  }
  return features;
}

StepRules BuildStepRules(const Workbench& wb) {
  StepRules r;
  if (wb.NumOfClasses < 1) NotFitting();
  if (wb.Net.size() == 3)
    ThreeLayerRules(wb, r);
  else if (wb.Net.size() == 4 && (wb.NetType == 4 || wb.NetType == 5))
    NofMRules(wb, r);
  else
    NotFitting();
  return r;
}

RuleNode SingleClassRule(const Workbench& wb, const RuleFeatures& features, int last) {
  if (wb.Net.size() != 3 || wb.Net[2].empty()) NotFitting();
  std::vector<int> offset(features.size() + 1, 0);
  for (std::size_t f = 0; f < features.size(); ++f) offset[f + 1] = offset[f] + features[f].Slots();
  const auto l0 = static_cast<std::size_t>(offset.back());
  std::vector<RuleNode> units;
  for (int h = 0; h <= last; ++h) {
    const std::vector<double>& w = WeightsOf(wb.Net[1], static_cast<std::size_t>(h), l0 + 1);
    units.push_back(InputUnitRule(features, PerFeature(w, offset), w[l0]));
  }
  const std::vector<double>& ow = wb.Net[2][0].Weights;
  if (ow.size() < units.size()) NotFitting();
  std::vector<WeightedRule> in;
  for (std::size_t h = 0; h < units.size(); ++h) in.push_back({units[h], ow[h]});
  // The pass compares the output's sum with 0.5, not with the stored threshold.
  return SimplifyClassRule(features, ThresholdRule(std::move(in), 0.5));
}

std::string RulesNote(const Workbench& wb, const RuleFeatures& features) {
  // Labels "a_b" are intervals only in a set the program discretized itself, by the convention of its source.
  const bool discretized = wb.DiscrSource != DiscretizationSource::None && !wb.DiscretizedFileName.empty() &&
                           wb.DataFileName == wb.DiscretizedFileName;
  std::vector<std::vector<double>> labelBounds;
  if (discretized)
    for (std::size_t f = 0; f < features.size(); ++f) labelBounds.push_back(HeldIntervalBounds(wb, f));
  return IntervalRulesNote(features, wb.Normalised, wb.DiscrSource == DiscretizationSource::EqualDistance,
                           discretized, labelBounds);
}

std::vector<std::string> RulesReadingNotes(const StepRules& rules) {
  if (rules.LargestOutput)
    return {PrintedBoundsRounding(rules.Features) > 0.0 ? kLargestOutputRoundedRulesNote : kLargestOutputRulesNote};
  if (rules.Logistic && rules.StepReadStates > 0.0)
    return {kLogisticRulesNote, TooManyStatesNote(rules.StepReadStates, kMostStates, rules.CountedSet)};
  if (rules.Logistic) return {kLogisticRulesNote, kLogisticClassOrderNote};
  return {kClassOrderNote};
}

namespace {

void CollectFeatures(const RuleNode& n, std::vector<bool>& named) {
  if (n.kind == Kind::Inputs && n.Feature >= 0 && static_cast<std::size_t>(n.Feature) < named.size())
    named[static_cast<std::size_t>(n.Feature)] = true;
  for (const RuleNode& c : n.Children) CollectFeatures(c, named);
}

}  // namespace

RuleFeatures PrintedRuleFeatures(const RuleFeatures& features, const std::vector<PrintedClassRules>& printed) {
  std::vector<bool> named(features.size(), false);
  for (const PrintedClassRules& set : printed)
    for (const std::string& text : set.Texts) {
      try {
        CollectFeatures(set.Threshold ? ParseThresholdRule(features, text) : ParseRule(features, text), named);
      } catch (const WlError&) {
        return features;  // what it names is not known: every feature may be
      }
    }
  RuleFeatures out = features;
  for (std::size_t f = 0; f < out.size(); ++f)
    if (!named[f]) out[f].Silent = true;
  return out;
}

std::vector<std::string> RulesBlockNotes(const Workbench& wb, const StepRules& rules,
                                         const std::vector<PrintedClassRules>& printed) {
  StepRules named = rules;
  named.Features = PrintedRuleFeatures(rules.Features, printed);
  std::vector<std::string> lines = RulesReadingNotes(named);
  if (const std::string note = RulesNote(wb, named.Features); !note.empty()) lines.push_back(note);
  return lines;
}

int StepRulesAgreement(Workbench& wb, const RuleFeatures& features, const std::vector<std::string>& texts) {
  return StepRulesAgreement(wb, features, std::vector<PrintedClassRules>{{texts, false}});
}

int StepRulesAgreement(Workbench& wb, const RuleFeatures& features, const std::vector<PrintedClassRules>& sets) {
  RequireStepNetwork(wb);
  std::vector<std::vector<RuleNode>> read;
  for (const PrintedClassRules& set : sets) {
    read.emplace_back();
    for (const std::string& t : set.Texts) read.back().push_back(ReadBack(features, t, set.Threshold));
  }
  const std::vector<TNeuron>& out = wb.Net.back();
  const int outputs = std::min(wb.NumOfClasses, static_cast<int>(out.size()));
  std::vector<double> y(static_cast<std::size_t>(std::max(0, outputs)));
  int agree = 0;
  for (int v = 0; v < wb.NumOfVectors; ++v) {
    ForwardStepNetwork(wb, v);
    for (int o = 0; o < outputs; ++o) y[static_cast<std::size_t>(o)] = out[static_cast<std::size_t>(o)].Signal;
    const int network = StepPrediction(y.data(), outputs);
    bool agrees = true;
    for (const std::vector<RuleNode>& rules : read) {
      int byRules = -1;
      for (std::size_t c = 0; c < rules.size() && byRules < 0; ++c)
        if (RuleHolds(features, rules[c], wb.Data[static_cast<std::size_t>(v)])) byRules = static_cast<int>(c);
      agrees = agrees && byRules == network;
    }
    if (agrees) ++agree;
  }
  return agree;
}

int SingleClassAgreement(Workbench& wb, const RuleFeatures& features, const std::string& text, int last) {
  const RuleNode rule = ReadBack(features, text);
  if (wb.ActiveInputs.size() < wb.Features.size()) wb.ActiveInputs.resize(wb.Features.size());
  int agree = 0;
  for (int v = 0; v < wb.NumOfVectors; ++v) {
    bool fires = false;
    if (last >= 0) {
      SMLPForward(wb, v, last);
      fires = wb.Net[2][0].Signal == 1.0;
    }
    if (RuleHolds(features, rule, wb.Data[static_cast<std::size_t>(v)]) == fires) ++agree;
  }
  return agree;
}

}  // namespace wl

#pragma once
// Rules of step networks: the exact condition under which a threshold unit fires, written as simply as its
// weights allow, read back from its text and evaluated on a vector.
//
// The text of a rule:
//   name=value                     the feature has that value; "name=v1 or v2" one of several values
//   name=a_b                       an interval feature strictly between a and b; "name=a_b_c" strictly
//                                  inside (a, b) or (b, c), the intervals of one range; runs joined by " or ";
//                                  "-inf" and "inf" an open end
//   name=a_b_c                     of a feature whose values are the intervals of a discretization ("a_b",
//                                  "b_c"): the values of a range of intervals that meet
//   not X, X and Y, X or Y         "and" binds tighter than "or"; parentheses group
//   at least N of (X, Y, Z)        N or more of the listed conditions hold
//   (2 a=x + b=y - c=z > 1.5)      the weighted sum of the conditions that hold is above the number
//   always                         every vector; "never" (or an empty rule) holds for none
// A name or value that would read otherwise (it holds a blank, a parenthesis, a comma, '=', '"', '<' or
// '>', is empty, is one of the words "or", "and", "not", "at", "always", "never", or begins "Weight[")
// is printed in double quotes, a '"' in it doubled: colour="dark(blue)" or "green)"; so is a value that
// would read as a range of other values of its feature ("1_2.5_4" beside "1_2.5" and "2.5_4").
#include <string>
#include <utility>
#include <vector>

namespace wl {

// What a rule may name: one entry per feature of the data set (its column). A feature of values has one
// input per listed value, hot where the vector's value equals it; a feature of intervals one input per
// open interval, hot strictly inside it. A silent feature feeds nothing (masked or eliminated).
struct RuleFeature {
  std::string Name;
  bool Intervals = false;
  bool Silent = false;
  std::vector<std::string> Texts;                 // value features: the text of each listed value
  std::vector<double> Values;                     // value features: each listed value
  std::vector<std::pair<double, double>> Bounds;  // interval features: (lower, upper) of each interval
  // Value features: every vector of the data set has one of the listed values, so that a weight that all of
  // them share is a constant of the sum.
  bool OneHot = false;
  // Interval features: how the rules print each bound (ChooseBoundTexts); a bound not listed is printed
  // with the digits that read back as the very same number.
  struct PrintedBound {
    double Bound = 0.0;
    std::string Lower;  // as the lower end of an interval
    std::string Upper;  // as the upper end
    std::string Inner;  // inside a run of intervals that meet at it; "" when such a run is printed as two
  };
  std::vector<PrintedBound> PrintedBounds;
  // At most one input of the feature is hot for any vector (distinct values, disjoint intervals).
  bool Exclusive() const;
  int Slots() const { return static_cast<int>(Intervals ? Bounds.size() : Texts.size()); }
};
using RuleFeatures = std::vector<RuleFeature>;

struct RuleNode {
  enum class Kind { Never, Always, Inputs, Not, And, Or, AtLeast, Sum };
  Kind kind = Kind::Never;
  int Feature = -1;
  std::vector<int> Slots;                         // Inputs of a value feature: the listed values
  std::vector<std::pair<double, double>> Ranges;  // Inputs of an interval feature: the open intervals
  int Count = 0;                                  // AtLeast
  double Threshold = 0.0;                         // Sum: holds when the sum is above it
  std::vector<double> Coefficients;               // Sum: one per child
  std::vector<RuleNode> Children;
};

// One input of a unit: a condition and the weight it adds when it holds.
struct WeightedRule {
  RuleNode Rule;
  double Weight = 0.0;
};

// The condition under which a step unit fires: the weights of the inputs that hold add up to more than
// the threshold. Exact for any weights (a sum that equals the threshold counts as not firing).
RuleNode ThresholdRule(std::vector<WeightedRule> inputs, double threshold);

// The same for a unit on the network's inputs: weights[f][slot] for every feature (a feature may have
// fewer entries than inputs; the missing ones are 0).
RuleNode InputUnitRule(const RuleFeatures& features, const std::vector<std::vector<double>>& weights,
                       double threshold);

// The rule without what cannot hold: a condition asking a feature of which at most one input is hot for
// values that its other conditions rule out ("a=x and a=y") is never, one that they imply is always, and
// within a conjunction the conditions on one feature become one. Exact.
RuleNode DropImpossible(const RuleFeatures& features, RuleNode rule);

// A class rule as the reports print it: without what cannot hold (DropImpossible), "always" where it holds
// in every state of the inputs (each feature one of its values or intervals, or none where a vector can
// have none), and without the disjuncts that add no state to the rest of the rule. Exact; a rule too large
// to search is left as DropImpossible leaves it.
RuleNode SimplifyClassRule(const RuleFeatures& features, RuleNode rule);

// The condition of one input: value `slot` of feature f, or its interval.
RuleNode InputRule(const RuleFeatures& features, int f, const std::vector<int>& slots);

// The text of a rule ("" for a rule that holds for no vector); `orJoin` joins the terms of a top-level
// disjunction.
std::string RuleText(const RuleFeatures& features, const RuleNode& rule, const std::string& orJoin = " or ");

// The text of a class rule: as RuleText, and "never" for a rule that holds for no vector.
std::string ClassRuleText(const RuleFeatures& features, const RuleNode& rule, const std::string& orJoin = " or ");

// Reads a rule text back; throws WlError naming what it could not read.
RuleNode ParseRule(const RuleFeatures& features, const std::string& text);

// Whether the rule holds for a vector (row[f] the value of feature f).
bool RuleHolds(const RuleFeatures& features, const RuleNode& rule, const std::vector<double>& row);

// The threshold rules: each unit as its threshold below the weighted sum of its inputs, "0.5 <  colour(red)
// - size(big)" (by value) or "0.5 <   Weight[0] -  Weight[4]" (by input index), a unit over units taking
// theirs in parentheses, "1.5 <  (0.5 <  colour(red)) + (0.5 <  size(big))"; the units of a class combined
// as in the rule texts above ("(...) or (...)", "at least 2 of ((...), (...))", "(2 (...) + (...) > 1.5)").
// The text of input `slot` of a feature in them: the value's text, or "a_b" for the interval (a, b).
std::string SlotLabel(const RuleFeature& feature, int slot);
// The input as the threshold rules print it: "name(label)", each quoted as RuleLabel does.
std::string InputLabel(const RuleFeature& feature, int slot);

// A feature's name or a value's text as the rules print it: as it stands, or quoted where it would not
// read back as itself (see the top of this file).
std::string RuleLabel(const std::string& label);

// Reads a threshold rule back (the text after "Class c if"); "" holds for no vector. Throws WlError naming
// what it could not read.
RuleNode ParseThresholdRule(const RuleFeatures& features, const std::string& text);

// The texts of an interval feature's bounds: each with the fewest significant digits that print it within
// `within` of the bound (the network's own bound, so that the rules hold near it for values off the data as
// well) and that leave every one of `values` (the feature's value in each vector the rules are read on) on
// the side it lies of the bound, where an interval holds the values strictly between its ends; of as many
// digits the nearest text. Values that lie further than `within` from every bound do not change the texts.
// A bound that a value lies on is printed as two ends apart, rounded down as an upper end and up as a
// lower end, so the value lies in neither printed interval (as in neither exact one); a run of intervals
// through it is then printed as two ("a_b or c_d"). The printed bounds keep their order. The lowest bound,
// when at or below `openBelow` with no value at or below it, is the open end "-inf"; the highest, at or
// above `openAbove` with no value at or above it, "inf".
void ChooseBoundTexts(RuleFeature& feature, const std::vector<double>& values, double within, double openBelow,
                      double openAbove);

// The text of a bound of an interval feature at one end of an interval, or inside a run ("" when the
// run is printed as two).
enum class BoundEnd { Lower, Upper, Inner };
std::string BoundText(const RuleFeature& feature, double bound, BoundEnd end);

// The one line of a rules block whose rules name intervals: the units of the bounds (normalised: by the
// training set's mean and deviation) and which side of a bound an interval holds, for the intervals of
// interval features and for the values of discretized features (every listed value "a_b", in a set that
// the program discretized, `discretizedSet`; `upperBoundsHold` where a label holds a < x <= b, else
// a <= x < b); "" when no feature has either. Where the printed bounds are the network's rounded, it says by
// how much at most (rounded up) and that the network may class a value that near a printed bound otherwise
// than the rules; an open end that stands for a finite bound of the network is named.
// `labelBounds`[f]: the bounds that labelled the values of discretized feature f; where the labels print
// them rounded the line says by how much at most (rounded up), and that a value that near a printed bound
// may lie in the interval on its other side.
std::string IntervalRulesNote(const RuleFeatures& features, bool normalised, bool upperBoundsHold, bool discretizedSet,
                              const std::vector<std::vector<double>>& labelBounds = {});

// How far the bounds printed in the labels of the discretized features lie at most from `labelBounds`[f],
// the bounds that labelled their values (each bound taken with the printed bound nearest it); 0 where they
// print as themselves. Silent features are not counted.
double LabelBoundsRounding(const RuleFeatures& features, const std::vector<std::vector<double>>& labelBounds);

// How far the printed bounds of the features' intervals (ChooseBoundTexts) lie from the network's own at
// most: 0 where every bound prints as itself. An open end printed for a finite bound is not counted here
// (IntervalRulesNote names that bound).
double PrintedBoundsRounding(const RuleFeatures& features);

// "Rules agree with the network on N of M vectors".
std::string RulesAgreementLine(int agree, int vectors);

// The line of a report whose units are logistic: its rules read them as steps.
extern const char* const kLogisticRulesNote;
// The line after class rules read as an ordered list: the first class whose rule holds, none the row "-".
extern const char* const kClassOrderNote;
// The same for logistic units read as steps: the network takes the class of its largest output wherever the
// rules say, also where none of them holds.
extern const char* const kLogisticClassOrderNote;
// The same where the units are read as steps because the network has too many states of its inputs
// (`states`, above `limit`) to read the class of each: the rules are a step reading of a network too large
// to read exactly, and the count after them is that of `countedSet` only ("training set", "test set").
std::string TooManyStatesNote(double states, long limit, const std::string& countedSet);
// The line after the class rules of logistic units built from the largest output.
extern const char* const kLargestOutputRulesNote;
// The same where the rules name interval bounds printed rounded (PrintedBoundsRounding above 0): exact away
// from them, as the line on the intervals says.
extern const char* const kLargestOutputRoundedRulesNote;

}  // namespace wl

#pragma once
// The rules of the current step network: every unit's exact condition and every class's rule, combining
// its units as the output layer does, built from the network's own weights and thresholds; and how many
// vectors the printed rules classify as the network does. Every rules report writes these.
#include <string>
#include <vector>

#include "smlp/rule_text.h"

namespace wl {

struct Workbench;

struct StepRules {
  RuleFeatures Features;
  std::vector<std::vector<RuleNode>> Units;  // [class][term]: the condition of each unit of the class
  std::vector<RuleNode> Classes;             // [class]: the condition under which its output fires
  // [class]: the same condition as threshold rules (see rule_text.h), by feature value and by input index.
  std::vector<std::string> SumRules, WeightRules;
  bool Logistic = false;                     // logistic units
  // The class rules of logistic units say where each output is the largest, the first of equal ones (the
  // network's class); else they read the units as steps.
  bool LargestOutput = false;
  // Logistic units read as steps because the states of the inputs were too many to read the class of each:
  // the number of those states; 0 where they were not.
  double StepReadStates = 0.0;
  // The set a block's count is taken on, as its lines name it: the training set, unless the writer reports
  // on another set (the rules report of a validation set or of a crossvalidation fold's test set).
  std::string CountedSet = "training set";
};

// The rules of the network of all classes in Net: the three-layer SMLP (on one-hot inputs, L-units or an
// L-net) and the four- and five-layer N-of-M networks; the class rules simplified (SimplifyClassRule).
// The class rules of a three-layer network of logistic units say where each output is the largest
// (LargestOutput): by comparing the units' sums where each class has one unit and each output is one
// non-decreasing function of its unit's sum of whole weights, else read off every state of the inputs
// where those are few enough and each takes a class; other logistic networks read their units as steps.
// Throws WlError when the network does not fit.
// A unit whose rule holds for every vector or for none stands in the threshold rules as that constant.
StepRules BuildStepRules(const Workbench& wb);

// The features of the one-hot inputs: one value input per listed value; with `masked` a feature whose
// FeatureMask is 0 is silent.
RuleFeatures ValueRuleFeatures(const Workbench& wb, bool masked);

// The rule of the single-class network of hidden neurons 0 .. last: its output fires (the vector is taken
// for CurrentClass) when the output weights of the firing neurons add up to more than 0.5. Simplified as
// the class rules are (SimplifyClassRule).
RuleNode SingleClassRule(const Workbench& wb, const RuleFeatures& features, int last);

// The line of a rules block that says what its intervals mean (IntervalRulesNote): the bounds normalised or
// in the data set's units, and the convention of the discretization that labelled the values with the
// rounding of their printed bounds; "" where the rules name no interval.
std::string RulesNote(const Workbench& wb, const RuleFeatures& features);

// The lines after a block's class rules that say how they read: the largest output (kLargestOutputRulesNote,
// or kLargestOutputRoundedRulesNote where the rules print rounded interval bounds), logistic units read as
// steps (kLogisticRulesNote) and the order of the rules with what the network does besides
// (kLogisticClassOrderNote, or TooManyStatesNote where the network had too many states to read exactly),
// or the order of the rules of step units (kClassOrderNote). The rules print the bounds of every feature of
// rules.Features that is not silent.
std::vector<std::string> RulesReadingNotes(const StepRules& rules);

// The vectors whose class by the printed rules (texts[c] the rule of class c; the first class whose rule
// holds, none when none holds) is the network's (its step prediction). A text that cannot be read holds
// for no vector.
int StepRulesAgreement(Workbench& wb, const RuleFeatures& features, const std::vector<std::string>& texts);

// The same where a report prints each set of class rules (the rule texts, the threshold rules): a vector
// agrees when every set gives it the network's class. Texts of threshold rules are read as such.
struct PrintedClassRules {
  std::vector<std::string> Texts;  // [class], the text after "class c if" / "Class c if"
  bool Threshold = false;
};
int StepRulesAgreement(Workbench& wb, const RuleFeatures& features, const std::vector<PrintedClassRules>& sets);

// The features as the printed rules name them: a feature that no printed text names is silent, so that
// the lines on the intervals and their bounds speak only of what is printed (rules "always" and "never"
// print no bound). A text that cannot be read back names every feature.
RuleFeatures PrintedRuleFeatures(const RuleFeatures& features, const std::vector<PrintedClassRules>& printed);

// Every line a rules block writes between its class rules and its count: RulesReadingNotes and RulesNote,
// of the features that the printed rules (the class rules, and the threshold rules where the block prints
// them) name.
std::vector<std::string> RulesBlockNotes(const Workbench& wb, const StepRules& rules,
                                         const std::vector<PrintedClassRules>& printed);

// The same for the single-class network of hidden neurons 0 .. last: the printed rule against its output.
int SingleClassAgreement(Workbench& wb, const RuleFeatures& features, const std::string& text, int last);

}  // namespace wl

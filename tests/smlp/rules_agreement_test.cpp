// The rules every rules report prints say what the network does: a reader of the printed texts written
// here, apart from the program's own, evaluates them on every vector and must find the network's class.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "model/create_network.h"
#include "model/data_file.h"
#include "model/read_parameters.h"
#include "model/results_prefix.h"
#include "model/weights_file.h"
#include "platform/errors.h"
#include "platform/numfmt.h"
#include "platform/random.h"
#include "smlp/lnet.h"
#include "smlp/lnet_drivers.h"
#include "smlp/lunit_net.h"
#include "smlp/nofm_five_layer.h"
#include "smlp/nofm_network.h"
#include "smlp/rule_text.h"
#include "smlp/rules_report.h"
#include "smlp/single_class.h"
#include "smlp/smlp_driver.h"
#include "smlp/smlp_network.h"
#include "smlp/step_rules.h"
#include "smlp/binary_set_test_env.h"
#include "support/test_support.h"
#include "training/prepare_run.h"

namespace wl {
namespace {

namespace fs = std::filesystem;
using test::Lines;
using test::ReadText;

// ---- the reader of printed rules

using Test = std::function<bool(const std::vector<double>&)>;

// The words and signs of a printed rule, read from left to right; shared by both readers below.
class RuleTextCursor {
 protected:
  explicit RuleTextCursor(const std::string& text) : s_(text) {}

  void Skip() {
    while (i_ < s_.size() && s_[i_] == ' ') ++i_;
  }
  // The end of the quoted section that opens at `at` (a doubled '"' stands for one), or the text's end.
  static std::size_t AfterQuote(const std::string& s, std::size_t at) {
    std::size_t j = at + 1;
    while (j < s.size()) {
      if (s[j] == '"' && (j + 1 >= s.size() || s[j + 1] != '"')) return j + 1;
      j += s[j] == '"' ? 2 : 1;
    }
    ADD_FAILURE() << "an open quote in: " << s;
    return s.size();
  }
  // A printed name or value as it stands in the data set: a quoted one without its quotes.
  static std::string Unquoted(const std::string& w) {
    if (w.empty() || w[0] != '"') return w;
    EXPECT_EQ(AfterQuote(w, 0), w.size()) << "more after the quotes of " << w;
    std::string t;
    for (std::size_t j = 1; j + 1 < w.size(); ++j) {
      t += w[j];
      if (w[j] == '"') ++j;
    }
    return t;
  }
  // Where the word has its first '=' outside quotes.
  static std::size_t BareEquals(const std::string& w) {
    for (std::size_t j = 0; j < w.size(); j = w[j] == '"' ? AfterQuote(w, j) : j + 1)
      if (w[j] == '=') return j;
    return std::string::npos;
  }
  std::string Word(std::size_t& at) const {
    std::size_t j = at;
    while (j < s_.size() && s_[j] == ' ') ++j;
    const std::size_t b = j;
    while (j < s_.size() && s_[j] != ' ' && s_[j] != '(' && s_[j] != ')' && s_[j] != ',')
      j = s_[j] == '"' ? AfterQuote(s_, j) : j + 1;
    at = j;
    return s_.substr(b, j - b);
  }
  // The next position of the text from j that is not inside quotes.
  std::size_t Step(std::size_t j) const { return s_[j] == '"' ? AfterQuote(s_, j) : j + 1; }
  std::string PeekWord() const {
    std::size_t at = i_;
    return Word(at);
  }
  std::string TakeWord() { return Word(i_); }
  bool TakeChar(char c) {
    Skip();
    if (i_ < s_.size() && s_[i_] == c) {
      ++i_;
      return true;
    }
    return false;
  }
  void Need(char c) {
    if (!TakeChar(c)) ADD_FAILURE() << "'" << c << "' expected at " << i_ << " of: " << s_;
  }

  std::string s_;
  std::size_t i_ = 0;
};

// A printed interval bound: a number, or an open end "-inf" / "inf". The rules are read as the reports
// state: an interval a_b holds the values strictly between a and b.
bool BoundValue(const std::string& w, double& x) {
  if (w == "-inf" || w == "inf") {
    x = w == "inf" ? HUGE_VAL : -HUGE_VAL;
    return true;
  }
  if (w.empty() || w.find_first_not_of("0123456789.-+E") != std::string::npos) return false;
  std::istringstream in(w);
  in >> x;
  return !in.fail() && in.eof();
}

// Reads one printed rule against the data set in memory: feature names and value texts as the data set
// lists them, interval ranges "a_b_c" as numbers. Any text it cannot read fails the test.
class PrintedRule : RuleTextCursor {
 public:
  PrintedRule(const Workbench& wb, const std::string& text) : RuleTextCursor(text), wb_(wb) {
    Skip();
    if (i_ >= s_.size()) {
      ADD_FAILURE() << "an empty rule: a rule that holds for no vector reads \"never\"";
      test_ = [](const std::vector<double>&) { return false; };
      return;
    }
    test_ = Or();
    Skip();
    if (i_ != s_.size()) ADD_FAILURE() << "unread rest \"" << s_.substr(i_) << "\" of: " << s_;
  }
  bool Holds(const std::vector<double>& row) const { return test_(row); }

 private:
  static bool Num(const std::string& w, double& x) {
    if (w.empty() || w.find('=') != std::string::npos || w[0] == '"') return false;
    std::istringstream in(w);
    in >> x;
    return !in.fail() && in.eof();
  }

  Test Or() {
    std::vector<Test> t{And()};
    while (PeekWord() == "or") {
      TakeWord();
      t.push_back(And());
    }
    return [t](const std::vector<double>& r) { return std::any_of(t.begin(), t.end(), [&](const Test& x) { return x(r); }); };
  }
  Test And() {
    std::vector<Test> t{Not()};
    while (PeekWord() == "and") {
      TakeWord();
      t.push_back(Not());
    }
    return [t](const std::vector<double>& r) { return std::all_of(t.begin(), t.end(), [&](const Test& x) { return x(r); }); };
  }
  Test Not() {
    if (PeekWord() == "not") {
      TakeWord();
      Test x = Not();
      return [x](const std::vector<double>& r) { return !x(r); };
    }
    return Primary();
  }
  // Whether the parenthesis just opened holds a weighted sum: a '>' before its own ')'.
  bool SumAhead() const {
    int depth = 0;
    for (std::size_t j = i_; j < s_.size(); j = Step(j)) {
      if (s_[j] == '(') ++depth;
      if (s_[j] == ')' && depth-- == 0) return false;
      if (s_[j] == '>' && depth == 0) return true;
    }
    return false;
  }
  Test Primary() {
    if (TakeChar('(')) {
      if (SumAhead()) return Sum();
      Test x = Or();
      Need(')');
      return x;
    }
    const std::string w = PeekWord();
    if (w == "always" || w == "never") {
      TakeWord();
      const bool always = w == "always";
      return [always](const std::vector<double>&) { return always; };
    }
    if (w == "at") {
      TakeWord();
      EXPECT_EQ(TakeWord(), "least") << s_;
      double n = 0;
      EXPECT_TRUE(Num(TakeWord(), n)) << s_;
      EXPECT_EQ(TakeWord(), "of") << s_;
      Need('(');
      std::vector<Test> t{Or()};
      while (TakeChar(',')) t.push_back(Or());
      Need(')');
      const int k = static_cast<int>(n);
      return [t, k](const std::vector<double>& r) {
        return std::count_if(t.begin(), t.end(), [&](const Test& x) { return x(r); }) >= k;
      };
    }
    return Condition();
  }
  Test Sum() {
    std::vector<std::pair<double, Test>> terms;
    while (true) {
      Skip();
      if (i_ < s_.size() && s_[i_] == '>') break;
      double sign = 1.0, c = 1.0;
      std::string w = PeekWord();
      if (w == "+" || w == "-") {
        sign = w == "-" ? -1.0 : 1.0;
        TakeWord();
        w = PeekWord();
      }
      if (Num(w, c)) TakeWord();
      else c = 1.0;
      terms.emplace_back(sign * c, Not());
      if (i_ >= s_.size()) {
        ADD_FAILURE() << "no '>' in the sum of: " << s_;
        break;
      }
    }
    Need('>');
    double t = 0;
    EXPECT_TRUE(Num(TakeWord(), t)) << s_;
    Need(')');
    return [terms, t](const std::vector<double>& r) {
      double sum = 0;
      for (const auto& [c, x] : terms)
        if (x(r)) sum += c;
      return sum > t;
    };
  }
  // The value index of a value text of feature f, or -1.
  int ValueIndex(int f, const std::string& text) const {
    const TFeature& feat = wb_.Features[static_cast<std::size_t>(f)];
    for (int v = 0; v < feat.NValues; ++v) {
      const std::string t = v < static_cast<int>(feat.Symbols.size()) ? feat.Symbols[v] : FloatToStr(feat.Values[v]);
      if (t == text) return v;
    }
    return -1;
  }
  // One item of feature f: a value, or (continuous features) a range of bounds joined by "_".
  bool Item(int f, const std::string& printed, std::vector<double>& values, std::vector<std::pair<double, double>>& ranges) const {
    const TFeature& feat = wb_.Features[static_cast<std::size_t>(f)];
    const std::string text = Unquoted(printed);
    if (feat.Kind == 'c') {
      std::vector<double> b;
      std::stringstream in(text);
      std::string part;
      while (std::getline(in, part, '_')) {
        double x = 0;
        if (!BoundValue(part, x)) return false;
        b.push_back(x);
      }
      if (b.size() < 2) return false;
      for (std::size_t k = 0; k + 1 < b.size(); ++k) ranges.emplace_back(b[k], b[k + 1]);
      return true;
    }
    // A bare "a_b_c" of a discretized feature: the values "a_b" and "b_c" (a value that reads so is quoted).
    if (printed.empty() || printed[0] != '"') {
      std::vector<std::string> parts;
      std::stringstream in(text);
      for (std::string part; std::getline(in, part, '_');) parts.push_back(part);
      if (!text.empty() && text.back() == '_') parts.push_back("");
      std::vector<double> range;
      for (std::size_t k = 0; parts.size() >= 3 && k + 1 < parts.size(); ++k) {
        const int v = ValueIndex(f, parts[k] + "_" + parts[k + 1]);
        if (v < 0) {
          range.clear();
          break;
        }
        range.push_back(feat.Values[static_cast<std::size_t>(v)]);
      }
      if (!range.empty()) {
        values.insert(values.end(), range.begin(), range.end());
        return true;
      }
    }
    const int v = ValueIndex(f, text);
    if (v < 0) return false;
    values.push_back(feat.Values[static_cast<std::size_t>(v)]);
    return true;
  }
  Test Condition() {
    const std::string w = TakeWord();
    const std::size_t eq = BareEquals(w);
    int f = -1;
    if (eq != std::string::npos)
      for (std::size_t k = 0; k < wb_.Features.size(); ++k)
        if (wb_.Features[k].Name == Unquoted(w.substr(0, eq))) f = static_cast<int>(k);
    if (f < 0) {
      ADD_FAILURE() << "\"" << w << "\" names no feature in: " << s_;
      return [](const std::vector<double>&) { return false; };
    }
    std::vector<double> values;
    std::vector<std::pair<double, double>> ranges;
    if (!Item(f, w.substr(eq + 1), values, ranges)) ADD_FAILURE() << "\"" << w << "\" is no value in: " << s_;
    // "name=v1 or v2": more values of the same feature.
    while (true) {
      std::size_t at = i_;
      if (Word(at) != "or") break;
      const std::string next = Word(at);
      if (next.empty() || BareEquals(next) != std::string::npos || next == "not" || next == "at" || next == "always") break;
      if (!Item(f, next, values, ranges)) break;
      i_ = at;
    }
    const auto uf = static_cast<std::size_t>(f);
    return [uf, values, ranges](const std::vector<double>& r) {
      const double x = r[uf];
      for (double v : values)
        if (x == v) return true;
      for (const auto& [lo, hi] : ranges)
        if (lo < x && x < hi) return true;
      return false;
    };
  }

  const Workbench& wb_;
  Test test_;
};

// Reads one printed threshold rule, the text after "Class c if": a unit is its threshold, "<" and the
// weighted sum of its inputs, "name(value)", "name(a_b)" (strictly between a and b) or " Weight[i]", or
// of other units in parentheses; the units of a class are combined by or, and, not, "at least N of (...)"
// or a weighted sum "(2 (...) + (...) > t)". `inputs` tests input i of " Weight[i]".
class PrintedThresholdRule : RuleTextCursor {
 public:
  PrintedThresholdRule(const Workbench& wb, const std::vector<Test>& inputs, const std::string& text)
      : RuleTextCursor(text), wb_(wb), inputs_(inputs) {
    Skip();
    if (i_ >= s_.size()) {
      ADD_FAILURE() << "an empty threshold rule: a rule that holds for no vector reads \"never\"";
      test_ = [](const std::vector<double>&) { return false; };
      return;
    }
    test_ = Depth0('<') ? Unit() : Or();
    Skip();
    if (i_ != s_.size()) ADD_FAILURE() << "unread rest \"" << s_.substr(i_) << "\" of: " << s_;
  }
  bool Holds(const std::vector<double>& row) const { return test_(row); }

 private:
  static bool Num(const std::string& w, double& x) {
    std::istringstream in(w);
    in >> x;
    return !w.empty() && !in.fail() && in.eof();
  }
  double TakeNum() {
    double x = 0;
    const std::string w = TakeWord();
    EXPECT_TRUE(Num(w, x)) << "\"" << w << "\" in: " << s_;
    return x;
  }
  // Whether c stands at the depth of the text from here, before its closing ')'.
  bool Depth0(char c) const {
    int depth = 0;
    for (std::size_t j = i_; j < s_.size(); j = Step(j)) {
      if (s_[j] == '(') ++depth;
      if (s_[j] == ')' && depth-- == 0) return false;
      if (depth == 0 && (s_[j] == '<' || s_[j] == '>')) return s_[j] == c;
    }
    return false;
  }
  Test Or() {
    std::vector<Test> t{And()};
    while (PeekWord() == "or") {
      TakeWord();
      t.push_back(And());
    }
    return [t](const std::vector<double>& r) { return std::any_of(t.begin(), t.end(), [&](const Test& x) { return x(r); }); };
  }
  Test And() {
    std::vector<Test> t{Not()};
    while (PeekWord() == "and") {
      TakeWord();
      t.push_back(Not());
    }
    return [t](const std::vector<double>& r) { return std::all_of(t.begin(), t.end(), [&](const Test& x) { return x(r); }); };
  }
  Test Not() {
    if (PeekWord() == "not") {
      TakeWord();
      Test x = Not();
      return [x](const std::vector<double>& r) { return !x(r); };
    }
    return Primary();
  }
  Test Primary() {
    if (TakeChar('(')) {
      Test x;
      if (Depth0('>')) return Sum();
      x = Depth0('<') ? Unit() : Or();
      Need(')');
      return x;
    }
    const std::string w = TakeWord();
    if (w == "always") return [](const std::vector<double>&) { return true; };
    if (w == "never") return [](const std::vector<double>&) { return false; };
    EXPECT_EQ(w, "at") << s_;
    EXPECT_EQ(TakeWord(), "least") << s_;
    const int k = static_cast<int>(TakeNum());
    EXPECT_EQ(TakeWord(), "of") << s_;
    Need('(');
    std::vector<Test> t{Or()};
    while (TakeChar(',')) t.push_back(Or());
    Need(')');
    return [t, k](const std::vector<double>& r) {
      return std::count_if(t.begin(), t.end(), [&](const Test& x) { return x(r); }) >= k;
    };
  }
  // A coefficient word ahead of its term: "+", "-", "+2", "-0.5", "3".
  bool Coefficient(double& c) {
    std::size_t at = i_;
    std::string w = Word(at);
    if (w.empty() || (at < s_.size() && s_[at] == '(')) return false;
    double sign = 1;
    if (w[0] == '+' || w[0] == '-') {
      sign = w[0] == '-' ? -1 : 1;
      w.erase(0, 1);
    }
    double x = 1;
    if (!w.empty() && !Num(w, x)) return false;
    c = sign * x;
    i_ = at;
    return true;
  }
  static Test Above(std::vector<std::pair<double, Test>> terms, double t) {
    return [terms, t](const std::vector<double>& r) {
      double sum = 0;
      for (const auto& [c, x] : terms)
        if (x(r)) sum += c;
      return sum > t;
    };
  }
  Test Sum() {
    std::vector<std::pair<double, Test>> terms;
    while (!TakeChar('>')) {
      if (i_ >= s_.size()) {
        ADD_FAILURE() << "no '>' in: " << s_;
        break;
      }
      double c = 1;
      Coefficient(c);
      terms.emplace_back(c, Not());
    }
    const double t = TakeNum();
    Need(')');
    return Above(terms, t);
  }
  Test Unit() {
    const double t = TakeNum();
    Need('<');
    std::vector<std::pair<double, Test>> terms;
    while (true) {
      Skip();
      if (i_ >= s_.size() || s_[i_] == ')') break;
      double c = 1;
      Coefficient(c);
      terms.emplace_back(c, Input());
    }
    EXPECT_FALSE(terms.empty()) << s_;
    return Above(terms, t);
  }
  Test Input() {
    if (TakeChar('(')) {
      Test x = Unit();
      Need(')');
      return x;
    }
    const std::string w = TakeWord();
    if (w.rfind("Weight[", 0) == 0) {
      const std::size_t i = static_cast<std::size_t>(std::stoi(w.substr(7)));
      EXPECT_LT(i, inputs_.size()) << w << " in: " << s_;
      return i < inputs_.size() ? inputs_[i] : Test([](const std::vector<double>&) { return false; });
    }
    // "name(label)": a quoted label runs to its closing quote, a bare one to the next ')'.
    const std::size_t close = i_ + 1 < s_.size() && s_[i_ + 1] == '"' ? AfterQuote(s_, i_ + 1) : s_.find(')', i_);
    if (i_ >= s_.size() || s_[i_] != '(' || close >= s_.size() || s_[close] != ')') {
      ADD_FAILURE() << "\"" << w << "\" is no input in: " << s_;
      return [](const std::vector<double>&) { return false; };
    }
    const std::string label = Unquoted(s_.substr(i_ + 1, close - i_ - 1));
    i_ = close + 1;
    int f = -1;
    for (std::size_t k = 0; k < wb_.Features.size(); ++k)
      if (wb_.Features[k].Name == Unquoted(w)) f = static_cast<int>(k);
    EXPECT_GE(f, 0) << "\"" << w << "\" names no feature in: " << s_;
    if (f < 0) return [](const std::vector<double>&) { return false; };
    const auto uf = static_cast<std::size_t>(f);
    const TFeature& feat = wb_.Features[uf];
    if (feat.Kind == 'c') {
      const std::size_t bar = label.find('_');
      double lo = 0, hi = 0;
      if (bar != std::string::npos && BoundValue(label.substr(0, bar), lo) && BoundValue(label.substr(bar + 1), hi))
        return [uf, lo, hi](const std::vector<double>& r) { return lo < r[uf] && r[uf] < hi; };
      ADD_FAILURE() << "\"" << label << "\" is no interval of " << w << " in: " << s_;
      return [](const std::vector<double>&) { return false; };
    }
    for (int v = 0; v < feat.NValues; ++v) {
      const std::string t = v < static_cast<int>(feat.Symbols.size()) ? feat.Symbols[v] : FloatToStr(feat.Values[v]);
      if (t == label) {
        const double x = feat.Values[static_cast<std::size_t>(v)];
        return [uf, x](const std::vector<double>& r) { return r[uf] == x; };
      }
    }
    ADD_FAILURE() << "\"" << label << "\" is no value of " << w << " in: " << s_;
    return [](const std::vector<double>&) { return false; };
  }

  const Workbench& wb_;
  const std::vector<Test>& inputs_;
  Test test_;
};

// The network's inputs, in order, for " Weight[i]": a value of a feature, or an interval of it.
std::vector<Test> NetworkInputs(const Workbench& wb) {
  std::vector<Test> in;
  const RuleFeatures layout = BuildStepRules(wb).Features;
  for (std::size_t f = 0; f < layout.size(); ++f)
    for (int s = 0; s < layout[f].Slots(); ++s) {
      if (layout[f].Intervals) {
        const auto [lo, hi] = layout[f].Bounds[static_cast<std::size_t>(s)];
        in.push_back([f, lo, hi](const std::vector<double>& r) { return lo < r[f] && r[f] < hi; });
      } else {
        const double x = layout[f].Values[static_cast<std::size_t>(s)];
        in.push_back([f, x](const std::vector<double>& r) { return r[f] == x; });
      }
    }
  return in;
}

// The rule text of a printed line "class c if <rule>".
std::string RuleOfLine(const std::string& line, int c) {
  const std::string head = "class " + std::to_string(c) + " if";
  EXPECT_EQ(line.compare(0, head.size(), head), 0) << line;
  return line.size() > head.size() ? line.substr(head.size()) : std::string();
}

// The network's class of vector v: its step prediction, -1 for none.
int NetworkClass(Workbench& wb, int v) {
  ForwardStepNetwork(wb, v);
  std::vector<double> y;
  for (const TNeuron& n : wb.Net.back()) y.push_back(n.Signal);
  return StepPrediction(y.data(), std::min(wb.NumOfClasses, static_cast<int>(y.size())));
}

// The printed class lines "class c if ...", read.
std::vector<PrintedRule> PrintedRules(Workbench& wb, const std::vector<std::string>& classLines) {
  std::vector<PrintedRule> rules;
  for (int c = 0; c < static_cast<int>(classLines.size()); ++c) rules.emplace_back(wb, RuleOfLine(classLines[c], c));
  return rules;
}

// The class of the first rule that holds for a vector; -1 when none holds.
template <class Rule>
int ClassByRules(const std::vector<Rule>& rules, const std::vector<double>& row) {
  for (int c = 0; c < static_cast<int>(rules.size()); ++c)
    if (rules[c].Holds(row)) return c;
  return -1;
}

// Checks the printed class lines against the network on every vector, and returns how many agree.
int AgreeingVectors(Workbench& wb, const std::vector<std::string>& classLines) {
  const std::vector<PrintedRule> rules = PrintedRules(wb, classLines);
  int agree = 0;
  for (int v = 0; v < wb.NumOfVectors; ++v) {
    const int byRules = ClassByRules(rules, wb.Data[static_cast<std::size_t>(v)]);
    const int network = NetworkClass(wb, v);
    EXPECT_EQ(byRules, network) << "vector " << v << "; rules:\n" << [&] {
      std::string s;
      for (const std::string& l : classLines) s += l + "\n";
      return s;
    }();
    if (byRules == network) ++agree;
    if (byRules != network) break;  // one disagreement says enough
  }
  return agree;
}

// The same for printed threshold lines "Class c if   ...".
int AgreeingVectorsByThreshold(Workbench& wb, const std::vector<std::string>& classLines) {
  const std::vector<Test> inputs = NetworkInputs(wb);
  std::vector<PrintedThresholdRule> rules;
  for (int c = 0; c < static_cast<int>(classLines.size()); ++c) {
    const std::string head = "Class " + std::to_string(c) + " if";
    EXPECT_EQ(classLines[c].compare(0, head.size(), head), 0) << classLines[c];
    rules.emplace_back(wb, inputs, classLines[c].size() > head.size() ? classLines[c].substr(head.size()) : "");
  }
  int agree = 0;
  for (int v = 0; v < wb.NumOfVectors; ++v) {
    const int byRules = ClassByRules(rules, wb.Data[static_cast<std::size_t>(v)]);
    const int network = NetworkClass(wb, v);
    if (byRules == network) {
      ++agree;
      continue;
    }
    std::string all;
    for (const std::string& l : classLines) all += l + "\n";
    ADD_FAILURE() << "vector " << v << ": rules " << byRules << ", network " << network << "; rules:\n" << all;
    break;  // one disagreement says enough
  }
  return agree;
}

std::string AllAgree(const Workbench& wb) { return RulesAgreementLine(wb.NumOfVectors, wb.NumOfVectors); }

// How many vectors the reader above gives the network's class by the printed class lines (all of them
// read; a vector for which no rule holds has no class).
int ReaderAgreement(Workbench& wb, const std::vector<std::string>& classLines) {
  const std::vector<PrintedRule> rules = PrintedRules(wb, classLines);
  int agree = 0;
  for (int v = 0; v < wb.NumOfVectors; ++v) {
    const int byRules = ClassByRules(rules, wb.Data[static_cast<std::size_t>(v)]);
    if (byRules == NetworkClass(wb, v)) ++agree;
  }
  return agree;
}

// N of a printed "Rules agree with the network on N of M vectors"; -1 for another line.
int PrintedAgreement(const std::string& line) {
  const std::string head = "Rules agree with the network on ";
  if (line.rfind(head, 0) != 0) return -1;
  return std::stoi(line.substr(head.size()));
}

// What a report whose rules name intervals of normalised features states once, before its count.
const char* const kNormalisedIntervalsNote =
    "Interval bounds are in normalised units (F[v]-F_mean)/Std_dev, F_mean and Std_dev those of the training set; "
    "name=a_b holds the values strictly between a and b, so a value equal to a bound lies in neither interval next "
    "to it; -inf and inf are open ends";
// The same of a set discretized by cut points (equal numbers of vectors or the cut-point file).
const char* const kDiscretizedNote =
    "Interval bounds are in normalised units (F[v]-F_mean)/Std_dev, F_mean and Std_dev those of the training set; "
    "name=a_b holds the values a <= x < b and name=a_b_c those a <= x < c, so a value equal to a bound lies in the "
    "interval above it; _b is open below and a_ above";

// Whether printed class lines ("class c if    ...", or the threshold lines "Class c if   ...") name a condition, and so print bounds of the intervals
// they name: rules "always" and "never" print none.
bool PrintBounds(const std::vector<std::string>& classLines) {
  return std::any_of(classLines.begin(), classLines.end(), [](const std::string& l) {
    const std::size_t at = l.find(" if ");
    const std::string rule = at == std::string::npos ? l : Trim(l.substr(at + 4));
    return rule != "always" && rule != "never";
  });
}

// The clause of a discretized set's line where the labels print the bounds that labelled the values
// rounded: by how much at most, and that a value that near a printed bound may lie on its other side.
const std::regex kLabelRoundingClause(
    "; each printed bound is the bound the values were labelled by, rounded by at most ([^ ,]+), so a value within "
    "\\1 of a printed bound may lie in the interval on its other side$");

// Whether a line is a discretized set's line on its intervals (`base`), with the rounding clause where the
// labels round their bounds; the rounding it states in `rounding` (0 where none).
bool IsDiscretizedNote(const std::string& line, double& rounding, const std::string& base = kDiscretizedNote) {
  rounding = 0.0;
  if (line.rfind(base, 0) != 0) return false;
  const std::string rest = line.substr(base.size());
  if (rest.empty()) return true;
  std::smatch m;
  if (!std::regex_match(rest, m, kLabelRoundingClause)) return false;
  return BoundValue(m[1].str(), rounding) && rounding > 0.0;
}

// The rounding a discretized set's line states, checked against the bounds that labelled the values (the
// cut points held): every cut point lies within it of a bound its labels print, and it is no coarser than
// the largest of those distances needs (two significant digits rounded up). A value equal to a printed
// bound that lies on the other side of its cut point is so covered by the line.
void ExpectLabelRoundingHolds(const Workbench& wb, double rounding) {
  double most = 0.0;
  for (std::size_t f = 0; f < wb.Features.size() && f < wb.DiscrCutPoints.size(); ++f) {
    std::vector<double> printed;
    for (const std::string& label : wb.Features[f].Symbols) {
      std::size_t b = 0;
      for (std::size_t e = label.find('_');; e = label.find('_', b)) {
        double x = 0.0;
        const std::string part = label.substr(b, e == std::string::npos ? std::string::npos : e - b);
        if (!part.empty() && BoundValue(part, x)) printed.push_back(x);
        if (e == std::string::npos) break;
        b = e + 1;
      }
    }
    if (printed.empty()) continue;
    for (double c : wb.DiscrCutPoints[f]) {
      double nearest = HUGE_VAL;
      for (double p : printed) nearest = std::min(nearest, std::fabs(p - c));
      EXPECT_LE(nearest, rounding) << wb.Features[f].Name << ": cut point " << c;
      most = std::max(most, nearest);
    }
  }
  if (most == 0.0)
    EXPECT_EQ(rounding, 0.0);
  else
    EXPECT_LE(rounding, most * 1.1 + 1e-300);
}

// Whether a printed rule lists two intervals of a discretized feature that meet ("a_b or b_c") where one
// range ("a_b_c") says it.
bool SpellsOutMeetingIntervals(const std::string& line) {
  static const std::regex meeting("_([-+0-9.Ee]+) or \\1_");
  return std::regex_search(line, meeting);
}

// The clause of the line on the intervals where the printed bounds are the network's rounded: by how much at
// most, and that the network may class a value that near a printed bound otherwise than the rules.
const std::regex kRoundingClause(
    "; each printed bound is the network's own rounded by at most ([^ ,]+), so a value within \\1 of a printed bound "
    "may lie on the other side of the network's bound, where the network may class it otherwise than the rules$");

// How far the line on the intervals says a printed bound may lie from the network's; 0 where it says nothing.
double NoteRounding(const std::string& note) {
  std::smatch m;
  if (!std::regex_search(note, m, kRoundingClause)) return 0.0;
  double x = 0;
  EXPECT_TRUE(BoundValue(m[1].str(), x)) << note;
  return x;
}

// Whether a line is the line on the intervals that begins with `base`: after it, the network's bounds that
// the open ends stand for, and the rounding of the printed bounds, where there are such.
bool IsIntervalsNote(const std::string& line, const std::string& base) {
  if (line.rfind(base, 0) != 0) return false;
  std::string rest = line.substr(base.size());
  static const std::regex ends(
      "^ \\((-inf stands for the network's bound [-0-9.E+]+(, inf for [-0-9.E+]+)?|inf for the network's bound "
      "[-0-9.E+]+): a value beyond lies in no interval of the network\\)");
  std::smatch m;
  if (std::regex_search(rest, m, ends)) rest = rest.substr(static_cast<std::size_t>(m.length(0)));
  return rest.empty() || (std::regex_match(rest, kRoundingClause) && NoteRounding(rest) > 0.0);
}

// What the rules of a network of all classes say of how they read, after the class lines: logistic units of
// a three-layer network give the class of the largest output (exactly away from the printed bounds where
// those are rounded, `rounded`); other rules form an ordered list, and of logistic units read as steps
// the line says that the network takes the class of its largest output also where no rule holds.
std::vector<std::string> ExpectedReadingNotes(const Workbench& wb, bool rounded) {
  const bool logistic = wb.Slope != 0.0 && wb.LUnitsMode != 1;
  const bool threeLayer = wb.Net.size() == 3;
  if (logistic && threeLayer) return {rounded ? kLargestOutputRoundedRulesNote : kLargestOutputRulesNote};
  if (logistic) return {kLogisticRulesNote, kLogisticClassOrderNote};
  return {kClassOrderNote};
}

// The "[Rules]" lines of a rules report and the lines after them.
struct RulesSection {
  std::vector<std::string> Classes;
  std::vector<std::string> After;
  std::vector<std::string> BySum, ByIndex;  // the threshold lines, by value and by input index
};
RulesSection ReadRulesSection(const std::string& file, int classes) {
  const std::vector<std::string> lines = Lines(ReadText(file));
  RulesSection r;
  const auto at = std::find(lines.begin(), lines.end(), "[Rules]");
  EXPECT_NE(at, lines.end()) << ReadText(file);
  if (at == lines.end()) return r;
  auto it = at + 1;
  for (int c = 0; c < classes && it != lines.end(); ++c, ++it) r.Classes.push_back(*it);
  for (int k = 0; k < 4 && it != lines.end(); ++k, ++it) r.After.push_back(*it);
  std::vector<std::string> threshold;
  for (const std::string& l : lines)
    if (l.rfind("Class ", 0) == 0 && l.find(" if   ") != std::string::npos) threshold.push_back(l);
  if (threshold.size() == 2 * static_cast<std::size_t>(classes)) {
    r.BySum.assign(threshold.begin(), threshold.begin() + classes);
    r.ByIndex.assign(threshold.begin() + classes, threshold.end());
  }
  return r;
}

std::string Shipped(const char* name) { return std::string(WL_SOURCE_DIR) + "/DATA/" + name; }

class RulesAgreementTest : public test::ProgramDirTest {
 protected:
  void SetUp() override {
    MakeProgramDir("wl_rules_", {"DATA", "results"});
    plat.ClockMs = 10000;
    plat.ClockDay = 2;
    wb->Rng.Seed = 11;
    TForm1& f = wb->Form1;
    f.EpochEditT2.SetText("2");
    f.slEdit.SetText("3");
    f.NoGTPBox.SetChecked(true);
  }

  // Reads a shipped data set as the training set.
  void Open(const char* name) {
    const fs::path copy = dir / "DATA" / name;
    fs::copy_file(Shipped(name), copy, fs::copy_options::overwrite_existing);
    wb->DataFileName = copy.string();
    ReadDataFile(*wb, copy.string());
    MakeResultsPrefix(*wb);
  }

  void HiddenPerClass(int n) {
    wb->Form1.HidPerOutEdit.SetText(IntToStr(n));
    wb->Form1.HidPerOut1Edit.SetText(IntToStr(n));
    wb->Form1.HidPerOut2Edit.SetText(IntToStr(n));
  }

  // The rules report of the trained network: its rules agree with it on every vector, by the report's
  // own line and by the reader above.
  void ExpectReportAgrees() {
    ASSERT_TRUE(WriteRulesReport(*wb, 1));
    const RulesSection r = ReadRulesSection(wb->ResultsPrefix + "_RE.txt", wb->NumOfClasses);
    ASSERT_EQ(static_cast<int>(r.Classes.size()), wb->NumOfClasses);
    EXPECT_EQ(AgreeingVectors(*wb, r.Classes), wb->NumOfVectors);
    for (const std::string& line : r.Classes) EXPECT_FALSE(SpellsOutMeetingIntervals(line)) << line;
    ASSERT_FALSE(r.After.empty());
    // Intervals whose bounds the printed rules name: rules "always" and "never" name none.
    const bool intervals = std::any_of(wb->Features.begin(), wb->Features.end(), [&](const TFeature& f) {
      return (wb->LUnitsMode == 1 || wb->LUnitsMode == 7) && f.Kind == 'c';
    }) && (PrintBounds(r.Classes) || PrintBounds(r.BySum));
    const bool rounded = std::any_of(r.After.begin(), r.After.end(), [](const std::string& l) { return NoteRounding(l) > 0; });
    EXPECT_TRUE(intervals || !rounded);
    std::size_t at = 0;
    for (const std::string& note : ExpectedReadingNotes(*wb, rounded)) {
      ASSERT_LT(at, r.After.size());
      EXPECT_EQ(r.After[at++], note);
    }
    // A discretized set: its values are the labels "a_b" of the intervals.
    const bool discretized = std::any_of(wb->Features.begin(), wb->Features.end(), [](const TFeature& f) {
      return f.Kind != 'c' && !f.Symbols.empty() && f.Symbols[0].find('_') != std::string::npos;
    });
    if (intervals || discretized) {
      ASSERT_LT(at, r.After.size());
      if (intervals) {
        EXPECT_TRUE(IsIntervalsNote(r.After[at++], kNormalisedIntervalsNote)) << r.After[at - 1];
      } else {
        double rounding = 0.0;
        EXPECT_TRUE(IsDiscretizedNote(r.After[at], rounding)) << r.After[at];
        ExpectLabelRoundingHolds(*wb, rounding);
        ++at;
      }
    }
    ASSERT_LT(at, r.After.size());
    EXPECT_EQ(r.After[at], AllAgree(*wb));
    // The threshold lines say the same, by value and by input index (a report of NetKind 7 has none).
    if (wb->NetKind == 7) {
      EXPECT_TRUE(r.BySum.empty());
      return;
    }
    ASSERT_EQ(static_cast<int>(r.BySum.size()), wb->NumOfClasses) << ReadText(wb->ResultsPrefix + "_RE.txt");
    EXPECT_EQ(AgreeingVectorsByThreshold(*wb, r.BySum), wb->NumOfVectors);
    EXPECT_EQ(AgreeingVectorsByThreshold(*wb, r.ByIndex), wb->NumOfVectors);
  }
};

// ---- the rules reports of SMLP runs

// Whether a conjunction in the rule asks one feature, of which at most one input is hot, for two of its
// values or intervals that cannot hold together.
bool AsksTheImpossible(const RuleFeatures& features, const RuleNode& n) {
  if (n.kind == RuleNode::Kind::And) {
    std::vector<std::pair<int, std::vector<std::pair<double, double>>>> seen;  // feature, its inputs
    for (const RuleNode& c : n.Children) {
      if (c.kind != RuleNode::Kind::Inputs || !features[static_cast<std::size_t>(c.Feature)].Exclusive()) continue;
      std::vector<std::pair<double, double>> items = c.Ranges;
      for (int v : c.Slots) items.emplace_back(features[static_cast<std::size_t>(c.Feature)].Values[static_cast<std::size_t>(v)], 0.0);
      for (const auto& [f, other] : seen)
        if (f == c.Feature &&
            std::none_of(items.begin(), items.end(), [&](const auto& i) { return std::count(other.begin(), other.end(), i) > 0; }))
          return true;
      seen.emplace_back(c.Feature, items);
    }
  }
  return std::any_of(n.Children.begin(), n.Children.end(), [&](const RuleNode& c) { return AsksTheImpossible(features, c); });
}


// monk1 after each way of training the SMLP of all classes.
TEST_F(RulesAgreementTest, SmlpRunsOnMonk1) {
  struct Case {
    const char* Name;
    std::uint8_t Mode;
    int Hidden;
    bool RandomStart, Beam;
    const char* HidBias;
  } cases[] = {
      {"1 change", 1, 1, false, false, "0.5"},
      {"2 changes", 2, 1, false, false, "0.5"},
      {"random start, 2 hidden per class", 1, 2, true, false, "0.5"},
      {"2 changes, random start, 3 hidden per class, threshold 1.5", 2, 3, true, false, "1.5"},
      {"beam search", 1, 1, false, true, "0.5"},
      {"beam search, random starts, 2 hidden per class", 1, 2, true, true, "0.5"},
  };
  Open("monk1.dat");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TForm1& f = wb->Form1;
    f.EpochEditT2.SetText(c.Mode == 2 ? "1" : "3");
    HiddenPerClass(c.Hidden);
    f.Rinit.SetChecked(c.RandomStart);
    f.BeamSearch.SetChecked(c.Beam);
    f.HidBEdit.SetText(c.HidBias);
    ASSERT_FALSE(ReadParameters(*wb, 10));
    ASSERT_TRUE(RunSMLP(*wb, c.Mode));
    ExpectReportAgrees();
  }
}

// Continuous sets, discretized first; logistic units read as steps say so and are counted honestly.
// Several units of a class from random starts weigh many values of many features; no rule of them asks
// for the impossible.
TEST_F(RulesAgreementTest, SmlpRunsOnDiscretizedSets) {
  struct Case {
    const char* Name;
    int Hidden;
    bool RandomStart;
  } cases[] = {{"iris.dat", 2, false}, {"breast_cancer.dat", 2, false}, {"iris.dat", 3, true}, {"breast_cancer.dat", 3, true},
               {"monk1.dat", 3, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Name) + ", " + std::to_string(c.Hidden) + " per class");
    Open(c.Name);
    HiddenPerClass(c.Hidden);
    wb->Form1.EpochEditT2.SetText(c.RandomStart ? "3" : "1");
    wb->Form1.Rinit.SetChecked(c.RandomStart);
    ASSERT_FALSE(ReadParameters(*wb, 10));
    ASSERT_TRUE(RunSMLP(*wb, 1));
    ExpectReportAgrees();
    const StepRules built = BuildStepRules(*wb);
    for (int k = 0; k < wb->NumOfClasses; ++k) {
      EXPECT_FALSE(AsksTheImpossible(built.Features, built.Classes[static_cast<std::size_t>(k)])) << RuleText(built.Features, built.Classes[static_cast<std::size_t>(k)]);
      for (const RuleNode& u : built.Units[static_cast<std::size_t>(k)]) EXPECT_FALSE(AsksTheImpossible(built.Features, u)) << RuleText(built.Features, u);
    }
  }
  wb->Form1.Rinit.SetChecked(false);
  // The logistic SMLP of one hidden unit per class: its rules give the class of the largest output, on
  // every vector.
  Open("iris.dat");
  HiddenPerClass(1);
  wb->Form1.sigmoidSMLPButton.SetChecked(true);
  ASSERT_FALSE(ReadParameters(*wb, 10));
  ASSERT_TRUE(RunSMLP(*wb, 1));
  ASSERT_NE(wb->Slope, 0.0);
  ExpectReportAgrees();
  // Of two and three units per class: the rules read off the states of the inputs give the class of the
  // largest output too.
  for (const int hidden : {2, 3}) {
    Open("iris.dat");
    HiddenPerClass(hidden);
    ASSERT_FALSE(ReadParameters(*wb, 10));
    ASSERT_TRUE(RunSMLP(*wb, 1));
    ExpectReportAgrees();
  }
  // Thirty features have too many states to read: the rules read the units as steps, and the line after
  // them says what the network does instead of giving a vector that no rule takes no class.
  Open("breast_cancer.dat");
  HiddenPerClass(2);
  ASSERT_FALSE(ReadParameters(*wb, 10));
  ASSERT_TRUE(RunSMLP(*wb, 1));
  ASSERT_TRUE(WriteRulesReport(*wb, 1));
  const RulesSection r = ReadRulesSection(wb->ResultsPrefix + "_RE.txt", wb->NumOfClasses);
  ASSERT_GE(r.After.size(), 4u);
  EXPECT_EQ(r.After[0], kLogisticRulesNote);
  // The line names the states of the network's inputs (each feature one of its values, every vector having
  // one) and says that the count is the training set's.
  double states = 1.0;
  for (const TFeature& f : wb->Features) states *= f.NValues;
  EXPECT_GT(states, 40000.0);
  EXPECT_EQ(r.After[1], TooManyStatesNote(states, 40000, "training set"));
  EXPECT_NE(r.After[1].find(" interval states, more than the 40000 "), std::string::npos);
  EXPECT_NE(r.After[1].find("vectors of the training set they agree"), std::string::npos);
  double rounding = 0.0;
  EXPECT_TRUE(IsDiscretizedNote(r.After[2], rounding)) << r.After[2];
  ExpectLabelRoundingHolds(*wb, rounding);
  EXPECT_EQ(r.After[3], RulesAgreementLine(PrintedAgreement(r.After[3]), wb->NumOfVectors)) << r.After[3];
  EXPECT_EQ(ReadText(wb->ResultsPrefix + "_RE.txt").find("has no class"), std::string::npos);
}

// The L-unit network (intervals of the cut points; a value on a cut point lies in no interval).
TEST_F(RulesAgreementTest, LUnitNetworkOnIris) {
  Open("iris.dat");
  HiddenPerClass(3);
  wb->Form1.lunitsbox.SetChecked(true);
  ASSERT_FALSE(ReadParameters(*wb, 10));
  ASSERT_TRUE(RunSMLP(*wb, 1));
  ASSERT_EQ(wb->LUnitsMode, 1);
  ExpectReportAgrees();
  // Its weights file names the network, which a weights file does not rebuild.
  SaveWeights(*wb, 1);
  EXPECT_EQ(Lines(ReadText(wb->ResultsPrefix + "_FinalWeights.txt"))[0], "Step  L-units");
}

// "constant L" with step units: the rules of the log and of the rules report, an ordered list; with logistic
// units (the default slope) the rules give the class of the largest output.
TEST_F(RulesAgreementTest, LNetsOnIris) {
  Open("iris.dat");
  HiddenPerClass(1);
  wb->Form1.SlopeEdit.SetText("0");
  TrainConstantL(*wb);
  ASSERT_EQ(wb->LUnitsMode, 7);
  ASSERT_EQ(wb->Slope, 0.0);
  const std::vector<std::string> log = Lines(ReadText(wb->ResultsPrefix + "_Lconst.txt"));
  std::vector<std::string> classes;
  std::string after;
  for (std::size_t i = 0; i < log.size(); ++i)
    if (log[i].rfind("class ", 0) == 0) {
      classes.push_back(log[i]);
      after = i + 3 < log.size() ? log[i + 1] + "\n" + log[i + 2] + "\n" + log[i + 3] : "";
    }
  ASSERT_EQ(classes.size(), 3u);
  EXPECT_EQ(AgreeingVectors(*wb, classes), wb->NumOfVectors);
  const std::vector<std::string> notes = Lines(after);
  ASSERT_EQ(notes.size(), 3u);
  EXPECT_EQ(notes[0], kClassOrderNote);
  EXPECT_TRUE(IsIntervalsNote(notes[1], kNormalisedIntervalsNote)) << notes[1];
  EXPECT_EQ(notes[2], AllAgree(*wb));
  ExpectReportAgrees();

  // Logistic units: the largest output, exact away from the printed bounds, which iris's bounds are rounded.
  wb->Form1.SlopeEdit.SetText("1");
  TrainConstantL(*wb);
  const std::vector<std::string> log2 = Lines(ReadText(wb->ResultsPrefix + "_Lconst.txt"));
  const auto count = std::find(log2.begin(), log2.end(), AllAgree(*wb));
  ASSERT_NE(count, log2.end());
  EXPECT_EQ(*(count - 2), kLargestOutputRoundedRulesNote);
  EXPECT_TRUE(IsIntervalsNote(*(count - 1), kNormalisedIntervalsNote)) << *(count - 1);
  EXPECT_GT(NoteRounding(*(count - 1)), 0.0);
  EXPECT_EQ(std::find(log2.begin(), log2.end(), kLogisticRulesNote), log2.end());
  ExpectReportAgrees();
}

// A part of the breast cancer set small enough for every interval network: its first 160 vectors with
// four of its measures.
fs::path BreastCancerPart(const fs::path& dir) {
  const std::vector<std::string> lines = Lines(ReadText(Shipped("breast_cancer.dat")));
  const std::size_t data = static_cast<std::size_t>(std::find(lines.begin(), lines.end(), "[DATA]") - lines.begin());
  std::string text = "Number of features = 5\nNumber of Vectors = 160\nClass Column No = 5\n\n"
                     "Feature[1] = mean_radius  continuous\nFeature[2] = mean_texture  continuous\n"
                     "Feature[3] = mean_smoothness  continuous\nFeature[4] = mean_symmetry  continuous\n"
                     "Feature[5] = Class  discrete  2  0  1\n\n[DATA]\n";
  for (std::size_t v = 0; v < 160; ++v) {
    std::istringstream in(lines.at(data + 1 + v));
    std::vector<std::string> cells;
    for (std::string c; in >> c;) cells.push_back(c);
    text += cells.at(0) + "  " + cells.at(1) + "  " + cells.at(4) + "  " + cells.at(8) + "  " + cells.back() + "\n";
  }
  const fs::path file = dir / "DATA" / "breast_cancer_part.dat";
  std::ofstream(file, std::ios::binary) << text;
  return file;
}

// The network's class of a vector off the data: the row stands in for vector 0 while the network reads it.
int NetworkClassOfRow(Workbench& wb, std::vector<double> row) {
  std::swap(wb.Data.Edit()[0], row);
  const int c = NetworkClass(wb, 0);
  std::swap(wb.Data.Edit()[0], row);
  return c;
}

// The sample standard deviation of feature f over the vectors in memory.
double Deviation(const Workbench& wb, std::size_t f) {
  double sum = 0, squares = 0;
  const int n = wb.NumOfVectors;
  for (int v = 0; v < n; ++v) sum += wb.Data[static_cast<std::size_t>(v)][f];
  const double mean = sum / n;
  for (int v = 0; v < n; ++v) squares += std::pow(wb.Data[static_cast<std::size_t>(v)][f] - mean, 2);
  return n > 1 ? std::sqrt(squares / (n - 1)) : 0.0;
}

// The bounds of the network's own intervals of feature f, ascending, without the L-units' outer limits: the
// weights of its L-units (numbered feature by feature) or of its L-net.
std::vector<double> NetworkBounds(const Workbench& wb, std::size_t f) {
  std::vector<double> bounds;
  auto add = [&](const TNeuron& n) {
    if (!n.Weights.empty() && std::fabs(n.Weights[0]) < 10000) bounds.push_back(n.Weights[0]);
  };
  if (wb.LUnitsMode == 1) {
    std::size_t unit = 0;
    for (std::size_t g = 0; g < f; ++g) unit += static_cast<std::size_t>(StepInputCount(wb, g));
    for (int s = 0; s < StepInputCount(wb, f); ++s, ++unit) {
      add(wb.LUnitN1[unit]);
      add(wb.LUnitN2[unit]);
    }
  } else if (wb.LUnitsMode == 7 && f < wb.LNet1.size() && wb.Features[f].Kind == 'c') {
    for (std::size_t j = 0; j < wb.LNet1[f].size(); ++j) {
      add(wb.LNet1[f][j]);
      add(wb.LNet2[f][j]);
    }
  }
  std::sort(bounds.begin(), bounds.end());
  bounds.erase(std::unique(bounds.begin(), bounds.end()), bounds.end());
  return bounds;
}

// What a report claims of its printed interval bounds, read from its class lines and its line on the
// intervals: each printed bound lies within `Rounding` of the network's own (0: each is the network's), so
// that a value nearer than that to a printed bound may be classed otherwise than the rules say; elsewhere
// the rules hold.
struct BoundsClaim {
  double Rounding = 0.0;
  std::vector<std::vector<double>> Printed;  // [feature]: the numbers the class lines print as its bounds
  // Whether the claim says nothing of the row: a continuous value within Rounding of a printed bound.
  bool Silent(const std::vector<double>& row) const {
    if (Rounding <= 0.0) return false;
    for (std::size_t f = 0; f < Printed.size(); ++f)
      for (double p : Printed[f])
        if (std::fabs(row[f] - p) <= Rounding) return true;
    return false;
  }
};

// The bounds the class lines print for each continuous feature: the numbers of "name=a_b_c" and of the runs
// "or c_d" that follow it, open ends left out.
BoundsClaim ReadBoundsClaim(const Workbench& wb, const std::vector<std::string>& classLines, const std::string& note) {
  BoundsClaim claim;
  claim.Rounding = NoteRounding(note);
  claim.Printed.resize(wb.Features.size());
  for (const std::string& line : classLines) {
    int feature = -1;
    std::string token;
    auto take = [&] {
      std::string value = token;
      if (const std::size_t eq = token.find('='); eq != std::string::npos) {
        feature = -1;
        for (std::size_t f = 0; f < wb.Features.size(); ++f)
          if (wb.Features[f].Name == token.substr(0, eq)) feature = static_cast<int>(f);
        value = token.substr(eq + 1);
      }
      token.clear();
      if (feature < 0 || wb.Features[static_cast<std::size_t>(feature)].Kind != 'c' || value.find('_') == std::string::npos) return;
      std::istringstream parts(value);
      for (std::string part; std::getline(parts, part, '_');) {
        double x = 0;
        if (BoundValue(part, x) && std::isfinite(x)) claim.Printed[static_cast<std::size_t>(feature)].push_back(x);
      }
    };
    for (char ch : line + " ") {
      if (ch == ' ' || ch == '(' || ch == ')' || ch == ',') {
        if (!token.empty()) take();
      } else {
        token += ch;
      }
    }
  }
  return claim;
}

// The claim on the printed bounds holds: each lies within the rounding the line states of a bound of the
// network (is one of them where it states none).
void ExpectPrintedBoundsNearTheNetworks(const Workbench& wb, const BoundsClaim& claim) {
  for (std::size_t f = 0; f < claim.Printed.size(); ++f) {
    const std::vector<double> bounds = NetworkBounds(wb, f);
    for (double p : claim.Printed[f]) {
      double nearest = HUGE_VAL;
      for (double b : bounds) nearest = std::min(nearest, std::fabs(p - b));
      EXPECT_LE(nearest, claim.Rounding) << "printed bound " << ExactFloatToStr(p) << " of feature " << f;
    }
  }
}

// Vectors off the data near every bound of the network: every third vector of the set in memory (the
// training set) with one continuous feature moved to 0.0105 .. 0.03 of its standard deviation below or
// above a bound. The printed class lines give each of them the network's class, but where the claim on the
// bounds leaves it open.
void ExpectRulesHoldNearBounds(Workbench& wb, const std::vector<std::string>& classLines, const BoundsClaim& claim) {
  const std::vector<PrintedRule> rules = PrintedRules(wb, classLines);
  const RuleFeatures layout = BuildStepRules(wb).Features;
  int tried = 0, wrong = 0;
  std::string first;
  for (std::size_t f = 0; f < layout.size(); ++f) {
    if (!layout[f].Intervals || layout[f].Silent) continue;
    const double sd = Deviation(wb, f);
    for (double b : NetworkBounds(wb, f))
      for (double d : {-0.03, -0.02, -0.0105, 0.0105, 0.02, 0.03})
        for (int v = 0; v < wb.NumOfVectors; v += 3) {
          std::vector<double> row = wb.Data[static_cast<std::size_t>(v)];
          row[f] = b + d * sd;
          if (claim.Silent(row)) continue;
          ++tried;
          const int network = NetworkClassOfRow(wb, row), byRules = ClassByRules(rules, row);
          if (network == byRules) continue;
          if (wrong++ == 0)
            first = "feature " + std::to_string(f) + " at " + ExactFloatToStr(row[f]) + " (bound " + ExactFloatToStr(b) +
                    "): network " + std::to_string(network) + ", rules " + std::to_string(byRules);
        }
  }
  EXPECT_GT(tried, 0);
  EXPECT_EQ(wrong, 0) << "of " << tried << " vectors near the bounds; the first: " << first;
}

// Vectors at and between the network's bounds and the printed ones: every fifth vector of the set in memory
// with one continuous feature on a bound of the network, on the printed bound nearest to it, halfway
// between them, a last bit either side of the bound, and just beyond the stated rounding either side of
// each. Where the claim leaves a vector open the rules may miss; everywhere else they give the network's
// class. Where the bounds are rounded, some vectors do fall in the open zone.
void ExpectRulesHoldBetweenBounds(Workbench& wb, const std::vector<std::string>& classLines, const BoundsClaim& claim) {
  const std::vector<PrintedRule> rules = PrintedRules(wb, classLines);
  int tried = 0, open = 0, wrong = 0;
  std::string first;
  for (std::size_t f = 0; f < claim.Printed.size(); ++f) {
    if (wb.Features[f].Kind != 'c') continue;
    for (double b : NetworkBounds(wb, f)) {
      double p = b, nearest = HUGE_VAL;
      for (double x : claim.Printed[f])
        if (std::fabs(x - b) < nearest) {
          nearest = std::fabs(x - b);
          p = x;
        }
      const double beyond = claim.Rounding * 1.001 + 1e-12 * (1.0 + std::fabs(b));
      const double probes[] = {b, p, b / 2 + p / 2, std::nextafter(b, -HUGE_VAL), std::nextafter(b, HUGE_VAL),
                               b - beyond, b + beyond, p - beyond, p + beyond};
      for (double x : probes)
        for (int v = 0; v < wb.NumOfVectors; v += 5) {
          std::vector<double> row = wb.Data[static_cast<std::size_t>(v)];
          row[f] = x;
          if (claim.Silent(row)) {
            ++open;
            continue;
          }
          ++tried;
          const int network = NetworkClassOfRow(wb, row), byRules = ClassByRules(rules, row);
          if (network == byRules) continue;
          if (wrong++ == 0)
            first = "feature " + std::to_string(f) + " at " + ExactFloatToStr(x) + " (bound " + ExactFloatToStr(b) +
                    ", printed " + ExactFloatToStr(p) + "): network " + std::to_string(network) + ", rules " +
                    std::to_string(byRules);
        }
    }
  }
  EXPECT_GT(tried, 0);
  // Where the rules print a bound that is not the network's, the vectors on it are left open.
  bool printedRounded = false;
  for (std::size_t f = 0; f < claim.Printed.size(); ++f) {
    const std::vector<double> bounds = NetworkBounds(wb, f);
    for (double p : claim.Printed[f]) printedRounded = printedRounded || std::find(bounds.begin(), bounds.end(), p) == bounds.end();
  }
  if (printedRounded) {
    EXPECT_GT(open, 0);
  }
  EXPECT_EQ(wrong, 0) << "of " << tried << " vectors at and between the bounds; the first: " << first;
}

// States off the data: random vectors whose continuous features range a quarter of their span beyond the
// training set's values each way, discrete features one of their values. The printed class lines give each
// the network's class, but where the claim on the bounds leaves it open (those are drawn anew).
void ExpectRulesHoldOffTheData(Workbench& wb, const std::vector<std::string>& classLines, const BoundsClaim& claim,
                               std::uint32_t seed, int probes) {
  const std::vector<PrintedRule> rules = PrintedRules(wb, classLines);
  const std::size_t nf = wb.Features.size();
  std::vector<double> low(nf), high(nf);
  for (std::size_t f = 0; f < nf; ++f) {
    low[f] = high[f] = wb.Data[0][f];
    for (int v = 0; v < wb.NumOfVectors; ++v) {
      low[f] = std::min(low[f], wb.Data[static_cast<std::size_t>(v)][f]);
      high[f] = std::max(high[f], wb.Data[static_cast<std::size_t>(v)][f]);
    }
  }
  RandomGenerator rng;
  rng.Seed = seed;
  int wrong = 0;
  std::string first;
  for (int p = 0; p < probes; ++p) {
    std::vector<double> row = wb.Data[0];
    do {
      for (std::size_t f = 0; f < nf; ++f) {
        const TFeature& feat = wb.Features[f];
        if (feat.Kind != 'c') {
          row[f] = feat.Values[static_cast<std::size_t>(rng.Below(static_cast<std::int32_t>(feat.Values.size())))];
          continue;
        }
        const double span = high[f] - low[f];
        row[f] = low[f] - span / 4 + 1.5 * span * static_cast<double>(rng.Below(1000001)) / 1000000.0;
      }
    } while (claim.Silent(row));
    const int network = NetworkClassOfRow(wb, row), byRules = ClassByRules(rules, row);
    if (network == byRules) continue;
    if (wrong++ == 0) {
      first = "network ";
      first += std::to_string(network);
      first += ", rules ";
      first += std::to_string(byRules);
      first += " at";
      for (double x : row) {
        first += ' ';
        first += ExactFloatToStr(x);
      }
    }
  }
  EXPECT_EQ(wrong, 0) << "of " << probes << " states off the data; the first: " << first;
}

// The rules of every interval network, printed in a report or a log: the class lines, then once the note
// on the bounds and the count. The reader, reading each bound as printed and each interval as open, counts
// as many vectors as the printed line and finds the network's class near the bounds and in states off the
// data; no bound is printed as 10000 or with more digits than it needs.
void ExpectIntervalRulesRead(Workbench& wb, const std::vector<std::string>& lines, const std::string& where,
                             const std::string& note = kNormalisedIntervalsNote) {
  SCOPED_TRACE(where);
  // The last rules printed: the class lines before the last count.
  std::size_t count = lines.size();
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (PrintedAgreement(lines[i]) >= 0) count = i;
  ASSERT_LT(count, lines.size());
  ASSERT_GE(count, static_cast<std::size_t>(wb.NumOfClasses) + 1);
  std::vector<std::string> classes;
  for (std::size_t i = count - 1; classes.size() < static_cast<std::size_t>(wb.NumOfClasses) && i-- > 0;)
    if (lines[i].rfind("class ", 0) == 0) classes.insert(classes.begin(), lines[i]);
  ASSERT_EQ(static_cast<int>(classes.size()), wb.NumOfClasses);
  // Rules that print no bound ("always", "never") have no line on bounds; the others have it last.
  const bool bounds = PrintBounds(classes);
  if (bounds) {
    EXPECT_TRUE(IsIntervalsNote(lines[count - 1], note)) << lines[count - 1];
  } else {
    for (std::size_t i = count - 1; i > 0 && lines[i].rfind("class ", 0) != 0; --i)
      EXPECT_EQ(lines[i].find("bound"), std::string::npos) << lines[i];
  }
  EXPECT_EQ(ReaderAgreement(wb, classes), PrintedAgreement(lines[count]));
  const BoundsClaim claim = ReadBoundsClaim(wb, classes, bounds ? lines[count - 1] : std::string());
  ExpectPrintedBoundsNearTheNetworks(wb, claim);
  ExpectRulesHoldNearBounds(wb, classes, claim);
  ExpectRulesHoldBetweenBounds(wb, classes, claim);
  ExpectRulesHoldOffTheData(wb, classes, claim, 43, 300);
  if (bounds) {
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return IsIntervalsNote(l, note); }),
              std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return PrintedAgreement(l) >= 0; }));
  }
  for (const std::string& l : classes) {
    EXPECT_EQ(l.find("10000"), std::string::npos) << l;
    // Each bound: an open end, or a number of at most seven digits (these sets need no more).
    std::size_t digits = 0;
    for (char ch : l) {
      if (ch >= '0' && ch <= '9') ++digits;
      else if (ch != '.') digits = 0;
      EXPECT_LE(digits, 7u) << l;
      if (digits > 7) break;
    }
  }
}

// The interval networks of the "SMLP" menu on iris and on a part of the breast cancer set: the L-unit
// network and "L Num Grad" over L-units (the rules report; the run's log), "constant L" and "merging L"
// (their logs and the rules report after each).
TEST_F(RulesAgreementTest, IntervalRulesReadAsPrinted) {
  for (const std::string set : {"iris", "breast cancer"}) {
    SCOPED_TRACE(set);
    auto open = [&] {
      if (set == "iris") {
        Open("iris.dat");
        return;
      }
      const fs::path file = BreastCancerPart(dir);
      wb->DataFileName = file.string();
      ReadDataFile(*wb, file.string());
      MakeResultsPrefix(*wb);
    };
    auto report = [&](const std::string& what) {
      ASSERT_TRUE(WriteRulesReport(*wb, 1));
      ExpectIntervalRulesRead(*wb, Lines(ReadText(wb->ResultsPrefix + "_RE.txt")), what + ", rules report");
    };
    TForm1& f = wb->Form1;
    open();
    HiddenPerClass(3);
    f.lunitsbox.SetChecked(true);
    ASSERT_FALSE(ReadParameters(*wb, 10));
    ASSERT_TRUE(RunSMLP(*wb, 1));
    report("L-units");

    HiddenPerClass(1);
    ASSERT_FALSE(ReadParameters(*wb, 10));
    ASSERT_TRUE(RunSMLP(*wb, 9));
    ASSERT_EQ(wb->LUnitsMode, 1);
    wb->LogFile.close();
    ExpectIntervalRulesRead(*wb, Lines(ReadText(wb->LogFileName)), "L Num Grad, log");
    report("L Num Grad");

    f.lunitsbox.SetChecked(false);
    f.SlopeEdit.SetText("0");
    open();
    TrainConstantL(*wb);
    ExpectIntervalRulesRead(*wb, Lines(ReadText(wb->ResultsPrefix + "_Lconst.txt")), "constant L, log");
    report("constant L");

    open();
    TrainMergingL(*wb);
    ExpectIntervalRulesRead(*wb, Lines(ReadText(wb->ResultsPrefix + "_Lmerge.txt")), "merging L, log");
    report("merging L");
  }
}

// "constant L" and "merging L" of logistic units (the default slope) take the class of the first largest
// output, also where no output reaches its threshold (xor, and iris off the data): their rules, in the log
// and in the rules report, give it on every vector, near every bound and in states off the data.
TEST_F(RulesAgreementTest, LogisticLNetsGiveTheNetworksClassOffTheData) {
  for (const std::string set : {"iris", "breast cancer", "xor"}) {
    SCOPED_TRACE(set);
    auto open = [&] {
      if (set == "breast cancer") {
        const fs::path file = BreastCancerPart(dir);
        wb->DataFileName = file.string();
        ReadDataFile(*wb, file.string());
        MakeResultsPrefix(*wb);
        return;
      }
      Open(set == "iris" ? "iris.dat" : "xor.dat");
    };
    HiddenPerClass(1);
    for (const char* driver : {"_Lconst.txt", "_Lmerge.txt"}) {
      SCOPED_TRACE(driver);
      open();
      if (std::string(driver) == "_Lconst.txt")
        TrainConstantL(*wb);
      else
        TrainMergingL(*wb);
      ASSERT_EQ(wb->LUnitsMode, 7);
      ASSERT_NE(wb->Slope, 0.0);
      for (const bool report : {false, true}) {
        SCOPED_TRACE(report ? "rules report" : "log");
        if (report) {
          ASSERT_TRUE(WriteRulesReport(*wb, 1));
        }
        const std::vector<std::string> lines = Lines(ReadText(report ? wb->ResultsPrefix + "_RE.txt" : wb->ResultsPrefix + driver));
        ExpectIntervalRulesRead(*wb, lines, driver);
        const auto count = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return PrintedAgreement(l) >= 0; });
        ASSERT_NE(count, lines.end());
        EXPECT_EQ(*count, AllAgree(*wb));
        // The line on the bounds comes last where the rules print bounds; xor's "always" and "never" print
        // none, so the largest-output line comes last and points to no bound.
        const bool bounds = IsIntervalsNote(*(count - 1), kNormalisedIntervalsNote);
        const long at = bounds ? 2 : 1;
        EXPECT_EQ(*(count - at), bounds && NoteRounding(*(count - 1)) > 0 ? kLargestOutputRoundedRulesNote : kLargestOutputRulesNote);
        std::vector<std::string> classes(count - at - wb->NumOfClasses, count - at);
        if (!report)  // the log puts an empty line before each class line
          for (int c = 0; c < wb->NumOfClasses; ++c) classes[static_cast<std::size_t>(c)] = *(count - at - 2 * (wb->NumOfClasses - c) + 1);
        EXPECT_EQ(bounds, PrintBounds(classes));
        ExpectRulesHoldOffTheData(*wb, classes, ReadBoundsClaim(*wb, classes, bounds ? *(count - 1) : std::string()), 41,
                                  set == "xor" ? 200 : 600);
      }
    }
  }
}

// "constant L" and "merging L" of logistic units with two or three hidden units per class (xor, iris, a part
// of the breast cancer set): the rules, read off the states of the inputs, give the class of the first
// largest output on every vector, at, between and near the printed and the network's bounds, and in states
// off the data; in the log and in the rules report, whose threshold lines say the same. No line says that a
// vector no rule takes has no class.
TEST_F(RulesAgreementTest, LogisticLNetsOfSeveralUnitsGiveTheNetworksClass) {
  struct Case {
    const char* Set;
    const char* Driver;
    int Hidden;
  } cases[] = {{"xor", "_Lconst.txt", 2}, {"xor", "_Lmerge.txt", 3}, {"iris", "_Lconst.txt", 2},
               {"iris", "_Lconst.txt", 3}, {"breast cancer", "_Lconst.txt", 2}, {"breast cancer", "_Lmerge.txt", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Set) + c.Driver + ", " + std::to_string(c.Hidden) + " per class");
    if (std::string(c.Set) == "breast cancer") {
      const fs::path file = BreastCancerPart(dir);
      wb->DataFileName = file.string();
      ReadDataFile(*wb, file.string());
      MakeResultsPrefix(*wb);
    } else {
      Open(std::string(c.Set) == "iris" ? "iris.dat" : "xor.dat");
    }
    HiddenPerClass(c.Hidden);
    if (std::string(c.Driver) == "_Lconst.txt")
      TrainConstantL(*wb);
    else
      TrainMergingL(*wb);
    ASSERT_EQ(wb->LUnitsMode, 7);
    ASSERT_NE(wb->Slope, 0.0);
    ASSERT_EQ(wb->HidPerOut[0], c.Hidden);
    const StepRules rules = BuildStepRules(*wb);
    EXPECT_TRUE(rules.LargestOutput);
    const std::string log = ReadText(wb->ResultsPrefix + c.Driver);
    ExpectIntervalRulesRead(*wb, Lines(log), "log");
    EXPECT_NE(log.find(AllAgree(*wb)), std::string::npos);
    EXPECT_EQ(log.find("has no class"), std::string::npos);
    ExpectReportAgrees();
    const std::string report = ReadText(wb->ResultsPrefix + "_RE.txt");
    ExpectIntervalRulesRead(*wb, Lines(report), "rules report");
    EXPECT_EQ(report.find("has no class"), std::string::npos);
  }
}

// Without "Inputs Normalization" the bounds are in the data set's own units, and the note says so.
TEST_F(RulesAgreementTest, IntervalBoundsInTheDataSetsUnits) {
  wb->Form1.NormCheck.SetChecked(false);
  Open("iris.dat");
  HiddenPerClass(3);
  wb->Form1.lunitsbox.SetChecked(true);
  ASSERT_FALSE(ReadParameters(*wb, 10));
  ASSERT_TRUE(RunSMLP(*wb, 1));
  ASSERT_TRUE(WriteRulesReport(*wb, 1));
  ExpectIntervalRulesRead(*wb, Lines(ReadText(wb->ResultsPrefix + "_RE.txt")), "L-units, raw iris",
                          "Interval bounds are in the units of the data set; name=a_b holds the values strictly "
                          "between a and b, so a value equal to a bound lies in neither interval next to it; -inf "
                          "and inf are open ends");
}

// The bounds are the network's: two other sets of flowers, none of whose values lies within 0.02 of a
// standard deviation of a bound, give the same printed rules, and those rules class their flowers as the
// network does.
TEST_F(RulesAgreementTest, OtherSetsPrintTheNetworksOwnBounds) {
  wb->Form1.NormCheck.SetChecked(false);
  Open("iris.dat");
  HiddenPerClass(3);
  wb->Form1.lunitsbox.SetChecked(true);
  ASSERT_FALSE(ReadParameters(*wb, 10));
  ASSERT_TRUE(RunSMLP(*wb, 1));
  ASSERT_EQ(wb->LUnitsMode, 1);
  const std::size_t nf = 4;
  std::vector<double> low(nf), high(nf), sd(nf);
  std::vector<std::vector<double>> bounds(nf);
  for (std::size_t f = 0; f < nf; ++f) {
    low[f] = high[f] = wb->Data[0][f];
    for (const auto& row : wb->Data) {
      low[f] = std::min(low[f], row[f]);
      high[f] = std::max(high[f], row[f]);
    }
    sd[f] = Deviation(*wb, f);
    bounds[f] = NetworkBounds(*wb, f);
  }
  std::vector<std::vector<std::string>> printed;
  for (std::uint32_t seed : {31u, 37u}) {
    SCOPED_TRACE("set " + std::to_string(seed));
    RandomGenerator rng;
    rng.Seed = seed;
    std::string text = "Number of features = 5\nNumber of Vectors = 120\nClass Column No = 5\n\n"
                       "Feature[1] = sepal_length  continuous\nFeature[2] = sepal_width  continuous\n"
                       "Feature[3] = petal_length  continuous\nFeature[4] = petal_width  continuous\n"
                       "Feature[5] = Class  discrete  3  0  1  2\n\n[DATA]\n";
    for (int v = 0; v < 120; ++v) {
      for (std::size_t f = 0; f < nf; ++f) {
        double x = 0;
        do {
          x = low[f] + (high[f] - low[f]) * static_cast<double>(rng.Below(100001)) / 100000.0;
        } while (std::any_of(bounds[f].begin(), bounds[f].end(), [&](double b) { return std::fabs(x - b) < 0.02 * sd[f]; }));
        text += ExactFloatToStr(x) + "  ";
      }
      text += std::to_string(v % 3) + "\n";
    }
    const fs::path file = dir / "DATA" / ("flowers_" + std::to_string(seed) + ".dat");
    std::ofstream(file, std::ios::binary) << text;
    plat.OpenAnswers.push_back(file.string());
    wb->TestingMode = true;
    ASSERT_TRUE(WriteRulesReport(*wb, 2));
    wb->TestingMode = false;
    ASSERT_EQ(wb->NumOfVectors, 120);
    const RulesSection r = ReadRulesSection(wb->ResultsPrefix + "_RE.txt", wb->NumOfClasses);
    ASSERT_EQ(static_cast<int>(r.Classes.size()), wb->NumOfClasses);
    EXPECT_EQ(AgreeingVectors(*wb, r.Classes), wb->NumOfVectors);
    printed.push_back(r.Classes);
  }
  EXPECT_EQ(printed[0], printed[1]);
}

// One network, one text: a set of flowers whose values lie between a bound of the network and its printed
// text (within the tolerance of the print) prints the rules of the training set's report, of the L-unit
// network and of "constant L"; the report's count on it is what the rules, read as printed, give.
TEST_F(RulesAgreementTest, ABoundsTextDoesNotDependOnTheSetItIsReadOn) {
  wb->Form1.NormCheck.SetChecked(false);
  for (const bool lnet : {false, true}) {
    SCOPED_TRACE(lnet ? "constant L" : "L-units");
    Open("iris.dat");
    if (lnet) {
      HiddenPerClass(1);
      wb->Form1.lunitsbox.SetChecked(false);
      wb->Form1.SlopeEdit.SetText("0");
      TrainConstantL(*wb);
      ASSERT_EQ(wb->LUnitsMode, 7);
    } else {
      HiddenPerClass(3);
      wb->Form1.lunitsbox.SetChecked(true);
      ASSERT_FALSE(ReadParameters(*wb, 10));
      ASSERT_TRUE(RunSMLP(*wb, 1));
      ASSERT_EQ(wb->LUnitsMode, 1);
    }
    ASSERT_TRUE(WriteRulesReport(*wb, 1));
    const std::vector<std::string> own = ReadRulesSection(wb->ResultsPrefix + "_RE.txt", wb->NumOfClasses).Classes;
    // Every printed bound that is not the network's own: a value halfway between them, in a flower of the set.
    const StepRules built = BuildStepRules(*wb);
    std::string rows;
    int count = 0;
    for (std::size_t f = 0; f < 4; ++f)
      for (const RuleFeature::PrintedBound& p : built.Features[f].PrintedBounds)
        for (const std::string& t : {p.Lower, p.Upper}) {
          double x = 0;
          if (!BoundValue(t, x) || std::isinf(x) || x == p.Bound) continue;
          for (int v = 0; v < 3; ++v) {
            std::vector<double> row = wb->Data[static_cast<std::size_t>(v * 50)];
            row[f] = x / 2 + p.Bound / 2;
            for (double r : row) rows += ExactFloatToStr(r) + "  ";
            rows += std::to_string(v) + "\n";
            ++count;
          }
        }
    ASSERT_GT(count, 0);
    const fs::path file = dir / "DATA" / "between.dat";
    std::ofstream(file, std::ios::binary)
        << "Number of features = 5\nNumber of Vectors = " << count << "\nClass Column No = 5\n\n"
        << "Feature[1] = sepal_length  continuous\nFeature[2] = sepal_width  continuous\n"
        << "Feature[3] = petal_length  continuous\nFeature[4] = petal_width  continuous\n"
        << "Feature[5] = Class  discrete  3  0  1  2\n\n[DATA]\n"
        << rows;
    plat.OpenAnswers.push_back(file.string());
    wb->TestingMode = true;
    ASSERT_TRUE(WriteRulesReport(*wb, 2));
    wb->TestingMode = false;
    ASSERT_EQ(wb->NumOfVectors, count);
    const std::vector<std::string> lines = Lines(ReadText(wb->ResultsPrefix + "_RE.txt"));
    const RulesSection other = ReadRulesSection(wb->ResultsPrefix + "_RE.txt", wb->NumOfClasses);
    EXPECT_EQ(other.Classes, own);
    const auto line = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return PrintedAgreement(l) >= 0; });
    ASSERT_NE(line, lines.end());
    EXPECT_EQ(ReaderAgreement(*wb, other.Classes), PrintedAgreement(*line));
  }
}

// "N of M 4/5" on iris: the rules file writes each unit's N and its split parts.
TEST_F(RulesAgreementTest, NofMRulesFileOnIris) {
  wb->Rng.Seed = 3;
  wb->Form1.slEdit.SetText("10");
  Open("iris.dat");
  HiddenPerClass(1);
  ASSERT_FALSE(ReadParameters(*wb, 10));
  ASSERT_TRUE(RunSMLP(*wb, 10));
  ASSERT_GT(wb->ExpandCount, 0);
  const std::vector<std::string> lines = Lines(ReadText(wb->ResultsPrefix + "_rf.txt"));
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(AgreeingVectors(*wb, {lines[0], lines[1], lines[2]}), wb->NumOfVectors);
  EXPECT_EQ(lines[3], kClassOrderNote);
  double rounding = 0.0;
  EXPECT_TRUE(IsDiscretizedNote(lines[4], rounding)) << lines[4];
  ExpectLabelRoundingHolds(*wb, rounding);
  EXPECT_EQ(lines[5], AllAgree(*wb));
  for (int c = 0; c < 3; ++c) EXPECT_FALSE(SpellsOutMeetingIntervals(lines[static_cast<std::size_t>(c)])) << lines[static_cast<std::size_t>(c)];
  ExpectReportAgrees();
}

// Compare Rules: each of its two result reports ends with the rules of the network it trained and the
// agreement line; the second network is the one left in the workbench.
TEST_F(RulesAgreementTest, CompareRulesReportsEndWithTheirRules) {
  fs::copy_file(Shipped("monk1.dat"), dir / "DATA" / "monk1.dat", fs::copy_options::overwrite_existing);
  plat.OpenAnswers.push_back((dir / "DATA" / "monk1.dat").string());
  HiddenPerClass(2);
  wb->Form1.EpochEditT2.SetText("1");
  CompareRules(*wb);
  ASSERT_FALSE(plat.Starved) << *plat.Starved;
  for (const char* method : {"_1ch", "_2ch"}) {
    SCOPED_TRACE(method);
    const std::string file = wb->ResultsPrefix + method + "_rs-trn.txt";
    const std::vector<std::string> lines = Lines(ReadText(file));
    const auto rules = std::find(lines.begin(), lines.end(), "[Rules]");
    ASSERT_NE(rules, lines.end()) << ReadText(file);
    // The report's own lines stay before them, the weight listing last.
    EXPECT_LT(std::find(lines.begin(), lines.end(), "Output Layer"), rules);
    ASSERT_EQ(lines.end() - rules, 1 + wb->NumOfClasses + 2) << ReadText(file);
    EXPECT_EQ(*(lines.end() - 2), kClassOrderNote);
    EXPECT_EQ(lines.back(), AllAgree(*wb));
    if (std::string(method) == "_2ch") {
      EXPECT_EQ(AgreeingVectors(*wb, std::vector<std::string>(rules + 1, rules + 1 + wb->NumOfClasses)),
                wb->NumOfVectors);
    }
  }
}

// ---- generated networks

// Every value combination of three features, the classes drawn at random.
class GeneratedNetworksTest : public RulesAgreementTest {
 protected:
  void LoadGenerated(int classes) {
    const std::vector<test::FeatureDef> features = {
        {"colour", {"red", "green", "blue"}}, {"size", {"big", "small"}}, {"shape", {"round", "square", "flat", "long"}}};
    std::vector<std::vector<std::string>> rows;
    RandomGenerator rng;
    rng.Seed = 5;
    for (const auto& a : features[0].Symbols)
      for (const auto& b : features[1].Symbols)
        for (const auto& c : features[2].Symbols) rows.push_back({a, b, c, IntToStr(static_cast<int>(rng.Below(classes)))});
    test::LoadSetFile(*wb, dir / "DATA" / "generated.dat", test::DiscreteSetText(features, classes, rows));
  }
  double Pick(RandomGenerator& rng, const std::vector<double>& from) {
    return from[rng.Below(static_cast<std::int32_t>(from.size()))];
  }
  // The printed rules of the network in Net agree with it on every vector.
  void ExpectBuiltRulesAgree() {
    const StepRules rules = BuildStepRules(*wb);
    std::vector<std::string> lines, texts;
    for (int c = 0; c < wb->NumOfClasses; ++c) {
      texts.push_back(ClassRuleText(rules.Features, rules.Classes[static_cast<std::size_t>(c)], "       or      "));
      lines.push_back("class " + IntToStr(c) + " if    " + texts.back());
    }
    EXPECT_EQ(AgreeingVectors(*wb, lines), wb->NumOfVectors);
    EXPECT_EQ(StepRulesAgreement(*wb, rules.Features, texts), wb->NumOfVectors);
    std::vector<std::string> bySum, byIndex;
    for (int c = 0; c < wb->NumOfClasses; ++c) {
      bySum.push_back("Class " + IntToStr(c) + " if   " + rules.SumRules[static_cast<std::size_t>(c)]);
      byIndex.push_back("Class " + IntToStr(c) + " if   " + rules.WeightRules[static_cast<std::size_t>(c)]);
    }
    EXPECT_EQ(AgreeingVectorsByThreshold(*wb, bySum), wb->NumOfVectors);
    EXPECT_EQ(AgreeingVectorsByThreshold(*wb, byIndex), wb->NumOfVectors);
  }
};

// Three-layer networks of random integer weights, thresholds that need one, two or three inputs, negative
// weights and output weights, several units per class.
TEST_F(GeneratedNetworksTest, RandomThreeLayerNetworks) {
  LoadGenerated(3);
  RandomGenerator rng;
  rng.Seed = 17;
  for (int trial = 0; trial < 150; ++trial) {
    SCOPED_TRACE("network " + std::to_string(trial));
    const int perClass = 1 + static_cast<int>(rng.Below(3));
    wb->HidPerOut.assign(3, perClass);
    wb->HidBias = 0.5;
    wb->OutBias = 0.5;
    wb->Slope = 0.0;
    wb->SMLPOutWeights = {1.0, 1.0, 1.0, 1.0};
    wb->Form1.Rinit.SetChecked(false);
    ReadHiddenPerClass(*wb);
    ASSERT_TRUE(InitSMLPWeights(*wb));
    wb->NetKind = 1;
    for (TNeuron& n : wb->Net[1]) {
      for (std::size_t i = 0; i + 1 < n.Weights.size(); ++i) n.Weights[i] = Pick(rng, {-2, -1, 0, 0, 0, 1, 1, 2});
      n.Weights.back() = Pick(rng, {-1.5, -0.5, 0.5, 0.5, 1.5, 2.5});
    }
    for (TNeuron& n : wb->Net[2]) {
      for (std::size_t i = 0; i + 1 < n.Weights.size(); ++i) n.Weights[i] = Pick(rng, {1, 1, -1, 2});
      n.Weights.back() = Pick(rng, {0.5, 0.5, -0.5, 1.5});
    }
    if (trial % 7 == 0) wb->FeatureMask[static_cast<std::size_t>(trial % 3)] = 0;  // a masked feature
    ExpectBuiltRulesAgree();
  }
  // One of them through the whole report.
  ExpectReportAgrees();
}

// Logistic units of one hidden unit per class: the class is the first largest output, on every state of
// the inputs (every vector of the generated set), also where outputs saturate to equal values (large weights,
// steep slopes) and where no output reaches its threshold; the rules say so in their line.
TEST_F(GeneratedNetworksTest, LogisticRulesGiveTheLargestOutput) {
  LoadGenerated(3);
  RandomGenerator rng;
  rng.Seed = 23;
  for (int trial = 0; trial < 60; ++trial) {
    SCOPED_TRACE("network " + std::to_string(trial));
    wb->HidPerOut.assign(3, 1);
    wb->HidBias = 0.5;
    wb->OutBias = 0.5;
    wb->SMLPOutWeights = {1.0, 1.0, 1.0, 1.0};
    wb->Form1.Rinit.SetChecked(false);
    ReadHiddenPerClass(*wb);
    ASSERT_TRUE(InitSMLPWeights(*wb));
    wb->Slope = Pick(rng, {1.0, 1.0, 4.0, 25.0});
    wb->NetKind = 1;
    const double scale = Pick(rng, {1, 1, 10, 40});
    for (TNeuron& n : wb->Net[1])
      for (std::size_t i = 0; i + 1 < n.Weights.size(); ++i) n.Weights[i] = scale * Pick(rng, {-2, -1, 0, 0, 1, 2});
    if (trial % 7 == 0) wb->FeatureMask[static_cast<std::size_t>(trial % 3)] = 0;  // a masked feature
    const StepRules rules = BuildStepRules(*wb);
    ASSERT_TRUE(rules.LargestOutput);
    EXPECT_EQ(RulesReadingNotes(rules), std::vector<std::string>{kLargestOutputRulesNote});
    ExpectBuiltRulesAgree();
  }
  ExpectReportAgrees();
}

// Logistic units of two or three hidden units per class, with their own thresholds, negative output weights
// and steep slopes where hidden units saturate: the rules read off the states of the inputs give the first
// largest output on every state (every vector of the generated set), a masked feature left out, and say so.
TEST_F(GeneratedNetworksTest, LogisticRulesOfSeveralUnitsGiveTheLargestOutput) {
  LoadGenerated(3);
  RandomGenerator rng;
  rng.Seed = 37;
  for (int trial = 0; trial < 60; ++trial) {
    SCOPED_TRACE("network " + std::to_string(trial));
    wb->HidPerOut.assign(3, 2 + static_cast<int>(rng.Below(2)));
    wb->HidBias = 0.5;
    wb->OutBias = 0.5;
    wb->SMLPOutWeights = {1.0, 1.0, 1.0, 1.0};
    wb->Form1.Rinit.SetChecked(false);
    ReadHiddenPerClass(*wb);
    ASSERT_TRUE(InitSMLPWeights(*wb));
    wb->Slope = Pick(rng, {1.0, 1.0, 4.0, 25.0});
    wb->NetKind = 1;
    const double scale = Pick(rng, {1, 1, 10, 40});
    for (TNeuron& n : wb->Net[1]) {
      for (std::size_t i = 0; i + 1 < n.Weights.size(); ++i) n.Weights[i] = scale * Pick(rng, {-2, -1, 0, 0, 1, 2});
      n.Weights.back() = Pick(rng, {-1.5, 0.5, 0.5, 1.5});
    }
    for (TNeuron& n : wb->Net[2]) {
      for (std::size_t i = 0; i + 1 < n.Weights.size(); ++i) n.Weights[i] = Pick(rng, {1, 1, -1, 2});
      n.Weights.back() = Pick(rng, {0.5, 0.5, -0.5, 1.0});
    }
    if (trial % 7 == 0) wb->FeatureMask[static_cast<std::size_t>(trial % 3)] = 0;  // a masked feature
    const StepRules rules = BuildStepRules(*wb);
    ASSERT_TRUE(rules.LargestOutput);
    EXPECT_EQ(RulesReadingNotes(rules), std::vector<std::string>{kLargestOutputRulesNote});
    ExpectBuiltRulesAgree();
  }
  ExpectReportAgrees();
}

// A class whose units together fire for every vector prints "always"; a unit that adds nothing to the
// others of its class is left out of the class rule.
TEST_F(GeneratedNetworksTest, ClassRulesSayAlwaysAndDropWhatAddsNothing) {
  LoadGenerated(2);
  wb->HidPerOut.assign(2, 2);
  wb->HidBias = 0.5;
  wb->OutBias = 0.5;
  wb->Slope = 0.0;
  wb->SMLPOutWeights = {1.0, 1.0, 1.0, 1.0};
  ReadHiddenPerClass(*wb);
  ASSERT_TRUE(InitSMLPWeights(*wb));
  wb->NetKind = 1;
  // Inputs: colour 0-2, size 3-4, shape 5-8; unit t of class c is neuron 2t + c.
  for (TNeuron& n : wb->Net[1]) std::fill(n.Weights.begin(), n.Weights.end(), 0.0);
  wb->Net[1][0].Weights[0] = 1, wb->Net[1][0].Weights[9] = 0.5;                                 // red
  wb->Net[1][2].Weights[0] = 1, wb->Net[1][2].Weights[3] = 1, wb->Net[1][2].Weights[9] = 1.5;   // red and big
  wb->Net[1][1].Weights[0] = 1, wb->Net[1][1].Weights[3] = 1, wb->Net[1][1].Weights[9] = 1.5;   // red and big
  wb->Net[1][3].Weights[0] = -1, wb->Net[1][3].Weights[3] = -1, wb->Net[1][3].Weights[9] = -1.5;  // not both
  for (TNeuron& n : wb->Net[2]) n.Weights = {1, 1, 0.5};
  const StepRules built = BuildStepRules(*wb);
  EXPECT_EQ(RuleText(built.Features, built.Classes[0]), "colour=red");
  EXPECT_EQ(RuleText(built.Features, built.Classes[1]), "always");
  ExpectBuiltRulesAgree();
  ExpectReportAgrees();
  EXPECT_EQ(ReadRulesSection(wb->ResultsPrefix + "_RE.txt", 2).Classes,
            (std::vector<std::string>{"class 0 if    colour=red", "class 1 if    always"}));
}

// Four-layer N-of-M networks (plain units of every N) and five-layer ones (AND and N-of-M units).
TEST_F(GeneratedNetworksTest, RandomNofMNetworks) {
  LoadGenerated(2);
  RandomGenerator rng;
  rng.Seed = 23;
  wb->OutBias = 0.5;
  wb->Slope = 0.0;
  for (int trial = 0; trial < 80; ++trial) {
    SCOPED_TRACE("network " + std::to_string(trial));
    wb->HidPerOut.assign(2, 1 + static_cast<int>(rng.Below(2)));
    const bool five = trial % 2 == 1;
    if (five) {
      ASSERT_TRUE(CreateFiveLayerNet(*wb));
      for (auto* units : {&wb->AndUnits, &wb->NofMUnits})
        for (TNeuron& n : *units) {
          for (std::size_t i = 0; i + 1 < n.Weights.size(); ++i) n.Weights[i] = Pick(rng, {0, 1, 1});
          n.Weights.back() = Pick(rng, {-0.5, 0.5, 1.5, 2.5});
        }
    } else {
      ASSERT_TRUE(CreateFourLayerNet(*wb));
      for (TNeuron& n : wb->Net[2]) n.Weights.back() = Pick(rng, {0.5, 1.5, 2.5});
    }
    for (TNeuron& n : wb->Net[1])
      for (std::size_t i = 0; i + 1 < n.Weights.size(); ++i) n.Weights[i] = Pick(rng, {-1, 0, 0, 1, 1});
    for (TNeuron& n : wb->Net[3]) n.Weights[0] = Pick(rng, {1, -1});
    wb->NetKind = five ? 11 : 1;
    ExpectBuiltRulesAgree();
  }
}

// The threshold lines of the N-of-M networks: each unit its threshold below the sum of its feature units,
// each feature unit its own; a five-layer unit is its AND unit and its N-of-M unit.
TEST_F(GeneratedNetworksTest, NofMThresholdLinesNameEveryUnit) {
  LoadGenerated(2);
  wb->OutBias = 0.5;
  wb->Slope = 0.0;
  wb->HidPerOut.assign(2, 1);
  const std::string units = "(0.5 <   colour(red) + colour(green)) + (0.5 <   size(big))";
  for (const bool five : {false, true}) {
    SCOPED_TRACE(five ? "five layers" : "four layers");
    ASSERT_TRUE(five ? CreateFiveLayerNet(*wb) : CreateFourLayerNet(*wb));
    wb->NetKind = five ? 11 : 1;
    // Class 0: colour red or green, and size big; class 1 has no unit that fires.
    for (TNeuron& n : wb->Net[1]) std::fill(n.Weights.begin(), n.Weights.end() - 1, 0.0);
    wb->Net[1][0].Weights[0] = wb->Net[1][0].Weights[1] = 1;
    wb->Net[1][1].Weights[0] = 1;
    if (five) {
      wb->AndUnits[0].Weights = {1, 1, 0, 1.5};
      wb->NofMUnits[0].Weights = {1, 1, 1, 0.5};
    } else {
      wb->Net[2][0].Weights.back() = 1.5;
    }
    const StepRules rules = BuildStepRules(*wb);
    EXPECT_EQ(rules.SumRules[0], five ? "(1.5 <   " + units + ") and (0.5 <   " + units + ")" : "1.5 <   " + units);
    EXPECT_EQ(rules.SumRules[1], "never");  // a class whose output never fires
    const std::string byIndex = std::string(five ? "(" : "") + "1.5 <   (0.5 <    Weight[0] +  Weight[1]) + (0.5 <    Weight[3])";
    EXPECT_EQ(rules.WeightRules[0].substr(0, byIndex.size()), byIndex);
    ExpectBuiltRulesAgree();
  }
}

// L-nets of step units on generated continuous values, some on the bounds of the intervals.
TEST_F(GeneratedNetworksTest, RandomLNets) {
  std::vector<std::vector<double>> rows;
  std::vector<int> classes;
  RandomGenerator rng;
  rng.Seed = 29;
  for (int v = 0; v < 60; ++v) {
    rows.push_back({static_cast<double>(rng.Below(13)) * 0.25, static_cast<double>(rng.Below(7))});
    classes.push_back(static_cast<int>(rng.Below(2)));
  }
  test::SetContinuousRows(*wb, rows);
  for (std::size_t f = 0; f < 2; ++f) {
    wb->Features[f].Kind = 'c';
    wb->Features[f].Name = f == 0 ? "width" : "height";
  }
  wb->VectorClass = classes;
  wb->NumOfClasses = 2;
  wb->Slope = 0.0;
  wb->HidBias = 0.5;
  wb->OutBias = 0.5;
  wb->LogFileName = (dir / "results" / "lnet.txt").string();
  wb->LogFile.open(wb->LogFileName, std::ios::binary | std::ios::trunc);
  for (int trial = 0; trial < 60; ++trial) {
    SCOPED_TRACE("network " + std::to_string(trial));
    wb->HidPerOut.assign(2, 1 + static_cast<int>(rng.Below(3)));
    SetupLNetIntervals(*wb, 2);
    BuildLNet(*wb, 2);
    wb->NetKind = 1;
    for (TNeuron& n : wb->Net[1]) {
      for (std::size_t i = 0; i + 1 < n.Weights.size(); ++i) n.Weights[i] = Pick(rng, {-1, 0, 0, 1, 1, 2});
      n.Weights.back() = Pick(rng, {-0.5, 0.5, 0.5, 1.5});
    }
    for (TNeuron& n : wb->Net[2]) n.Weights[0] = Pick(rng, {1, -1});
    if (trial % 4 == 0) {  // shifted bounds leave gaps between the intervals
      wb->LNet1[0][1].Weights[0] += 0.1;
      wb->LNet2[0][0].Weights[0] = wb->LNet1[0][1].Weights[0] - 0.001;
    }
    ExpectBuiltRulesAgree();
  }
}

// L-nets of logistic units, two or three per class, on generated continuous values: the rules give the
// network's class, its first largest output, in every state of the inputs: on every vector, and on a grid
// over the plane through every bound of the network and every printed one, beyond the range and in the gap
// that a shifted bound leaves. Where a bound prints rounded, the lines say by how much, and only that near
// a printed bound may the rules miss.
TEST_F(GeneratedNetworksTest, RandomLogisticLNets) {
  std::vector<std::vector<double>> rows;
  std::vector<int> classes;
  RandomGenerator rng;
  rng.Seed = 31;
  for (int v = 0; v < 60; ++v) {
    rows.push_back({static_cast<double>(rng.Below(13)) * 0.25, static_cast<double>(rng.Below(7))});
    classes.push_back(static_cast<int>(rng.Below(2)));
  }
  test::SetContinuousRows(*wb, rows);
  for (std::size_t f = 0; f < 2; ++f) {
    wb->Features[f].Kind = 'c';
    wb->Features[f].Name = f == 0 ? "width" : "height";
  }
  wb->VectorClass = classes;
  wb->NumOfClasses = 2;
  wb->HidBias = 0.5;
  wb->OutBias = 0.5;
  wb->LogFileName = (dir / "results" / "lnet.txt").string();
  wb->LogFile.open(wb->LogFileName, std::ios::binary | std::ios::trunc);
  int rounded = 0;
  for (int trial = 0; trial < 40; ++trial) {
    SCOPED_TRACE("network " + std::to_string(trial));
    wb->Slope = Pick(rng, {1.0, 1.0, 4.0});
    wb->HidPerOut.assign(2, 2 + static_cast<int>(rng.Below(2)));
    SetupLNetIntervals(*wb, 2);
    BuildLNet(*wb, 2);
    wb->NetKind = 1;
    for (TNeuron& n : wb->Net[1]) {
      for (std::size_t i = 0; i + 1 < n.Weights.size(); ++i) n.Weights[i] = Pick(rng, {-2, -1, 0, 0, 1, 1, 2});
      n.Weights.back() = Pick(rng, {-0.5, 0.5, 0.5, 1.5});
    }
    for (TNeuron& n : wb->Net[2]) {
      for (std::size_t i = 0; i + 1 < n.Weights.size(); ++i) n.Weights[i] = Pick(rng, {1, 1, -1, 2});
      n.Weights.back() = Pick(rng, {0.5, 0.5, -0.5, 1.0});
    }
    if (trial % 3 == 0) {  // a bound off the round numbers, its interval below ending a little before it
      wb->LNet1[0][1].Weights[0] += 0.0123456;
      wb->LNet2[0][0].Weights[0] = wb->LNet1[0][1].Weights[0] - 0.001;
    }
    const StepRules rules = BuildStepRules(*wb);
    ASSERT_TRUE(rules.LargestOutput);
    ExpectBuiltRulesAgree();
    const std::string note = RulesNote(*wb, rules.Features);
    EXPECT_TRUE(IsIntervalsNote(note,
                                "Interval bounds are in the units of the data set; name=a_b holds the values strictly "
                                "between a and b, so a value equal to a bound lies in neither interval next to it; "
                                "-inf and inf are open ends"))
        << note;
    const bool roundedBounds = NoteRounding(note) > 0;
    rounded += roundedBounds ? 1 : 0;
    EXPECT_EQ(RulesReadingNotes(rules),
              std::vector<std::string>{roundedBounds ? kLargestOutputRoundedRulesNote : kLargestOutputRulesNote});
    std::vector<std::string> lines;
    for (int c = 0; c < 2; ++c)
      lines.push_back("class " + IntToStr(c) + " if    " +
                      ClassRuleText(rules.Features, rules.Classes[static_cast<std::size_t>(c)], "       or      "));
    const BoundsClaim claim = ReadBoundsClaim(*wb, lines, note);
    ExpectPrintedBoundsNearTheNetworks(*wb, claim);
    ExpectRulesHoldBetweenBounds(*wb, lines, claim);
    // The grid: every bound of the network and every printed one, a step of 0.05 from below to above the
    // range, and the values a little either side of each bound.
    const std::vector<PrintedRule> read = PrintedRules(*wb, lines);
    std::vector<std::vector<double>> grid(2);
    for (std::size_t f = 0; f < 2; ++f) {
      for (double x = -1.0; x <= 7.5; x += 0.05) grid[f].push_back(x);
      for (double b : NetworkBounds(*wb, f))
        for (double d : {-0.0006, 0.0, 0.0006}) grid[f].push_back(b + d);
      for (double p : claim.Printed[f]) grid[f].push_back(p);
    }
    int tried = 0, wrong = 0;
    for (double x : grid[0])
      for (double y : grid[1]) {
        const std::vector<double> row{x, y};
        if (claim.Silent(row)) continue;
        ++tried;
        if (NetworkClassOfRow(*wb, row) != ClassByRules(read, row) && wrong++ == 0)
          ADD_FAILURE() << "at " << ExactFloatToStr(x) << ", " << ExactFloatToStr(y) << ": network "
                        << NetworkClassOfRow(*wb, row) << ", rules " << ClassByRules(read, row) << "\n"
                        << lines[0] << "\n" << lines[1];
      }
    EXPECT_GT(tried, 10000);
    EXPECT_EQ(wrong, 0) << "of " << tried;
  }
  EXPECT_GT(rounded, 0);
}

// Names and values that collide with the rule syntax (parentheses, commas, '=', quotes, '<', the words of
// the rules): 18 vectors whose printed rules, threshold rules and the report's count all read them as the
// data set lists them.
// An L-net of logistic units, two per class, on five features of eight intervals each: 9^5 states of its
// inputs, above the 40000 read one by one, so its units are read as steps. The log says so, read back: the
// number of states is the network's (each feature one of its intervals or none), the count after the rules
// is the training set's and says on how many of its vectors the printed rules give the network's class.
// Counted on a test set, the same line says the count is the test set's.
TEST_F(GeneratedNetworksTest, LNetTooLargeToReadExactlySaysItsRulesAreAStepReading) {
  std::vector<std::vector<double>> rows;
  std::vector<int> classes;
  RandomGenerator rng;
  rng.Seed = 37;
  for (int v = 0; v < 50; ++v) {
    std::vector<double> row;
    for (int f = 0; f < 5; ++f) row.push_back(static_cast<double>(rng.Below(17)) * 0.5);
    rows.push_back(row);
    classes.push_back(static_cast<int>(rng.Below(2)));
  }
  test::SetContinuousRows(*wb, rows);
  for (std::size_t f = 0; f < 5; ++f) {
    wb->Features[f].Kind = 'c';
    wb->Features[f].Name = "f" + std::to_string(f);
  }
  wb->VectorClass = classes;
  wb->NumOfClasses = 2;
  wb->HidBias = 0.5;
  wb->OutBias = 0.5;
  wb->Slope = 1.0;
  wb->HidPerOut.assign(2, 2);
  wb->LogFileName = (dir / "results" / "lnet_large.txt").string();
  wb->LogFile.open(wb->LogFileName, std::ios::binary | std::ios::trunc);
  SetupLNetIntervals(*wb, 4);
  BuildLNet(*wb, 4);
  wb->NetKind = 1;
  for (TNeuron& n : wb->Net[1]) {
    for (std::size_t i = 0; i + 1 < n.Weights.size(); ++i) n.Weights[i] = Pick(rng, {-2, -1, 0, 0, 1, 1, 2});
    n.Weights.back() = Pick(rng, {-0.5, 0.5, 0.5, 1.5});
  }
  WriteLNetRules(*wb, 1);
  wb->LogFile.close();
  const std::vector<std::string> lines = Lines(ReadText(wb->LogFileName));
  const auto count = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return PrintedAgreement(l) >= 0; });
  ASSERT_NE(count, lines.end());
  ASSERT_GE(count - lines.begin(), 3);
  // The lines before the count: the units read as steps, then what that reading is (no line on interval
  // bounds comes between only where no rule prints one).
  auto note = std::find(lines.begin(), count, std::string(kLogisticRulesNote));
  ASSERT_NE(note, count);
  const std::string& reading = *(note + 1);
  static const std::regex states("a step reading of a network too large to read exactly \\(([0-9]+) interval states, "
                                 "more than the 40000 whose class is read one by one\\)");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(reading, m, states)) << reading;
  double expected = 1.0;
  for (std::size_t f = 0; f < 5; ++f) expected *= static_cast<double>(wb->LNet1[f].size()) + 1.0;
  EXPECT_EQ(expected, 59049.0);
  EXPECT_EQ(std::stod(m[1].str()), expected);
  EXPECT_NE(reading.find("the count below says on how many vectors of the training set they agree, and only of that set"),
            std::string::npos)
      << reading;
  // The count: of the training set's vectors, as many as the printed rules, read back, give the class of.
  std::vector<std::string> classLines;
  for (auto it = lines.begin(); it != count; ++it)
    if (it->rfind("class ", 0) == 0) classLines.push_back(*it);
  ASSERT_EQ(classLines.size(), 2u);
  EXPECT_EQ(*count, RulesAgreementLine(ReaderAgreement(*wb, classLines), wb->NumOfVectors));
  // Counted on a test set, the line says the count is that set's.
  StepRules onTest = BuildStepRules(*wb);
  EXPECT_EQ(onTest.StepReadStates, expected);
  onTest.CountedSet = "test set";
  const std::vector<std::string> notes = RulesReadingNotes(onTest);
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_NE(notes[1].find("vectors of the test set they agree"), std::string::npos);
}

// Rules that print no bound ("always", "never") get no line on printed interval bounds or their
// rounding, nor a largest-output line that points to one; a rule that prints a bound gets both. Checked on
// the lines a block writes (RulesBlockNotes) for the printed texts read back.
TEST_F(GeneratedNetworksTest, RulesWithoutBoundsGetNoLineOnBounds) {
  std::vector<std::vector<double>> rows;
  std::vector<int> classes;
  for (int v = 0; v < 12; ++v) {
    rows.push_back({0.37 * v + 0.0123, 0.5 * (v % 4)});
    classes.push_back(v % 2);
  }
  test::SetContinuousRows(*wb, rows);
  for (std::size_t f = 0; f < 2; ++f) {
    wb->Features[f].Kind = 'c';
    wb->Features[f].Name = f == 0 ? "width" : "height";
  }
  wb->VectorClass = classes;
  wb->NumOfClasses = 2;
  wb->HidBias = 0.5;
  wb->OutBias = 0.5;
  wb->Slope = 1.0;
  wb->HidPerOut.assign(2, 1);
  wb->LogFileName = (dir / "results" / "lnet_bounds.txt").string();
  wb->LogFile.open(wb->LogFileName, std::ios::binary | std::ios::trunc);
  SetupLNetIntervals(*wb, 2);
  BuildLNet(*wb, 2);
  wb->NetKind = 1;
  const StepRules rules = BuildStepRules(*wb);
  ASSERT_TRUE(rules.LargestOutput);
  ASSERT_GT(PrintedBoundsRounding(rules.Features), 0.0);  // the bounds would print rounded
  struct Case {
    const char* What;
    std::vector<std::string> Texts;
    bool Bounds;
  } cases[] = {{"always and never", {"always", "never"}, false},
               {"a rule on an interval", {ClassRuleText(rules.Features, InputRule(rules.Features, 0, {1})), "never"}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    const std::vector<std::string> notes = RulesBlockNotes(*wb, rules, {{c.Texts, false}});
    ASSERT_FALSE(notes.empty());
    EXPECT_EQ(notes[0], c.Bounds ? kLargestOutputRoundedRulesNote : kLargestOutputRulesNote);
    const bool boundsLine = std::any_of(notes.begin(), notes.end(), [](const std::string& l) {
      return l.find("Interval bounds") != std::string::npos || l.find("printed bound") != std::string::npos;
    });
    EXPECT_EQ(boundsLine, c.Bounds);
    if (c.Bounds) {
      EXPECT_GT(NoteRounding(notes.back()), 0.0) << notes.back();
    }
  }
}

TEST_F(GeneratedNetworksTest, LabelsThatCollideWithTheRuleSyntax) {
  const std::vector<test::FeatureDef> features = {
      {"color", {"dark(blue)", "green)", "or"}}, {"w=h(cm)", {"x=1", "\"q\"", "not"}}, {"at", {"a,b)", "<always>"}}};
  std::vector<std::vector<std::string>> rows;
  RandomGenerator rng;
  rng.Seed = 7;
  for (const auto& a : features[0].Symbols)
    for (const auto& b : features[1].Symbols)
      for (const auto& c : features[2].Symbols) rows.push_back({a, b, c, IntToStr(static_cast<int>(rng.Below(2)))});
  test::LoadSetFile(*wb, dir / "DATA" / "collide.dat", test::DiscreteSetText(features, 2, rows));
  ASSERT_EQ(wb->NumOfVectors, 18);
  ASSERT_EQ(wb->Features[1].Name, "w=h(cm)");
  ASSERT_EQ(wb->Features[1].Symbols[1], "\"q\"");
  wb->HidPerOut.assign(2, 1);
  wb->HidBias = 0.5;
  wb->OutBias = 0.5;
  wb->Slope = 0.0;
  wb->SMLPOutWeights = {1.0, 1.0, 1.0, 1.0};
  ReadHiddenPerClass(*wb);
  ASSERT_TRUE(InitSMLPWeights(*wb));
  wb->NetKind = 1;
  // Class 0: color dark(blue) or green); class 1: w=h(cm) "q" and not at a,b).
  for (TNeuron& n : wb->Net[1]) std::fill(n.Weights.begin(), n.Weights.end() - 1, 0.0);
  wb->Net[1][0].Weights[0] = wb->Net[1][0].Weights[1] = 1;
  wb->Net[1][1].Weights[4] = 1, wb->Net[1][1].Weights[6] = -1;
  const StepRules built = BuildStepRules(*wb);
  EXPECT_EQ(RuleText(built.Features, built.Classes[0]), "color=\"dark(blue)\" or \"green)\"");
  EXPECT_EQ(RuleText(built.Features, built.Classes[1]), "\"w=h(cm)\"=\"\"\"q\"\"\" and not \"at\"=\"a,b)\"");
  EXPECT_EQ(built.SumRules[0], "0.5 <   color(\"dark(blue)\") + color(\"green)\")");
  ExpectBuiltRulesAgree();
  ExpectReportAgrees();
  for (int trial = 0; trial < 60; ++trial) {
    SCOPED_TRACE("network " + std::to_string(trial));
    for (TNeuron& n : wb->Net[1]) {
      for (std::size_t i = 0; i + 1 < n.Weights.size(); ++i) n.Weights[i] = Pick(rng, {-2, -1, 0, 0, 1, 1, 2});
      n.Weights.back() = Pick(rng, {-0.5, 0.5, 0.5, 1.5});
    }
    ExpectBuiltRulesAgree();
  }
  ExpectReportAgrees();
}

// The single-class network: neurons combined by the output weight -1 of "Output weight", and two of
// three inputs asked by a threshold 1.5.
TEST_F(GeneratedNetworksTest, SingleClassNetworkWithNegativeOutputWeight) {
  LoadGenerated(2);
  wb->Form1.CurrentClassBox.SetItemIndex(2);  // class 1
  ReadHiddenPerClass(*wb);
  wb->HiddenPerClass.assign(2, 0);
  wb->HiddenPerClass[1] = 2;
  wb->Form1.Out2WEdit.SetText("-1");
  wb->HidBias = 0.5;
  wb->OutBias = 0.5;
  BuildSMLPNetwork(*wb);
  // Neuron 0: colour red, size small, shape round, two of them needed; neuron 1: shape flat.
  std::vector<double>& n0 = wb->Net[1][0].Weights;
  n0[0] = 1, n0[4] = 1, n0[5] = 1, n0.back() = 1.5;
  std::vector<double>& n1 = wb->Net[1][1].Weights;
  n1[7] = 1, n1.back() = 0.5;
  std::ostringstream out;
  WriteSMLPRules(*wb, 1, out, "rules");
  const std::vector<std::string> lines = Lines(out.str());
  const auto at = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("class 1 if", 0) == 0; });
  ASSERT_NE(at, lines.end()) << out.str();
  EXPECT_EQ(*at, "class 1 if    at least 2 of (colour=red, size=small, shape=round) and not shape=flat");
  ASSERT_NE(at + 1, lines.end());
  EXPECT_EQ(*(at + 1), AllAgree(*wb));
  const PrintedRule rule(*wb, RuleOfLine(*at, 1));
  for (int v = 0; v < wb->NumOfVectors; ++v) {
    SMLPForward(*wb, v, 1);
    EXPECT_EQ(rule.Holds(wb->Data[static_cast<std::size_t>(v)]), wb->Net[2][0].Signal == 1.0) << "vector " << v;
  }
}

// ---- the texts of single units

TEST(RuleText, TheSimplestExactForm) {
  RuleFeatures features(2);
  features[0].Name = "jacket_color";
  features[0].Texts = {"red", "yellow", "green", "blue"};
  features[0].Values = {0, 1, 2, 3};
  features[1].Name = "petal_length";
  features[1].Intervals = true;
  features[1].Bounds = {{1.0, 2.5}, {2.5, 4.0}, {4.0, 6.9}};
  struct Case {
    std::vector<double> Colour, Petal;
    double Threshold;
    const char* Text;
  } cases[] = {
      {{0, 1, 1, 1}, {}, 0.5, "jacket_color=yellow or green or blue"},
      {{1, 0, 0, 0}, {}, 0.5, "jacket_color=red"},
      {{-1, 0, 0, 0}, {}, -0.5, "not jacket_color=red"},
      {{0, 0, 0, 0}, {}, -0.5, "always"},
      {{0, 0, 0, 0}, {}, 0.5, ""},
      {{}, {1, 1, 0}, 0.5, "petal_length=1_2.5_4"},
      {{}, {1, 0, 1}, 0.5, "petal_length=1_2.5 or 4_6.9"},
      {{1, 0, 0, 0}, {1, 1, 0}, 1.5, "jacket_color=red and petal_length=1_2.5_4"},
      {{1, 0, 0, 0}, {1, 0, 1}, 1.5, "jacket_color=red and (petal_length=1_2.5 or 4_6.9)"},
      {{1, 0, 0, 0}, {0, 0, -1}, 0.5, "jacket_color=red and not petal_length=4_6.9"},
      {{2, 0, 0, 0}, {1, 0, 0}, 1.5, "jacket_color=red"},
      {{2, 1, 0, 0}, {1, 0, 0}, 1.5, "jacket_color=red or (jacket_color=yellow and petal_length=1_2.5)"},
      {{3, 0, 0, 0}, {2, 0, 0}, 1.5, "jacket_color=red or petal_length=1_2.5"},
      {{3, 0, 0, 0}, {2, 0, 0}, 3.5, "jacket_color=red and petal_length=1_2.5"},
      // One colour at a time: red with any interval of the range is the only way past 2.5.
      {{2, 0, 0, 0}, {2, 1, 0}, 2.5, "jacket_color=red and petal_length=1_2.5_4"},
      // Red and yellow together are never: red needs the interval, and yellow cannot help.
      {{2, 1, 0, 0}, {1, 0, 0}, 2.5, "jacket_color=red and petal_length=1_2.5"},
      {{2, 1, 0, 0}, {1, 0, 0}, 3.5, ""},
      // Yellow and green weigh alike beside what the interval adds: one value set.
      {{0, 1, 2, 0}, {2, 0, 0}, 2.5, "(jacket_color=yellow or green) and petal_length=1_2.5"},
      {{3, 2, 1, 0}, {2, 1, 0}, 3.5,
       "(jacket_color=red or yellow) and (petal_length=1_2.5 or (jacket_color=red and petal_length=2.5_4))"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    const RuleNode rule = InputUnitRule(features, {c.Colour, c.Petal}, c.Threshold);
    EXPECT_EQ(RuleText(features, rule), c.Text);
    // The text reads back as the same condition.
    const RuleNode back = ParseRule(features, RuleText(features, rule));
    for (double colour : {0.0, 1.0, 2.0, 3.0})
      for (double petal : {0.5, 1.0, 2.0, 2.5, 3.0, 4.0, 5.0, 6.9, 7.0})
        EXPECT_EQ(RuleHolds(features, rule, {colour, petal}), RuleHolds(features, back, {colour, petal}));
  }
}

// Whatever a name or value holds, the rule texts and the threshold rules read it back as itself; plain
// words stay as they stand.
// The bounds of an interval feature as printed: the fewest digits that print each within the tolerance of
// the bound and keep every value the rules are read on on its side; a value on a bound lies in neither
// printed interval next to it (the two ends are printed apart, a run through it as two); the printed bounds
// keep their order; the L-units' outer bounds are open ends.
TEST(RuleText, BoundsPrintedForTheValues) {
  const double third = 1.0 / 3.0;
  struct Case {
    const char* Name;
    std::vector<std::pair<double, double>> Bounds;
    std::vector<double> Values;
    double Within, OpenBelow, OpenAbove;
    std::vector<std::string> Labels;  // of each interval
    std::string Run;                  // the rule of intervals 0 and 1
  } cases[] = {
      {"no value on a bound", {{-10000, 0.123456789}, {0.123456789, third}, {third, 10000}}, {-1, 0.05, 0.2, 0.3, 0.9},
       0.01, -10000, 10000, {"-inf_0.12", "0.12_0.33", "0.33_inf"}, "x=-inf_0.12_0.33"},
      {"a wide tolerance leaves the digits to the values", {{-10000, 0.123456789}, {0.123456789, third}, {third, 10000}},
       {-1, 0.05, 0.2, 0.3, 0.9}, 1, -10000, 10000, {"-inf_0.1", "0.1_0.4", "0.4_inf"}, "x=-inf_0.1_0.4"},
      {"a value on a bound", {{-10000, 0.123456789}, {0.123456789, third}, {third, 10000}},
       {-1, 0.05, 0.2, 0.3, third, 0.9}, 0.01, -10000, 10000, {"-inf_0.12", "0.12_0.33", "0.34_inf"}, "x=-inf_0.12_0.33"},
      {"a run through a bound that a value lies on", {{0.123456789, third}, {third, 0.75}}, {0.05, 0.2, 0.3, third, 0.9},
       0.01, -10000, 10000, {"0.12_0.33", "0.34_0.75"}, "x=0.12_0.33 or 0.34_0.75"},
      {"a value near a bound: the text rounded the other way", {{0.0, 0.123456789}, {0.123456789, 1.0}},
       {0.05, 0.1201, 0.9}, 0.01, -10000, 10000, {"0_0.13", "0.13_1"}, "x=0_0.13_1"},
      {"values near a bound on both sides: a digit more", {{0.0, 0.123456789}, {0.123456789, 1.0}},
       {0.05, 0.1201, 0.129, 0.9}, 0.01, -10000, 10000, {"0_0.123", "0.123_1"}, "x=0_0.123_1"},
      {"a value below the lowest bound: no open end", {{-10000, 0.5}, {0.5, 10000}}, {-20000, 0.2, 0.8}, 0.01, -10000,
       10000, {"-10000_0.5", "0.5_inf"}, "x=-10000_0.5_inf"},
      {"no open ends for these intervals", {{-10000, 0.5}, {0.5, 10000}}, {0.2, 0.8}, 0.01, -HUGE_VAL, HUGE_VAL,
       {"-10000_0.5", "0.5_10000"}, "x=-10000_0.5_10000"},
      {"bounds close together keep their order", {{0.0, 0.5}, {0.5001, 1.0}}, {0.2, 0.8}, 0.01, -10000, 10000,
       {"0_0.5", "0.5001_1"}, "x=0_0.5 or 0.5001_1"},
      {"values on the outer bounds", {{-1.5, 0.25}, {0.25, 2.0}}, {-1.5, -1.2, 0.25, 2.0}, 0.01, -10000, 10000,
       {"-1.5_0.25", "0.25_2"}, "x=-1.5_0.25_2"},
      {"no tolerance: the bound itself", {{0.0, third}, {third, 1.0}}, {0.5}, 0, -10000, 10000,
       {"0_" + ExactFloatToStr(third), ExactFloatToStr(third) + "_1"}, "x=0_" + ExactFloatToStr(third) + "_1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    RuleFeatures features(1);
    features[0].Name = "x";
    features[0].Intervals = true;
    features[0].Bounds = c.Bounds;
    ChooseBoundTexts(features[0], c.Values, c.Within, c.OpenBelow, c.OpenAbove);
    std::vector<std::string> labels;
    for (int s = 0; s < features[0].Slots(); ++s) labels.push_back(SlotLabel(features[0], s));
    EXPECT_EQ(labels, c.Labels);
    const RuleNode run = InputRule(features, 0, {0, 1});
    EXPECT_EQ(RuleText(features, run), c.Run);
    // Read back, each printed interval holds the very values the exact one holds, and every printed bound
    // lies within the tolerance of its own.
    for (int s = 0; s < features[0].Slots(); ++s) {
      const RuleNode exact = InputRule(features, 0, {s});
      const RuleNode back = ParseRule(features, RuleText(features, exact));
      for (double v : c.Values) EXPECT_EQ(RuleHolds(features, back, {v}), RuleHolds(features, exact, {v})) << v;
      ASSERT_EQ(back.Ranges.size(), 1u);
      for (const auto& [printed, own] : {std::pair{back.Ranges[0].first, exact.Ranges[0].first},
                                         std::pair{back.Ranges[0].second, exact.Ranges[0].second}})
        if (std::isfinite(printed)) {
          EXPECT_LE(std::fabs(printed - own), c.Within) << printed << " for " << own;
        }
    }
    const RuleNode back = ParseRule(features, c.Run);
    for (double v : c.Values) EXPECT_EQ(RuleHolds(features, back, {v}), RuleHolds(features, run, {v})) << v;
  }
}

// The values of a discretized feature are the labels of its intervals: values whose intervals meet print
// as one range, as the intervals of an interval feature do; a value that would read as such a range is
// quoted; every text reads back as the values it names, in the rules and in the threshold rules.
TEST(RuleText, DiscretizedValuesPrintAsRanges) {
  RuleFeatures features(2);
  features[0].Name = "x";
  features[0].Texts = {"_1", "1_2.5", "2.5_4", "4_"};
  features[0].Values = {0, 1, 2, 3};
  features[0].OneHot = true;
  features[1].Name = "y";
  features[1].Texts = {"1_2.5", "2.5_4", "1_2.5_4", "a_b"};
  features[1].Values = {0, 1, 2, 3};
  struct Case {
    int Feature;
    std::vector<int> Slots;
    const char* Text;
  } cases[] = {
      {0, {0, 1, 2}, "x=_1_2.5_4"},
      {0, {0, 2}, "x=_1 or 2.5_4"},
      {0, {1, 2, 3}, "x=1_2.5_4_"},
      {0, {0, 1, 3}, "x=_1_2.5 or 4_"},
      {0, {1}, "x=1_2.5"},
      {1, {0, 1}, "y=1_2.5_4"},
      {1, {2}, "y=\"1_2.5_4\""},
      {1, {0, 1, 2}, "y=1_2.5_4 or \"1_2.5_4\""},
      {1, {1, 3}, "y=2.5_4 or a_b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    const RuleNode rule = InputRule(features, c.Feature, c.Slots);
    EXPECT_EQ(RuleText(features, rule), c.Text);
    const RuleNode back = ParseRule(features, c.Text);
    for (double x = 0; x < 4; ++x)
      for (double y = 0; y < 4; ++y) EXPECT_EQ(RuleHolds(features, back, {x, y}), RuleHolds(features, rule, {x, y}));
  }
  // One range beside another condition needs no parentheses.
  const RuleNode both =
      ThresholdRule({{InputRule(features, 0, {0, 1}), 1}, {InputRule(features, 1, {0, 1}), 1}}, 1.5);
  EXPECT_EQ(RuleText(features, both), "x=_1_2.5 and y=1_2.5_4");
  // The threshold rules name single values: the one that reads as a range in quotes.
  EXPECT_EQ(InputLabel(features[1], 2), "y(\"1_2.5_4\")");
  EXPECT_EQ(InputLabel(features[1], 0), "y(1_2.5)");
  const RuleNode unit = ParseThresholdRule(features, "0.5 <   " + InputLabel(features[1], 2) + " + " + InputLabel(features[0], 3));
  for (double x = 0; x < 4; ++x)
    for (double y = 0; y < 4; ++y) EXPECT_EQ(RuleHolds(features, unit, {x, y}), y == 2 || x == 3);
}

// The line that says what the intervals of a rules block mean: the units of the bounds (the z-scores of the
// training set's mean and deviation), and which values an interval holds, of interval features and of
// discretized ones.
TEST(RuleText, IntervalNotes) {
  RuleFeature interval;
  interval.Name = "petal";
  interval.Intervals = true;
  interval.Bounds = {{0.0, 1.0}};
  RuleFeature discretized;
  discretized.Name = "sepal";
  discretized.Texts = {"_1", "1_"};
  discretized.Values = {0, 1};
  RuleFeature plain;
  plain.Name = "colour";
  plain.Texts = {"red", "1_2.5x"};
  plain.Values = {0, 1};
  const std::string lUnits =
      "name=a_b holds the values strictly between a and b, so a value equal to a bound lies in neither interval next "
      "to it; -inf and inf are open ends";
  const std::string cutPoints =
      "name=a_b holds the values a <= x < b and name=a_b_c those a <= x < c, so a value equal to a bound lies in the "
      "interval above it; _b is open below and a_ above";
  const std::string equalWidths =
      "name=a_b holds the values a < x <= b and name=a_b_c those a < x <= c, so a value equal to a bound lies in the "
      "interval below it; _b is open below and a_ above";
  const std::string normalised =
      "Interval bounds are in normalised units (F[v]-F_mean)/Std_dev, F_mean and Std_dev those of the training set; ";
  const std::string raw = "Interval bounds are in the units of the data set; ";
  // Bounds printed rounded: the note says by how much at most, rounded up to two digits (0.67 - 0.6655 is a
  // little above 0.0045 in doubles), and what that means.
  RuleFeature rounded = interval;
  rounded.Bounds = {{0.0, 0.6655}, {0.6655, 1.0}};
  rounded.PrintedBounds = {{0.0, "0", "0", "0"}, {0.6655, "0.67", "0.67", "0.67"}, {1.0, "1", "1", "1"}};
  const std::string roundedBy =
      "; each printed bound is the network's own rounded by at most 0.0046, so a value within 0.0046 of a printed "
      "bound may lie on the other side of the network's bound, where the network may class it otherwise than the "
      "rules";
  RuleFeature quiet = rounded;
  quiet.Silent = true;
  // Open ends that stand for the L-units' outermost bounds: the note names them.
  RuleFeature open = interval;
  open.Bounds = {{-10000.0, 0.5}, {0.5, 10000.0}};
  open.PrintedBounds = {{-10000.0, "-inf", "-10000", ""}, {0.5, "0.5", "0.5", "0.5"}, {10000.0, "10000", "inf", ""}};
  const std::string openEnds =
      " (-inf stands for the network's bound -10000, inf for 10000: a value beyond lies in no interval of the network)";
  struct Case {
    const char* Name;
    RuleFeatures Features;
    bool Normalised, UpperBoundsHold;
    std::string Note;
  } cases[] = {
      {"intervals", {plain, interval}, true, false, normalised + lUnits},
      {"intervals, raw", {interval}, false, true, raw + lUnits},
      {"discretized by cut points", {discretized, plain}, true, false, normalised + cutPoints},
      {"discretized by equal widths, raw", {discretized}, false, true, raw + equalWidths},
      {"both", {interval, discretized}, true, false, normalised + lUnits + "; of the discretized features sepal, " + cutPoints},
      {"neither", {plain}, true, false, ""},
      {"rounded bounds", {plain, rounded}, true, false, normalised + lUnits + roundedBy},
      {"open ends for the outermost bounds", {open}, false, false, raw + lUnits + openEnds},
      {"open ends and rounded bounds", {open, rounded}, false, false, raw + lUnits + openEnds + roundedBy},
      {"rounded bounds of a silent feature", {interval, quiet}, true, false, normalised + lUnits},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(IntervalRulesNote(c.Features, c.Normalised, c.UpperBoundsHold, true), c.Note);
    // Labels that only look like intervals, in a set that the program did not discretize, are values.
    const bool labels = std::any_of(c.Features.begin(), c.Features.end(), [](const RuleFeature& f) { return f.Name == "sepal"; });
    const bool intervals = std::any_of(c.Features.begin(), c.Features.end(), [](const RuleFeature& f) { return f.Intervals; });
    EXPECT_EQ(IntervalRulesNote(c.Features, c.Normalised, c.UpperBoundsHold, false),
              !intervals ? "" : labels ? c.Note.substr(0, c.Note.find("; of the discretized")) : c.Note);
  }
}

// A class rule that holds in every state of the inputs prints "always", and a disjunct that adds no state
// to the rest of its rule is dropped; the simplified rule holds in the very states the rule does.
TEST(RuleText, ClassRulesSayAlwaysAndDropWhatAddsNothing) {
  RuleFeatures features(4);
  features[0].Name = "a";
  features[0].Texts = {"x", "y", "z"};
  features[0].Values = {0, 1, 2};
  features[0].OneHot = true;
  features[1].Name = "b";
  features[1].Texts = {"p", "q"};
  features[1].Values = {0, 1};
  features[1].OneHot = true;
  features[2].Name = "c";
  features[2].Intervals = true;
  features[2].Bounds = {{0.0, 1.0}, {1.0, 2.0}};
  features[3].Name = "d";
  features[3].Texts = {"u", "v"};
  features[3].Values = {0, 1};
  auto in = [&](int f, std::vector<int> slots) { return InputRule(features, f, slots); };
  auto all = [](std::vector<RuleNode> c, RuleNode::Kind k) {
    RuleNode n;
    n.kind = k;
    n.Children = std::move(c);
    return n;
  };
  auto any = [&](std::vector<RuleNode> c) { return all(std::move(c), RuleNode::Kind::Or); };
  auto both = [&](std::vector<RuleNode> c) { return all(std::move(c), RuleNode::Kind::And); };
  auto no = [](RuleNode r) {
    RuleNode n;
    n.kind = RuleNode::Kind::Not;
    n.Children.push_back(std::move(r));
    return n;
  };
  RuleNode twoOfThree;
  twoOfThree.kind = RuleNode::Kind::AtLeast;
  twoOfThree.Count = 2;
  twoOfThree.Children = {in(0, {0}), in(1, {0}), in(2, {0})};
  struct Case {
    const char* Name;
    RuleNode Rule;
    const char* Text;
  } cases[] = {
      {"a value or not", any({in(0, {0}), no(in(0, {0}))}), "always"},
      {"a pair of values or not either", any({both({in(0, {0}), in(1, {0})}), no(in(0, {0})), no(in(1, {0}))}), "always"},
      {"every value of a feature that always has one", any({both({in(0, {0}), in(1, {1})}), in(0, {1, 2}), in(1, {0})}),
       "always"},
      {"an interval or not", any({in(2, {0}), no(in(2, {0}))}), "always"},
      {"every interval: a value may lie in none", any({in(2, {0}), in(2, {1})}), "c=0_1_2"},
      {"every value of a feature that may have none", any({both({in(3, {0}), in(0, {0})}), in(3, {0}), in(3, {1})}),
       "d=u or v"},
      {"a disjunct inside another", any({in(0, {0}), both({in(0, {0}), in(1, {0})})}), "a=x"},
      {"a disjunct inside the rest", any({in(0, {1}), both({in(1, {0}), no(in(0, {0}))}), both({in(1, {1}), in(0, {1})})}),
       "a=y or (b=p and not a=x)"},
      {"a disjunct inside at least 2 of", any({twoOfThree, both({in(0, {0}), in(2, {0})})}), "at least 2 of (a=x, b=p, c=0_1)"},
      {"nothing to drop", any({both({in(0, {0}), in(1, {0})}), both({in(0, {0}), in(1, {1})})}),
       "(a=x and b=p) or (a=x and b=q)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const RuleNode simple = SimplifyClassRule(features, c.Rule);
    EXPECT_EQ(RuleText(features, simple), c.Text);
    for (double a : {0, 1, 2})
      for (double b : {0, 1})
        for (double cc : {0.5, 1.0, 1.5, 3.0})
          for (double d : {0, 1, 7}) {
            const std::vector<double> row = {a, b, cc, d};
            EXPECT_EQ(RuleHolds(features, simple, row), RuleHolds(features, c.Rule, row)) << a << " " << b << " " << cc << " " << d;
          }
  }
}

TEST(RuleText, LabelsReadBackWhateverTheyHold) {
  struct Case {
    std::string Label, Printed;
  } cases[] = {
      {"red", "red"},
      {"-0.866025_0.000000", "-0.866025_0.000000"},
      {"dark(blue)", "\"dark(blue)\""},
      {"green)", "\"green)\""},
      {"(x", "\"(x\""},
      {"a,b", "\"a,b\""},
      {"x=1", "\"x=1\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"\"", "\"\"\"\""},
      {"<1", "\"<1\""},
      {"a>b", "\"a>b\""},
      {"or", "\"or\""},
      {"not", "\"not\""},
      {"always", "\"always\""},
      {"Weight[0]", "\"Weight[0]\""},
      {"two words", "\"two words\""},
      {"", "\"\""},
      {"+", "+"},
      {"1.5", "1.5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("label [" + c.Label + "]");
    EXPECT_EQ(RuleLabel(c.Label), c.Printed);
    // The label as the second of three values of a feature named by the label too, beside a plain one.
    RuleFeatures features(2);
    features[0].Name = c.Label;
    features[0].Texts = {"other", c.Label, "third"};
    features[0].Values = {0, 1, 2};
    features[1].Name = "b";
    features[1].Texts = {"0", "1"};
    features[1].Values = {0, 1};
    const std::vector<RuleNode> rules = {
        InputRule(features, 0, {1}),
        InputRule(features, 0, {1, 2}),
        ThresholdRule({{InputRule(features, 0, {1}), 1}, {InputRule(features, 1, {1}), -1}}, 0.5),
        ThresholdRule({{InputRule(features, 0, {1}), 2}, {InputRule(features, 1, {1}), 1}, {InputRule(features, 0, {0}), 1}}, 1.5),
    };
    for (const RuleNode& rule : rules) {
      const std::string text = RuleText(features, rule);
      SCOPED_TRACE(text);
      const RuleNode back = ParseRule(features, text);
      for (double a : {0.0, 1.0, 2.0})
        for (double b : {0.0, 1.0}) EXPECT_EQ(RuleHolds(features, back, {a, b}), RuleHolds(features, rule, {a, b}));
    }
    const std::string unit = "1.5 <  2 " + InputLabel(features[0], 1) + " - " + InputLabel(features[1], 1);
    SCOPED_TRACE(unit);
    const RuleNode back = ParseThresholdRule(features, "(" + unit + ") or (0.5 <   " + InputLabel(features[0], 2) + ")");
    for (double a : {0.0, 1.0, 2.0})
      for (double b : {0.0, 1.0}) EXPECT_EQ(RuleHolds(features, back, {a, b}), (a == 1 && b == 0) || a == 2);
  }
}

// Units over units: at least N of them, negations, the weighted sum where nothing simpler is exact.
TEST(RuleText, UnitsOverConditions) {
  RuleFeatures features(3);
  for (int f = 0; f < 3; ++f) {
    features[f].Name = std::string(1, static_cast<char>('a' + f));
    features[f].Texts = {"0", "1"};
    features[f].Values = {0, 1};
  }
  auto is1 = [&](int f) { return InputRule(features, f, {1}); };
  struct Case {
    std::vector<double> W;
    double Threshold;
    const char* Text;
  } cases[] = {
      {{1, 1, 1}, 1.5, "at least 2 of (a=1, b=1, c=1)"},
      {{1, 1, 1}, 2.5, "a=1 and b=1 and c=1"},
      {{1, 1, 1}, 0.5, "a=1 or b=1 or c=1"},
      {{1, -1, 1}, 0.5, "at least 2 of (a=1, not b=1, c=1)"},
      {{1, -1, 0}, 0.5, "a=1 and not b=1"},
      {{2, 1, 1}, 1.5, "a=1 or (b=1 and c=1)"},
      {{3, 2, 1}, 3.5, "a=1 and (b=1 or c=1)"},
      {{3, -2, 1}, 1.5, "a=1 and (not b=1 or c=1)"},
      {{3, 2, 2}, 3.5, "(3 a=1 + 2 b=1 + 2 c=1 > 3.5)"},
      {{-3, 2, 2}, -1.5, "not a=1 or b=1 or c=1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    std::vector<WeightedRule> in;
    for (int f = 0; f < 3; ++f) in.push_back({is1(f), c.W[f]});
    const RuleNode rule = ThresholdRule(in, c.Threshold);
    EXPECT_EQ(RuleText(features, rule), c.Text);
    const RuleNode back = ParseRule(features, RuleText(features, rule));
    for (int x = 0; x < 8; ++x) {
      const std::vector<double> row = {static_cast<double>(x & 1), static_cast<double>((x >> 1) & 1),
                                       static_cast<double>((x >> 2) & 1)};
      const double sum = c.W[0] * row[0] + c.W[1] * row[1] + c.W[2] * row[2];
      EXPECT_EQ(RuleHolds(features, rule, row), sum > c.Threshold) << x;
      EXPECT_EQ(RuleHolds(features, back, row), sum > c.Threshold) << x;
    }
  }
}

// Units of random small weights over every kind of input (a feature every vector has a value of, one that
// may have an unlisted value, intervals with gaps and outside values, and a feature whose two values are
// one number, so that both inputs are hot together): over every combination of states the rule, and its
// text read back, fire exactly where the weighted sum of the hot inputs is above the threshold; no
// conjunction in it asks for the impossible.
TEST(RuleText, UnitsAreExactOverEveryState) {
  RuleFeatures features(4);
  features[0].Name = "a";
  features[0].Texts = {"x", "y", "z"};
  features[0].Values = {0, 1, 2};
  features[0].OneHot = true;
  features[1].Name = "b";
  features[1].Texts = {"p", "q"};
  features[1].Values = {0, 1};
  features[2].Name = "c";
  features[2].Intervals = true;
  features[2].Bounds = {{0.0, 1.0}, {1.0, 2.0}, {2.0, 3.0}};
  features[3].Name = "d";
  features[3].Texts = {"u", "v"};
  features[3].Values = {0, 0};
  ASSERT_FALSE(features[3].Exclusive());
  const std::vector<double> as = {0, 1, 2}, bs = {0, 1, 7}, cs = {0.5, 1.0, 1.5, 2.5, 4.0}, ds = {0, 1};
  RandomGenerator rng;
  rng.Seed = 5;
  const double weights[] = {-2, -1, 0, 0, 1, 1, 2, 3};
  const double thresholds[] = {-1.5, -0.5, 0.5, 1.5, 2.5, 3.5, 4.5};
  int sums = 0, simpler = 0;
  for (int trial = 0; trial < 3000; ++trial) {
    std::vector<std::vector<double>> w(4);
    for (std::size_t f = 0; f < 4; ++f)
      for (int s = 0; s < features[f].Slots(); ++s) w[f].push_back(weights[rng.Below(8)]);
    const double t = thresholds[rng.Below(7)];
    const RuleNode rule = InputUnitRule(features, w, t);
    const std::string text = RuleText(features, rule);
    SCOPED_TRACE(text);
    const RuleNode back = ParseRule(features, text);
    EXPECT_FALSE(AsksTheImpossible(features, rule));
    (rule.kind == RuleNode::Kind::Sum ? sums : simpler) += 1;
    for (double a : as)
      for (double b : bs)
        for (double c : cs)
          for (double d : ds) {
            const std::vector<double> row = {a, b, c, d};
            double sum = 0;
            for (std::size_t f = 0; f < 4; ++f)
              for (int s = 0; s < features[f].Slots(); ++s) {
                const auto us = static_cast<std::size_t>(s);
                const bool hot = features[f].Intervals
                                     ? features[f].Bounds[us].first < row[f] && row[f] < features[f].Bounds[us].second
                                     : features[f].Values[us] == row[f];
                if (hot) sum += w[f][us];
              }
            ASSERT_EQ(RuleHolds(features, rule, row), sum > t) << a << " " << b << " " << c << " " << d;
            ASSERT_EQ(RuleHolds(features, back, row), sum > t) << a << " " << b << " " << c << " " << d;
          }
  }
  // Most units have a form simpler than their sum.
  EXPECT_GT(simpler, sums);
  // Units combined as a class output combines them: what the one rules out the other cannot ask for.
  const RuleNode x = InputRule(features, 0, {0}), y = InputRule(features, 0, {1}), p = InputRule(features, 1, {0});
  const RuleNode xyz = InputRule(features, 0, {0, 1});
  struct Case {
    std::vector<WeightedRule> Units;
    double Threshold;
    const char* Text;
  } cases[] = {
      {{{x, 1}, {y, 1}}, 1.5, ""},
      {{{x, 1}, {y, 1}, {p, 1}}, 2.5, ""},
      {{{x, -1}, {xyz, 2}, {p, 1}}, 1.5, "(a=x or y) and (not a=x or b=p)"},
      {{{x, -2}, {ThresholdRule({{x, 1}, {p, 1}}, 0.5), 2}}, 1.5, "not a=x and b=p"},
      {{{xyz, 1}, {ThresholdRule({{y, 1}, {p, 1}}, 1.5), 1}}, 1.5, "a=y and b=p"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    const RuleNode rule = DropImpossible(features, ThresholdRule(c.Units, c.Threshold));
    EXPECT_EQ(RuleText(features, rule), c.Text);
    for (double a : as)
      for (double b : bs) {
        double sum = 0;
        for (const WeightedRule& u : c.Units) sum += RuleHolds(features, u.Rule, {a, b, 0, 0}) ? u.Weight : 0;
        EXPECT_EQ(RuleHolds(features, rule, {a, b, 0, 0}), sum > c.Threshold) << a << " " << b;
      }
  }
}

// The threshold rules read back: units over inputs by value and by index, units over units, the units of a
// class combined.
TEST(RuleText, ThresholdRulesReadBack) {
  RuleFeatures features(3);
  for (int f = 0; f < 3; ++f) {
    features[f].Name = std::string(1, static_cast<char>('a' + f));
    features[f].Texts = {"0", "1"};
    features[f].Values = {0, 1};
  }
  struct Case {
    const char* Text;
    std::function<bool(bool, bool, bool)> Holds;
  } cases[] = {
      {"1.5 <   a(1) + b(1) + c(1)", [](bool a, bool b, bool c) { return a + b + c > 1; }},
      {"-0.5 <  - a(1)", [](bool a, bool, bool) { return !a; }},
      {"1.5 <  2 (0.5 <   a(1) + b(1)) - c(1)", [](bool a, bool b, bool c) { return (a || b) && !c; }},
      {"(0.5 <   a(1)) and not (0.5 <   b(1))", [](bool a, bool b, bool) { return a && !b; }},
      {"(0.5 <   a(1)) or (0.5 <   b(1) + c(1)) and (0.5 <  -2 a(0) +3 c(1))", [](bool a, bool, bool c) { return a || c; }},
      {"at least 2 of ((0.5 <   a(1)), (0.5 <   b(1)), (0.5 <   c(0)))", [](bool a, bool b, bool c) { return a + b + !c >= 2; }},
      {"(2 (0.5 <   a(1)) + (0.5 <   b(1)) - (0.5 <   c(1)) > 1.5)", [](bool a, bool b, bool c) { return 2 * a + b - c > 1.5; }},
      {"0.5 <    Weight[1] +0.5  Weight[3]", [](bool a, bool, bool) { return a; }},
      {"1.25 <   Weight[5] +1.25  Weight[2]", [](bool, bool b, bool c) { return c && !b; }},
      {"always", [](bool, bool, bool) { return true; }},
      {"", [](bool, bool, bool) { return false; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    const RuleNode rule = ParseThresholdRule(features, c.Text);
    for (int x = 0; x < 8; ++x) {
      const bool a = x & 1, b = (x >> 1) & 1, cc = (x >> 2) & 1;
      EXPECT_EQ(RuleHolds(features, rule, {double(a), double(b), double(cc)}), c.Holds(a, b, cc)) << x;
    }
  }
  for (const char* bad : {"0.5 <   d(1)", "0.5 <   a(2)", "0.5 <    Weight[6]", "0.5 a(1)", "(0.5 <   a(1)"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(ParseThresholdRule(features, bad), WlError);
  }
}

// The count of a report reads its threshold rules too: rules that disagree on some vectors lower it.
TEST_F(GeneratedNetworksTest, TheAgreementCountReadsTheThresholdRules) {
  LoadGenerated(2);
  wb->HidPerOut.assign(2, 1);
  wb->HidBias = 0.5;
  wb->OutBias = 0.5;
  wb->Slope = 0.0;
  wb->SMLPOutWeights = {1.0, 1.0, 1.0, 1.0};
  ReadHiddenPerClass(*wb);
  ASSERT_TRUE(InitSMLPWeights(*wb));
  wb->NetKind = 1;
  for (TNeuron& n : wb->Net[1]) std::fill(n.Weights.begin(), n.Weights.end() - 1, 0.0);
  wb->Net[1][0].Weights[0] = 1;  // class 0: colour red
  wb->Net[1][1].Weights[3] = 1;  // class 1: size big
  const StepRules rules = BuildStepRules(*wb);
  std::vector<std::string> texts;
  for (const RuleNode& c : rules.Classes) texts.push_back(RuleText(rules.Features, c));
  const int all = wb->NumOfVectors;
  EXPECT_EQ(StepRulesAgreement(*wb, rules.Features, {{texts, false}, {rules.SumRules, true}, {rules.WeightRules, true}}), all);
  const std::vector<std::string> swapped = {rules.SumRules[1], rules.SumRules[0]};
  const int agree = StepRulesAgreement(*wb, rules.Features, {{texts, false}, {swapped, true}});
  EXPECT_LT(agree, all);
  EXPECT_EQ(StepRulesAgreement(*wb, rules.Features, {{swapped, true}}), agree);
}

// ---- the SMLP's weights file

// An SMLP saved and loaded back is the network that was saved, step or logistic, with the features it sees:
// its rules, read by the reader above, its report's count and its accuracy are the saved network's, also
// where a sigmoid network has been built in between and the parameters say otherwise.
TEST_F(RulesAgreementTest, SmlpWeightsFileLoadsBackAsTheSavedNetwork) {
  struct Case {
    const char* Name;
    bool Logistic, Masked, SigmoidBetween;
  } cases[] = {
      {"step units, loaded at once", false, false, false},
      {"step units, a masked feature, a sigmoid network in between", false, true, true},
      {"logistic units, a sigmoid network in between", true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    SetUp();
    Open("monk1.dat");
    HiddenPerClass(2);
    wb->Form1.sigmoidSMLPButton.SetChecked(c.Logistic);
    ASSERT_FALSE(ReadParameters(*wb, 10));
    ASSERT_TRUE(RunSMLP(*wb, 1));
    ASSERT_EQ(wb->NetKind, 1);
    ASSERT_EQ(wb->Slope != 0.0, c.Logistic);
    if (c.Masked) wb->FeatureMask[4] = 0;
    const double slope = wb->Slope;
    const std::vector<int> mask = wb->FeatureMask;
    const double error = EvaluateNetwork(*wb);
    const double rate = wb->SuccessRate;
    const StepRules before = BuildStepRules(*wb);
    std::vector<std::string> texts;
    for (const RuleNode& r : before.Classes) texts.push_back(RuleText(before.Features, r));
    SaveWeights(*wb, 1);
    const std::string file = wb->ResultsPrefix + "_FinalWeights.txt";
    EXPECT_EQ(Lines(ReadText(file))[0].rfind("SMLP  slope ", 0), 0u);

    wb->Form1.SlopeEdit.SetText("2");
    if (c.SigmoidBetween) {
      ASSERT_EQ(CreateNetwork(*wb, 4), NetworkBuilt);
      ASSERT_EQ(wb->NetKind, 0);
    }
    plat.Messages.clear();
    ASSERT_TRUE(LoadWeights(*wb, file));
    EXPECT_TRUE(plat.Messages.empty()) << plat.Messages.front().Text;
    EXPECT_EQ(wb->NetKind, 1);
    EXPECT_EQ(wb->NetType, 3);
    EXPECT_EQ(wb->Slope, slope);
    EXPECT_EQ(wb->FeatureMask, mask);
    EXPECT_EQ(EvaluateNetwork(*wb), error);
    EXPECT_EQ(wb->SuccessRate, rate);
    const StepRules after = BuildStepRules(*wb);
    for (std::size_t k = 0; k < texts.size(); ++k) EXPECT_EQ(RuleText(after.Features, after.Classes[k]), texts[k]);
    if (!c.Logistic) {
      ExpectReportAgrees();
      // "On Training Set" on the loaded network: the rules report of the step network, all vectors right.
      EXPECT_NE(ReadText(wb->ResultsPrefix + "_RE.txt").find("Success Rate: " + FixedDisplayText(rate, 7, 5)),
                std::string::npos);
    }
  }
}

// A file that names a step network that it does not rebuild, or none while a step network is in place,
// loads into a sigmoid network and says so; a file of other hidden neurons per class or another data set
// is refused and leaves the network as it was.
TEST_F(RulesAgreementTest, StepNetworkFilesSayWhatTheyBuild) {
  Open("monk1.dat");
  HiddenPerClass(1);
  ASSERT_FALSE(ReadParameters(*wb, 10));
  ASSERT_TRUE(RunSMLP(*wb, 1));
  SaveWeights(*wb, 1);
  const std::vector<std::string> smlp = Lines(ReadText(wb->ResultsPrefix + "_FinalWeights.txt"));
  auto write = [&](const std::string& name, const std::vector<std::string>& lines) {
    const std::string path = (dir / "results" / name).string();
    std::ofstream out(path, std::ios::binary);
    for (const std::string& l : lines) out << l << "\n";
    return path;
  };
  const std::vector<std::string> weights(smlp.begin() + 1, smlp.end());
  std::vector<std::string> lunits = weights;
  lunits.insert(lunits.begin(), "Step  L-units");
  std::vector<std::string> lunitsWide = {"Step  L-units", "1  0  99   0.5"};
  std::vector<std::string> twoHidden = smlp;
  twoHidden[0] = "SMLP  slope 0  hidden 2  mask 1 1 1 1 1 1";
  std::vector<std::string> fewerFeatures = smlp;
  fewerFeatures[0] = "SMLP  slope 0  hidden 1  mask 1 1 1";
  std::vector<std::string> late = weights;
  late.push_back(smlp[0]);
  struct Case {
    const char* Name;
    std::vector<std::string> Lines;
    bool Loads;
    const char* Says;
  } cases[] = {
      {"the lines of an SMLP without its first line", weights, true,
       " does not name a step network: it has been loaded into a sigmoid network of the current structure"},
      {"an L-unit network's file", lunits, true,
       " holds the weights of a step network (L-units) that a weights file does not rebuild: it has been loaded "
       "into a sigmoid network of the current structure"},
      {"other hidden neurons per class", twoHidden, false,
       " holds an SMLP of 2 hidden neurons per class; the parameters give 1. Set them alike and load again; the "
       "network is left as it was"},
      {"another data set", fewerFeatures, false,
       " holds an SMLP of 3 features; the data set has 6; the network is left as it was"},
      {"the SMLP line after the weights", late, false, ", line 41: the line of a step network stands first in its file"},
      {"an L-unit network's file that the sigmoid network does not fit", lunitsWide, false,
       ", line 2: neuron 0 of layer 1 has no weight 99 (it has 18); the network is left as it was (the file holds the "
       "weights of a step network (L-units) that a weights file does not rebuild: a sigmoid network of the current "
       "structure was built for it)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ASSERT_FALSE(ReadParameters(*wb, 10));
    ASSERT_TRUE(RunSMLP(*wb, 1));
    const std::vector<std::vector<TNeuron>> net = wb->Net;
    const std::string path = write("w.txt", c.Lines);
    plat.Messages.clear();
    std::string said;
    try {
      EXPECT_EQ(LoadWeights(*wb, path), c.Loads);
      said = plat.Messages.empty() ? "" : plat.Messages.front().Text;
    } catch (const FileError& e) {
      EXPECT_FALSE(c.Loads);
      said = e.what();
    }
    EXPECT_EQ(said, "Weights file " + path + c.Says);
    if (c.Loads) {
      EXPECT_EQ(wb->NetKind, 0);
    } else {
      EXPECT_EQ(wb->NetKind, 1);
      EXPECT_EQ(wb->Net.size(), net.size());
      for (std::size_t l = 0; l < net.size() && l < wb->Net.size(); ++l)
        for (std::size_t j = 0; j < net[l].size(); ++j) EXPECT_EQ(wb->Net[l][j].Weights, net[l][j].Weights);
    }
  }
}

// ---- the five-layer weights file

TEST_F(RulesAgreementTest, FiveLayerWeightsFileKeepsItsOutputLayer) {
  Open("monk1.dat");
  HiddenPerClass(1);
  ASSERT_FALSE(ReadParameters(*wb, 10));
  wb->NetKind = 11;
  ASSERT_TRUE(CreateFiveLayerNet(*wb));
  RandomGenerator rng;
  rng.Seed = 3;
  for (TNeuron& n : wb->Net[1])
    for (std::size_t i = 0; i + 1 < n.Weights.size(); ++i) n.Weights[i] = static_cast<double>(rng.Below(2));
  for (auto* units : {&wb->AndUnits, &wb->NofMUnits})
    for (TNeuron& n : *units) n.Weights.back() = 1.5;
  const double before = FiveLayerError(*wb);
  const std::vector<double> outputs = wb->Net[3][0].Weights;
  SaveWeights(*wb, 1);
  wb->Form1.OutBEdit.SetText("-0.5");
  ASSERT_TRUE(LoadWeights(*wb, wb->ResultsPrefix + "_FinalWeights.txt"));
  EXPECT_EQ(wb->Net[3][0].Weights, outputs);
  EXPECT_EQ(FiveLayerError(*wb), before);
}

}  // namespace
}  // namespace wl

/*
 * Evolves bit strings that decode into network weights with a genetic algorithm, in two modes.
 * Mode 1 builds its own step SMLP of 4 inputs, 4 hidden neurons and 2 classes, and each
 * individual's bits set the hidden weights. Mode 5 decodes into the five-layer N-of-M network an
 * earlier run left. In each generation, a fitness pass fills a roulette wheel with slots per
 * individual, random bit flips mutate Population, crossover writes children into Next, and Next is
 * copied back over Population. GARun holds the population, the wheel, the last error and the log,
 * which is reopened every 50 generations; the run ends at the epoch limit or once the error is
 * below 0.5.
 */
#include "smlp/genetic_algorithm.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "model/read_parameters.h"
#include "model/run_status.h"
#include "platform/errors.h"
#include "platform/field_reads.h"
#include "platform/numfmt.h"
#include "platform/paths.h"
#include "platform/platform.h"
#include "platform/rounding.h"
#include "smlp/nofm_five_layer.h"
#include "smlp/smlp_network.h"
#include "state/hooks.h"
#include "state/workbench.h"
#include "model/data_file.h"

namespace wl {

namespace {


// Truncates on open, so each reopen discards every line written before it.
void OpenLog(GARun& run) {
  run.Log.open(run.LogName, std::ios::binary | std::ios::trunc);
  if (!run.Log) throw FileError("Cannot write file " + run.LogName);
}

// Bits per group of the five-layer chromosome: the value weights of the group's feature units of one
// class, NumOfFeatures AND/N-of-M choices and NumOfFeatures - 1 threshold bits.
int FiveLayerGroupBits(const Workbench& wb) {
  // With 3 features of 2, 3 and 2 values: 2 * 3 - 1 = 5, plus 7 value weights, gives 12 bits per
  // group.
  int bits = 2 * wb.NumOfFeatures - 1;
  for (int f = 0; f < wb.NumOfFeatures; ++f) bits += wb.Features[f].NValues;
  return bits;
}

int Draw(Workbench& wb, int n) { return wb.Rng.Below(n); }

}  // namespace

// A failed write throws FileError at once, so the run never goes on with a log that has silently
// stopped.
void GARun::WriteLog(const std::string& line) {
  Log << line << '\n';
  if (!Log) throw FileError("Cannot write file " + LogName);
}

// The count is for the whole population, not per individual: 10 percent of 30 gives 3 flips per
// generation.
int GAMutationCount(double ratePercent, int population) {
  return static_cast<int>(Round(ratePercent * 0.01 * population));
}

// Refuses, and returns false, unless the feature value counts sum to exactly 4 and there are 2
// classes of 2 hidden neurons each. R and C describe the chromosome as 4 rows, one per hidden
// neuron, of 4 input bits plus a bias position.
bool GAStartSMLP(Workbench& wb, GARun& run) {
  run.R = 4;
  run.C = 4;
  wb.SMLPOutWeights = {1.0, 1.0, 1.0, 1.0};
  const int classes = wb.NumOfClasses;
  int l0 = 0;
  for (const TFeature& f : wb.Features) l0 += f.NValues;
  // The size test comes first so that HidPerOut[0] and HidPerOut[1] are never read from a shorter
  // list.
  const bool twoPerClass = classes == 2 && wb.HidPerOut.size() >= 2 && wb.HidPerOut[0] == 2 && wb.HidPerOut[1] == 2;
  if (l0 != 4 || !twoPerClass) {
    std::string hidden;
    for (int c = 0; c < classes && c < static_cast<int>(wb.HidPerOut.size()); ++c)
      hidden += (c > 0 ? ", " : "") + IntToStr(wb.HidPerOut[c]);
    wb.Plat.ShowMessage("The genetic algorithm evolves a network of 4 inputs and 4 hidden neurons, 2 for each of 2 "
                        "classes: the data set gives " + IntToStr(l0) + " inputs and " + IntToStr(classes) +
                        " classes, and the hidden neurons per class are " + hidden + ".");
    return false;
  }
  // The network is a plain step SMLP whatever ran before: the three-layer pass, the SMLP tab's unit kind,
  // and every feature seen when the mask belongs to another data set.
  wb.NetType = 3;
  wb.LUnitsMode = 0;
  wb.Slope = wb.Form1.stepSMLPButton.Checked() ? 0.0 : 1.0;
  wb.SingleClassNet = false;
  if (wb.FeatureMask.size() != static_cast<std::size_t>(wb.NumOfFeatures))
    wb.FeatureMask.assign(static_cast<std::size_t>(wb.NumOfFeatures), 1);
  wb.FeatureValueCount.resize(static_cast<std::size_t>(wb.NumOfFeatures));
  for (int f = 0; f < wb.NumOfFeatures; ++f) wb.FeatureValueCount[f] = wb.Features[f].NValues;

  const int hidden = wb.HidPerOut[0] + wb.HidPerOut[1];
  wb.NumOfLayers = 3;
  wb.Layers = {l0, hidden, classes};
  wb.Net.assign(3, {});
  wb.Net[0].assign(static_cast<std::size_t>(l0), TNeuron{});
  for (TNeuron& n : wb.Net[0]) n.Weights.assign(1, 1.0);
  wb.Net[1].assign(static_cast<std::size_t>(hidden), TNeuron{});
  wb.Net[2].assign(static_cast<std::size_t>(classes), TNeuron{});
  for (int l = 1; l < 3; ++l)
    for (TNeuron& n : wb.Net[l]) {
      // Hidden neurons take the l0 inputs plus a bias. Output neurons take HidPerOut[0] + 1
      // weights, which is 3 here because both classes have 2 hidden neurons.
      const std::size_t count = static_cast<std::size_t>(l == 1 ? l0 : wb.HidPerOut[0]) + 1;
      n.Weights.assign(count, 0.0);
      n.OldWeights.assign(count, 0.0);
    }
  for (int i = 1; i <= 12; ++i) wb.ParamText[static_cast<std::size_t>(i)].clear();
  wb.ParamText[7] = "SMLP + Genetic Algorithms";
  wb.ParamText[1] = "Initial   weights = 0, hid.bias = " + wb.Form1.HidBEdit.Text() + "  out.bias = " + wb.Form1.OutBEdit.Text();

  for (TNeuron& n : wb.Net[1]) {
    for (int i = 0; i < l0; ++i) n.Weights[i] = static_cast<double>(1 - Draw(wb, 2));
    // The threshold at index l0 lasts only until the first decode, which also writes index C = 4
    // from the bits.
    n.Weights[l0] = 1.5;
  }
  for (int c = 0; c < classes; ++c) {
    TNeuron& n = wb.Net[2][c];
    for (int k = 0; k < wb.HidPerOut[c]; ++k) n.Weights[k] = SMLPOutWeight(wb, k);
    // Index 2 is the output threshold, since each class has 2 hidden neurons before it.
    n.Weights[2] = 0.5;
  }
  wb.LayerInputs = {l0, wb.HidPerOut[0], 0, 0};
  // With 4 inputs, 4 hidden and 2 classes: 4 * 5 + 2 * 3 = 26 weights.
  wb.NumOfWeights = hidden * (l0 + 1) + classes * (wb.HidPerOut[0] + 1);
  ++wb.SMLPBuilds;
  // 4 * (4 + 1) = 20 bits, one per hidden weight including its bias position.
  run.L = wb.Layers[1] * (wb.Layers[0] + 1);
  return true;
}

// The wheel holds 100 slots per individual, more than either fitness pass fills: the SMLP pass
// gives at most Round(4.8 * 4.8) slots and the N-of-M pass is clamped to 99.
void GAInitPopulation(Workbench& wb, GARun& run, std::uint8_t mode) {
  const std::size_t size = static_cast<std::size_t>(run.P) * static_cast<std::size_t>(run.L);
  run.Roulette.assign(static_cast<std::size_t>(run.P) * 100, 0);
  run.Filled = 0;
  run.Population.assign(size, 0);
  // Mode 1 fills every bit at random. Mode 5, with rows and columns, fills only the first C bits
  // of each row of C + 1, so the last position of each row starts at 0: for R = C = 4, bits 4, 9,
  // 14 and 19 stay 0.
  const bool rows = mode != 1 && run.R > 0 && run.C > 0;
  for (int p = 0; p < run.P; ++p) {
    std::uint8_t* bits = run.Individual(p);
    if (!rows) {
      for (int b = 0; b < run.L; ++b) bits[b] = static_cast<std::uint8_t>(1 - Draw(wb, 2));
      continue;
    }
    for (int r = 0; r < run.R; ++r)
      for (int c = 0; c < run.C; ++c) {
        const int b = r * (run.C + 1) + c;
        if (b < run.L) bits[b] = static_cast<std::uint8_t>(1 - Draw(wb, 2));
      }
  }
  // Next starts as a copy of Population, so any individual that crossover does not overwrite is
  // carried into the next generation as it is.
  run.Next = run.Population;
}

// Row r sets all C + 1 weights of hidden neuron r, including its threshold at index C, to the 0 or
// 1 of its bits.
void GADecodeSMLP(Workbench& wb, GARun& run, int p) {
  const std::uint8_t* bits = run.Individual(p);
  for (int r = 0; r < run.R; ++r) {
    TNeuron& n = wb.Net[1][static_cast<std::size_t>(r)];
    for (int c = 0; c <= run.C; ++c) n.Weights[static_cast<std::size_t>(c)] = bits[r * (run.C + 1) + c];
  }
}

// For each group the bits are read in order: value weights feature by feature, then one choice bit
// per feature in reverse feature order, then NumOfFeatures - 1 threshold bits. A choice bit of 1
// puts the feature in the N-of-M unit, and 0 puts it in the AND unit. With 3 features, choice bits
// 1, 0, 0 go to features 2, 1 and 0, so the AND threshold is 2 - 0.5 = 1.5; threshold bits 1, 1
// give the N-of-M threshold 1.5. Group g uses unit g * NumOfClasses, and its feature units start
// at that index times NumOfFeatures.
void GADecodeNofM(Workbench& wb, GARun& run, int p) {
  const std::uint8_t* bits = run.Individual(p);
  const int k = wb.NumOfClasses;
  const int nf = wb.NumOfFeatures;
  const int groups = wb.HidPerOut[0];
  int pos = 0;
  for (int g = 0; g < groups; ++g) {
    const int u = g * k;
    for (int f = 0; f < nf; ++f) {
      TNeuron& fu = wb.Net[1][static_cast<std::size_t>(u * nf + f)];
      for (int v = 0; v < wb.Features[f].NValues; ++v) fu.Weights[v] = bits[pos++];
    }
    TNeuron& nofm = wb.NofMUnits[u];
    TNeuron& andUnit = wb.AndUnits[u];
    int ones = 0;
    for (int f = nf - 1; f >= 0; --f) {
      const int b = bits[pos++];
      nofm.Weights[f] = b;
      andUnit.Weights[f] = 1 - b;
      ones += 1 - b;
    }
    // The count of AND features minus 0.5, so the AND unit needs every one of its features to
    // reach its threshold.
    andUnit.Weights[nf] = ones - 0.5;
    int sum = 0;
    for (int i = 0; i < nf - 1; ++i) sum += bits[pos++];
    nofm.Weights[nf] = sum - 0.5;
  }
}

// Returning early leaves that individual decoded in the network. Its error is also below 0.5, so
// the generation loop stops after this generation.
void GAFitnessSMLP(Workbench& wb, GARun& run) {
  run.Filled = 0;
  for (int p = 0; p < run.P; ++p) {
    GADecodeSMLP(wb, run, p);
    run.ER = EvaluateNetwork(wb);
    if (run.ER < 0.2) return;  // solved: the network keeps this individual
    // The cap keeps 5 - ER at zero or above: ER = 1 gives 16 slots, ER = 3 gives 4, and ER of 5 or
    // more gives none.
    if (run.ER > 5.0) run.ER = 5.0;
    const int n = static_cast<int>(Round((5.0 - run.ER) * (5.0 - run.ER)));
    std::fill_n(run.Roulette.begin() + run.Filled, n, p);
    run.Filled += n;
    run.WriteLog("nr=" + IntToStr(p) + "  fitness=" + IntToStr(n) + "   ER=" + FloatToStr(run.ER));
  }
  std::string slots;
  for (int s = 0; s < run.Filled; ++s) slots += IntToStr(run.Roulette[s]) + " ";
  run.WriteLog(slots);
}

// A worked case: with 100 vectors and ER = 30, x = (70 - 30) * 14 / 100 = 5.6, and x squared =
// 31.36 gives 31 slots; ER = 0 gives 9.8 squared, about 96 slots. After the loop, run.ER holds the
// last individual's error, and that is the value the generation loop tests.
void GAFitnessNofM(Workbench& wb, GARun& run) {
  run.Filled = 0;
  const double n0 = wb.NumOfVectors;
  std::string line;
  for (int p = 0; p < run.P; ++p) {
    GADecodeNofM(wb, run, p);
    run.ER = FiveLayerError(wb);
    // Networks at or past 0.7 x NumOfVectors get no slot: the square would make the worse ones fitter.
    std::int64_t n = 0;
    if (run.ER < 0.7 * n0) {
      const double x = (0.7 * n0 - run.ER) * 14.0 / n0;
      n = std::clamp<std::int64_t>(Round(x * x), 0, 99);
    }
    std::fill_n(run.Roulette.begin() + run.Filled, n, p);
    run.Filled += static_cast<int>(n);
    line = "nr=" + IntToStr(p) + "  f=" + IntToStr(n) + "   ER=" + IntToStr(Round(run.ER)) + "  ";
    const std::uint8_t* bits = run.Individual(p);
    for (int b = 0; b < run.L; ++b) {
      line += static_cast<char>('0' + bits[b]);
      line += ' ';
    }
    run.WriteLog(line);
  }
  run.WriteLog(std::string(55, '*'));
}

// Flips act on Population after fitness has been scored. Nothing keeps two draws apart, so one bit
// drawn twice flips back.
void GAMutate(Workbench& wb, GARun& run, int flips) {
  for (int m = 0; m < flips; ++m) {
    const int i = Draw(wb, run.P);
    const int b = Draw(wb, run.L);
    run.WriteLog(IntToStr(i) + " " + IntToStr(b));
    std::uint8_t& bit = run.Individual(i)[b];
    bit = static_cast<std::uint8_t>(1 - bit);
  }
}

// Children are written into Next at their parents' own indices a and b. Every bit from d on is
// exchanged, so d = L, or a parent drawn twice, leaves plain copies; when a equals b, only one
// slot of Next changes.
void GACrossover(Workbench& wb, GARun& run) {
  // An empty wheel (every fitness 0) has no slots to draw from: the parents come from the whole population.
  auto parent = [&] { return run.Filled > 0 ? run.Roulette[static_cast<std::size_t>(Draw(wb, run.Filled))] : Draw(wb, run.P); };
  const int a = parent();
  const int b = parent();
  const int d = Draw(wb, run.L + 1);
  std::uint8_t* na = run.NextIndividual(a);
  std::uint8_t* nb = run.NextIndividual(b);
  std::copy_n(run.Individual(a), run.L, na);
  std::copy_n(run.Individual(b), run.L, nb);
  if (d < run.L && a != b) std::swap_ranges(na + d, na + run.L, nb + d);
  run.WriteLog("selected numbers  " + IntToStr(a) + "  " + IntToStr(b) + "   devision_point " + IntToStr(d));
}

// Copies the whole of Next over Population, including every individual that no crossover touched
// this generation.
void GANextGeneration(GARun& run) { std::copy(run.Next.begin(), run.Next.end(), run.Population.begin()); }

// Returns the first message that applies, or an empty string when both fields can be used.
std::string GAFieldsRefusal(const TForm1& form) {
  // In the run's order: the population converted and checked, then the mutation rate converted.
  const std::string population = Trim(form.PopEdit.Text());
  if (std::string m = FirstUnreadable({{population, ReadAs::Int, form.PopEdit.Caption()}}); !m.empty()) return m;
  if (StrToInt(population) < 1) return "Population must be at least 1";
  return FirstUnreadable({{form.MutEdit, ReadAs::Float}});
}

// Any mode other than 1 or 5 returns without doing anything. The log is opened and its header
// written before the parameters are checked, so a run that is refused still leaves a truncated
// log.
void RunGeneticAlgorithm(Workbench& wb, std::uint8_t mode) {
  if (mode != 1 && mode != 5) return;
  if (wb.ResultsPrefix.empty() || wb.NumOfVectors <= 0 || wb.NumOfFeatures <= 0) {
    wb.Plat.ShowMessage(kNoDataSetYet);
    return;
  }
  GARun run;
  run.LogName = wb.ResultsPrefix + "_GA.txt";
  EnsureDirectory(std::filesystem::path(run.LogName).parent_path().string());
  OpenLog(run);
  run.WriteLog("f0.v0 f0.v1 f1.v0 f1.v0    NofM.Weights    NofM.bias");

  // Mode 5 keeps the unit kind its SMLP run chose and the shape of its network; the parameters read here
  // do not change them.
  const double slope = wb.Slope;
  const int layers = wb.NumOfLayers;
  // A true result from ReadParameters ends the run here.
  if (ReadParameters(wb)) return;
  if (const std::string refusal = GAFieldsRefusal(wb.Form1); !refusal.empty()) {
    wb.Plat.ShowMessage(refusal);
    return;
  }
  if (mode == 5) {
    wb.Slope = slope;
    wb.NumOfLayers = layers;
  }
  // Keeps the hourglass shown until the function returns, on every path including a throw.
  HourglassGuard hourglass(wb.Plat);
  if (FieldInt(wb.Form1.PopEdit) < 1) {
    wb.Plat.ShowMessage("Population must be at least 1");
    return;
  }
  // Run from the menu it is a run of its own, which starts once its network is built; in an N-of-M run it
  // is that run's last stage.
  if (mode == 1) {
    if (!GAStartSMLP(wb, run)) return;
    StartRunStatus(wb);
    ShowRunMethod(wb, "Genetic Alg.");
  } else {
    ShowRunMethod(wb, "Genetic Alg.");
    RequireFiveLayerNet(wb);
    run.L = wb.GALength;
    run.R = wb.GARows;
    run.C = wb.GAColumns;
    // The stored length must equal the groups times the bits per group, or decoding would read
    // past the chromosome.
    if (run.L != wb.HidPerOut[0] * FiveLayerGroupBits(wb))
      throw WlError("The five-layer N-of-M network does not fit the data set. Run \"N of M 5\" again.");
  }
  run.P = FieldInt(wb.Form1.PopEdit);
  const int flips = GAMutationCount(FieldFloat(wb.Form1.MutEdit), run.P);
  // Reseeding from the time of day makes each run draw a different population.
  wb.Rng.Randomize(wb.Plat.MillisecondsOfDay());
  GAInitPopulation(wb, run, mode);

  for (int g = 1; g <= wb.NumOfEpochs; ++g) {
    wb.Form1.ep.SetText(IntToStr(g));
    wb.Form1.ep.Repaint();
    wb.Plat.ProcessEvents();
    // Reopening also drops the header line written at the start.
    if (g % 50 == 0) OpenLog(run);  // the log keeps the last 50 generations at most
    if (mode == 1)
      GAFitnessSMLP(wb, run);
    else
      GAFitnessNofM(wb, run);
    GAMutate(wb, run, flips);
    // Stepping k by 2 makes ceil(P / 2) crossovers: a population of 5 gets 3.
    for (int k = 0; k < run.P; k += 2) {
      GACrossover(wb, run);
      if (run.ER < 0.5) break;
    }
    GANextGeneration(run);
    if (run.ER < 0.5) break;
  }
  CloseWritten(run.Log);
  // In mode 5 the N-of-M run that called this writes the result file.
  if (mode != 5) CallWriteResultFile(wb, 1);
}

}  // namespace wl

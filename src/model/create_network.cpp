/*
 * Builds a perceptron's layers, fan-ins and initial weights from the parameters read, and swaps
 * the result into the workbench. CreateNetwork refuses when no data set is loaded. Otherwise it
 * snapshots the network description, runs ReadParameters, and builds only when that returns false.
 * Any result other than a built network puts the snapshot back through RestoreIfStale.
 * BuildNetworkFromParameters checks the shape, takes the sizes from PlannedNetworkLayout,
 * allocates the neurons, fills the weights by scheme and applies the two form overrides. Nothing
 * in the workbench changes until all of that is done. CreatePerceptron puts the SMLP refusal in
 * front of CreateNetwork.
 */
#include "model/create_network.h"

#include <algorithm>
#include <array>
#include <string>

#include "model/read_parameters.h"
#include "state/workbench.h"
#include "platform/field_reads.h"
#include "platform/numfmt.h"
#include "platform/rounding.h"
#include "model/data_file.h"

namespace wl {

// A continuous feature gives one input and any other kind gives NValues inputs. For example, a
// continuous feature, a discrete feature of 3 values and a symbolic feature of 2 values give 1+3+2
// = 6.
int InputLayerSize(const std::vector<TFeature>& features) {
  int n = 0;
  for (const TFeature& f : features) n += f.Kind == 'c' ? 1 : f.NValues;
  return n;
}

const char* SchemeCaption(int scheme) {
  switch (scheme) {
    case 1:
      return "Deterministic Initial Weights, Sigmoid Inputs";
    case 2:
      return "Random Initial Weights, Sigmoid Inputs";
    case 3:
      return "Deterministic Initial Weights, Linear Inputs";
    case 4:
      return "Random Initial Weights, Linear Inputs";
    case 5:
      return "Random Integer Initial Weights, Linear Inputs";
    case 6:
      return "Random Integer Initial Weights, Sigmoid Inputs";
    case 7:
      return "Random Initial Weights, Linear Inputs - BS";
    case 8:
      return "Zero Initial Weights, Linear Inputs";
    default:
      return "";
  }
}

namespace {

const char* const kSkipNeedsScheme4 = "Skip connections are selected. Select random weights with linear inputs";

}  // namespace

// The skip check comes first, so it refuses even under the SMLP structure. After it, skip
// connections fix the layer count at 3, and a default class takes one output away: 2 classes with
// DefClassBox give 1 output neuron.
std::string NetworkShapeRefusal(const Workbench& wb, std::uint8_t scheme) {
  const TForm1& form = wb.Form1;
  const bool skip = form.SkipCheck.Checked();
  if (skip && scheme != 4) return kSkipNeedsScheme4;
  if (form.strbox.Checked()) return "";
  const int numLayers = skip ? 3 : wb.NumOfLayers;
  if (numLayers < 2) return "Error: NumOfLayers < 2";
  if (InputLayerSize(wb.Features) < 1) return "Error: Layer[0] < 1";
  if (wb.NumOfClasses - (form.DefClassBox.Checked() ? 1 : 0) < 1) return "Error: Layers[NumOfLayers-1] < 1";
  return "";
}

// Fewer than 2 layers gives an empty layout with 0 weights. With 3 layers, Hid3EditT2 is not read
// and layer 2 is the output. For sizes 6,4,2 the count is 4·(6+1)+2·(4+1) = 38. With skip
// connections the output's fan-in becomes 10, giving 28+2·11 = 50.
NetworkLayout PlannedNetworkLayout(const Workbench& wb, const std::vector<TFeature>& features, int numClasses) {
  const TForm1& form = wb.Form1;
  const bool skip = form.SkipCheck.Checked();
  const int numLayers = skip ? 3 : wb.NumOfLayers;
  NetworkLayout layout;
  if (numLayers < 2) return layout;
  std::vector<int>& layers = layout.Layers;
  layers.assign(static_cast<std::size_t>(numLayers), 0);
  layers[0] = InputLayerSize(features);
  layers[1] = FieldInt(form.HiddenEditT2);
  if (numLayers == 4) layers[2] = FieldInt(form.Hid3EditT2);
  layers[static_cast<std::size_t>(numLayers - 1)] = numClasses - (form.DefClassBox.Checked() ? 1 : 0);
  for (int l = 0; l < numLayers && l < 4; ++l) layout.LayerInputs[static_cast<std::size_t>(l)] = layers[l];
  if (skip) layout.LayerInputs[1] = layers[1] + layers[0];
  for (int l = 1; l < numLayers; ++l) layout.Weights += layers[l] * (layout.LayerInputs[l - 1] + 1);
  return layout;
}

int BuildNetworkFromParameters(Workbench& wb, std::uint8_t scheme) {
  TForm1& form = wb.Form1;
  const bool skip = form.SkipCheck.Checked();
  if (skip && scheme != 4) {
    wb.Plat.ShowMessage(kSkipNeedsScheme4);
    return NetworkSkipNeedsScheme4;
  }
  if (form.strbox.Checked()) {
    return CallCreateSMLPNetwork(wb);
  }
  if (const std::string why = NetworkShapeRefusal(wb, scheme); !why.empty()) {
    wb.Plat.ShowMessage(why);
    return NetworkParametersFailed;
  }

  // The new network is built aside and replaces the current one only when every check has passed.
  const int numLayers = skip ? 3 : wb.NumOfLayers;
  // Entries 1 to 19 are blanked with two spaces; entries 0 and 20 keep their text.
  std::array<std::string, 21> paramText = wb.ParamText;
  for (int i = 1; i <= 19; ++i) paramText[i] = "  ";
  paramText[5] = "number of hidden neurons per input " + form.HiddenEditT2.Text();

  NetworkLayout layout = PlannedNetworkLayout(wb, wb.Features, wb.NumOfClasses);
  std::vector<int> layers = std::move(layout.Layers);
  std::array<int, 4> layerInputs = layout.LayerInputs;

  // Input neurons carry one scaling weight; the others a weight per input and the threshold last.
  std::vector<std::vector<TNeuron>> net(numLayers);
  net[0].resize(std::max(0, layers[0]));
  // This stays 0 for an unknown scheme; known schemes set it to 1 further down.
  for (TNeuron& n : net[0]) n.Weights.assign(1, 0.0);
  for (int l = 1; l < numLayers; ++l) {
    net[l].resize(std::max(0, layers[l]));
    // The extra slot is the threshold, at index layerInputs[l-1].
    const std::size_t count = static_cast<std::size_t>(std::max(0, layerInputs[l - 1])) + 1;
    for (TNeuron& n : net[l]) {
      n.Weights.assign(count, 0.0);
      n.OldWeights.assign(count, 0.0);
      n.BaseWeights.assign(count, 0.0);
    }
  }

  // Initial weights. Draws go layer by layer, neuron by neuron, weight index 0 upwards.
  const double iw = wb.InitialWeight;
  // In a 4-layer network, schemes 1, 2, 3, 5 and 6 leave layer 3's weights at zero. Schemes 1 and
  // 3 still set that layer's thresholds.
  const int lastFilled = std::min(2, numLayers - 1);  // the "layers 1 and 2" of several schemes
  // The fill writes every weight of layers 1 to toLayer, the threshold included.
  auto fill = [&](int toLayer, auto value) {
    for (int l = 1; l <= toLayer; ++l)
      for (TNeuron& n : net[l])
        for (double& w : n.Weights) w = value();
  };
  // A draw r from Real becomes (1−2r)·iw: r = 0 gives iw, r = 0.5 gives 0.
  auto uniform = [&] { return (1.0 - 2.0 * wb.Rng.Real()) * iw; };
  auto integer = [&] {
    // If Below(k) yields 0 to k−1, then iw = 2 gives the integers 2 down to −2.
    return static_cast<double>(Round(iw) - wb.Rng.Below(static_cast<std::int32_t>(Round(2.0 * iw + 1.0))));
  };
  bool linearInputs = wb.LinearInputs;
  const bool known = scheme >= 1 && scheme <= 8;
  switch (scheme) {
    case 1:
    case 3:
      fill(lastFilled, [&] { return iw; });
      // Every layer's threshold is overwritten with −iw, including layers that the fill above left
      // at zero.
      for (int l = 1; l < numLayers; ++l)
        for (TNeuron& n : net[l]) n.Weights[layerInputs[l - 1]] = -iw;
      break;
    case 2:
      fill(lastFilled, uniform);
      break;
    case 7:
      for (int l = 0; l < numLayers && l < 4; ++l) layerInputs[l] = layers[l];
      [[fallthrough]];
    case 4:
      fill(numLayers - 1, uniform);
      break;
    case 5:
    case 6:
      fill(lastFilled, integer);
      break;
    default:
      break;  // scheme 8: zero weights; an unknown scheme fills nothing
  }
  if (known) {
    // Schemes 1, 2 and 6 use sigmoid inputs. An unknown scheme keeps the previous LinearInputs and
    // leaves caption entry 1 blank.
    linearInputs = !(scheme == 1 || scheme == 2 || scheme == 6);
    for (TNeuron& n : net[0]) n.Weights[0] = 1.0;
    paramText[1] = SchemeCaption(scheme);
  }

  // Counted after the scheme: the beam search's scheme drops the skip connections' inputs.
  int numOfWeights = 0;
  for (int l = 1; l < numLayers; ++l) numOfWeights += layers[l] * (layerInputs[l - 1] + 1);


  // One row per non-input neuron and one zeroed column per vector, for layers 1 and up.
  std::vector<std::vector<std::vector<double>>> signalTable(numLayers - 1);
  for (int l = 1; l < numLayers; ++l)
    signalTable[l - 1].assign(std::max(0, layers[l]), std::vector<double>(std::max(0, wb.NumOfVectors), 0.0));

  // This runs after the scheme, so it zeroes layer 1 whatever the scheme drew, thresholds
  // included.
  if (form.ZHWBox.Checked())
    for (TNeuron& n : net[1]) std::fill(n.Weights.begin(), n.Weights.end(), 0.0);

  // A positive IntegerWEdit sets the layer-1 thresholds to half of pmwEdit. In a 3-layer network
  // it also sets every output weight, threshold included, to 1.
  if (FieldFloat(form.IntegerWEdit) > 0.0) {
    const double pmw = FieldFloat(form.pmwEdit);
    for (TNeuron& n : net[1]) n.Weights[layerInputs[0]] = pmw * 0.5;
    if (numLayers == 3)
      for (TNeuron& n : net[2]) std::fill(n.Weights.begin(), n.Weights.end(), 1.0);
  }

  wb.NumOfLayers = numLayers;
  wb.Layers = std::move(layers);
  wb.Net = std::move(net);
  wb.LayerInputs = layerInputs;
  wb.NumOfWeights = numOfWeights;
  wb.LinearInputs = linearInputs;
  wb.NetType = scheme;
  wb.NetKind = 0;
  wb.SingleClassNet = false;  // the rules of a single-class network no longer describe the network
  wb.SigmoidCount = 0;
  wb.ErrorEvaluations = 0;
  wb.InputFeature.assign(wb.Layers[0], 0);
  wb.InputValue.assign(wb.Layers[0], 0);
  wb.RunInputOf.clear();  // a pruning of an earlier run no longer concerns this network
  wb.SignalTable = std::move(signalTable);
  wb.ParamText = std::move(paramText);
  ShowNetworkCaption(wb);
  return NetworkBuilt;
}

// With fewer than 2 layers the caption is left as it is. L2 shows NumOfClasses rather than the
// output layer's size, which is one less under a default class.
void ShowNetworkCaption(Workbench& wb) {
  if (wb.Layers.size() < 2) return;
  Label& label = wb.Form1.Label56;
  label.SetCaption("Vectors=" + IntToStr(wb.NumOfVectors) + "  L0=" + IntToStr(wb.Layers[0]) +
                   "  L1=" + IntToStr(wb.Layers[1]) + "  L2=" + IntToStr(wb.NumOfClasses));
  label.Repaint();
}

NetworkDescription::NetworkDescription(const Workbench& wb)
    : NumOfLayers(wb.NumOfLayers), LayerTF(wb.LayerTF), NonStandardTF(wb.NonStandardTF) {}

// Example: a 3-layer network is in place, the description saved 3, and the parameter reading set
// 4, so the description goes back to 3. An empty network, a matching count, or a network whose
// size differs from the saved count leaves everything as it is.
bool NetworkDescription::RestoreIfStale(Workbench& wb) const {
  const int layers = static_cast<int>(wb.Net.size());
  if (layers == 0 || layers == wb.NumOfLayers || layers != NumOfLayers) return false;
  wb.NumOfLayers = NumOfLayers;
  wb.LayerTF = LayerTF;
  wb.NonStandardTF = NonStandardTF;
  return true;
}

int CreateNetwork(Workbench& wb, std::uint8_t scheme) {
  // The plot modes are reset even when the data-set check below refuses.
  wb.HiddenPlotMode = 0;
  wb.OutputPlotMode = 0;
  // A network is built for the data set read: without one nothing is read or changed.
  if (wb.Features.empty() && wb.NumOfVectors < 1) {
    wb.Plat.ShowMessage(kNoDataSetYet);
    return NetworkParametersFailed;
  }
  const NetworkDescription kept(wb);
  int result = NetworkParametersFailed;
  if (!ReadParameters(wb)) result = BuildNetworkFromParameters(wb, scheme);
  // A successful ordinary or SMLP build keeps the description the parameter reading wrote.
  if (result != NetworkBuilt && result != NetworkSmlpBuilt) kept.RestoreIfStale(wb);
  return result;
}

std::string PerceptronStructureRefusal(const Workbench& wb, const std::string& command) {
  // The refusal depends only on the SMLP box, not on the network in place.
  if (!wb.Form1.strbox.Checked()) return "";
  return "\"" + command +
         "\" trains a multilayer perceptron, but the connections \"SMLP\" build a step network. Choose the "
         "connections \"Standard\" or \"Crossover\" and start it again.";
}

bool StepNetworkInPlace(const Workbench& wb) { return wb.NetKind != 0; }

std::string NetworkInPlaceStructureRefusal(const Workbench& wb, const std::string& command) {
  // Any step network in place passes without a refusal, whatever structure is chosen.
  if (StepNetworkInPlace(wb)) return "";
  return PerceptronStructureRefusal(wb, command);
}

int CreatePerceptron(Workbench& wb, std::uint8_t scheme, const std::string& command) {
  // The refusal is checked before CreateNetwork, so the plot modes and parameters stay untouched.
  if (const std::string refusal = PerceptronStructureRefusal(wb, command); !refusal.empty()) {
    wb.Plat.ShowMessage(refusal);
    return NetworkNotPerceptron;
  }
  return CreateNetwork(wb, scheme);
}

}  // namespace wl

#pragma once
// Building the sigmoid multilayer perceptron for the loaded data set: layer sizes from the feature
// coding and the main window, and the initial weights by one of eight schemes.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "state/dataset.h"
#include "state/parameters.h"

namespace wl {

struct Workbench;

// Results of CreateNetwork. Every result but NetworkBuilt follows a message, and leaves the previous
// network as it was.
enum CreateNetworkResult : int {
  NetworkBuilt = 0,
  NetworkParametersFailed = 2,  // the parameters or the layer sizes failed
  NetworkSkipNeedsScheme4 = 3,  // skip connections with another scheme than random weights, linear inputs
  NetworkSmlpBuilt = 4,         // the SMLP structure was chosen and its network built instead
  NetworkNotPerceptron = 5,     // CreatePerceptron: the SMLP structure is chosen, refused, nothing built
};

// What describes the current network beside its weights: its layer count and the layers' transfer
// functions (placed by that count). The parameter reading rewrites both from the main window before a
// build; when no network is built after all (a refused build, a bad parameter), they must go back to the
// network that is kept, so that every routine walking the layers walks the network that is there.
struct NetworkDescription {
  std::int32_t NumOfLayers;
  std::array<TTransferFunction, 3> LayerTF;
  bool NonStandardTF;

  explicit NetworkDescription(const Workbench& wb);
  // Puts this description back when the network in place has this description's layer count and the
  // present count is another one. Returns true when it did.
  bool RestoreIfStale(Workbench& wb) const;
};

// Scheme 1..8: 1 deterministic / sigmoid inputs, 2 random / sigmoid inputs, 3 deterministic / linear
// inputs, 4 random / linear inputs, 5 random integer / linear inputs, 6 random integer / sigmoid inputs,
// 7 random / linear inputs for beam search, 8 zero weights / linear inputs.
// Before a data set has been read: NetworkParametersFailed after the message that one must be opened
// first, nothing read. Else reads the parameters (ReadParameters) and builds the network. With the "SMLP" structure the step
// network's builder (smlp/, through the hooks table) builds the SMLP instead: NetworkSmlpBuilt, or
// NetworkParametersFailed after its message.
// When nothing is built, the kept network keeps its description (NetworkDescription).
int CreateNetwork(Workbench& wb, std::uint8_t scheme);

// A command that builds a perceptron with CreateNetwork and trains it (SSA, the numerical-gradient beam,
// the crossvalidations of the perceptron's trainers) cannot train the step network CreateNetwork builds
// with the "SMLP" structure: the refusal it shows before its dialog, its set or its network change, naming
// the command and the connections to choose; "" when the structure is another.
std::string PerceptronStructureRefusal(const Workbench& wb, const std::string& command);

// Whether the network in place is a step network (NetKind not 0: an SMLP, an L-unit network, an L-net, a
// network of the genetic algorithm or the enumerations, the five-layer N-of-M network) rather than a
// perceptron. The one answer to which network is there: the evaluations that can take either ask it.
bool StepNetworkInPlace(const Workbench& wb);

// A trainer of the network in place: its PerceptronStructureRefusal where the connections chosen and the
// network disagree, a perceptron in place with the "SMLP" connections chosen (every evaluation of the run
// would read the perceptron as a step network); "" where they agree.
std::string NetworkInPlaceStructureRefusal(const Workbench& wb, const std::string& command);

// The refusal of an evaluation under the "SMLP" connections of a perceptron in place.
inline constexpr const char* kPerceptronNotSmlp =
    "The network in place is a multilayer perceptron, but the connections \"SMLP\" evaluate a step network. "
    "Choose the connections \"Standard\" or \"Crossover\", or build the step network.";

// CreateNetwork for a command that needs the perceptron: with the "SMLP" structure chosen it shows the
// command's PerceptronStructureRefusal and builds nothing (NetworkNotPerceptron), so that no such command
// ends without a word on a step network it cannot train.
int CreatePerceptron(Workbench& wb, std::uint8_t scheme, const std::string& command);

// The refusal of a command that needs a network before one has been created.
inline constexpr const char* kNoNetworkYet = "No network has been created yet. Create the network first (Create Network).";

// Label56 := "Vectors=" NumOfVectors "  L0=" Layers[0] "  L1=" Layers[1] "  L2=" NumOfClasses: the
// network as it stands (after a build, and after a pruning took inputs away).
void ShowNetworkCaption(Workbench& wb);

// The same after the parameters have been read: every step of CreateNetwork but the parameter reading.
int BuildNetworkFromParameters(Workbench& wb, std::uint8_t scheme);

// The refusal BuildNetworkFromParameters would give the shape of the network of a scheme, after the
// parameters have been read, told without building or changing anything: the skip-connections message,
// "Error: NumOfLayers < 2", "Error: Layer[0] < 1" or "Error: Layers[NumOfLayers-1] < 1"; "" when the
// shape passes (and for the "SMLP" structure, whose builder checks its own).
std::string NetworkShapeRefusal(const Workbench& wb, std::uint8_t scheme);

// The layer sizes, fan-ins (LayerInputs[l - 1]: the index of layer l's threshold) and weight count of the
// perceptron BuildNetworkFromParameters builds for a data set of these features and classes, after the
// parameters have been read; told without building anything (the "SMLP" structure aside). Converts the
// hidden-neuron fields as the build does.
struct NetworkLayout {
  std::vector<int> Layers;
  std::array<int, 4> LayerInputs{};
  int Weights = 0;
};
NetworkLayout PlannedNetworkLayout(const Workbench& wb, const std::vector<TFeature>& features, int numClasses);

// The number of network inputs of a data set: one per continuous feature, NValues per discrete or
// symbolic feature.
int InputLayerSize(const std::vector<TFeature>& features);

// The caption of a scheme ("Random Initial Weights, Linear Inputs"), "" for an unknown number.
const char* SchemeCaption(int scheme);

}  // namespace wl

#pragma once
// What a refused command must leave as it found it, taken apart from the program's own keeping: a deep
// copy of the network (layers, every weight, the structure and the step network's flags and units), the
// data set in place with its names and normalisation, the results prefix, the discretization tables, the
// values of the state structs that are plain values, every window's control values and the layer count.
// Two copies give the list of what changed between them, grouped by area. The command-sequence fuzzer
// compares them around every refused click; the scripts' `remember` and `expect unchanged` use them too.
//
// Besides, what a command that ended before its work began leaves too: the stored analysis results and the
// records of the last run (the weight matrix, the PCA of the data, the component scores, the fine and
// modified grids, the local PCA's segments, the surface grid and its record, the epoch, weight and norm
// histories), each as its shape and a digest of its values (area "stored results"), and every file under
// the program directory as its size and a digest of its content (area "files").
//
// The progress displays of the main window's "Training Progress" group (but its point size) have their
// area "progress". Left out on purpose: the stay-on-top window's caption (the progress trace), the drawing
// pop-up, the signal tables and pictures, working
// storage (tokenizers, evaluation buffers, the decomposition's work matrices) and the file dialogs' last
// names.
#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "state/workbench.h"

namespace wl::script {

// One kept value: a text, numbers (compared bit for bit), or both.
struct KeptValue {
  std::string Text;
  std::vector<double> Numbers;
};

// The kept values by area ("network", "layer count", "data set", "results prefix", "discretization",
// "parameters", "state values", "components", "AnalysisState", "SurfaceState", "WeightSpaceState",
// "ShellValues", "windows open", "window NAME", "progress", "stored results", "files") and by name within
// the area.
struct KeptState {
  std::map<std::string, std::map<std::string, KeptValue>> Areas;
};

// One value that differs between two copies: its area, its name, and short texts of the two values.
struct KeptDifference {
  std::string Area;
  std::string Name;
  std::string Before, After;
};

KeptState TakeKeptState(const Workbench& wb);

// Everything that differs, area by area, name by name (a value present in only one copy included).
std::vector<KeptDifference> KeptDifferences(const KeptState& before, const KeptState& after);

// The areas that a command's work writes, which a refusal after its work began may change: the progress
// displays, the stored results and the files.
bool MadeByWork(const std::string& area);

// "AREA: NAME (BEFORE -> AFTER)", one a line, at most `most` lines and a count of the rest.
std::string DescribeDifferences(const std::vector<KeptDifference>& d, std::size_t most = 20);

}  // namespace wl::script

// The step networks' feature file ("Discretization file", its "include" list) on a discrete xor of two
// features: "1 change" of the SMLP menu reads it before its run. A refusal must come with a message and
// leave the feature flags and the data set as they were; a run that goes on must have a feature to train.
#include "fuzz_support.h"
#include "smlp/smlp_driver.h"

namespace wl::fuzz {

namespace {

constexpr const char* kDiscreteXor =
    "Number of features = 3\nNumber of Vectors = 4\nClass Column No = 3\n\n"
    "Feature[1] = x1  discrete  2  0  1\nFeature[2] = x2  discrete  2  0  1\nFeature[3] = Class  discrete  2  0  1\n\n"
    "[DATA]\n0  0  0\n0  1  1\n1  0  1\n1  1  0\n";

}  // namespace

void FuzzFeatureFile(const std::uint8_t* data, std::size_t size) {
  FuzzProgram p(false);
  p.Write("DATA/xor_discrete.dat", kDiscreteXor);
  p.Start();
  Workbench& wb = p.Wb();
  p.Plat().OpenAnswers.push_back("DATA/xor_discrete.dat");
  if (!p.Click("Simple1")) Broken("the discrete xor was refused");
  wb.Form1.EpochEditT2.SetText("1");
  if (!p.Run([&] { ReadHiddenPerClass(wb); })) Broken("the run without a feature file was refused");
  wb.FeatureAvailable = {0, 1};  // as a list of the run before left them
  wb.FeatureMask = {0, 1};
  p.Write("fz_features.txt", AsText(data, size));
  wb.Form1.DiscrFileEdit.SetText("fz_features");
  p.TakeMessages();
  const std::vector<int> available = wb.FeatureAvailable;
  const std::vector<std::vector<double>> set = wb.Data;
  const bool done = p.Click("SMLP1change");
  const bool told = !p.TakeMessages().empty();
  if (!done) {
    if (!told) Broken("the feature file was refused without a message");
    if (wb.FeatureAvailable != available || wb.FeatureMask != available) Broken("a refused file changed the features");
    if (wb.Data != set) Broken("a refused file changed the data set");
    return;
  }
  if (wb.FeatureAvailable.size() != 2) Broken("the features do not follow the data set");
  if (wb.FeatureAvailable[0] + wb.FeatureAvailable[1] == 0) Broken("a run went on without a feature to train");
}

}  // namespace wl::fuzz

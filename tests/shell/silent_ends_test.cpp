// Commands that used to end before their work without a word now refuse, saying what is missing and what
// to choose, and change nothing: the perceptron trainers that build their own network while the "SMLP"
// connections are chosen, and the direction scans without a network of the fields' structure.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "model/create_network.h"
#include "model/data_file.h"
#include "shell/command.h"
#include "shell/shell_test_env.h"
#include "shell/startup.h"
#include "state/kept_state.h"

namespace wl {
namespace {

class SilentEndsTest : public test::ShellTest {
 public:
  SilentEndsTest() {
    Write("weightlab.ini", "WeightLab   v.0.947\nCPUCHECKED=1500\n");
    ConnectHandlers(*wb);
    StartProgram(*wb);
    wb->Form1.EpochEditT2.SetText("3");
    wb->Form1.HiddenEditT2.SetText("2");
  }
  void Click(const std::string& name) {
    Control* c = wb->Form1.Find(name);
    ASSERT_NE(c, nullptr) << name;
    if (c->Kind() == ControlKind::MenuItem) static_cast<MenuItem*>(c)->UserClick();
    if (c->Kind() == ControlKind::Button) static_cast<Button*>(c)->UserClick();
  }
  void OpenIris() {
    plat.OpenAnswers.push_back("DATA/iris.dat");
    Click("Simple1");
    ASSERT_EQ(wb->NumOfVectors, 150);
  }
  // What the commands must leave: the data set, the network and its description, the counts the
  // parameters' reading sets, and every control of every window.
  std::string Picture() const {
    std::string s = wb->DataFileName + "|" + wb->ResultsPrefix + "|" + std::to_string(wb->NumOfVectors) + "|" +
                    std::to_string(wb->NumOfLayers) + "|" + std::to_string(wb->NumOfEpochs) + "|" +
                    std::to_string(wb->NetKind) + "|";
    for (int l : wb->Layers) s += std::to_string(l) + ",";
    for (const auto& layer : wb->Net)
      for (const auto& n : layer)
        for (double w : n.Weights) s += std::to_string(w) + ",";
    for (Form* w : KeptWindows(*wb))
      for (Control* c : w->Controls()) s += c->Name() + "=" + c->ValueText() + (c->Enabled() ? "" : "!") + ";";
    return s;
  }
};

// With the "SMLP" connections chosen, a command that builds and trains its own perceptron refuses before
// its dialog: the iris set and its perceptron stay, the monk1 set offered in the dialog is not read.
TEST_F(SilentEndsTest, PerceptronTrainersRefuseTheSmlpConnections) {
  struct Case {
    const char* Control;
    const char* Command;  // as the refusal names it
    const char* BeamWidth;
  };
  const Case cases[] = {
      {"Button4", "SSA", "1"},
      {"MLPCrossvalidation1", "VSS Crossvalidation", "1"},
      {"NGcrossvalidation1", "NG crossvalidation", "1"},
      {"NG_old", "(Old-New)/Old", "2"},
      {"OldNewOldifneeded1", "(Old-New)/Old if needed", "2"},
  };
  OpenIris();
  Click("RandomValues");
  ASSERT_EQ(wb->Layers, (std::vector<int>{4, 2, 3}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Control);
    wb->Form1.strbox.SetChecked(true);
    wb->Form1.NGBW.SetText(c.BeamWidth);
    plat.OpenAnswers.assign(1, "DATA/monk1.dat");
    const std::string before = Picture();
    const std::uint64_t marks = wb->WorkMarks, silent = wb->SilentEnds;
    const std::size_t messages = plat.Messages.size();
    Click(c.Control);
    ASSERT_EQ(plat.Messages.size(), messages + 1);
    const std::string& shown = plat.Messages.back().Text;
    EXPECT_EQ(shown, PerceptronStructureRefusal(*wb, c.Command));
    EXPECT_NE(shown.find("\"SMLP\""), std::string::npos);
    EXPECT_EQ(Picture(), before);
    EXPECT_EQ(plat.OpenAnswers.size(), 1u);  // no dialog was shown
    EXPECT_EQ(wb->WorkMarks, marks);
    EXPECT_EQ(wb->SilentEnds, silent);
  }
  EXPECT_EQ(PerceptronStructureRefusal(*wb, "SSA").empty(), false);
  wb->Form1.FullConn.SetChecked(true);
  EXPECT_EQ(PerceptronStructureRefusal(*wb, "SSA"), "");
}

// With a data set and no network (or one the fields no longer describe), the direction scans refuse naming
// the network, before the parameters' reading could leave its counts: "ep", the layer and epoch counts stay.
TEST_F(SilentEndsTest, DirectionScansRefuseWithoutANetworkOfTheFieldsStructure) {
  struct Case {
    const char* Control;
    const char* Command;
    bool Built;  // a network in place, then the hidden-neuron field changed
  };
  const Case cases[] = {
      {"Button6", "WM Distance", false}, {"Button7", "WM Error", false}, {"Button8", "WMD", false},
      {"Button6", "WM Distance", true},  {"Button7", "WM Error", true},  {"Button8", "WMD", true},
  };
  OpenIris();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Command) + (c.Built ? ", another network in place" : ", no network"));
    if (c.Built) {
      Click("RandomValues");
      wb->Form1.Hid3EditT2.SetText("2");  // the fields now give four layers
    }
    plat.OpenAnswers.assign(1, "PCA/WM_weightlab.txt");
    wb->Form1.ep.SetText("-");
    const std::string before = Picture();
    const std::uint64_t marks = wb->WorkMarks, silent = wb->SilentEnds;
    const std::size_t messages = plat.Messages.size();
    Click(c.Control);
    ASSERT_EQ(plat.Messages.size(), messages + 1);
    EXPECT_EQ(plat.Messages.back().Text,
              std::string("\"") + c.Command +
                  "\" scans the weights of the network in place, and there is no network of the structure the "
                  "fields give. Create the network (Create Network) or load its weights, then start \"" +
                  c.Command + "\" again.");
    EXPECT_EQ(Picture(), before);
    EXPECT_EQ(wb->Form1.ep.Text(), "-");
    EXPECT_EQ(wb->WorkMarks, marks);
    EXPECT_EQ(wb->SilentEnds, silent);
    wb->Form1.Hid3EditT2.SetText("0");
  }
}

// Without a data set the scans say so; "WMD" without the last training's weight matrix, or without a
// neuron to scan, names what it needs.
TEST_F(SilentEndsTest, TheNeuronScanNamesWhatItNeeds) {
  Click("Button6");
  EXPECT_EQ(plat.Messages.back().Text, kNoDataSetYet);
  OpenIris();
  Click("RandomValues");
  const std::string before = Picture();
  Click("Button8");
  EXPECT_NE(plat.Messages.back().Text.find("\"WMD\" scans the weight matrix of the last training, and there is none: "),
            std::string::npos);
  EXPECT_EQ(Picture(), before);
  // Three epochs of the 4-2-3 network's 19 weights ("WMD epoch 1" reads epochs 1 and 2).
  std::filesystem::create_directories(PathOf("PCA"));
  std::string row;
  for (int k = 0; k < 19; ++k) row += " 0.1";
  Write("PCA/WM_weightlab.txt", row + "\n" + row + "\n" + row + "\n");
  wb->Form1.LEdit.SetText("0");
  Click("Button8");
  EXPECT_EQ(plat.Messages.back().Text,
            "\"WMD\" scans the weights of one neuron: set \"WMD Layer\" to a layer of weights of the network (1 or 2) "
            "and \"WMD Neuron\" to a neuron of that layer (from 0).");
  EXPECT_EQ(Picture(), before);
  EXPECT_EQ(wb->SilentEnds, 0u);
}

// The surface commands that redraw, search or modify the surface in place refuse before one was computed.
TEST_F(SilentEndsTest, SurfaceCommandsRefuseBeforeTheSurface) {
  OpenIris();
  Click("RandomValues");
  for (const auto& [control, command] : {std::pair{"FindPCAMinimum1", "Find PCA Minimum"},
                                         std::pair{"ONPButton", "Only Plot"}, std::pair{"Button1", "Prepare Modifications"},
                                         std::pair{"ImproveButton", "Modify Plot with fi + h"}}) {
    SCOPED_TRACE(control);
    const std::string before = Picture();
    Click(control);
    EXPECT_EQ(plat.Messages.back().Text, std::string(command) + " : compute the surface first (SVD + Plot).");
    EXPECT_EQ(Picture(), before);
  }
  EXPECT_EQ(wb->SilentEnds, 0u);
}

}  // namespace
}  // namespace wl

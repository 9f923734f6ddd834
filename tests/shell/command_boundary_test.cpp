// The command boundary keeps what a command may change and puts it back when the command is refused
// before its work began: the data set (shared, never copied to be kept), the network with the step
// networks' units, the parameters and the layer count, and every control of every window. An error after
// the work began keeps what the work made.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/create_network.h"
#include "model/data_file.h"
#include "model/run_status.h"
#include "platform/errors.h"
#include "platform/paths.h"
#include "shell/command.h"
#include "shell/shell_test_env.h"
#include "shell/startup.h"
#include "state/kept_state.h"

namespace wl {
namespace {

using test::ShellTest;

class CommandBoundaryTest : public ShellTest {
 public:
  CommandBoundaryTest() {
    Write("weightlab.ini", "WeightLab   v.0.947\nCPUCHECKED=1500\n");
    ConnectHandlers(*wb);
    StartProgram(*wb);
    ReadDataFile(*wb, PathOf("DATA/iris.dat"));
    wb->ResultsPrefix = Dir() + "/results/iris_1";
    wb->Form1.HiddenEditT2.SetText("3");
    CreateNetwork(*wb, 1);
  }

  // Everything the tests change, as text, to compare before and after.
  std::string Picture() const {
    std::string s = wb->DataFileName + "|" + wb->ResultsPrefix + "|" + std::to_string(wb->NumOfVectors) + "|" +
                    std::to_string(wb->Data[0][0]) + "|" + std::to_string(wb->VectorClass[0]) + "|" +
                    std::to_string(wb->NumOfLayers) + "|" + std::to_string(wb->LUnitsMode) + "|";
    for (int l : wb->Layers) s += std::to_string(l) + ",";
    for (const auto& layer : wb->Net)
      for (const auto& n : layer)
        for (double w : n.Weights) s += std::to_string(w) + ",";
    for (Form* w : KeptWindows(*wb))
      for (Control* c : w->Controls())
        s += c->Name() + "=" + c->ValueText() + (c->Enabled() ? "" : "!") + c->Caption() + ";";
    return s;
  }

  // A command that changes one of each kind of thing, then stops with a refusal; `begin` marks its work
  // as begun first.
  bool ChangeEverythingThenRefuse(bool begin) {
    return RunCommand(*wb, [&] {
      if (begin) wb->BeginWork();
      ReadDataFile(*wb, PathOf("DATA/xor.dat"));           // another data set in place
      wb->ResultsPrefix = Dir() + "/results/xor_2";
      wb->Data.Edit()[0][0] = 99.0;                        // and changed in place
      wb->Net[1][0].Weights[0] = 42.0;                     // a weight
      wb->Layers.push_back(1);                             // the shape
      wb->NumOfLayers = 4;                                 // the layer count
      wb->LUnitsMode = 7;                                  // a step network's flag
      wb->Form1.HiddenEditT2.SetText("9");                 // a field of the main window
      wb->Form1.SkipCheck.SetChecked(true);                 // a radio button
      wb->Form1.OutTF.SetItemIndex(2);                     // an item of a list
      wb->Form1.P1.SetActivePage(3);                       // a page
      wb->Form1.Simple1.SetEnabled(false);                 // a command
      for (Form* w : KeptWindows(*wb))                     // a field of every other window
        for (Control* c : w->Controls())
          if (auto* e = dynamic_cast<Edit*>(c); e && w != &wb->Form1) e->SetText(e->Text() + "x");
      throw WlError("refused");
    });
  }
};

TEST_F(CommandBoundaryTest, ARefusalBeforeTheWorkBeganChangesNothing) {
  const std::string before = Picture();
  const auto* data = wb->Data.data();
  EXPECT_FALSE(ChangeEverythingThenRefuse(false));
  ASSERT_FALSE(plat.Messages.empty());
  EXPECT_EQ(plat.Messages.back().Text, "refused");
  EXPECT_EQ(Picture(), before);
  // The set put back is the very set of before, not a copy of it.
  EXPECT_EQ(wb->Data.data(), data);
  EXPECT_FALSE(wb->WorkBegun);
}

TEST_F(CommandBoundaryTest, AnErrorAfterTheWorkBeganKeepsWhatTheWorkMade) {
  const std::string before = Picture();
  EXPECT_FALSE(ChangeEverythingThenRefuse(true));
  EXPECT_NE(Picture(), before);
  EXPECT_EQ(wb->NumOfVectors, 4);
  EXPECT_EQ(wb->Data[0][0], 99.0);
  EXPECT_EQ(wb->Form1.HiddenEditT2.Text(), "9");
  EXPECT_FALSE(wb->WorkBegun);  // the next command starts unmarked
}

TEST_F(CommandBoundaryTest, ARunMarksItsWorkWhenItStarts) {
  EXPECT_FALSE(RunCommand(*wb, [&] {
    wb->Form1.HiddenEditT2.SetText("7");
    StartRunStatus(*wb);
    throw WlError("stopped in the first epoch");
  }));
  EXPECT_EQ(wb->Form1.HiddenEditT2.Text(), "7");
}

// The files a command published before its work began are taken back with the rest: a new one goes, a
// replaced one comes back; after the work began they stay, and so do a command's files when it ends well.
TEST_F(CommandBoundaryTest, TheFilesOfARefusalBeforeTheWorkAreTakenBack) {
  const std::string report = Dir() + "/results/iris_1_RE.txt";
  const std::string fresh = Dir() + "/results/iris_1_trnd.dat";
  EnsureDirectory(Dir() + "/results");
  WriteFileAtomically(report, "the report of before\n");
  auto writeThenRefuse = [&](bool begin) {
    return RunCommand(*wb, [&] {
      WriteFileAtomically(fresh, "[DATA]\n");
      AtomicOfstream out(report, std::ios::binary | std::ios::trunc, AtomicOfstream::RunLog);
      out << "a log cut short\n";
      if (begin) wb->BeginWork();
      throw WlError("refused");
    });
  };
  EXPECT_FALSE(writeThenRefuse(false));
  EXPECT_EQ(test::ReadText(report), "the report of before\n");
  EXPECT_FALSE(FileExists(fresh));
  EXPECT_FALSE(FileExists(report + ".kept"));
  EXPECT_FALSE(writeThenRefuse(true));
  EXPECT_EQ(test::ReadText(report), "a log cut short\n");
  EXPECT_EQ(test::ReadText(fresh), "[DATA]\n");
  EXPECT_FALSE(FileExists(report + ".kept"));
  EXPECT_TRUE(RunCommand(*wb, [&] { WriteFileAtomically(report, "done\n"); }));
  EXPECT_EQ(test::ReadText(report), "done\n");
  EXPECT_EQ(FileTrial::Open(), nullptr);
}

TEST_F(CommandBoundaryTest, KeepingSharesTheVectorsAndAChangeInPlaceLeavesTheKeptSetWhole) {
  const DataSetState kept = *wb;
  EXPECT_TRUE(kept.Data.SameBlock(wb->Data));
  EXPECT_TRUE(kept.VectorClass.SameBlock(wb->VectorClass));
  const double first = wb->Data[0][0];
  wb->Data.Edit()[0][0] = first + 1.0;
  EXPECT_FALSE(kept.Data.SameBlock(wb->Data));
  EXPECT_EQ(kept.Data[0][0], first);
  EXPECT_EQ(wb->Data[0][0], first + 1.0);
}

// Most refusals are a message and a return: a command that showed a message (not a note) before its work
// began is refused as well; a note lets the command go on and keeps what it did.
TEST_F(CommandBoundaryTest, AMessageBeforeTheWorkIsARefusalAndANoteIsNot) {
  const std::string before = Picture();
  EXPECT_TRUE(RunCommand(*wb, [&] {
    ReadDataFile(*wb, PathOf("DATA/xor.dat"));
    wb->Form1.HiddenEditT2.SetText("8");
    wb->Plat.ShowMessage("Hidden L2 must be ...");
  }));
  EXPECT_EQ(Picture(), before);

  EXPECT_TRUE(RunCommand(*wb, [&] {
    ReadDataFile(*wb, PathOf("DATA/xor.dat"));
    wb->Plat.ShowNote("Weights file w.txt set 3 of the 9 weights of the network");
  }));
  EXPECT_EQ(wb->NumOfVectors, 4);

  // A message after the work began (a run's own end) keeps the run.
  EXPECT_TRUE(RunCommand(*wb, [&] {
    ReadDataFile(*wb, PathOf("DATA/iris.dat"));
    StartRunStatus(*wb);
    wb->Plat.ShowMessage("Error:  ||V||=0");
  }));
  EXPECT_EQ(wb->NumOfVectors, 150);
}

TEST_F(CommandBoundaryTest, AnOutOfMemoryBeforeTheWorkIsARefusalToo) {
  const std::string before = Picture();
  EXPECT_FALSE(RunCommand(*wb, [&] {
    wb->Form1.HiddenEditT2.SetText("8");
    wb->Net[1][0].Weights[0] = 5.0;
    throw std::bad_alloc();
  }));
  EXPECT_EQ(plat.Messages.back().Text, "Out of memory");
  EXPECT_EQ(Picture(), before);
}

}  // namespace
}  // namespace wl

// The command boundary keeps what a command may change and puts it back when the command ends before it
// marked its work, refused, declined or silent: the data set (shared, never copied to be kept), the network with the step
// networks' units, the parameters and the layer count, and every control of every window. An error after
// the work began keeps what the work made.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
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

// How a command that runs a trainer as one of its steps learns that the trainer refused: the trainer ended
// without marking its run after a refusal or the user's "No" or cancel. A mark made by the command before
// the trainer (a fold or task before) does not hide a refusal of this one, and a note or a "No" the trainer
// goes on after is no refusal.
TEST_F(CommandBoundaryTest, ATrainerThatRefusedIsKnownToItsCaller) {
  struct Case {
    const char* What;
    bool MarkedBefore;
    std::function<void(Workbench&)> Train;
    bool Ran;
  };
  const auto refuse = [](Workbench& w) { w.Plat.ShowMessage("refused"); };
  const auto decline = [](Workbench& w) {
    w.Plat.Ask("Continue?", "Warning", Buttons::YesNo);  // no answer queued: "No"
  };
  const Case cases[] = {
      {"its run began", false, [](Workbench& w) { StartRunStatus(w); }, true},
      {"a refusal after its run began", false, [&](Workbench& w) { StartRunStatus(w); refuse(w); }, true},
      {"a refusal before its run", false, refuse, false},
      {"a refusal in a later fold", true, refuse, false},
      {"a No that ends it", false, decline, false},
      {"a No it goes on after", false, [&](Workbench& w) { decline(w); w.Plat.GoesOnAfterDecline(); }, true},
      {"a note", false, [](Workbench& w) { w.Plat.ShowNote("note"); }, true},
      {"a second run that does not mark", true, [](Workbench&) {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    wb->WorkBegun = false;
    if (c.MarkedBefore) wb->BeginWork();
    EXPECT_EQ(TrainerRan(*wb, [&] { c.Train(*wb); }), c.Ran);
  }
  wb->WorkBegun = false;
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
  // A command that ends well keeps its file when it marked its work, and takes it back when it did not.
  EXPECT_TRUE(RunCommand(*wb, [&] { WriteFileAtomically(report, "not marked\n"); }));
  EXPECT_EQ(test::ReadText(report), "a log cut short\n");
  EXPECT_TRUE(RunCommand(*wb, [&] { WorkUnlessRefused(*wb, [&] { WriteFileAtomically(report, "done\n"); }); }));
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

  EXPECT_EQ(wb->SilentEnds, 0u);

  // A note is no refusal: the command goes on, and keeps what it marks.
  EXPECT_TRUE(RunCommand(*wb, [&] {
    ReadDataFile(*wb, PathOf("DATA/xor.dat"));
    wb->Plat.ShowNote("Weights file w.txt set 3 of the 9 weights of the network");
    wb->BeginWork();
  }));
  EXPECT_EQ(wb->NumOfVectors, 4);
  EXPECT_EQ(wb->SilentEnds, 0u);
  // Ending after a note without a mark is a silent end: put back.
  const std::string afterNote = Picture();
  EXPECT_TRUE(RunCommand(*wb, [&] {
    ReadDataFile(*wb, PathOf("DATA/iris.dat"));
    wb->Plat.ShowNote("Zero variance of feature 1");
  }));
  EXPECT_EQ(Picture(), afterNote);
  EXPECT_EQ(wb->SilentEnds, 1u);

  // A message after the work began (a run's own end) keeps the run.
  EXPECT_TRUE(RunCommand(*wb, [&] {
    ReadDataFile(*wb, PathOf("DATA/iris.dat"));
    StartRunStatus(*wb);
    wb->Plat.ShowMessage("Error:  ||V||=0");
  }));
  EXPECT_EQ(wb->NumOfVectors, 150);
}

// The user ends a command as a refusal does: a dialog cancelled, or a question answered "No" (of Yes / No)
// or "Cancel", before the work began, and the command ended, changes nothing and takes its files back. An
// accepted answer, "No" beside a "Cancel", and a cancel the command goes on after end nothing: a command
// that then ends without a mark ended silently, and is put back all the same; an answer after the work
// began keeps what the command did.
TEST_F(CommandBoundaryTest, ACommandTheUserEndsBeforeItsWorkChangesNothing) {
  const std::string fresh = Dir() + "/results/iris_1_InitWeights.txt";
  EnsureDirectory(Dir() + "/results");
  enum class Ask { Open, Save, Question };
  struct Case {
    const char* What;
    Ask Kind;
    std::optional<std::string> File;  // the dialog's answer
    Buttons Set;
    Answer Given;                      // the question's answer as queued
    bool Begin, GoesOn, Declines;  // Declines: the answer ends the command (Platform::DeclinesEnding)
  };
  const Case cases[] = {
      {"open dialog cancelled", Ask::Open, std::nullopt, Buttons::Ok, Answer::Ok, false, false, true},
      {"save dialog cancelled", Ask::Save, std::nullopt, Buttons::Ok, Answer::Ok, false, false, true},
      {"open dialog answered", Ask::Open, "DATA/xor.dat", Buttons::Ok, Answer::Ok, false, false, false},
      {"No to Yes/No", Ask::Question, "", Buttons::YesNo, Answer::No, false, false, true},
      {"Cancel given to Yes/No", Ask::Question, "", Buttons::YesNo, Answer::Cancel, false, false, true},
      {"Cancel to OK/Cancel", Ask::Question, "", Buttons::OkCancel, Answer::Cancel, false, false, true},
      {"No given to OK/Cancel", Ask::Question, "", Buttons::OkCancel, Answer::No, false, false, true},
      {"Cancel of Yes/No/Cancel", Ask::Question, "", Buttons::YesNoCancel, Answer::Cancel, false, false, true},
      {"Yes to Yes/No", Ask::Question, "", Buttons::YesNo, Answer::Yes, false, false, false},
      {"OK given to Yes/No", Ask::Question, "", Buttons::YesNo, Answer::Ok, false, false, false},
      {"No of Yes/No/Cancel", Ask::Question, "", Buttons::YesNoCancel, Answer::No, false, false, false},
      {"No after the work began", Ask::Question, "", Buttons::YesNo, Answer::No, true, false, false},
      {"a cancel the command goes on after", Ask::Open, std::nullopt, Buttons::Ok, Answer::Ok, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    std::error_code ec;
    std::filesystem::remove(fresh, ec);
    const std::string before = Picture();
    const std::uint64_t marks = wb->WorkMarks;
    const std::uint64_t silent = wb->SilentEnds;
    plat.OpenAnswers.clear();
    plat.SaveAnswers.clear();
    plat.QuestionAnswers.clear();
    (c.Kind == Ask::Save ? plat.SaveAnswers : plat.OpenAnswers).push_back(c.File);
    plat.QuestionAnswers.push_back(c.Given);
    Answer answered = Answer::Ok;
    EXPECT_TRUE(RunCommand(*wb, [&] {
      ReadDataFile(*wb, PathOf("DATA/xor.dat"));  // changes made on the way
      wb->Form1.HiddenEditT2.SetText("8");
      WriteFileAtomically(fresh, "weights\n");
      if (c.Begin) wb->BeginWork();
      if (c.Kind == Ask::Question) {
        answered = wb->Plat.Ask("Continue?", "", c.Set);
      } else if (!wb->Plat.Execute(c.Kind == Ask::Save ? wb->Form1.SaveDialog1 : wb->Form1.WeightsDialog) &&
                 c.GoesOn) {
        wb->Plat.GoesOnAfterDecline();
      }
    }));
    EXPECT_EQ(Picture() == before, !c.Begin);
    EXPECT_EQ(FileExists(fresh), c.Begin);
    EXPECT_EQ(wb->WorkMarks, marks + (c.Begin ? 1 : 0));
    EXPECT_EQ(wb->SilentEnds, silent + (c.Begin || c.Declines ? 0 : 1));
    // The answer is one of the buttons shown.
    if (c.Kind == Ask::Question) {
      const bool yesNo = c.Set == Buttons::YesNo || c.Set == Buttons::YesNoCancel;
      EXPECT_TRUE(yesNo ? answered != Answer::Ok : answered == Answer::Ok || answered == Answer::Cancel);
    }
    // Put the set of before back for the next case.
    ReadDataFile(*wb, PathOf("DATA/iris.dat"));
    wb->ResultsPrefix = Dir() + "/results/iris_1";
    wb->Form1.HiddenEditT2.SetText("3");
    CreateNetwork(*wb, 1);
  }
}

// A command that ends before its work without a word (no refusal, no answer, no mark) changes nothing
// either, and is counted; one that marks its small change or its work keeps it. A survey's program leaves
// what a silent end changed in place, so that a test sees it.
TEST_F(CommandBoundaryTest, ASilentEndChangesNothingAndAMarkKeeps) {
  struct Case {
    const char* What;
    void (*Mark)(Workbench&);
    bool PutBack;  // the program's own setting
    bool Kept;
  };
  const Case cases[] = {
      {"a silent end", nullptr, true, false},
      {"a silent end in a survey", nullptr, false, true},
      {"a small change", [](Workbench& w) { w.SmallChange(); }, true, true},
      {"work begun", [](Workbench& w) { w.BeginWork(); }, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    const std::string before = Picture();
    const std::uint64_t silent = wb->SilentEnds;
    wb->PutBackSilentEnds = c.PutBack;
    EXPECT_TRUE(RunCommand(*wb, [&] {
      ReadDataFile(*wb, PathOf("DATA/xor.dat"));
      wb->Net[1][0].Weights[0] = 42.0;
      wb->Form1.HiddenEditT2.SetText("8");
      if (c.Mark) c.Mark(*wb);
    }));
    wb->PutBackSilentEnds = true;
    EXPECT_EQ(Picture() != before, c.Kept);
    EXPECT_EQ(wb->SilentEnds, silent + (c.Mark ? 0 : 1));
    ReadDataFile(*wb, PathOf("DATA/iris.dat"));
    wb->ResultsPrefix = Dir() + "/results/iris_1";
    wb->Form1.HiddenEditT2.SetText("3");
    CreateNetwork(*wb, 1);
  }
}

// A handler row of a small change marks it when the user's event runs it; run by a routine's change of
// the field (AlsoProgram) it marks nothing of the routine's. A refused routine marks nothing.
TEST_F(CommandBoundaryTest, ASmallChangeRowMarksOnlyAsTheUsersCommand) {
  wb->Form1.SameLayersBox.SetChecked(true);
  const std::uint64_t marks = wb->WorkMarks;
  wb->Form1.SlopeEdit.UserSetText("2.5");
  EXPECT_EQ(wb->WorkMarks, marks + 1);
  EXPECT_EQ(wb->Form1.SlopeHidL2Edit.Text(), "2.5");
  EXPECT_TRUE(RunCommand(*wb, [&] {
    wb->Form1.SlopeEdit.SetText("3.5");  // the program's change runs the row inside this command
    EXPECT_FALSE(wb->WorkBegun);
  }));
  EXPECT_EQ(wb->WorkMarks, marks + 1);
  EXPECT_EQ(wb->Form1.SlopeHidL2Edit.Text(), "2.5");  // the command made no mark: put back
  EXPECT_TRUE(RunCommand(*wb, [&] {
    SmallChangeUnlessRefused(*wb, [&] {
      wb->Form1.HiddenEditT2.SetText("8");
      wb->Plat.ShowMessage("refused");
    });
  }));
  EXPECT_EQ(wb->WorkMarks, marks + 1);
  EXPECT_EQ(wb->Form1.HiddenEditT2.Text(), "3");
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

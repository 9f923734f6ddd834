// The import of a Matlab training: "PCA/config.txt", "PCA/WM_matlab.txt" and a two-feature continuous data
// set "DATA/two.DAT" become a finished training of the program, with its controls, network, histories,
// progress plot and error surface; the checks of the configuration stop the import with their messages.
#include "analysis/matlab_import.h"

#include "analysis/error_surface.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "model/data_file.h"
#include "platform/errors.h"
#include "platform/numfmt.h"
#include "shell/command.h"
#include "training/prepare_run.h"
#include "state/workbench.h"
#include "support/test_support.h"

namespace wl {
namespace {

using test::ReadText;

class MatlabImportTest : public test::ProgramDirTest {
 protected:
  void SetUp() override {
    MakeProgramDir("wl_mi_", {"PCA", "results", "DATA"});
    const std::string xor_ = ReadText(std::string(WL_SOURCE_DIR) + "/DATA/xor.dat");
    std::ofstream(dir / "DATA" / "two.DAT", std::ios::binary) << xor_;
    // 13 epochs of a 2-2-2 network in Matlab's order (layer, input with the threshold last, neuron).
    std::string wm;
    for (int e = 0; e <= 12; ++e) {
      for (int t = 0; t < 12; ++t) {
        if (t) wm += " ";
        wm += FloatToStr(Value(e, t));
      }
      wm += "\n";
    }
    std::ofstream(dir / "PCA" / "WM_matlab.txt", std::ios::binary) << wm;
  }
  // Two directions of change (along e and e squared), so that the trajectory has two components.
  static double Value(int e, int t) {
    return 0.1 * (t + 1) * (t % 2 ? -1 : 1) + 0.05 * e * (t % 3 + 1) + 0.01 * e * e * (t % 4 == 1 ? 1 : 0);
  }

  void Config(const std::string& first, int epochs = 12, const std::string& badLine = "", int badAt = -1) {
    std::string text = first + "\r\n";
    for (int e = 0; e <= epochs; ++e) text += (e == badAt ? badLine : FloatToStr(1.0 / (1 + e))) + "\r\n";
    std::ofstream(dir / "PCA" / "config.txt", std::ios::binary) << text;
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> t;
    for (const auto& m : plat.Messages) t.push_back(m.Text);
    return t;
  }
};

TEST_F(MatlabImportTest, ImportsTheTrainingAsTheProgramsOwn) {
  Config("two.mat 2 2 0 12 trainlm 0 logsig logsig logsig");
  wb->Form1.WMepEdit.SetText("50");
  wb->Form1.everyWMEdit.SetText("20");
  wb->Form1.anyWMEdit.SetText("3 40");
  ImportWMFromMatlab(*wb);
  EXPECT_TRUE(plat.Messages.empty()) << Texts().front();
  EXPECT_EQ(wb->Form1.WMepEdit.Text(), "12");
  EXPECT_EQ(wb->Form1.everyWMEdit.Text(), "1");
  EXPECT_EQ(wb->Form1.anyWMEdit.Text(), "");
  EXPECT_TRUE(wb->Form1.TrainingInMatlab.Checked());
  EXPECT_TRUE(wb->Form1.WMMatlabBox.Checked());
  EXPECT_TRUE(wb->Form1.CMBox.Checked());
  EXPECT_EQ(wb->Form1.ExpEdit.Text(), "2");
  EXPECT_EQ(wb->ParamText[7], "trainlm");
  EXPECT_EQ(wb->MethodTag, "Matlab");
  EXPECT_EQ(wb->NumOfEpochs, 12);
  EXPECT_TRUE(wb->ESDone);
  // The errors of config.txt, epoch 0 included; the weights in the program's order.
  for (int e = 0; e <= 12; ++e)
    EXPECT_DOUBLE_EQ(wb->EpochHistory[static_cast<std::size_t>(e)].Error, StrToFloat(FloatToStr(1.0 / (1 + e))));
  for (int e : {0, 7, 12}) {
    const auto row = wb->WeightHistory[static_cast<std::size_t>(e)];
    int t = 0;
    for (int l = 1; l <= 2; ++l)
      for (int k = 0; k <= 2; ++k)
        for (int n = 0; n < 2; ++n, ++t)
          EXPECT_DOUBLE_EQ(row[static_cast<std::size_t>(l - 1)][static_cast<std::size_t>(n)][static_cast<std::size_t>(k)],
                           StrToFloat(FloatToStr(Value(e, t))))
              << e << " " << l << " " << k << " " << n;
  }
}

TEST_F(MatlabImportTest, FieldCorrectionsKeepAFittingEvery) {
  Config("two.mat 2 2 0 12 trainlm 0 logsig logsig logsig");
  wb->Form1.WMepEdit.SetText("50");
  wb->Form1.everyWMEdit.SetText("3");
  ImportWMFromMatlab(*wb);
  EXPECT_EQ(wb->Form1.WMepEdit.Text(), "12");
  EXPECT_EQ(wb->Form1.everyWMEdit.Text(), "3");
}

TEST_F(MatlabImportTest, TransferFunctionsAndTheirRefusal) {
  // Names are compared exactly.
  Config("two.mat 2 2 0 12 trainlm 0 Logsig logsig logsig");
  ImportWMFromMatlab(*wb);
  EXPECT_EQ(Texts(), std::vector<std::string>{"Only logsig, tansig, purelin, satlin, satlins, hardlim, hardlims "
                                               "transfer functions are supported"});
  EXPECT_FALSE(wb->ESDone);

  // "hardlim": linear (0;1) with slope 0, in the output layer's controls.
  TTransferFunction tf;
  ASSERT_TRUE(MatlabTransferFunction("hardlim", tf));
  EXPECT_EQ(tf.TFKind, 4);
  EXPECT_EQ(tf.TFSlope, 0.0);
  plat.Messages.clear();
  Config("two.mat 2 2 0 12 trainlm 0 hardlim tansig logsig");
  ImportWMFromMatlab(*wb);
  EXPECT_EQ(wb->Form1.SlopeEdit.Text(), "0");
  EXPECT_EQ(wb->Form1.OutTF.Text(), "linear (0;1)");
  EXPECT_EQ(wb->Form1.HL2TF.Text(), "tanh");
  EXPECT_EQ(wb->Form1.NSEdit.Text(), "0");
  EXPECT_EQ(wb->NumOfLayers, 3);
  // The hidden layer keeps its own function in the network.
  EXPECT_FALSE(wb->Form1.SameLayersBox.Checked());
  EXPECT_EQ(wb->LayerTF[0].TFKind, 2);
  EXPECT_EQ(wb->LayerTF[1].TFKind, 4);
}

TEST_F(MatlabImportTest, MissingFunctionsTakeTheDefaultsWithOneWarning) {
  Config("two.mat 2 2 0 12 trainlm 0");
  ImportWMFromMatlab(*wb);
  ASSERT_FALSE(plat.Messages.empty());
  EXPECT_EQ(plat.Messages[0].Text, "Some missing data in config.txt. Using defaults.");
  EXPECT_EQ(plat.Messages.size(), 1u) << Texts().back();
  EXPECT_EQ(wb->Form1.OutTF.Text(), "sigmoid");
  EXPECT_EQ(wb->Form1.HL2TF.Text(), "sigmoid");
  EXPECT_TRUE(wb->ESDone);
}

TEST_F(MatlabImportTest, StopsWithTheMessageOfTheFirstFault) {
  struct Case {
    std::string first;
    std::string bad;
    int badAt;
    std::string want;
  };
  const Case cases[] = {
      {"two.mat 2 2 0 12 trainlm 0 logsig logsig logsig", "0,25", 3,
       "Error in config.txt line 5: 0,25 is not a valid real number"},
      // An error that is no finite number, as in WM_matlab.txt.
      {"two.mat 2 2 0 12 trainlm 0 logsig logsig logsig", "nan", 0,
       "Error in config.txt line 2: nan is not a valid real number"},
      {"two.mat 2 2 0 12 trainlm 0 logsig logsig logsig", "  NaN ", 12,
       "Error in config.txt line 14:   NaN  is not a valid real number"},
      {"two.mat 2 2 0 12 trainlm 0 logsig logsig logsig", "inf", 7,
       "Error in config.txt line 9: inf is not a valid real number"},
      {"two.mat 2 2 0 12 trainlm 0 logsig logsig logsig", "-Inf", 1,
       "Error in config.txt line 3: -Inf is not a valid real number"},
      {"two.mat 2 2 0 12 trainlm 0 logsig logsig logsig", "1e999", 4,
       "Error in config.txt line 6: 1e999 is not a valid real number"},
      // The counts of line 1 are whole numbers in their ranges: no "nan" nor "inf" either.
      {"two.mat nan 2 0 12 trainlm 0 logsig logsig logsig", "", -1,
       "NumIn in config.txt must be an Integer from 1 to 9999"},
      {"two.mat 2 2 0 inf trainlm 0 logsig logsig logsig", "", -1,
       "NumEpochs in config.txt must be an Integer from 1 to 999999"},
      {"two.mat 2 2 0 12 trainlm NaN logsig logsig logsig", "", -1,
       "InputsNormalization in config.txt must be an Integer from 0 to 1"},
      {"two.mat 3 2 0 12 trainlm 0 logsig logsig logsig", "", -1,
       "Different Number of Inputs in Matlab and WeightLab training set! Make sure that all features in WeightLab "
       "set are continuous. WeightLab creates one input per each discrete feature value, and one per continuous "
       "feature"},
      {"two.mat 2 2 0 0 trainlm 0 logsig logsig logsig", "", -1,
       "NumEpochs in config.txt must be an Integer from 1 to 999999"},
      {"nothere.mat 2 2 0 12 trainlm 0 logsig logsig logsig", "", -1, "Error Reading Data File "},
  };
  for (const Case& c : cases) {
    plat.Messages.clear();
    plat.OpenAnswers.clear();
    plat.OpenAnswers.push_back(std::nullopt);
    Config(c.first, 12, c.bad, c.badAt);
    ImportWMFromMatlab(*wb);
    ASSERT_FALSE(plat.Messages.empty()) << c.first;
    EXPECT_EQ(plat.Messages.back().Text.substr(0, c.want.size()), c.want) << c.first;
    EXPECT_FALSE(wb->ESDone) << c.first;
  }
  std::filesystem::remove(dir / "PCA" / "config.txt");
  plat.Messages.clear();
  ImportWMFromMatlab(*wb);
  // The file named, then what it holds and what writes it.
  const std::string head = "File " + wb->Path("PCA/config.txt") + " not found!: ";
  ASSERT_EQ(Texts().size(), 1u);
  EXPECT_EQ(Texts()[0].substr(0, head.size()), head);
  EXPECT_NE(Texts()[0].find("its error in every epoch; the Matlab training script writes it"), std::string::npos);
}

// A config.txt or WM_matlab.txt that cannot be read as text (where config.txt once gave "NumEpochs in
// config.txt must be an Integer ...", and WM_matlab.txt a line count) is refused naming the file and
// what it is, before anything of the import changes.
TEST_F(MatlabImportTest, AnExchangeFileThatIsNoTextIsNamedWithItsFault) {
  struct Case {
    const char* what;
    std::string text, fault;
  };
  const Case cases[] = {
      {"empty", "", " is empty"},
      {"a byte-order mark only", "\xEF\xBB\xBF", " holds only a byte-order mark"},
      {"blank lines", "\r\n \n", " holds only blank lines"},
      {"binary", std::string("\x7F" "ELF\x02\x01\0\0", 8), " is not a text file (byte 1 is the control character 0x7F)"},
      {"UTF-16", std::string("\xFF\xFE" "t\0w\0o\0", 8), " is UTF-16 text, not plain text (save it as ANSI or UTF-8 text)"},
      {"carriage returns alone", "two.mat 2 2 0 12 trainlm 0\r0.5\r",
       " ends its lines with a carriage return alone (line 1): save it with Windows or Unix line ends"},
      {"a folder", "", " is a folder, not a file"},
  };
  Config("two.mat 2 2 0 12 trainlm 0 logsig logsig logsig");
  const std::string goodConfig = ReadText(dir / "PCA" / "config.txt"), goodWM = ReadText(dir / "PCA" / "WM_matlab.txt");
  for (const char* file : {"config.txt", "WM_matlab.txt"}) {
    const std::filesystem::path path = dir / "PCA" / file;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(file) + ", " + c.what);
      std::filesystem::remove_all(path);
      if (std::string(c.what) == "a folder")
        std::filesystem::create_directories(path);
      else
        std::ofstream(path, std::ios::binary) << c.text;
      plat.Messages.clear();
      ImportWMFromMatlab(*wb);
      EXPECT_EQ(Texts(), std::vector<std::string>{"File " + path.string() + c.fault});
      EXPECT_FALSE(wb->ESDone);
      EXPECT_FALSE(wb->Form1.TrainingInMatlab.Checked());
    }
    std::filesystem::remove_all(path);
    std::ofstream(path, std::ios::binary) << (std::string(file) == "config.txt" ? goodConfig : goodWM);
  }
}

// What the files promise is checked against what they hold before anything is sized by it, and a data
// set that cannot be read leaves the one loaded before.
TEST_F(MatlabImportTest, RefusesFilesThatCannotHoldWhatTheyPromise) {
  const std::string two = (dir / "DATA" / "two.DAT").string();
  ReadDataFile(*wb, two);
  wb->DataFileName = two;
  ASSERT_EQ(wb->NumOfVectors, 4);
  auto expectTwoKept = [&](const std::string& what) {
    EXPECT_EQ(wb->NumOfVectors, 4) << what;
    EXPECT_EQ(wb->NumOfFeatures, 2) << what;
    EXPECT_EQ(wb->DataFileName, two) << what;
    EXPECT_FALSE(wb->ESDone) << what;
  };

  // A data set that is not there, the dialog cancelled.
  plat.OpenAnswers.push_back(std::nullopt);
  Config("nothere.mat 2 2 0 12 trainlm 0 logsig logsig logsig");
  ImportWMFromMatlab(*wb);
  ASSERT_FALSE(plat.Messages.empty());
  EXPECT_EQ(plat.Messages.back().Text, "Error Reading Data File 'nothere.DAT' in " + wb->Path("DATA") +
                                           ", the data set named in " + wb->Path("PCA/config.txt"));
  expectTwoKept("missing");

  // A name of 100,000 characters is quoted short: the message stays short, and names config.txt.
  const std::string huge(100000, 'n');
  plat.OpenAnswers.push_back(std::nullopt);
  Config(huge + ".mat 2 2 0 12 trainlm 0 logsig logsig logsig");
  ImportWMFromMatlab(*wb);
  ASSERT_FALSE(plat.Messages.empty());
  EXPECT_EQ(plat.Messages.back().Text, "Error Reading Data File '" + std::string(40, 'n') + "...' (100004 characters) in " +
                                           wb->Path("DATA") + ", the data set named in " + wb->Path("PCA/config.txt"));
  expectTwoKept("huge name");

  // A data set that is not one: the reader's refusal, and the set before stays.
  std::ofstream(dir / "DATA" / "bad.DAT", std::ios::binary) << "Number of features = 3\nno more\n";
  Config("bad.mat 2 2 0 12 trainlm 0 logsig logsig logsig");
  EXPECT_THROW(ImportWMFromMatlab(*wb), FileError);
  expectTwoKept("corrupt");

  // Twelve epochs, but WM_matlab.txt has seven lines: refused before the run is prepared.
  const std::string wm = ReadText(dir / "PCA" / "WM_matlab.txt");
  const std::vector<std::string> lines = test::Lines(wm);
  std::string seven;
  for (std::size_t i = 0; i < 7; ++i) seven += lines[i] + "\n";
  std::ofstream(dir / "PCA" / "WM_matlab.txt", std::ios::binary) << seven;
  plat.Messages.clear();
  Config("two.mat 2 2 0 12 trainlm 0 logsig logsig logsig");
  ImportWMFromMatlab(*wb);
  ASSERT_FALSE(plat.Messages.empty());
  EXPECT_EQ(plat.Messages.back().Text, "Error: Number Of Lines in WM_matlab.txt <> max_epoch+1: " +
                                           wb->Path("PCA/WM_matlab.txt") +
                                           " holds 7 lines, and the 12 epochs of config.txt need 13 (epochs 0 to 12)");
  EXPECT_FALSE(wb->ESDone);
  EXPECT_EQ(wb->Form1.WMepEdit.Text().find("6"), std::string::npos);

  // A file far longer than the epochs is refused after one line more than they need: the message says so
  // instead of counting every line.
  std::ofstream(dir / "PCA" / "WM_matlab.txt", std::ios::binary) << wm << std::string(200000, '\n');
  plat.Messages.clear();
  ImportWMFromMatlab(*wb);
  ASSERT_FALSE(plat.Messages.empty());
  EXPECT_EQ(plat.Messages.back().Text, "Error: Number Of Lines in WM_matlab.txt <> max_epoch+1: " +
                                           wb->Path("PCA/WM_matlab.txt") +
                                           " holds more than 13 lines, and the 12 epochs of config.txt need 13 (epochs 0 "
                                           "to 12)");
  EXPECT_FALSE(wb->ESDone);
  std::ofstream(dir / "PCA" / "WM_matlab.txt", std::ios::binary) << wm;

  // A huge bad error value is shown by its first characters and its length.
  plat.Messages.clear();
  Config("two.mat 2 2 0 12 trainlm 0 logsig logsig logsig", 12, std::string(1 << 20, '1') + "x", 1);
  ImportWMFromMatlab(*wb);
  EXPECT_EQ(Texts(), std::vector<std::string>{"Error in config.txt line 3: " + std::string(40, '1') +
                                              "... (1048577 characters) is not a valid real number"});

  // A 2-999-999-2 network over 3000 epochs would need the histories of a million weights 3001 times; the
  // 3001 short lines of WM_matlab.txt cannot hold them.
  plat.Messages.clear();
  Config("two.mat 2 999 999 3000 trainlm 0 logsig logsig logsig", 3000);
  {
    std::string shortLines;
    for (int e = 0; e <= 3000; ++e) shortLines += "0\n";
    std::ofstream(dir / "PCA" / "WM_matlab.txt", std::ios::binary) << shortLines;
  }
  ImportWMFromMatlab(*wb);
  ASSERT_FALSE(plat.Messages.empty());
  const std::string& refusal = plat.Messages.back().Text;
  EXPECT_EQ(refusal.find("Error: " + wb->Path("PCA/WM_matlab.txt") + " ("), 0u) << refusal;
  EXPECT_NE(refusal.find("cannot hold the 3001 epochs of 1003997 weights that config.txt gives"), std::string::npos)
      << refusal;
  EXPECT_LT(wb->WeightHistory.Rows(), 100u);
  EXPECT_FALSE(wb->ESDone);
  std::ofstream(dir / "PCA" / "WM_matlab.txt", std::ios::binary) << wm;

  // A config.txt whose error lines run out before its epochs: the first missing line, nothing sized.
  plat.Messages.clear();
  std::ofstream(dir / "PCA" / "config.txt", std::ios::binary) << "two.mat 2 2 0 999999 trainlm 0\n0.5\n0.25\n";
  ImportWMFromMatlab(*wb);
  EXPECT_EQ(Texts(), std::vector<std::string>{"Error in config.txt line 4:  is not a valid real number"});
}

// Every value of WM_matlab.txt is read before the import takes anything over: a value that is no real
// number (however long) or a row short of the network's weights is refused with the message the weight
// matrix's own reading gives, and the data set, the fields and the method stay as they were.
TEST_F(MatlabImportTest, EveryWeightIsReadBeforeTheImportTakesAnything) {
  const std::string wm = ReadText(dir / "PCA" / "WM_matlab.txt");
  const std::vector<std::string> lines = test::Lines(wm);
  const std::string huge(10 << 20, '7');  // ten million digits: no double holds the number
  struct Case {
    std::size_t line;  // 0-based
    int token;         // the token replaced, or -1: the line loses its last token
    std::string value, message;
  };
  const std::string bad = "Error in WM_matlab.txt line ";
  const Case cases[] = {
      {5, 3, "nan", bad + "6: nan is not a real number"},
      {7, 0, "1e400", bad + "8: 1e400 is not a real number"},
      {2, 11, huge, bad + "3: " + std::string(40, '7') + "... (10485760 characters) is not a real number"},
      {4, -1, "",
       "Error: Number of Columns in WM_matlab.txt <> NumOfWeights: " + (dir / "PCA" / "WM_matlab.txt").string() +
           ", line 5 holds 11 values, and the network has 12 weights"},
  };
  Config("two.mat 2 2 0 12 trainlm 0 logsig logsig logsig");
  const std::string set = wb->DataFileName;
  wb->Form1.EpochEditT2.SetText("7");
  for (const Case& c : cases) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      std::vector<std::string> tokens;
      std::istringstream in(lines[i]);
      for (std::string t; in >> t;) tokens.push_back(t);
      if (i == c.line && c.token < 0) tokens.pop_back();
      if (i == c.line && c.token >= 0) tokens[static_cast<std::size_t>(c.token)] = c.value;
      for (std::size_t t = 0; t < tokens.size(); ++t) text += (t ? " " : "") + tokens[t];
      text += "\n";
    }
    std::ofstream(dir / "PCA" / "WM_matlab.txt", std::ios::binary) << text;
    plat.Messages.clear();
    ImportWMFromMatlab(*wb);
    EXPECT_EQ(Texts(), std::vector<std::string>{c.message}) << c.message.substr(0, 60);
    EXPECT_EQ(wb->DataFileName, set);
    EXPECT_EQ(wb->Form1.EpochEditT2.Text(), "7");
    EXPECT_FALSE(wb->Form1.TrainingInMatlab.Checked());
    EXPECT_FALSE(wb->Form1.WMMatlabBox.Checked());
    EXPECT_FALSE(wb->ESDone);
  }
}

// "SVD + Plot" over a training done in Matlab reads WM_matlab.txt into the recorded training before it
// knows its centre epoch: a run refused after the reading (the file's other epochs, a centre past them)
// leaves the recorded training, its norms, its epoch count and the weight norm of before.
TEST_F(MatlabImportTest, ASurfaceRefusedAfterReadingTheFileLeavesTheRecordedTraining) {
  Config("two.mat 2 2 0 12 trainlm 0 logsig logsig logsig");
  ImportWMFromMatlab(*wb);
  ASSERT_TRUE(plat.Messages.empty()) << Texts().front();
  auto rows = [this] {
    std::vector<std::vector<double>> r;
    for (std::size_t e = 0; e <= 12; ++e) {
      const auto row = std::as_const(wb->WeightHistory).Row(e);
      r.emplace_back(row.begin(), row.end());
    }
    return r;
  };
  const auto history = rows();
  const std::vector<double> norms = wb->WNormHistory;
  const double norm = wb->WeightNorm;
  // Another training: every weight twice as far from 0, and the same training cut after epoch 10.
  std::string moved, cut;
  for (int e = 0; e <= 12; ++e) {
    std::string line;
    for (int t = 0; t < 12; ++t) {
      if (t) line += ' ';
      line += FloatToStr(2 * Value(e, t));
    }
    moved += line + "\n";
    if (e <= 10) cut += line + "\n";
  }
  struct Case {
    const char* what;
    std::string file, to, centre, message;
  };
  const Case cases[] = {
      {"a centre past the epochs", moved, "12", "99", "ES fixed at epoch 99 is beyond the last epoch 12"},
      {"a centre past the file's epochs", cut, "10", "11", "ES fixed at epoch 11 is beyond the last epoch 10"},
  };
  for (const Case& c : cases) {
    std::ofstream(dir / "PCA" / "WM_matlab.txt", std::ios::binary) << c.file;
    wb->Form1.WMepEdit.SetText(c.to);
    wb->Form1.ESFixedEdit.SetText(c.centre);
    plat.Messages.clear();
    RunCommand(*wb, [this] { PlotErrorSurfacePCA(*wb, 1); });
    EXPECT_EQ(Texts(), std::vector<std::string>{c.message});
    EXPECT_EQ(rows(), history) << c.what;
    EXPECT_EQ(wb->WNormHistory, norms) << c.what;
    EXPECT_EQ(wb->NumOfEpochs, 12) << c.what;
    EXPECT_EQ(wb->WeightNorm, norm) << c.what;
    EXPECT_TRUE(wb->ESDone) << c.what;
  }
  // Taken over, the file read is the recorded training.
  std::ofstream(dir / "PCA" / "WM_matlab.txt", std::ios::binary) << moved;
  wb->Form1.WMepEdit.SetText("12");
  wb->Form1.ESFixedEdit.SetText("1");
  plat.Messages.clear();
  RunCommand(*wb, [this] { PlotErrorSurfacePCA(*wb, 1); });
  EXPECT_TRUE(plat.Messages.empty()) << Texts().front();
  EXPECT_NE(rows(), history);
  EXPECT_DOUBLE_EQ(wb->WeightHistory.Row(0)[0], StrToFloat(FloatToStr(2 * Value(0, 0))));
}

// The state a refused import must leave: the data set two.DAT read as the program's own, a 2-3-2 network,
// and the records of a run of 4 epochs with errors of its own.
class MatlabImportRefusalTest : public MatlabImportTest {
 protected:
  void SetUp() override {
    MatlabImportTest::SetUp();
    Config("two.mat 2 2 0 12 trainlm 0 logsig logsig logsig");
    const std::string two = (dir / "DATA" / "two.DAT").string();
    ReadDataFile(*wb, two);
    wb->DataFileName = two;
    wb->Form1.EpochEditT2.SetText("4");
    wb->Form1.HiddenEditT2.SetText("3");
    test::SetNetwork(*wb, {2, 3, 2}, {{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}, {{1, 1, 1, 1}, {2, 2, 2, 2}}});
    wb->NumOfEpochs = 4;
    AllocHistories(*wb, 4);
    for (std::size_t e = 0; e < wb->EpochHistory.size(); ++e) wb->EpochHistory[e] = {0.5 + static_cast<double>(e), 0.25};
    wb->StartError = 0.5;
    plat.Messages.clear();
  }
  void ExpectAsBefore(const std::string& what) {
    EXPECT_EQ(wb->DataFileName, (dir / "DATA" / "two.DAT").string()) << what;
    EXPECT_EQ(wb->Form1.EpochEditT2.Text(), "4") << what;
    EXPECT_EQ(wb->Form1.HiddenEditT2.Text(), "3") << what;
    EXPECT_FALSE(wb->Form1.TrainingInMatlab.Checked()) << what;
    EXPECT_FALSE(wb->Form1.WMMatlabBox.Checked()) << what;
    EXPECT_EQ(wb->Layers, (std::vector<int>{2, 3, 2})) << what;
    EXPECT_EQ(wb->Net[1][2].Weights, (std::vector<double>{7, 8, 9})) << what;
    EXPECT_EQ(wb->NumOfEpochs, 4) << what;
    ASSERT_EQ(wb->EpochHistory.size(), 5u) << what;
    EXPECT_EQ(wb->EpochHistory[3].Error, 3.5) << what;
    EXPECT_EQ(wb->WeightHistory.Rows(), 6u) << what;
    EXPECT_EQ(wb->WeightHistory.Row(0)[3], 4.0) << what;
    EXPECT_EQ(wb->WNormHistory.size(), 5u) << what;
    EXPECT_EQ(wb->StartError, 0.5) << what;
    EXPECT_NE(wb->MethodTag, "Matlab") << what;
    EXPECT_FALSE(wb->ESDone) << what;
  }
};

// The surface the import ends with refuses its own fields; they are asked with config.txt, before the
// data set is read or anything is taken over: "ES fixed at epoch" against the imported epochs, the
// vertical range, the lines (when the import does not set them itself).
TEST_F(MatlabImportRefusalTest, TheSurfacesFieldsAreAskedBeforeAnythingIsTakenOver) {
  struct Case {
    Edit TForm1::*field;
    std::string text, message;
  };
  const Case cases[] = {
      {&TForm1::ESFixedEdit, "99", "ES fixed at epoch 99 is beyond the last epoch 12"},
      {&TForm1::ESFixedEdit, "13", "ES fixed at epoch 13 is beyond the last epoch 12"},
      {&TForm1::L66Edit, "0", "vertical range must be a Number from 1 to 24"},
      {&TForm1::LGEdit, "1", "Lines in Plot: 1 line gives no surface; choose 0 (trajectory only) or 2 to 99"},
  };
  wb->Form1.autoES.SetChecked(false);
  for (const Case& c : cases) {
    Edit& field = wb->Form1.*c.field;
    const std::string before = field.Text();
    field.SetText(c.text);
    plat.Messages.clear();
    const std::uint64_t marks = wb->WorkMarks;
    RunCommand(*wb, [this] { ImportWMFromMatlab(*wb); });
    EXPECT_EQ(Texts(), std::vector<std::string>{c.message});
    EXPECT_EQ(wb->WorkMarks, marks) << c.message;
    EXPECT_TRUE(plat.Dialogs.empty()) << c.message;
    ExpectAsBefore(c.message);
    field.SetText(before);
  }
  // The epoch of the last imported row is a centre: the import goes through.
  wb->Form1.ESFixedEdit.SetText("12");
  plat.Messages.clear();
  RunCommand(*wb, [this] { ImportWMFromMatlab(*wb); });
  EXPECT_TRUE(plat.Messages.empty()) << Texts().front();
  EXPECT_TRUE(wb->ESDone);
  EXPECT_EQ(wb->NumOfEpochs, 12);
}

// What the surface can tell only from the imported training itself (its scores file, components that
// cannot be computed from weights that never moved) refuses the import where the surface finds it, and
// the import's work has not begun: the set, the network, the fields and the last run's records go back.
TEST_F(MatlabImportRefusalTest, ARefusalOfItsSurfacePutsEverythingBack) {
  const std::string wm = ReadText(dir / "PCA" / "WM_matlab.txt");
  // Values whose mean is exact: the covariance of the unmoved weights is exactly 0.
  std::string still;
  for (int e = 0; e <= 12; ++e) still += "0.5 -1 0.25 2 -0.5 1 0.75 -2 1.5 0.125 -0.25 4\n";
  struct Case {
    const char* what;
    std::string scores, weights, message;
  };
  const Case cases[] = {
      {"a scores file with a word", "x 1 2 3 4 5 6 7 8 9 10 11\n", wm, "Error in scores_w.txt line 1: x is not a real number"},
      {"weights that never moved", "", still,
       "Error!  EigenValue[0]=0: the weight trajectory of the last training has no principal component"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(dir / "PCA" / "scores_w.txt");
    if (!c.scores.empty()) std::ofstream(dir / "PCA" / "scores_w.txt", std::ios::binary) << c.scores;
    std::ofstream(dir / "PCA" / "WM_matlab.txt", std::ios::binary) << c.weights;
    plat.Messages.clear();
    const std::uint64_t marks = wb->WorkMarks;
    RunCommand(*wb, [this] { ImportWMFromMatlab(*wb); });
    ASSERT_EQ(plat.Messages.size(), 1u) << c.what;
    EXPECT_EQ(plat.Messages[0].Text.substr(0, c.message.size()), c.message) << c.what;
    EXPECT_EQ(wb->WorkMarks, marks) << c.what;
    ExpectAsBefore(c.what);
  }
}

}  // namespace
}  // namespace wl

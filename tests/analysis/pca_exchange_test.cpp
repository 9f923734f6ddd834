// The exchange files of the PCA folder: eigenvalues, components and ICA directions from Matlab, the
// scores of a Matlab training, the eigenvalue report, and the cosines of two weight-matrix files.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "analysis/cosines.h"
#include "analysis/pca_files.h"
#include "state/workbench.h"
#include "platform/errors.h"
#include "platform/numfmt.h"
#include "support/test_support.h"

namespace wl {
namespace {

namespace fs = std::filesystem;

class ExchangeTest : public test::ProgramDirTest {
 protected:
  void SetUp() override {
    MakeProgramDir("wl_exchange_", {"PCA", "results"});
    wb->NumOfWeights = 3;
    wb->StartError = 1.5;
    wb->ResultsPrefix = (dir / "results" / "iris_10").string();
  }
  void Write(const std::string& name, const std::string& text) const {
    std::ofstream(dir / "PCA" / name, std::ios::binary) << text;
  }
  std::string MessageText() const { return plat.Messages.empty() ? "" : plat.Messages.back().Text; }
};

TEST_F(ExchangeTest, ComponentsAndEigenvaluesAreRead) {
  Write("eig_w.txt", " 3.0\n2\n1.5E-1\n");
  Write("pcomp_w.txt", "1 2 3\n4\t5  6\n  7 8 9  \n");
  ASSERT_TRUE(ReadPCAFiles(*wb, PCAFileKind::W));
  EXPECT_EQ(wb->Eigenvalues, (std::vector<double>{3.0, 2.0, 0.15}));
  // Line s is weight s; token k its coefficient in component k.
  EXPECT_EQ(wb->PrincipalComponents[0], (std::vector<double>{1, 4, 7}));
  EXPECT_EQ(wb->PrincipalComponents[2], (std::vector<double>{3, 6, 9}));
  EXPECT_EQ(wb->MatlabComponents[1], (std::vector<double>{2, 5, 8}));
  // The V pair is missing: false without a message; so is any read before a training.
  EXPECT_FALSE(ReadPCAFiles(*wb, PCAFileKind::V));
  wb->StartError = 0.0;
  EXPECT_FALSE(ReadPCAFiles(*wb, PCAFileKind::W));
  EXPECT_TRUE(plat.Messages.empty());
}

TEST_F(ExchangeTest, FaultyFilesNameTheFileAndTheLine) {
  const std::string eig = (dir / "PCA" / "eig_w.txt").string(), comp = (dir / "PCA" / "pcomp_w.txt").string();
  const struct {
    std::string Eig, Comp, Error;
  } cases[] = {
      {"1\n2\n3\n4\n", "1 2 3\n", "File " + eig + ", line 4: more lines than the network has weights (3)"},
      {"1\n2\n\n", "1 2 3\n", "File " + eig + ", line 3: '' is not a valid floating point value"},
      {"1\n", "1 2 3\n4 5 6\n7 8 9\n1 1 1\n", "File " + comp + ", line 4: more lines than the network has weights (3)"},
      // The program's own file holds six components a line: more weights than that leave lines short.
      {"1\n", "1 2\n", "File " + comp + ", line 1: value 3 is missing"},
      {"1\n", "1 2 x\n", "File " + comp + ", line 1: 'x' is not a valid floating point value"},
  };
  for (const auto& c : cases) {
    Write("eig_w.txt", c.Eig);
    Write("pcomp_w.txt", c.Comp);
    try {
      ReadPCAFiles(*wb, PCAFileKind::W);
      ADD_FAILURE() << "no error for " << c.Error;
    } catch (const FileError& e) {
      EXPECT_EQ(std::string(e.what()), c.Error);
    }
  }
}

// Files written with a byte-order mark read as the same files without; a file far longer than the
// network's weights is refused at its first line too many; a huge bad value is quoted by its first
// characters.
TEST_F(ExchangeTest, AByteOrderMarkAHugeFileAndAHugeToken) {
  Write("eig_w.txt", "\xEF\xBB\xBF 3.0\r\n2\r\n1.5E-1\r\n");
  Write("pcomp_w.txt", "\xEF\xBB\xBF" "1 2 3\n4\t5  6\n  7 8 9  \n");
  ASSERT_TRUE(ReadPCAFiles(*wb, PCAFileKind::W));
  EXPECT_EQ(wb->Eigenvalues, (std::vector<double>{3.0, 2.0, 0.15}));
  EXPECT_EQ(wb->PrincipalComponents[0], (std::vector<double>{1, 4, 7}));

  const std::string eig = (dir / "PCA" / "eig_w.txt").string();
  const std::pair<std::string, std::string> cases[] = {
      {"3\n2\n1\n" + std::string(100000, '\n'), "File " + eig + ", line 4: more lines than the network has weights (3)"},
      {"3\n" + std::string(1 << 20, '2') + "x\n1\n",
       "File " + eig + ", line 2: '" + std::string(40, '2') + "...' (1048577 characters) is not a valid floating point value"},
  };
  for (const auto& [text, message] : cases) {
    Write("eig_w.txt", text);
    try {
      ReadPCAFiles(*wb, PCAFileKind::W);
      ADD_FAILURE() << "accepted";
    } catch (const FileError& e) {
      EXPECT_EQ(std::string(e.what()), message);
    }
    EXPECT_EQ(wb->Eigenvalues, (std::vector<double>{3.0, 2.0, 0.15}));
  }
}

TEST_F(ExchangeTest, ICADirectionsFillFiveComponents) {
  wb->NumOfWeights = 6;
  Write("eig_w.txt", "1\n");
  std::string ica;
  for (int s = 0; s < 6; ++s) ica += IntToStr(s) + " 1 2 3 " + IntToStr(10 * s) + "\n";
  Write("ica_a.txt", ica);
  ASSERT_TRUE(ReadICAFiles(*wb));
  EXPECT_EQ(wb->ICAComponents[4], (std::vector<double>{0, 10, 20, 30, 40, 50}));
  EXPECT_EQ(wb->PrincipalComponents[0], (std::vector<double>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(wb->Eigenvalues[0], 1.0);
}

TEST_F(ExchangeTest, ScoresOfAMatlabTraining) {
  wb->NumOfEpochs = 2;
  Write("scores_w.txt", "1 2 3\n4 5 6\n");
  // Only for a training done in Matlab.
  EXPECT_TRUE(ReadComponentScores(*wb));
  EXPECT_TRUE(wb->ComponentScores.empty());
  wb->MethodTag = "Matlab";
  EXPECT_FALSE(ReadComponentScores(*wb));
  EXPECT_EQ(MessageText(), "Error in scores_w.txt line 3:  is not a real number");
  Write("scores_w.txt", "1 2 3\n4 5 6\n7 8 9\n");
  EXPECT_TRUE(ReadComponentScores(*wb));
  EXPECT_EQ(wb->ComponentScores[1], (std::vector<double>{2, 5, 8}));
  Write("scores_w.txt", "1 2 3\n4 5 6\n7 b 9\n");
  EXPECT_FALSE(ReadComponentScores(*wb));
  EXPECT_EQ(MessageText(), "Error in scores_w.txt line 3: b is not a real number");
}

TEST_F(ExchangeTest, EigenvalueReport) {
  wb->Eigenvalues = {6.0, 3.0, 1.0};
  WriteEigenvalues(*wb);  // no surface yet: nothing
  EXPECT_FALSE(fs::exists(wb->ResultsPrefix + "_eigen.txt"));
  wb->ESDone = true;
  WriteEigenvalues(*wb);
  EXPECT_EQ(test::ReadText(wb->ResultsPrefix + "_eigen.txt"),
            "eigenvalue  current_variance  total_variance\n\n"
            "6.0000E+000   6.0000E-001   0.60000000000\n"
            "3.0000E+000   3.0000E-001   0.90000000000\n"
            "1.0000E+000   1.0000E-001   1.00000000000\n");
  EXPECT_EQ(plat.EditorRequests, std::vector<std::string>{wb->ResultsPrefix + "_eigen.txt"});
}

// ---- cosines

class CosinesTest : public ExchangeTest {
 protected:
  std::string File(const std::string& name, const std::vector<std::vector<double>>& rows) const {
    std::string text;
    for (const auto& r : rows) {
      for (double v : r) text += "  " + FormatReal(v);
      text += "\r\n";
    }
    Write(name, text);
    return (dir / "PCA" / name).string();
  }
  void Load(const std::string& a, const std::string& b) {
    plat.OpenAnswers.push_back(a);
    SelectWMFile(*wb, 1);
    plat.OpenAnswers.push_back(b);
    SelectWMFile(*wb, 2);
  }
  std::vector<std::string> Result() const { return test::Lines(test::ReadText(dir / "PCA" / "CosDir.txt")); }
  static std::vector<std::vector<double>> Trajectory(int lines, double drift) {
    std::vector<std::vector<double>> rows;
    for (int t = 0; t < lines; ++t) rows.push_back({1.0 + t, 2.0 - drift * t * t, 0.5 * t});
    return rows;
  }
};

TEST_F(CosinesTest, EqualFilesGiveOneAndTheShorterFileSetsTheLines) {
  const std::string a = File("WM_a.txt", Trajectory(10, 0.1));
  Load(a, a);
  EXPECT_EQ(plat.Dialogs.back().InitialDir, (dir / "PCA").string());
  CompareWMFiles(*wb);
  std::vector<std::string> lines = Result();
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines[0], "  from_start                  current");
  EXPECT_EQ(lines[1], "  1.00000000000000E+0000    1.00000000000000E+0000");

  const std::string b = File("WM_b.txt", Trajectory(12, 0.3));
  Load(a, b);
  CompareWMFiles(*wb);
  lines = Result();
  ASSERT_EQ(lines.size(), 10u);  // epochs 2 to 10
  // Line of epoch 2: the vectors of line 2 and the steps from line 1 to line 2.
  const std::vector<double> w1{2, 1.9, 0.5}, w2{2, 1.7, 0.5}, d1{1, -0.1, 0.5}, d2{1, -0.3, 0.5};
  auto cosine = [](const std::vector<double>& x, const std::vector<double>& y) {
    double xy = 0, xx = 0, yy = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
      xy += x[i] * y[i];
      xx += x[i] * x[i];
      yy += y[i] * y[i];
    }
    return xy / (std::sqrt(xx) * std::sqrt(yy));
  };
  std::istringstream in(lines[1]);
  double c1 = 0, c2 = 0;
  in >> c1 >> c2;
  EXPECT_NEAR(c1, cosine(w1, w2), 1e-14);
  EXPECT_NEAR(c2, cosine(d1, d2), 1e-14);
  EXPECT_EQ(wb->NumOfWeights, 3);
  EXPECT_TRUE(plat.Messages.empty());
}

TEST_F(CosinesTest, AZeroStepIsAnErrorOnItsLine) {
  auto rows = Trajectory(4, 0.1);
  rows[2] = rows[1];
  const std::string a = File("WM_a.txt", rows);
  Load(a, a);
  CompareWMFiles(*wb);
  const std::vector<std::string> lines = Result();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[2], "  1.00000000000000E+0000   error");  // the value, three blanks, the error text
  EXPECT_EQ(lines[3], "  1.00000000000000E+0000    1.00000000000000E+0000");
  ASSERT_EQ(plat.Messages.size(), 1u);
  EXPECT_EQ(plat.Messages[0].Text, "modW1*modW2<=0");
  // A zero weight vector: the first value's error text.
  rows[1] = {0, 0, 0};
  const std::string z = File("WM_z.txt", rows);
  Load(z, z);
  CompareWMFiles(*wb);
  EXPECT_EQ(Result()[1], "   error        1.00000000000000E+0000");
}

TEST_F(CosinesTest, FilesThatDoNotFitAreRefusedBeforeTheResultIsTouched) {
  const std::string a = File("WM_a.txt", Trajectory(5, 0.1));
  auto longer = Trajectory(5, 0.1);
  longer.back().push_back(1.0);
  const std::string b = File("WM_b.txt", longer);
  const std::string one = File("WM_one.txt", Trajectory(1, 0.1));
  Write("CosDir.txt", "old\n");

  Load(a, b);
  CompareWMFiles(*wb);
  EXPECT_EQ(MessageText(), "Different Number of Weights in MW1 and WM2: the last line of " + a + " holds 3 values, that of " +
                               b + " 4");
  Load(a, one);
  CompareWMFiles(*wb);
  EXPECT_EQ(MessageText(), "Fewer than two lines in MW1 or WM2: " + one +
                               " holds one line of weights, the weights of one epoch; the cosines need two epochs at least");
  // Matlab's order goes through the network: the files must hold its weights.
  test::SetNetwork(*wb, {1, 1, 1}, {{{0.1, 0.2}}, {{0.3, 0.4}}});
  wb->NumOfWeights = 4;
  wb->Form1.WMMatlabBox.SetChecked(true);
  Load(a, a);
  CompareWMFiles(*wb);
  EXPECT_EQ(MessageText(), "Number of Weights in MW1 and WM2 <> NumOfWeights of the network (3 <> 4)");
  EXPECT_EQ(test::ReadText(dir / "PCA" / "CosDir.txt"), "old\n");

  // A short line further up is named with its file and line.
  wb->Form1.WMWeightLabBox.SetChecked(true);
  auto shortLine = Trajectory(5, 0.1);
  shortLine[2].pop_back();
  const std::string s = File("WM_s.txt", shortLine);
  Load(a, s);
  try {
    CompareWMFiles(*wb);
    ADD_FAILURE() << "no error";
  } catch (const FileError& e) {
    EXPECT_EQ(std::string(e.what()), "File " + s + ", line 3: it holds fewer than 3 values");
  }
  // A cancelled load: Compare has no second file, and says so.
  plat.OpenAnswers.push_back(std::nullopt);
  SelectWMFile(*wb, 1);
  plat.Messages.clear();
  CompareWMFiles(*wb);
  ASSERT_EQ(plat.Messages.size(), 1u);
  EXPECT_EQ(plat.Messages[0].Text, "Compare : choose the two weight-matrix files first (Load WM).");
}

// The weight count is that of the last line that holds values: blank lines at the end of either file (or
// both) end no epoch, and the cosines are those of the lines before them.
TEST_F(CosinesTest, BlankLinesAtTheEndAreNoEpochs) {
  const std::string a = File("WM_a.txt", Trajectory(4, 0.1));
  const std::string text = test::ReadText(a);
  Write("WM_blank1.txt", text + "\r\n");
  Write("WM_blank3.txt", text + "\r\n   \r\n\t\n");
  const std::string b1 = (dir / "PCA" / "WM_blank1.txt").string(), b3 = (dir / "PCA" / "WM_blank3.txt").string();
  const std::vector<std::string> ones(3, "  1.00000000000000E+0000    1.00000000000000E+0000");
  for (const auto& [x, y] : {std::pair{a, b1}, std::pair{b1, a}, std::pair{b1, b3}, std::pair{b3, b3}}) {
    SCOPED_TRACE(x + " / " + y);
    plat.Messages.clear();
    Load(x, y);
    CompareWMFiles(*wb);
    EXPECT_TRUE(plat.Messages.empty()) << MessageText();
    std::vector<std::string> lines = Result();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()), ones);
  }
}

// A file that holds no line of weights is refused with its name and what it is, before the result is
// touched; so is a file of one line (one epoch), whichever of the two it is.
TEST_F(CosinesTest, FilesWithoutTwoLinesOfWeightsAreRefusedNamingTheFault) {
  const std::string a = File("WM_a.txt", Trajectory(4, 0.1));
  Write("CosDir.txt", "old\n");
  const std::string choose = ". Choose a file of one line of weights per epoch, as a training writes to PCA.";
  const std::string utf16le("\xFF\xFE" "1\0 \0" "2\0 \0" "3\0\r\0\n\0", 16);
  const std::string utf16noBom("1\0 \0" "2\0 \0" "3\0\n\0" "2\0 \0" "3\0 \0" "4\0\n\0", 24);
  struct Case {
    const char* what;
    std::string text, fault;
  };
  const Case cases[] = {
      {"empty", "", " is empty" + choose},
      {"a byte-order mark only", "\xEF\xBB\xBF", " holds only a byte-order mark" + choose},
      {"blank lines", "\r\n  \r\n\t\n", " holds only blank lines" + choose},
      {"binary", std::string("GIF89a\x01\0\x01\0\x80\0\0", 13),
       " is not a text file (byte 7 is the control character 0x01)" + choose},
      {"UTF-16 with its mark", utf16le, " is UTF-16 text, not plain text (save it as ANSI or UTF-8 text)" + choose},
      {"UTF-16 without a mark", utf16noBom, " is UTF-16 text, not plain text (save it as ANSI or UTF-8 text)" + choose},
      {"one line", "1  2  3\r\n\r\n",
       " holds one line of weights, the weights of one epoch; the cosines need two epochs at least"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write("WM_bad.txt", c.text);
    const std::string bad = (dir / "PCA" / "WM_bad.txt").string();
    for (const auto& [x, y] : {std::pair{a, bad}, std::pair{bad, a}}) {
      plat.Messages.clear();
      Load(x, y);
      const std::uint64_t refusals = plat.RefusalsShown();
      CompareWMFiles(*wb);
      const bool oneLine = std::string(c.what) == "one line";
      EXPECT_EQ(MessageText(), (oneLine ? "Fewer than two lines in MW1 or WM2: " : "Weight matrix file ") + bad + c.fault);
      EXPECT_EQ(plat.RefusalsShown(), refusals + 1);
      EXPECT_EQ(test::ReadText(dir / "PCA" / "CosDir.txt"), "old\n");
    }
  }
}

// With "WM in Matlab format" each line is read in Matlab's order (layer, input, neuron) into the program's
// order; the comparison reads the two files and writes CosDir.txt, and the network in place keeps its
// weights, bit for bit.
TEST_F(CosinesTest, MatlabOrderLeavesTheNetworkAsItWas) {
  // 1-2-1: layer 1 neurons (w, th) x 2, layer 2 (w0, w1, th). Matlab: layer 1 input 0 of both neurons,
  // then both thresholds; then layer 2.
  test::SetNetwork(*wb, {1, 2, 1}, {{{0.25, -0.5}, {1.5, 0.125}}, {{-2, 3, 0.75}}});
  wb->NumOfWeights = 7;
  const std::vector<std::vector<double>> net = {{0.25, -0.5}, {1.5, 0.125}, {-2, 3, 0.75}};
  const std::vector<std::vector<double>> rowsA = {{1, 2, 3, 4, 5, 6, 7}, {2, 3, 4, 5, 6, 7, 8}, {2, 1, 4, 5, 9, 7, 8}};
  const std::vector<std::vector<double>> rowsB = {{7, 1, 3, 2, 5, 6, 4}, {1, 3, 4, 2, 6, 0, 8}, {0, 3, 1, 5, 6, 2, 8}};
  const std::string a = File("WM_m1.txt", rowsA), b = File("WM_m2.txt", rowsB);
  auto cosine = [](const std::vector<double>& x, const std::vector<double>& y) {
    double xy = 0, xx = 0, yy = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
      xy += x[i] * y[i];
      xx += x[i] * x[i];
      yy += y[i] * y[i];
    }
    return xy / (std::sqrt(xx) * std::sqrt(yy));
  };
  auto step = [](const std::vector<double>& x, const std::vector<double>& y) {
    std::vector<double> d(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) d[i] = x[i] - y[i];
    return d;
  };
  for (const bool matlab : {true, false}) {
    SCOPED_TRACE(matlab ? "Matlab's order" : "the program's order");
    wb->Form1.WMMatlabBox.SetChecked(matlab);
    wb->Form1.WMWeightLabBox.SetChecked(!matlab);
    Load(a, b);
    plat.Messages.clear();
    CompareWMFiles(*wb);
    EXPECT_TRUE(plat.Messages.empty()) << MessageText();
    EXPECT_EQ(wb->Net[1][0].Weights, net[0]);
    EXPECT_EQ(wb->Net[1][1].Weights, net[1]);
    EXPECT_EQ(wb->Net[2][0].Weights, net[2]);
    // The same permutation of both vectors keeps their cosines: both orders give the lines of the rows as
    // written.
    const std::vector<std::string> lines = Result();
    ASSERT_EQ(lines.size(), 3u);
    for (std::size_t t = 1; t < 3; ++t) {
      std::istringstream in(lines[t]);
      double c1 = 0, c2 = 0;
      in >> c1 >> c2;
      EXPECT_NEAR(c1, cosine(rowsA[t], rowsB[t]), 1e-14) << t;
      EXPECT_NEAR(c2, cosine(step(rowsA[t], rowsA[t - 1]), step(rowsB[t], rowsB[t - 1])), 1e-14) << t;
    }
  }
}

}  // namespace
}  // namespace wl

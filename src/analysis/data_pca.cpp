/*
 * Computes the principal components of the loaded data set and writes the data projected onto
 * them. PCAOnData builds the feature covariance matrix from Data, writes it to PCA/CovMat.txt, and
 * decomposes it with SVD. It then leaves the eigenvalues in DataEigenvalues and the eigenvectors
 * as rows of MatrixA, and lists each component's variance shares in VarianceBox. WritePCAData
 * reads the chosen VarianceBox item as a component count k and projects every vector onto the
 * first k rows of MatrixA, so it depends on a PCAOnData run over the same data set.
 */
#include "analysis/data_pca.h"

#include <string>
#include <vector>

#include "analysis/svd.h"
#include "analysis/weight_pca.h"
#include "state/workbench.h"
#include "model/data_file.h"
#include "platform/errors.h"
#include "platform/numfmt.h"
#include "platform/paths.h"
#include "training/prepare_run.h"

namespace wl {

namespace {

// One text line per matrix row, each value followed by three spaces.
std::string MatrixText(const Matrix& a) {
  std::string text;
  for (int r = 0; r < a.Rows; ++r) {
    for (int c = 0; c < a.Cols; ++c) text += FormatReal(a(r, c)) + "   ";
    text += "\n";
  }
  return text;
}

void ShowStatus(Workbench& wb, const std::string& text) {
  wb.Form1.ep.SetText(text);
  wb.Form1.ep.Repaint();
}

}  // namespace

bool PCAOnData(Workbench& wb) {
  const int n = wb.NumOfFeatures, N = wb.NumOfVectors;
  // Refuses when Data holds fewer rows than NumOfVectors claims, so every indexed row exists.
  if (N < 1 || n < 1 || static_cast<int>(wb.Data.size()) < N)
    throw WlError(kNoDataSetYet);
  std::vector<double> mean(static_cast<std::size_t>(n), 0.0);
  for (int v = 0; v < N; ++v)
    for (int f = 0; f < n; ++f) mean[static_cast<std::size_t>(f)] += wb.Data[static_cast<std::size_t>(v)][static_cast<std::size_t>(f)];
  for (double& m : mean) m /= N;
  wb.MatrixA.Resize(n, n);
  for (int f = 0; f < n; ++f) {
    // Events are processed once per outer feature, which keeps the interface responsive during the
    // n·n·N loop.
    wb.Plat.ProcessEvents();
    for (int g = 0; g < n; ++g) {
      double c = 0.0;
      for (int v = 0; v < N; ++v) {
        const auto& row = wb.Data[static_cast<std::size_t>(v)];
        c += (row[static_cast<std::size_t>(g)] - mean[static_cast<std::size_t>(g)]) *
             (row[static_cast<std::size_t>(f)] - mean[static_cast<std::size_t>(f)]);
      }
      // Divides by N, not N−1: a feature holding 1 and 3 has mean 2 and variance (1+1)/2 = 1.
      wb.MatrixA(f, g) = c / N;
    }
  }

  const std::string file = wb.Path("PCA/CovMat.txt");
  EnsureDirectory(wb.Path("PCA"));
  std::string text = "covariance matrix:\n" + MatrixText(wb.MatrixA);
  WriteFileAtomically(file, text);

  wb.DataEigenvalues.assign(static_cast<std::size_t>(n), 0.0);
  if (!SVD(
          wb.MatrixA, n, n, wb.DataEigenvalues, wb.MatrixV, [&wb](const std::string& s) { ShowStatus(wb, s); },
          [&wb] { wb.Plat.ProcessEvents(); })) {
    ShowStatus(wb, "Error!  SVD failed");
    return false;
  }
  // A non-empty fault text is shown and stops the run, leaving VarianceBox with its earlier items.
  const std::string fault = EigenvalueFault(wb.DataEigenvalues, n);
  if (!fault.empty()) {
    ShowStatus(wb, fault);
    return false;
  }
  // Row c of MatrixA: the eigenvector of component c.
  for (int c = 0; c < n; ++c)
    for (int f = 0; f < n; ++f) wb.MatrixA(c, f) = wb.MatrixV(f, c);
  text += "\neigenvector matrix:\n" + MatrixText(wb.MatrixA);
  WriteFileAtomically(file, text);

  double S = 0.0;
  for (int i = 0; i < n; ++i) S += wb.DataEigenvalues[static_cast<std::size_t>(i)];
  std::vector<std::string> lines;
  double C = 0.0;
  for (int i = 0; i < n; ++i) {
    const double e = wb.DataEigenvalues[static_cast<std::size_t>(i)];
    C += e;
    // Each item gives the share, the cumulative share and the component number: eigenvalues 3 and
    // 1 give 0.75 / 0.75 / 1 and 0.25 / 1 / 2.
    lines.push_back(FixedDisplayText(e / S, 10, 7) + " / " + FixedDisplayText(C / S, 10, 7) + " / " + IntToStr(i + 1));
  }
  wb.Form1.VarianceBox.SetItems(std::move(lines));
  return true;
}

void WritePCAData(Workbench& wb) {
  // Item i stands for i+1 components; with no item chosen k becomes 0, which the check below
  // refuses.
  const int k = wb.Form1.VarianceBox.ItemIndex() + 1;
  const int n = wb.NumOfFeatures, N = wb.NumOfVectors;
  // The components in MatrixA must be those of the data set as it is now.
  if (N < 1 || n < 1 || static_cast<int>(wb.Data.size()) < N) {
    wb.Plat.ShowMessage(kNoDataSetYet);
    return;
  }
  if (k < 1 || k > n || wb.MatrixA.Cols != n || wb.MatrixA.Rows < k) {
    wb.Plat.ShowMessage("\"% variance\" : the principal components of the data set in place are not computed (or "
                        "another PCA has been computed since). Run \"PCA on Data\" again, then choose the number "
                        "of components.");
    return;
  }
  // The feature count is k+1 because the class is written as the last column.
  std::string text = "Number of features = " + IntToStr(k + 1) + "\n";
  text += "Number of Vectors = " + IntToStr(N) + "\n";
  text += "Class Column No = " + IntToStr(k + 1) + "\n\n";
  for (int c = 1; c <= k; ++c) text += "Feature[" + IntToStr(c) + "] = PCA" + IntToStr(c) + "  continuous\n";
  text += "Feature[" + IntToStr(k + 1) + "] = Class  discrete  " + IntToStr(wb.NumOfClasses);
  for (int c = 0; c < wb.NumOfClasses; ++c) text += "  " + IntToStr(c);
  text += "\n\n[DATA]\n";
  for (int v = 0; v < N; ++v) {
    const auto& row = wb.Data[static_cast<std::size_t>(v)];
    for (int c = 0; c < k; ++c) {
      double p = 0.0;
      // Each vector is projected as it stands, without subtracting the mean.
      for (int f = 0; f < n; ++f) p += row[static_cast<std::size_t>(f)] * wb.MatrixA(c, f);
      text += FormatReal(p) + "  ";
    }
    // The class is written only when VectorClass has an entry for this vector.
    if (static_cast<std::size_t>(v) < wb.VectorClass.size()) text += IntToStr(wb.VectorClass[static_cast<std::size_t>(v)]);
    text += "\n";
  }
  // With k = 2 the file is named ResultsPrefix + "_2.dat".
  WriteFileAtomically(wb.ResultsPrefix + "_" + IntToStr(k) + ".dat", text);
}

}  // namespace wl

/*
 * Turns the weight matrix (one vector per weight, WMRows values each) into principal components.
 * ComputeWeightPCA fills MatrixA with either the covariance of the weights or the weight matrix
 * laid out epoch by weight. It then runs the shared SVD, zeroes eigenvalues at noise level and
 * checks the rest. ExtractPrincipalComponents copies the directions out of MatrixV, and
 * WritePCAFiles writes the exchange files. MatrixA is a shared workspace: each step resizes it,
 * and it ends at 1 x 1.
 */
#include "analysis/weight_pca.h"

#include <algorithm>
#include <cmath>

#include "analysis/svd.h"
#include "state/workbench.h"
#include "platform/errors.h"
#include "platform/numfmt.h"
#include "platform/paths.h"

namespace wl {

namespace {

// Repaints at once so the text shows while the long computation holds the event loop.
void ShowStatus(Workbench& wb, const std::string& text) {
  wb.Form1.ep.SetText(text);
  wb.Form1.ep.Repaint();
}

}  // namespace

// Status text goes to ep, and the second callback lets the platform process events while the
// decomposition runs.
bool RunSVD(Workbench& wb, int m, int n) {
  return SVD(
      wb.MatrixA, m, n, wb.Eigenvalues, wb.MatrixV, [&wb](const std::string& s) { ShowStatus(wb, s); },
      [&wb] { wb.Plat.ProcessEvents(); });
}

// Example: n = 3, eig {2, 1e-13, -1e-14}, scale 0 gives largest 2 and tolerance 3 * 1e-12 * 2 =
// 6e-12, so both small values become 0. A negative n counts no eigenvalues.
void ZeroNoiseEigenvalues(std::vector<double>& eig, int n, double scale) {
  const std::size_t count = std::min(eig.size(), static_cast<std::size_t>(std::max(n, 0)));
  double largest = std::fabs(scale);
  for (std::size_t i = 0; i < count; ++i) largest = std::max(largest, std::fabs(eig[i]));
  const double tolerance = static_cast<double>(n) * 1e-12 * largest;
  for (std::size_t i = 0; i < count; ++i)
    if (std::fabs(eig[i]) <= tolerance) eig[i] = 0.0;
}

std::string EigenvalueFault(const Workbench& wb, int n) { return EigenvalueFault(wb.Eigenvalues, n); }

// NaN is checked at each index before positivity, so a NaN anywhere in the first n is reported
// even when eigenvalue 0 is positive. With n <= 0 or no eigenvalues, the message carries 0.
std::string EigenvalueFault(const std::vector<double>& eigenvalues, int n) {
  const int count = std::min(n, static_cast<int>(eigenvalues.size()));
  bool positive = false;
  for (int i = 0; i < count; ++i) {
    const double e = eigenvalues[static_cast<std::size_t>(i)];
    if (std::isnan(e)) return "Error!  EigenValue[" + IntToStr(i) + "]=" + FloatToStr(e);
    if (e > 0.0) positive = true;
  }
  if (positive) return "";
  return "Error!  EigenValue[0]=" + FloatToStr(count > 0 ? eigenvalues[0] : 0.0);
}

void ComputeCovarianceMatrix(Workbench& wb) {
  const int R = wb.WMRows, N = wb.NumOfWeights;
  // The divisor below is R - 1, so one row, or none, would divide by zero.
  if (R < 2) throw FloatError("Division by zero: the covariance of the weights needs two rows of the weight matrix or more");
  // Resizes only when the shape differs; every cell is overwritten below anyway.
  if (wb.MatrixA.Rows != N || wb.MatrixA.Cols != N) wb.MatrixA.Resize(N, N);
  std::vector<double> mean(static_cast<std::size_t>(N), 0.0);
  for (int j = 0; j < N; ++j) {
    double s = 0.0;
    for (double x : wb.WeightMatrix[static_cast<std::size_t>(j)]) s += x;
    mean[static_cast<std::size_t>(j)] = s / R;
  }
  for (int i = 0; i < N; ++i) {
    // Events are processed once per row, since the triple loop costs N * N * R.
    wb.Plat.ProcessEvents();
    const auto& wi = wb.WeightMatrix[static_cast<std::size_t>(i)];
    const double mi = mean[static_cast<std::size_t>(i)];
    for (int j = 0; j < N; ++j) {
      const auto& wj = wb.WeightMatrix[static_cast<std::size_t>(j)];
      const double mj = mean[static_cast<std::size_t>(j)];
      double c = 0.0;
      for (int t = 0; t < R; ++t) c += (wi[static_cast<std::size_t>(t)] - mi) * (wj[static_cast<std::size_t>(t)] - mj);
      wb.MatrixA(i, j) = c;
    }
  }
  for (double& c : wb.MatrixA.Cells) c /= (R - 1);
}

bool ComputeWeightPCA(Workbench& wb) {
  const int N = wb.NumOfWeights;
  // A matrix built for a network with another weight count is refused.
  if (N < 1 || static_cast<int>(wb.WeightMatrix.size()) != N)
    throw WlError("No weight matrix has been built for this network.");
  // The decomposition writes N eigenvalues into this vector.
  if (static_cast<int>(wb.Eigenvalues.size()) != N) wb.Eigenvalues.assign(static_cast<std::size_t>(N), 0.0);
  int m = N;
  if (wb.Form1.CMBox.Checked()) {
    ShowStatus(wb, "Calculating Covariance Matrix...");
    wb.MatrixA.Resize(N, N);
    ComputeCovarianceMatrix(wb);
  } else {
    // The weight matrix itself, transposed: epochs as rows, stacked until there are at least as many rows
    // as weights. Neither centred nor scaled.
    const int R = wb.WMRows;
    if (R < 1) throw FloatError("Division by zero: the weight matrix has no rows");
    // Example: N = 10, R = 4 gives r = (10 + 3) / 4 = 3 and m = 12. Row i takes epoch row i % 4,
    // so every epoch appears three times and m >= N.
    const int r = N > R ? (N + R - 1) / R : 1;
    m = R * r;
    wb.MatrixA.Resize(m, N);
    for (int i = 0; i < m; ++i)
      for (int j = 0; j < N; ++j)
        wb.MatrixA(i, j) = wb.WeightMatrix[static_cast<std::size_t>(j)][static_cast<std::size_t>(i % R)];
  }
  // A failure shows in the status field, and is said: the command it ends puts the field back.
  if (!RunSVD(wb, m, N)) {
    ShowStatus(wb, "Error!  SVD failed");
    wb.Plat.ShowMessage("Error!  SVD failed: the decomposition of the weight trajectory did not converge.");
    return false;
  }
  // The covariance of a constant trajectory is all rounding noise, its largest eigenvalue too: the noise is
  // measured against the squared size of the weights as well.
  double scale = 0.0;
  // Only the covariance needs the scale; the raw-matrix path keeps 0.
  if (wb.Form1.CMBox.Checked())
    for (const auto& column : wb.WeightMatrix)
      for (double x : column) scale = std::max(scale, x * x);
  ZeroNoiseEigenvalues(wb.Eigenvalues, N, scale);
  const std::string fault = EigenvalueFault(wb, N);
  if (!fault.empty()) {
    ShowStatus(wb, fault);
    wb.Plat.ShowMessage(fault + ": the weight trajectory of the last training has no principal component (no "
                        "eigenvalue is positive, or one is not a number). Train the network so that its weights "
                        "change, then compute the surface again.");
    return false;
  }
  ExtractPrincipalComponents(wb);
  ShowStatus(wb, "Drawing Plot...");
  return true;
}

void ExtractPrincipalComponents(Workbench& wb) {
  const int N = wb.NumOfWeights;
  // Row k of MatrixA becomes column k of MatrixV, the k-th direction.
  wb.MatrixA.Resize(N, N);
  for (int i = 0; i < N; ++i)
    for (int j = 0; j < N; ++j) wb.MatrixA(i, j) = wb.MatrixV(j, i);
  wb.NumOfComponents = N;
  wb.PrincipalComponents.assign(static_cast<std::size_t>(wb.NumOfComponents), std::vector<double>(static_cast<std::size_t>(N)));
  for (int k = 0; k < wb.NumOfComponents; ++k)
    for (int j = 0; j < N; ++j) wb.PrincipalComponents[static_cast<std::size_t>(k)][static_cast<std::size_t>(j)] = wb.MatrixA(k, j);
  // Shrinking frees the N x N workspace once the components are copied out.
  wb.MatrixA.Resize(1, 1);
  WritePCAFiles(wb);
}

void WritePCAFiles(Workbench& wb) {
  const int N = wb.NumOfWeights;
  EnsureDirectory(wb.Path("PCA"));
  // At most six components per line, fewer when there are fewer weights.
  const int shown = std::min(6, std::min(N, static_cast<int>(wb.PrincipalComponents.size())));
  std::string text;
  for (int j = 0; j < N; ++j) {
    for (int k = 0; k < shown; ++k)
      text += FormatReal(wb.PrincipalComponents[static_cast<std::size_t>(k)][static_cast<std::size_t>(j)]) + "   ";
    text += "\n";
  }
  WriteFileAtomically(wb.Path("PCA/pcomp_w.txt"), text);
  text.clear();
  for (int j = 0; j < N && j < static_cast<int>(wb.Eigenvalues.size()); ++j)
    text += FormatReal(wb.Eigenvalues[static_cast<std::size_t>(j)]) + "\n";
  WriteFileAtomically(wb.Path("PCA/eig_w.txt"), text);
  text.clear();
  // Rewrites WM_weightlab.txt with two blanks before each value, rather than after it as
  // WeightLabLine does, with one row per selected epoch.
  for (int r = 0; r < wb.WMRows; ++r) {
    for (const auto& column : wb.WeightMatrix) text += "  " + FormatReal(column[static_cast<std::size_t>(r)]);
    text += "\r\n";
  }
  WriteFileAtomically(wb.Path("PCA/WM_weightlab.txt"), text);
}

}  // namespace wl

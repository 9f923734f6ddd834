/*
 * Reads the exchange files of the "PCA" folder into the workbench and writes the eigenvalue
 * report. ReadPCAFiles and ReadICAFiles first ask ReadersRefusal whether there is a network, a
 * training run and both files. They then read the eigenvalues and the directions into local
 * vectors through ReadEigenvalues and ReadDirections, which throw FileError naming the file and
 * line on a bad token or a wrong count. The workbench fields are replaced only once both files are
 * read in full. ReadDirections and ReadComponentScores both parse through the workbench's shared
 * DataLine/DataLinePos cursor with NextDataLineToken.
 */
#include "analysis/pca_files.h"

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "state/analysis_shapes.h"
#include "state/report_opener.h"
#include "model/data_file.h"
#include "state/workbench.h"
#include "platform/errors.h"
#include "platform/numfmt.h"
#include "platform/paths.h"
#include "platform/text_file.h"
#include "model/create_network.h"

namespace wl {

namespace {

[[noreturn]] void BadLine(const std::string& path, std::size_t line, const std::string& why) {
  throw FileError("File " + path + ", line " + IntToStr(static_cast<std::int64_t>(line) + 1) + ": " + why);
}

// Any token TryStrToFloat rejects ends the whole read through BadLine, so the 0.0 start value is
// never returned for a bad token.
double Number(const std::string& path, std::size_t line, const std::string& token) {
  double v = 0.0;
  if (!TryStrToFloat(token, v)) BadLine(path, line, QuotedText(token) + " is not a valid floating point value");
  return v;
}

void Open(TextLineReader& in, const std::string& path) {
  if (!in.Open(path)) throw FileError("Cannot open file " + path);
}

void ThrowIfReadFailed(const TextLineReader& in, const std::string& path) {
  if (in.Failed()) throw FileError("Cannot read file " + path);
}

void ReadEigenvalues(const std::string& path, std::vector<double>& eig) {
  TextLineReader in;
  Open(in, path);
  std::string line;
  for (std::size_t i = 0; in.Next(line); ++i) {
    if (i >= eig.size()) BadLine(path, i, "more lines than the network has weights (" + IntToStr(static_cast<std::int64_t>(eig.size())) + ")");
    eig[i] = Number(path, i, Trim(line));
  }
  // A false from Next may be the end of the file or a read error; Failed tells them apart after
  // the loop.
  ThrowIfReadFailed(in, path);
  // A negative first eigenvalue is no variance: the file is not a PCA of this trajectory.
  if (!eig.empty() && eig[0] < 0)
    throw FileError("File " + path + ": the first eigenvalue " + FloatToStr(eig[0]) + " is negative");
}

// Line s of a direction file: count tokens into rows [k][s] of dirs. The file holds one line per weight
// and not every value 0.
void ReadDirections(Workbench& wb, const std::string& path, int count, std::vector<std::vector<double>>& dirs) {
  TextLineReader in;
  Open(in, path);
  // A negative weight count is taken as 0, so any line at all is then refused as one too many.
  const auto n = static_cast<std::size_t>(std::max(wb.NumOfWeights, 0));
  bool nonZero = false;
  std::size_t s = 0;
  // s counts the lines read, and that count is what the check after the loop compares with n.
  for (std::string line; in.Next(line); ++s) {
    if (s >= n) BadLine(path, s, "more lines than the network has weights (" + IntToStr(static_cast<std::int64_t>(n)) + ")");
    wb.DataLine = std::move(line);
    // The cursor is 1-based and reset for each line, so NextDataLineToken starts at the line's
    // first token. Tokens beyond count are left unread.
    wb.DataLinePos = 1;
    for (int k = 0; k < count; ++k) {
      const std::string token = NextDataLineToken(wb);
      // An empty token means the line ran out before count values.
      if (token.empty()) BadLine(path, s, "value " + IntToStr(k + 1) + " is missing");
      const double v = Number(path, s, token);
      // The file is transposed into dirs: value k of line s becomes weight s of direction k. The
      // caller must size dirs to at least count rows of n entries.
      dirs[static_cast<std::size_t>(k)][s] = v;
      nonZero = nonZero || v != 0.0;
    }
  }
  ThrowIfReadFailed(in, path);
  // Unlike the eigenvalue file, a direction file with fewer lines than weights is refused.
  if (s < n)
    throw FileError("File " + path + ": " + IntToStr(static_cast<std::int64_t>(s)) + " lines for the " +
                    IntToStr(static_cast<std::int64_t>(n)) + " weights of the network, one line for each expected");
  if (!nonZero) throw FileError("File " + path + ": every value is 0, which gives no direction");
}

// The readers refuse without a message when a file is missing or no training has been run; the reason, for
// the command to say.
std::string ReadersRefusal(const Workbench& wb, const std::string& a, const std::string& b) {
  // The checks run in order: network, training run, then each path in turn. Only the first failing
  // reason is returned.
  if (wb.NumOfWeights <= 0) return kNoNetworkYet;
  if (wb.StartError == 0.0)
    return "No training has been run yet: the components read are those of the last training. Train the network "
           "first.";
  // The component (or ICA) file is checked before the eigenvalue file, so its name is the one
  // given when both are missing.
  for (const std::string* path : {&a, &b}) {
    if (DirectoryExists(*path)) return "File " + *path + " is a folder, not a file";
    if (!FileExists(*path))
      return "The file " + *path + " does not exist yet: the components are read from it. Let Matlab write it "
             "from the last training's weight matrix first.";
  }
  // The empty string is the "may read" answer that ReadersMayRead tests for.
  return "";
}

bool ReadersMayRead(const Workbench& wb, const std::string& a, const std::string& b) {
  return ReadersRefusal(wb, a, b).empty();
}

std::string ComponentFile(const Workbench& wb, PCAFileKind kind) {
  // Kind W selects the "_w" files and every other kind the "_v" files.
  return wb.Path(kind == PCAFileKind::W ? "PCA/pcomp_w.txt" : "PCA/pcomp_v.txt");
}
std::string EigenvalueFile(const Workbench& wb, PCAFileKind kind) {
  return wb.Path(kind == PCAFileKind::W ? "PCA/eig_w.txt" : "PCA/eig_v.txt");
}

}  // namespace

// Both readers read the whole of their files before they take over anything: a refused file leaves the
// components in use as they were.
std::string PCAFilesRefusal(const Workbench& wb, PCAFileKind kind) {
  return ReadersRefusal(wb, ComponentFile(wb, kind), EigenvalueFile(wb, kind));
}

std::string ICAFilesRefusal(const Workbench& wb) {
  return ReadersRefusal(wb, wb.Path("PCA/ica_a.txt"), wb.Path("PCA/eig_w.txt"));
}

bool ReadPCAFiles(Workbench& wb, PCAFileKind kind) {
  const std::string eig = EigenvalueFile(wb, kind);
  const std::string comp = ComponentFile(wb, kind);
  // Eigenvalues and components are read into locals first. A throw from either read leaves every
  // workbench field untouched, because the assignments come afterwards.
  if (!ReadersMayRead(wb, comp, eig)) return false;
  const auto n = static_cast<std::size_t>(wb.NumOfWeights);
  std::vector<double> eigenvalues(n, 0.0);
  // NumOfWeights directions, each with one entry per weight.
  std::vector<std::vector<double>> components(n, std::vector<double>(n, 0.0));
  ReadEigenvalues(eig, eigenvalues);
  ReadDirections(wb, comp, wb.NumOfWeights, components);
  wb.Eigenvalues = std::move(eigenvalues);
  wb.NumOfComponents = wb.NumOfWeights;
  // PrincipalComponents takes a copy before MatlabComponents takes the moved original; swapping
  // these two lines would leave PrincipalComponents empty.
  wb.PrincipalComponents = components;
  wb.MatlabComponents = std::move(components);
  // ICAComponents is reset to five zero rows of n only when its shape no longer fits the network;
  // a fitting set is kept.
  if (wb.ICAComponents.size() != 5 || (n > 0 && wb.ICAComponents[0].size() != n))
    wb.ICAComponents.assign(5, std::vector<double>(n, 0.0));
  StampComponents(wb);
  return true;
}

bool ReadICAFiles(Workbench& wb) {
  const std::string eig = wb.Path("PCA/eig_w.txt");
  const std::string ica = wb.Path("PCA/ica_a.txt");
  if (!ReadersMayRead(wb, ica, eig)) return false;
  const auto n = static_cast<std::size_t>(wb.NumOfWeights);
  std::vector<double> eigenvalues(n, 0.0);
  std::vector<std::vector<double>> directions(5, std::vector<double>(n, 0.0));
  ReadEigenvalues(eig, eigenvalues);
  ReadDirections(wb, ica, 5, directions);
  wb.Eigenvalues = std::move(eigenvalues);
  wb.NumOfComponents = wb.NumOfWeights;
  // PrincipalComponents becomes an n-by-n zero matrix holding the five ICA directions in its first
  // rows. The k < n guard drops rows for a network with fewer than five weights, though
  // ICAComponents keeps all five.
  wb.PrincipalComponents.assign(n, std::vector<double>(n, 0.0));
  for (std::size_t k = 0; k < 5 && k < n; ++k) wb.PrincipalComponents[k] = directions[k];
  wb.ICAComponents = std::move(directions);
  // MatlabComponents is reset to zeros only when its shape does not fit the network.
  if (wb.MatlabComponents.size() != n || (n > 0 && wb.MatlabComponents[0].size() != n))
    wb.MatlabComponents.assign(n, std::vector<double>(n, 0.0));
  StampComponents(wb);
  return true;
}

bool ReadComponentScores(Workbench& wb) {
  const std::string path = wb.Path("PCA/scores_w.txt");
  // For any other method the scores are left as they are and the call counts as a success.
  if (wb.MethodTag != "Matlab") return true;
  RefuseFolder(path);
  // A missing scores file is not an error: ComponentScores stays as it was.
  if (!FileExists(path)) return true;
  TextLineReader in;
  Open(in, path);
  const auto n = static_cast<std::size_t>(wb.NumOfWeights);
  // One line per epoch from 0 to NumOfEpochs. A negative epoch count reads just the one line of
  // epoch 0.
  const auto epochs = static_cast<std::size_t>(wb.NumOfEpochs < 0 ? 0 : wb.NumOfEpochs) + 1;
  // The scores are cleared before reading, so a bad token returns false with the values read so
  // far kept and the rest left at 0.
  wb.ComponentScores.assign(n, std::vector<double>(epochs, 0.0));
  // Only the lines of the epochs are read; a shorter file reads as empty lines.
  for (std::size_t e = 0; e < epochs; ++e) {
    // Past the end of the file the line is cleared instead of ending the loop, so each epoch still
    // asks for NumOfWeights tokens.
    if (!in.Next(wb.DataLine)) wb.DataLine.clear();
    ThrowIfReadFailed(in, path);
    wb.DataLinePos = 1;
    for (std::size_t k = 0; k < n; ++k) {
      const std::string token = NextDataLineToken(wb);
      double v = 0.0;
      if (!TryStrToFloat(token, v)) {
        // Epoch e is reported as line e + 1, and the read stops at the first bad token.
        wb.Plat.ShowMessage("Error in scores_w.txt line " + IntToStr(static_cast<std::int64_t>(e) + 1) + ": " +
                            ShownText(token) + " is not a real number");
        return false;
      }
      wb.ComponentScores[k][e] = v;
    }
  }
  return true;
}

void WriteEigenvalues(Workbench& wb) {
  if (!SurfaceDoneFor(wb, "Eigenvalues and % variance")) return;
  // Only as many eigenvalues as both the network and the vector hold are summed and listed.
  const int n = std::min(wb.NumOfWeights, static_cast<int>(wb.Eigenvalues.size()));
  double S = 0.0;
  for (int i = 0; i < n; ++i) S += wb.Eigenvalues[static_cast<std::size_t>(i)];
  // A sum of exactly 0 is refused before any division.
  if (S == 0.0) throw FloatError("Division by zero: the eigenvalues sum to 0");
  std::string text = "eigenvalue  current_variance  total_variance\n\n";
  double C = 0.0;
  for (int i = 0; i < n; ++i) {
    const double e = wb.Eigenvalues[static_cast<std::size_t>(i)];
    C += e;
    // The columns are the eigenvalue, its share of the sum, and the running share. With
    // eigenvalues 3 and 1, S = 4: the rows give 0.75 and 0.75, then 0.25 and 1.0.
    text += FormatExponent(e, 5, 3) + "   " + FormatExponent(e / S, 5, 3) + "   " + FormatFixed(C / S, 11) + "\n";
  }
  const std::string file = wb.ResultsPrefix + "_eigen.txt";
  WriteFileAtomically(file, text);
  ShowInNotepad(wb, "notepad.exe " + file);
}

}  // namespace wl

// A data-set name as long as config.txt's first line (16 MiB here): the import of the Matlab training
// looks for the data file of that name, the dialog that offers another is cancelled, and the import stops
// naming the file. The name may cost a few times the line, as a line of that length does in the other
// readers, and no more: the bytes the program's allocations hold at once are counted (memory/allocations.h).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "analysis/matlab_import.h"
#include "memory/allocations.h"
#include "platform/scripted_platform.h"
#include "state/workbench.h"
#include "support/test_support.h"

namespace wl {
namespace {

TEST(MatlabImportMemory, AHugeDataSetNameCostsAFewTimesItsLine) {
  test::TempProgramDir temp{"wl_mimem_"};
  const std::filesystem::path dir = temp.Path();
  std::filesystem::create_directories(dir / "PCA");
  std::filesystem::create_directories(dir / "DATA");
  const std::size_t nameBytes = 16u << 20;
  {
    std::ofstream config(dir / "PCA" / "config.txt", std::ios::binary);
    config << std::string(nameBytes, 'n') << ".mat 2 2 0 12 trainlm 0 logsig logsig logsig\n";
    for (int e = 0; e <= 12; ++e) config << 1.0 / (1 + e) << "\n";
    std::ofstream wm(dir / "PCA" / "WM_matlab.txt", std::ios::binary);
    for (int e = 0; e <= 12; ++e) wm << "0.1 -0.2 0.3 -0.4 0.5 -0.6 0.7 -0.8 0.9 -1.0 1.1 -1.2\n";
  }
  ScriptedPlatform plat;
  plat.ProgramDir = temp.Str();
  Workbench wb(plat, temp.Str());
  plat.OpenAnswers.push_back(std::nullopt);
  const test::HeapPeak peak;
  ImportWMFromMatlab(wb);
  const std::size_t held = peak.Bytes();
  ASSERT_EQ(plat.Messages.size(), 1u);
  EXPECT_EQ(plat.Messages[0].Text, "Error Reading Data File '" + std::string(40, 'n') + "...' (" +
                                       std::to_string(nameBytes + 4) + " characters) in " + wb.Path("DATA") +
                                       ", the data set named in " + wb.Path("PCA/config.txt"));
  // The line read whole, the name, its base and the results prefix made of it: at most three times the line
  // at once, with what a growing string holds spare.
  EXPECT_LE(held, 4 * nameBytes) << held / (1 << 20) << " MiB held at once";
}

}  // namespace
}  // namespace wl

#pragma once
// The program started as main() starts it, its windows shown on a screen area large enough for them, in a
// program directory of the test's own: the members a window test's fixture inherits (with testing::Test or
// testing::TestWithParam). Platform is the test's QtPlatform, which answers the dialogs.
#include <filesystem>
#include <string>

#include "gui/program_windows.h"
#include "state/workbench.h"
#include "support/gui_test_platform.h"
#include "support/program_start.h"
#include "support/test_support.h"

namespace wl::test {

template <class Platform = AnsweringQtPlatform>
class ShownProgram {
 protected:
  // prefix names the program directory (with the test's name and the process id).
  explicit ShownProgram(const std::string& prefix)
      : temp_(prefix), dir_(temp_.Path()), plat_(Prepared(dir_)), wb(plat_, dir_.string()), windows(wb, plat_) {
    ReadScreen(wb);
    StartShownProgram(wb, windows);
  }

  // The run the window tests start: iris, chosen at the open dialog, on a simple network of random
  // values, for the given epochs.
  void PrepareIrisRun(const std::string& epochs) {
    plat_.OpenAnswers = {wb.Path("DATA/iris.dat")};
    wb.Form1.Simple1.UserClick();
    wb.Form1.RandomValues.UserClick();
    wb.Form1.EpochEditT2.SetText(epochs);
  }

  static std::string Prepared(const std::filesystem::path& dir) {
    FillProgramDir(dir);
    return dir.string();
  }

  LargeScreenArea area_;
  TempProgramDir temp_;
  std::filesystem::path dir_;
  Platform plat_;
  Workbench wb;
  ProgramWindows windows;
};

}  // namespace wl::test

// The routines get the processor's vector registers back clean from the windows. Qt's string hash (every
// QHash and QSet of strings) leaves the upper halves of the AVX registers dirty on processors with VAES,
// after which every sigmoid of the plain x86-64 routines costs some fifty times as much. A control's change
// shown by the views, a pass of the event pump, a flush of a run's display and a message each hand back
// with them clean. Where the processor does not tell the state (or the hash leaves it clean), the test
// skips.
#include <gtest/gtest.h>

#include <QHash>
#include <QString>
#include <filesystem>
#include <functional>
#include <string>

#include "gui/display_pace.h"
#include "gui/main_window.h"
#include "gui/program_windows.h"
#include "platform/vector_state.h"
#include "support/gui_test_platform.h"
#include "support/program_start.h"
#include "support/shown_program.h"
#include "support/qt_app_env.h"
#include "support/test_support.h"

namespace wl {
namespace {

namespace fs = std::filesystem;

// What Qt does at every lookup of a string key.
__attribute__((noinline)) void HashAString() {
  static volatile std::size_t sink = 0;
  sink = sink + qHash(QString(40, QLatin1Char('a')), 12345);
}

class VectorStateTest : public testing::Test, protected test::ShownProgram<> {
 protected:
  VectorStateTest() : ShownProgram("wl_vectors_") {}
};

TEST_F(VectorStateTest, TheWindowsHandBackCleanVectorRegisters) {
  ClearUpperVectorState();
  ASSERT_FALSE(UpperVectorStateDirty());
  HashAString();
  if (!UpperVectorStateDirty()) GTEST_SKIP() << "the processor does not show the hash's vector state";

  plat_.SetPumpInterval(0);
  const struct {
    const char* Name;
    std::function<void()> Act;
  } cases[] = {
      {"a field written and repainted", [this] {
         wb.Form1.ep.SetText("17");
         wb.Form1.ep.Repaint();
       }},
      {"a caption changed", [this] { wb.OnTopForm.SetCaption("On Top      7-0-0"); }},
      {"a pass of the event pump", [this] { plat_.ProcessEvents(); }},
      {"a run's display flushed", [] { pace::Flush(); }},
      {"a window shown", [this] { plat_.ShowWindow("GTP"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    HashAString();
    ASSERT_TRUE(UpperVectorStateDirty());
    c.Act();
    EXPECT_FALSE(UpperVectorStateDirty());
  }
}

}  // namespace
}  // namespace wl

// The long-operation question of a run estimated before it begins: asked only past the warning limit (0
// never asks), with the total and its one second in the text, and the run goes on only on "Yes".
#include "model/long_operation.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/scripted_platform.h"
#include "state/workbench.h"

namespace wl {
namespace {

TEST(LongOperation, AskedPastTheWarningLimitAndGoesOnOnlyOnYes) {
  struct Case {
    double warnMinutes, seconds;
    const char* question;  // "" when none is asked
    Answer answer;
    bool goesOn;
  };
  const Case cases[] = {
      {2.0, 119.0, "", Answer::No, true},  // 120 s in all: not past 2 min
      {2.0, 119.5, "Estimated Total Time: 2min 0s Continue?", Answer::No, false},
      {2.0, 3600.0, "Estimated Total Time: 1h 0m Continue?", Answer::Yes, true},
      {1.0, 11149.0, "Estimated Total Time: 3h 6m Continue?", Answer::No, false},
      {0.0, 1.0e9, "", Answer::No, true},  // warnings off
      {2.0, 1.0e300, "Estimated Total Time: ", Answer::No, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.warnMinutes) + " min, " + std::to_string(c.seconds) + " s");
    ScriptedPlatform plat;
    Workbench wb(plat, "/nonexistent/weightlab");
    wb.WarnLimit = c.warnMinutes;
    plat.QuestionAnswers.push_back(c.answer);
    EXPECT_EQ(ConfirmLongOperation(wb, c.seconds), c.goesOn);
    if (std::string(c.question).empty()) {
      EXPECT_TRUE(plat.Questions.empty());
    } else {
      ASSERT_EQ(plat.Questions.size(), 1u);
      EXPECT_EQ(plat.Questions[0].Text.rfind(c.question, 0), 0u) << plat.Questions[0].Text;
      EXPECT_EQ(plat.Questions[0].Caption, "Warning: Possible Long Operation");
    }
  }
}

}  // namespace
}  // namespace wl

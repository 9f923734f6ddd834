/*
 * Formats a run's estimated time and asks whether to go on when that time, plus one second, passes
 * the warning limit in minutes.
 */
#include "model/long_operation.h"

#include "platform/numfmt.h"
#include "platform/platform.h"
#include "platform/rounding.h"
#include "state/workbench.h"

namespace wl {

std::string TotalTimeText(std::int64_t n) {
  if (n <= 119) return IntToStr(n) + "s";
  if (n <= 599) return IntToStr(n / 60) + "min " + IntToStr(n % 60) + "s";
  if (n <= 3599) return IntToStr(n / 60) + "min";
  // Past an hour, time is rounded to whole minutes: 5530 s rounds to 92 min, giving "1h 32m".
  const std::int64_t m = Round(static_cast<double>(n) / 60.0);
  return IntToStr(m / 60) + "h " + IntToStr(m % 60) + "m";
}

bool ConfirmLongOperation(Workbench& wb, double seconds) {
  const double total = seconds + 1.0;
  // A zero, negative or NaN limit, or a NaN total, never asks.
  if (!(wb.WarnLimit > 0.0) || !(total > 60.0 * wb.WarnLimit)) return true;
  const std::string text = TotalTimeText(Round(total));
  return wb.Plat.Ask("Estimated Total Time: " + text + " Continue?", "Warning: Possible Long Operation",
                     Buttons::YesNo) == Answer::Yes;
}

}  // namespace wl

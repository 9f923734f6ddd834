#include "platform/platform.h"

#include <ctime>
#include <sys/time.h>

namespace wl {

namespace {

// An answer of another set of buttons taken by its sense: accepted (Yes, Ok) or declined (No, Cancel).
Answer OfButtons(Answer a, Buttons buttons) {
  const bool accepted = a == Answer::Yes || a == Answer::Ok;
  switch (buttons) {
    case Buttons::Ok:
      return Answer::Ok;
    case Buttons::OkCancel:
      return accepted ? Answer::Ok : Answer::Cancel;
    case Buttons::YesNo:
      return accepted ? Answer::Yes : Answer::No;
    case Buttons::YesNoCancel:
      return a == Answer::Ok ? Answer::Yes : a;
  }
  return a;
}

}  // namespace

Answer Platform::Ask(const std::string& text, const std::string& caption, Buttons buttons) {
  const Answer a = OfButtons(AskUser(text, caption, buttons), buttons);
  // "No" of a question with a "Cancel" beside it is a choice that goes on; "Cancel", and "No" where it is
  // the other button, end the command.
  if (a == Answer::Cancel || (a == Answer::No && buttons == Buttons::YesNo)) ++declines_;
  return a;
}

bool Platform::Execute(FileDialog& dlg) {
  const bool chosen = RunFileDialog(dlg);
  if (!chosen) ++declines_;
  return chosen;
}

std::int64_t SystemMillisecondsOfDay() {
  timeval tv{};
  gettimeofday(&tv, nullptr);
  std::time_t t = tv.tv_sec;
  std::tm lt{};
  localtime_r(&t, &lt);
  return ((lt.tm_hour * 60 + lt.tm_min) * 60 + lt.tm_sec) * std::int64_t{1000} + tv.tv_usec / 1000;
}

int SystemDayOfYear() {
  std::time_t t = std::time(nullptr);
  std::tm lt{};
  localtime_r(&t, &lt);
  return lt.tm_yday + 1;
}

}  // namespace wl

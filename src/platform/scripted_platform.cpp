/*
 * Stands in for the user in tests. Messages, questions and dialogs are recorded and answered from
 * queued answers; an empty queue records the first such lack in Starved and gives a decline.
 */
#include "platform/scripted_platform.h"

#include "platform/controls.h"
#include "platform/paths.h"

namespace wl {

void ScriptedPlatform::ShowMessage(const std::string& text, const std::string& caption) {
  CountMessage();
  Messages.push_back({text, caption});
}

Answer ScriptedPlatform::AskUser(const std::string& text, const std::string& caption, Buttons buttons) {
  Questions.push_back({text, caption});
  if (QuestionAnswers.empty()) {
    if (!Starved) Starved = "a question was asked (\"" + text + "\") but no answer was queued";
    // With no queued answer the decline is No for a Yes/No question and Cancel otherwise, and Ask
    // counts either as ending the command.
    return buttons == Buttons::YesNo ? Answer::No : Answer::Cancel;
  }
  Answer a = QuestionAnswers.front();
  QuestionAnswers.pop_front();
  return a;
}

bool ScriptedPlatform::RunFileDialog(FileDialog& dlg) {
  Dialogs.push_back({dlg.Name(), dlg.Filter, dlg.InitialDir, dlg.IsSave()});
  auto& queue = dlg.IsSave() ? SaveAnswers : OpenAnswers;
  if (queue.empty()) {
    if (!Starved)
      Starved = std::string("the ") + (dlg.IsSave() ? "save" : "open") + " dialog " + dlg.Name() +
                " was shown but no answer was queued";
    return false;
  }
  auto a = queue.front();
  queue.pop_front();
  // A queued empty answer cancels the dialog.
  if (!a) return false;
  // An answer that does not start with "/" is joined to ProgramDir as the program's paths are.
  dlg.FileName = (!a->empty() && (*a)[0] == '/') ? *a : ProgramPath(ProgramDir, *a);
  return true;
}

}  // namespace wl

// What the favourite-dialog tests share: string-list helpers and a run hook
// that takes one step per wait.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "vcl/Classes.h"
#include "win/WinShellDialogs.h"

inline std::vector<String> Lines(TStrings* S) {
  std::vector<String> r;
  for (Integer i = 0; i < S->Count(); ++i) r.push_back(S->Strings(i));
  return r;
}

inline void Fill(TStrings* S, const std::vector<String>& L) {
  S->Clear();
  for (const auto& s : L) S->Add(s);
}

// Sets a run hook for the scope: each wait runs the next step.
class RunSteps {
 public:
  explicit RunSteps(std::vector<std::function<void(TDialogRun&)>> Steps) : steps_(std::move(Steps)) {
    SetDialogRunHook([this](TDialogRun& Run) {
      if (next_ < steps_.size()) {
        steps_[next_++](Run);
      } else {
        ADD_FAILURE() << "the run stayed open after the last step";
        Run.Cancel();
      }
      return true;
    });
  }
  ~RunSteps() { SetDialogRunHook(nullptr); }
  size_t Ran() const { return next_; }

 private:
  std::vector<std::function<void(TDialogRun&)>> steps_;
  size_t next_ = 0;
};

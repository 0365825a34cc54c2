// Answers file dialog runs in a test: each wait of a run takes the next step;
// a run still open after the last step fails the test and is cancelled.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "win/WinShellDialogs.h"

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
  RunSteps(const RunSteps&) = delete;
  RunSteps& operator=(const RunSteps&) = delete;
  size_t Ran() const { return next_; }

 private:
  std::vector<std::function<void(TDialogRun&)>> steps_;
  size_t next_ = 0;
};

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/WinTools.h"
#include "vcl/Forms.h"

namespace {

struct MessageBoxHookTest : ::testing::Test {
  void TearDown() override { MessageBoxHook = nullptr; }
};

TEST_F(MessageBoxHookTest, ScriptedAnswersReachTheCaller) {
  std::vector<std::string> Seen;
  std::vector<Integer> Script{IDNO, IDYES};
  MessageBoxHook = [&](const String& Text, const String& Caption, Integer) {
    Seen.push_back(Caption + "/" + Text);
    const Integer A = Script.front();
    Script.erase(Script.begin());
    return A;
  };
  EXPECT_EQ(HintMessageBox("Save|Save the changes?", MB_YESNO), IDNO);
  EXPECT_EQ(Application->MessageBox("Go on?", "Question", MB_YESNO), IDYES);
  const std::vector<std::string> Want{"Save/Save the changes?", "Question/Go on?"};
  EXPECT_EQ(Seen, Want);
}

TEST_F(MessageBoxHookTest, WithoutHookTheDefaultAnswerComesBack) {
  ::testing::internal::CaptureStderr();
  const Integer A = HintMessageBox("Title|Some text", MB_YESNO | 0x100);  // second button default
  const std::string Err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(A, IDNO);
  EXPECT_NE(Err.find("Title: Some text"), std::string::npos);
}

}  // namespace

// The STOP key: the trap while armed, the break elsewhere.
#include "runtime/stop.h"

#include <gtest/gtest.h>

#include "run_fixture.h"
#include "runtime/console.h"
#include "runtime/input.h"
#include "runtime/program.h"

namespace {

using runtime_test::Rows;
using runtime_test::RunTest;

class Stop : public RunTest {
 protected:
  // The rows of the break: "*Break*" and the key prompt, from row r.
  void ExpectBreakAt(int r) {
    const auto rows = Rows(run->Screen());
    EXPECT_EQ(rows[static_cast<std::size_t>(r)], "*Break*");
    EXPECT_EQ(rows[static_cast<std::size_t>(r + 1)], "何かキーを押してください");
  }
};

TEST_F(Stop, ArmedTheHandlerRunsAndTheKeyWaitGoesOn) {
  Start("{STOP}x");
  int calls = 0;
  rt::ArmStop([&] {
    ++calls;
    rt::Print("handler");
  });
  EXPECT_TRUE(rt::GetKey().Is('x'));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(Row(1), "handler");
  rt::DisarmStop();
  EXPECT_FALSE(rt::StopArmed());
}

TEST_F(Stop, ArmedAPressDuringWorkIsHandledAtTheNextRuntimeCall) {
  Start();
  int calls = 0;
  rt::StopTrap trap([&] { ++calls; });
  run->machine().keyboard().Push(pc98::KeyEvent::Stop());
  EXPECT_EQ(calls, 0);
  rt::Locate(1, 1);
  EXPECT_EQ(calls, 1);
  rt::CheckStop();
  EXPECT_EQ(calls, 1);
}

TEST_F(Stop, APressInsideTheHandlerIsDropped) {
  Start("{STOP}{STOP}n{RET}x");
  int calls = 0;
  std::string answer;
  rt::ArmStop([&] {
    ++calls;
    answer = rt::InputFirstChar("stop? ");
  });
  EXPECT_TRUE(rt::GetKey().Is('x'));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(answer, "n");
}

TEST_F(Stop, TheTrapObjectPutsTheOldStateBack) {
  Start();
  EXPECT_FALSE(rt::StopArmed());
  {
    rt::StopTrap trap([] {});
    EXPECT_TRUE(rt::StopArmed());
  }
  EXPECT_FALSE(rt::StopArmed());
  int outer = 0;
  rt::ArmStop([&] { ++outer; });
  { rt::StopTrap inner([] {}); }
  run->machine().keyboard().Push(pc98::KeyEvent::Stop());
  rt::CheckStop();
  EXPECT_EQ(outer, 1);
}

TEST_F(Stop, UnarmedAKeyWaitEndsTheProgramWithBreak) {
  Start("{STOP}z");
  bool after = false;
  const int code = run->Run([&] {
    rt::Print("working", rt::kNoEnd);
    (void)rt::GetKey();
    after = true;
  });
  EXPECT_EQ(code, 0);
  EXPECT_FALSE(after);
  EXPECT_EQ(Row(1), "working");
  ExpectBreakAt(2);
  EXPECT_EQ(run->frontend().used(), 2);  // the break's key wait took "z"
}

TEST_F(Stop, UnarmedAPressDuringWorkEndsTheProgramAtTheNextRuntimeCall) {
  Start("z");
  int printed = 0;
  const int code = run->Run([&] {
    rt::Print("one");
    ++printed;
    run->machine().keyboard().Push(pc98::KeyEvent::Stop());
    rt::Print("two");
    ++printed;
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(printed, 1);
  ExpectBreakAt(2);
}

TEST_F(Stop, UnarmedALineInputEndsTheProgramToo) {
  Start("ab{STOP}z");
  const int code = run->Run([] { (void)rt::LineInput("? "); });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(Row(1), "? ab");
  ExpectBreakAt(2);
}

TEST_F(Stop, TheBreakPromptWaitsForAKeyLikeAnyOther) {
  Start("{STOP}");
  const int code = run->Run([] { (void)rt::GetKey(); });
  EXPECT_EQ(code, 3);
  EXPECT_NE(run->err().find("ran out"), std::string::npos);
  ExpectBreakAt(1);
}

// The window's close: the close handler wherever the trap is not armed (at
// a key wait, a line input, during work), the trap's handler where it is,
// and the break only while the run has no close handler.
TEST_F(Stop, ACloseCallsTheCloseHandlerWhereNoTrapIsArmed) {
  Start("ab{RET}x");
  int closes = 0;
  rt::SetCloseHandler([&] { ++closes; });
  run->machine().keyboard().Push(pc98::KeyEvent::Close());
  EXPECT_EQ(rt::LineInput("? "), "ab");
  EXPECT_EQ(closes, 1);
  run->machine().keyboard().Push(pc98::KeyEvent::Close());
  rt::CheckStop();
  EXPECT_EQ(closes, 2);
  int stops = 0;
  {
    rt::StopTrap trap([&] { ++stops; });
    run->machine().keyboard().Push(pc98::KeyEvent::Close());
    EXPECT_TRUE(rt::GetKey().Is('x'));
  }
  EXPECT_EQ(stops, 1);
  EXPECT_EQ(closes, 2);
}

TEST_F(Stop, ACloseWithoutACloseHandlerBreaksAsStopDoes) {
  Start("z");
  const int code = run->Run([&] {
    run->machine().keyboard().Push(pc98::KeyEvent::Close());
    (void)rt::GetKey();
  });
  EXPECT_EQ(code, 0);
  ExpectBreakAt(1);
}

}  // namespace

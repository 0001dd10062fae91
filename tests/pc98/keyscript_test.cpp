// Key scripts and the front-end options.
#include "pc98/frontend/keyscript.h"

#include <gtest/gtest.h>

#include "pc98/frontend/options.h"

namespace {

using pc98::KeyEvent;
using pc98::ScriptItem;

std::string ErrorOf(std::string_view text) {
  try {
    pc98::ParseKeyScript(text, "keys.txt");
  } catch (const pc98::ScriptError& e) {
    return e.what();
  }
  return "no error";
}

TEST(KeyScript, TypesTextAndNamedKeysAndTakesSnapshots) {
  const auto items = pc98::ParseKeyScript(
      "# a comment {NOT A KEY}\r\n"
      "ab{RET}{f1}{Stop}\n"
      "\n"
      "{SNAP first_1.a}漢{LBRACE}}{HELP}{ROLLUP}{ROLLDOWN}{SHIFT-F2}{CTRL-C}{close}\n",
      "keys.txt");
  const std::vector<KeyEvent> keys = {KeyEvent::Char('a'),      KeyEvent::Char('b'),      KeyEvent::Char(13),
                                      KeyEvent::Special(59),    KeyEvent::Stop(),         KeyEvent::Char(0x8A),
                                      KeyEvent::Char(0xBF),     KeyEvent::Char('{'),      KeyEvent::Char('}'),
                                      KeyEvent::Special(79),    KeyEvent::Special(81),    KeyEvent::Special(73),
                                      KeyEvent::Special(85),    KeyEvent::Char(3),        KeyEvent::Close()};
  std::vector<KeyEvent> got;
  for (const ScriptItem& it : items)
    if (it.kind == ScriptItem::Kind::kKey) got.push_back(it.key);
  EXPECT_EQ(got, keys);
  ASSERT_EQ(items[5].kind, ScriptItem::Kind::kSnap);
  EXPECT_EQ(items[5].snap, "first_1.a");
  EXPECT_EQ(items[5].line, 4);
  EXPECT_EQ(items[0].line, 2);
}

TEST(KeyScript, ControlKeysByName) {
  // CTRL+H is the same code as BS, CTRL+C and CTRL+Z their own.
  const auto items = pc98::ParseKeyScript("{CTRL-H}{ctrl-h}{BS}{CTRL-C}{CTRL-Z}", "keys.txt");
  std::vector<KeyEvent> got;
  for (const ScriptItem& it : items) got.push_back(it.key);
  EXPECT_EQ(got, (std::vector<KeyEvent>{KeyEvent::Char(8), KeyEvent::Char(8), KeyEvent::Char(8), KeyEvent::Char(3),
                                        KeyEvent::Char(26)}));
}

TEST(KeyScript, BadInputNamesTheLineAndTheToken) {
  EXPECT_EQ(ErrorOf("abc\n\n x{RETRUN}\n"), "keys.txt:3: unknown key {RETRUN}");
  EXPECT_EQ(ErrorOf("{RET}\n{F11}"), "keys.txt:2: unknown key {F11}");
  EXPECT_EQ(ErrorOf("ok\nabc{RET"), "keys.txt:2: \"{RET\" has no closing \"}\" (a brace is typed as {LBRACE})");
  EXPECT_NE(ErrorOf("{SNAP ../escape}").find("keys.txt:1: {SNAP ../escape}: a snapshot name"), std::string::npos);
  EXPECT_NE(ErrorOf("{SNAP}").find("unknown key {SNAP}"), std::string::npos);
  EXPECT_NE(ErrorOf("{SNAP a/b}").find("a snapshot name"), std::string::npos);
  EXPECT_EQ(ErrorOf("x\nsmile \xF0\x9F\x98\x80"),
            "keys.txt:2: \"smile \xF0\x9F\x98\x80\" cannot be typed (a character without a Shift-JIS code)");
}

TEST(KeyScript, AMissingFileIsNamed) {
  try {
    pc98::LoadKeyScript("/nonexistent/keys.txt");
    FAIL();
  } catch (const pc98::ScriptError& e) {
    EXPECT_STREQ(e.what(), "/nonexistent/keys.txt: cannot read the key script");
  }
}

TEST(Options, AreTakenOutOfTheArgumentsAndCanBeWrittenAgain) {
  using D = pc98::FrontendOptions::Display;
  struct Case {
    std::vector<std::string> args;
    D display;
    std::string keys, snap;
    long skip;
    std::vector<std::string> rest;
  };
  const Case cases[] = {
      {{}, D::kAuto, "", "", 0, {}},
      {{"B:DATA.XAS"}, D::kAuto, "", "", 0, {"B:DATA.XAS"}},
      {{"--display=headless", "--keys", "k.txt", "--snap-dir", "out", "x"}, D::kHeadless, "k.txt", "out", 0, {"x"}},
      {{"a", "--keys=k", "--snap-dir=s", "--keys-skip=12", "b"}, D::kAuto, "k", "s", 12, {"a", "b"}},
      {{"--display", "window", "--other"}, D::kWindow, "", "", 0, {"--other"}},
      {{"--keys", "k", "--", "--keys", "z"}, D::kAuto, "k", "", 0, {"--keys", "z"}},
  };
  for (const Case& c : cases) {
    auto args = c.args;
    const auto o = pc98::TakeFrontendOptions(args);
    EXPECT_EQ(o.display, c.display);
    EXPECT_EQ(o.keys_file, c.keys);
    EXPECT_EQ(o.snap_dir, c.snap);
    EXPECT_EQ(o.keys_skip, c.skip);
    EXPECT_EQ(args, c.rest);
    auto again = pc98::ToArgs(o);
    const auto o2 = pc98::TakeFrontendOptions(again);
    EXPECT_TRUE(again.empty());
    EXPECT_EQ(o2.display, o.display);
    EXPECT_EQ(o2.keys_file, o.keys_file);
    EXPECT_EQ(o2.snap_dir, o.snap_dir);
    EXPECT_EQ(o2.keys_skip, o.keys_skip);
  }
}

TEST(Options, BadValuesAreReported) {
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--display=tv"}, "--display=tv: expected window or headless"},
      {{"--keys"}, "--keys needs a value"},
      {{"--snap-dir="}, "--snap-dir needs a value"},
      {{"--keys-skip=-1"}, "--keys-skip=-1: expected a count of 0 or more"},
      {{"--display=window", "--keys", "k"}, "--keys needs the headless display (--display=headless)"},
  };
  for (const auto& [args, msg] : cases) {
    auto a = args;
    try {
      pc98::TakeFrontendOptions(a);
      ADD_FAILURE() << msg;
    } catch (const pc98::UsageError& e) {
      EXPECT_EQ(e.what(), msg);
    }
  }
}

}  // namespace

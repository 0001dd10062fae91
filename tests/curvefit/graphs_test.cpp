// The fitting graphs on the machine: the data graph and the graphs after a
// fit for ordinary, flat and one-point series (drawn on an axis that is
// never empty), the stored window kept by the graphs after a fit, and the
// cross-hair drawn twice giving the picture back.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "curvefit/fitgraphs.h"
#include "runtime/array.h"
#include "runtime/run.h"
#include "tests/library/console_fixture.h"

namespace {

class FitGraphs : public libtest::ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    curvefit::detail::ResetFitGraphs();
    Start("");
  }
  void TearDown() override {
    curvefit::detail::ResetFitGraphs();
    ConsoleTest::TearDown();
  }
  static pc98::Graphics& Gr() { return rt::Machine().graphics(); }
  // Dots of colour c inside the screen rectangle.
  static int Count(int x1, int y1, int x2, int y2, int c) {
    int n = 0;
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) n += Gr().Dot(x, y) == c;
    return n;
  }
  static std::vector<int> Picture() {
    std::vector<int> p;
    for (int y = 0; y < 400; ++y)
      for (int x = 0; x < 640; ++x) p.push_back(Gr().Dot(x, y));
    return p;
  }
};

rt::Array<float> Fill(int n, float (*f)(int)) {
  rt::Array<float> a(n);
  for (int i = 1; i <= n; ++i) a(i) = f(i);
  return a;
}

struct Series {
  const char* name;
  float (*y)(int);
  std::int16_t i1, i2;
};

// The data graph of 0.05 k steps from k = 2 over the series: its dots in
// colour 7 inside the data area, a window that is not empty and that holds
// every point drawn.
TEST_F(FitGraphs, DataGraphOfOrdinaryFlatAndOnePointSeries) {
  const rt::Array<float> k = Fill(200, [](int i) { return 2.0f + 0.05f * static_cast<float>(i - 1); });
  const Series cases[] = {
      {"a sine", [](int i) { return std::sin(0.3f * static_cast<float>(i)); }, 1, 200},
      {"all zero", [](int) { return 0.0f; }, 1, 200},
      {"all equal", [](int) { return 3.5f; }, 20, 120},
      {"one point", [](int i) { return static_cast<float>(i); }, 50, 50},
      {"two points", [](int i) { return static_cast<float>(i); }, 50, 51},
  };
  for (const Series& c : cases) {
    SCOPED_TRACE(c.name);
    Gr().ClearScreen();
    const rt::Array<float> y = Fill(200, c.y);
    ASSERT_NO_THROW(curvefit::PLOTDATA(k, y, c.i1, c.i2));
    const curvefit::FitGraphState& s = curvefit::FITGRAPHS();
    EXPECT_LT(s.x_from, s.x_to);
    EXPECT_LT(s.y_from, s.y_to);
    for (int i = c.i1; i <= c.i2; ++i) {
      EXPECT_GE(k(i), s.x_from);
      EXPECT_LE(k(i), s.x_to);
      EXPECT_GE(y(i), s.y_from);
      EXPECT_LE(y(i), s.y_to);
    }
    EXPECT_GE(Count(205, 129, 638, 381, 7), 1);
  }
}

// After a fit: a model equal to the data (a residual zero everywhere) and a
// one-point range are drawn; the stored window stays the data graph's.
TEST_F(FitGraphs, GraphsAfterAFitWithAZeroResidualKeepTheDataWindow) {
  const rt::Array<float> k = Fill(100, [](int i) { return 3.0f + 0.1f * static_cast<float>(i); });
  const rt::Array<float> obs = Fill(100, [](int i) { return std::cos(0.4f * static_cast<float>(i)); });
  curvefit::PLOTDATA(k, obs, 1, 100);
  const curvefit::FitGraphState before = curvefit::FITGRAPHS();
  rt::Array<float> calc(1, 100);
  for (int i = 1; i <= 100; ++i) calc(i) = obs(i);
  for (const auto& [i1, i2] : {std::pair<std::int16_t, std::int16_t>{1, 100}, {40, 40}}) {
    Gr().ClearScreen();
    ASSERT_NO_THROW(curvefit::PLOTFIT(k, obs, calc, i1, i2));
    EXPECT_GE(Count(177, 257, 406, 398, 7), 1);  // the data in the left graph
    EXPECT_GE(Count(409, 257, 638, 398, 7), 1);  // the residual on the right
    const curvefit::FitGraphState& s = curvefit::FITGRAPHS();
    EXPECT_EQ(s.x_from, before.x_from);
    EXPECT_EQ(s.x_to, before.x_to);
    EXPECT_EQ(s.y_from, before.y_from);
    EXPECT_EQ(s.y_to, before.y_to);
  }
}

// The cross-hair through a point and drawn again: the screen as it was.
TEST_F(FitGraphs, CrossHairDrawnTwiceGivesThePictureBack) {
  const rt::Array<float> k = Fill(50, [](int i) { return 2.0f + 0.2f * static_cast<float>(i); });
  const rt::Array<float> y = Fill(50, [](int i) { return static_cast<float>(i % 7) - 3.0f; });
  curvefit::PLOTDATA(k, y, 1, 50);
  curvefit::GRWINDOW(0, 0, 0, 0);
  const std::vector<int> clean = Picture();
  std::int16_t i = -17;
  curvefit::XORMARK(i);
  EXPECT_EQ(i, 17);
  EXPECT_NE(Picture(), clean);
  std::int16_t erase = 0;
  curvefit::XORMARK(erase);
  EXPECT_EQ(Picture(), clean);
}

}  // namespace

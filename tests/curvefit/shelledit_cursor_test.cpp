// The cursor of the shell-table editor: one frame on the screen, around the
// cell the cursor is on, however it got there; the cells it left lose
// theirs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "curvefit/model.h"
#include "curvefit/shellpar.h"
#include "curvefit/shellscreens.h"
#include "library/chihdr.h"
#include "runtime/run.h"
#include "tests/curvefit/fit_fixture.h"

namespace {

// The screen columns of the table's cells (column 6 the end of the last).
constexpr int kColumn[] = {7, 19, 31, 43, 56, 69, 82};

struct Cell {
  int column, shell;
};

class EditorCursor : public fittest::FitTest {
 protected:
  void SetUp() override {
    FitTest::SetUp();
    curvefit::detail::ResetEditCursor();
  }
  void TearDown() override {
    curvefit::detail::ResetEditCursor();
    FitTest::TearDown();
  }
  // The dots of the frame of a cell in the screen's graphics: the top and
  // bottom edges (dot rows 16 s + 16 and 16 s + 31) from one end to the
  // other, as the text grid places the cell on row s + 2.
  int FrameDots(const Cell& c) const {
    const pc98::Graphics& g = run->machine().graphics();
    const int x1 = 8 * kColumn[c.column] - 8, x2 = 8 * kColumn[c.column + 1] - 17;
    int lit = 0;
    for (int x = x1; x <= x2; ++x)
      for (int y : {16 * c.shell + 16, 16 * c.shell + 31}) lit += g.Dot(x, y) != 0 ? 1 : 0;
    return lit;
  }
};

TEST_F(EditorCursor, OnlyTheCellUnderTheCursorIsFramed) {
  struct Case {
    const char* keys;  // the script runs out while the editor waits
    Cell at;           // where the cursor ends
  };
  const Case cases[] = {
      {"", {0, 1}},
      {"{RIGHT}{RIGHT}", {2, 1}},
      {"{RIGHT}{RIGHT}{RIGHT}{RIGHT}{RIGHT}{RIGHT}{LEFT}", {4, 1}},  // the last column stops the cursor
      {"{DOWN}{RIGHT}{UP}{RIGHT}{DOWN}", {2, 2}},
      {"{RIGHT}x{DOWN}", {1, 2}},  // a key of no use beeps and keeps the cursor
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    curvefit::detail::ResetEditCursor();
    Start(c.keys);
    lib::CHIHDR hdr;
    hdr.edge = "K ";
    curvefit::ShellModel m;
    m.nshell = 2;
    for (std::int16_t s = 1; s <= 2; ++s) {
      curvefit::SHELLDEF(m.tables, s);
      m.scat(s) = "Cu";
    }
    curvefit::PrevFit prev;
    rt::Array<float> x(20), k(20), chi(20);
    for (int i = 1; i <= 20; ++i) {
      k(i) = 3.0f + 0.5f * static_cast<float>(i - 1);
      x(i) = k(i) * k(i) / 0.2624682f;
      chi(i) = 0.0f;
    }
    std::int16_t i1 = 1, i2 = 20;
    (void)run->Run([&] { curvefit::SHELLEDIT(hdr, m, prev, x, k, chi, 20, i1, i2, "CU"); });
    for (int s = 1; s <= 2; ++s)
      for (int col = 0; col < curvefit::kColumns; ++col) {
        SCOPED_TRACE("cell column " + std::to_string(col) + " shell " + std::to_string(s));
        const int lit = FrameDots({col, s});
        const int width = 8 * kColumn[col + 1] - 17 - (8 * kColumn[col] - 8) + 1;
        if (col == c.at.column && s == c.at.shell)
          EXPECT_EQ(lit, 2 * width);
        else
          EXPECT_EQ(lit, 0);
      }
  }
}

}  // namespace

// The engine's listing on the runtime's channels: the screen device on the
// next free channel, a listing file to which each fit appends, the printer
// device, and a whole fit listed to a file through them.
#include <gtest/gtest.h>

#include <string>

#include "curvefit/lsqio.h"
#include "curvefit/model.h"
#include "curvefit/shellpar.h"
#include "lsq/nllsfit.h"
#include "runtime/channels.h"
#include "tests/curvefit/fit_fixture.h"

namespace {

using libtest::Count;
using libtest::ReadHost;

class Listing : public fittest::FitTest {};

TEST_F(Listing, ScreenChannelFileAndPrinter) {
  rt::HeadlessSetup setup;
  setup.printer = (b / "printer.out").string();
  StartWithTables("", setup);
  curvefit::ChannelIo io;
  rt::Open("A:\\X.TXT", dos::OpenMode::kOutput, 1);
  const int screen = io.OpenScreen();
  EXPECT_EQ(screen, 2);  // the next free number
  io.PrintLine(screen, "Final Parameters");
  io.ShowLine("shown directly");
  io.CloseScreen(screen);
  EXPECT_FALSE(rt::IsOpen(screen));
  rt::Close(1);
  EXPECT_NE(Screen().find("Final Parameters\nshown directly"), std::string::npos);
  EXPECT_EQ(io.Date().size(), 10u);
  EXPECT_EQ(io.Time().size(), 8u);

  EXPECT_EQ(curvefit::OpenListing(""), 0);
  EXPECT_FALSE(rt::IsOpen(5));
  libtest::WriteHost(a / "LSQ.LST", "first fit\r\n");
  for (const char* line : {"second fit", "third fit"}) {
    ASSERT_EQ(curvefit::OpenListing("A:\\LSQ.LST"), 5);
    io.PrintLine(5, line);
    curvefit::CloseListing();
    EXPECT_FALSE(rt::IsOpen(5));
  }
  EXPECT_EQ(ReadHost(a / "LSQ.LST"), "first fit\r\nsecond fit\r\nthird fit\r\n");
  curvefit::CloseListing();  // nothing open: nothing happens

  ASSERT_EQ(curvefit::OpenListing("PRN"), 5);
  io.PrintLine(5, "to the printer");
  curvefit::CloseListing();
  EXPECT_NE(ReadHost(b / "printer.out").find("to the printer"), std::string::npos);
}

// A printer that cannot be opened costs the listing, not the fit: the
// listing goes to the screen with a message.
TEST_F(Listing, APrinterThatCannotBeOpenedListsOnTheScreen) {
  rt::HeadlessSetup setup;
  setup.printer = (b / "no such folder" / "printer.out").string();
  StartWithTables("", setup);
  EXPECT_EQ(curvefit::OpenListing("PRN"), 0);
  EXPECT_FALSE(rt::IsOpen(5));
  EXPECT_NE(Screen().find("プリンタに出力できません。画面に出力します。"), std::string::npos) << Screen();
}

// A listing that cannot be written (the printer's disk full) stops with a
// message; the lines after it go nowhere and the close is quiet.
TEST_F(Listing, AListingThatCannotBeWrittenStopsWithAMessage) {
  rt::HeadlessSetup setup;
  setup.printer = "/dev/full";
  StartWithTables("", setup);
  curvefit::ChannelIo io;
  ASSERT_EQ(curvefit::OpenListing("PRN"), 5);
  std::string line(200, 'x');
  for (int i = 0; i < 200; ++i) EXPECT_NO_THROW(io.PrintLine(5, line));
  EXPECT_NO_THROW(curvefit::CloseListing());
  EXPECT_FALSE(rt::IsOpen(5));
  EXPECT_EQ(libtest::Count(Screen(), "最小2乗法詳細出力先に書き込めません。詳細出力を中止します。"), 1) << Screen();
}

TEST_F(Listing, AFitListedToAFile) {
  StartWithTables();
  curvefit::ShellModel m;
  m.absfile = "TLAPHHS1.PAR";
  m.abselem = m.scat(1) = "Cu";
  m.phase(1) = "SWK25SPH.PAR";
  m.amp(1) = "SWK25AMP.PAR";
  m.nshell = 1;
  Load(m);
  const int n = 200;
  rt::Array<float> k(n), obs(n);
  for (int i = 1; i <= n; ++i) k(i) = 3.0f + 0.05f * static_cast<float>(i);
  curvefit::ShellTables& t = m.tables;
  curvefit::SHELLDEF(t, 1);
  t[curvefit::kColC3](1).cond = curvefit::kConstant;
  float residual = 0.0f;
  ASSERT_TRUE(curvefit::SIMCALC(m, "K ", k, obs, obs, 1, n, residual));  // data: the default shell
  t[curvefit::kColR](1).init = 2.1f;
  rt::Array<float> X;
  rt::Array<std::int16_t> cond;
  std::int16_t npara = 0;
  ASSERT_EQ(curvefit::TOINTERNAL(t, 1, X, cond, npara), -1);
  rt::Array<std::string> named(n), namex(npara);
  rt::Array<float> fsig(n), fcal(n), sigx(npara), stx(npara), tolx(npara);
  curvefit::PARNAMES(t, 1, namex);
  curvefit::ChannelIo io;
  const std::int16_t lout1 = curvefit::OpenListing("B:\\FIT.LST");
  float rss = 0.0f;
  std::int16_t code = -9;
  lsq::NLLSFIT("EXAFS Curve-Fitting  Data File CU.CHI", named, obs, fsig, fcal, k, 1, n, namex, X, cond, sigx, stx,
               tolx, npara, 1.0f, 2, 4, 3, 5, lout1, 100, rss, code, curvefit::BindModel(m), io);
  curvefit::CloseListing();
  curvefit::TODISPLAY(t, 1, X, npara);
  EXPECT_EQ(code, 0);
  EXPECT_NEAR(t[curvefit::kColR](1).value, 2.0, 1e-4);
  const std::string listing = ReadHost(b / "FIT.LST");
  EXPECT_NE(listing.find("EXAFS Curve-Fitting  Data File CU.CHI"), std::string::npos);
  EXPECT_NE(listing.find("R[1]/A"), std::string::npos);
  EXPECT_EQ(Count(listing, "\r\n"), Count(listing, "\n"));  // CR LF lines
  EXPECT_FALSE(rt::IsOpen(5));
}

}  // namespace

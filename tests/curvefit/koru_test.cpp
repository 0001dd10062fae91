// KORU's job title for the engine's English listing: the file's name
// without drive and directory, full-width characters in their half-width
// forms, any other double-byte character left out.
#include <gtest/gtest.h>

#include <string>

#include "curvefit/koru.h"
#include "tests/runtime/run_fixture.h"

namespace {

TEST(KoruJobTitle, NameInHalfWidthSingleByteCharacters) {
  using runtime_test::Sjis;
  const struct {
    std::string name, title;
  } cases[] = {
      {"B:\\DATA\\CURT.CHI", "EXAFS Curve-Fitting  Data File CURT.CHI"},
      {Sjis("B:\\ＣＵ１.CHI"), "EXAFS Curve-Fitting  Data File CU1.CHI"},
      {Sjis("A:試料ＡＢ.CHI"), "EXAFS Curve-Fitting  Data File AB.CHI"},
      {Sjis("ｶﾀｶﾅ.CHI"), Sjis("EXAFS Curve-Fitting  Data File ｶﾀｶﾅ.CHI")},
  };
  for (const auto& c : cases) EXPECT_EQ(curvefit::JOBTITLE(c.name), c.title) << c.name;
}

}  // namespace

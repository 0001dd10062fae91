// Compiled by the tests SjisText.BadTextStopsTheBuild_*, never
// built: each text below must stop the compilation with its line and the
// character named.
#include "pc98/sjistext.h"

using namespace pc98::literals;

#if defined(BAD_CHARACTER)
inline constexpr auto& kSnowman = "雪だるま ☃ です"_sj;
#elif defined(BAD_UTF8)
inline constexpr auto& kBroken = "abc\xFF"_sj;
#endif

// Compiled by the tests SjisText.BadTextStopsTheBuild_*, never
// built: each text below must stop the compilation with its line and the
// character named.
#include "pc98/sjistext.h"

using pc98::literals::operator""_sj;

#if defined(BAD_CHARACTER)
inline constexpr auto& kSnowman = "雪だるま ☃ です"_sj;
#elif defined(BAD_UTF8)
inline constexpr auto& kBroken = "abc\xFF"_sj;
#elif defined(BAD_IBM)
inline constexpr auto& kIbmOnly = "髙橋"_sj;
#endif

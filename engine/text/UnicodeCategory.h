#pragma once
// A small Unicode general-category table: exact for ASCII and Latin-1, and
// by block for the scripts the game writes (Latin extensions, Greek,
// Cyrillic, kana, Hangul, CJK ideographs, full-width forms). Code points
// outside the table read as Cn (unassigned).
#include <string_view>

namespace eng {

enum class GeneralCategory {
    Lu, Ll, Lt, Lm, Lo,
    Mn, Mc, Me,
    Nd, Nl, No,
    Pc, Pd, Ps, Pe, Pi, Pf, Po,
    Sm, Sc, Sk, So,
    Zs, Zl, Zp,
    Cc, Cf, Cs, Co, Cn,
};

GeneralCategory GetGeneralCategory(char32_t c);
// Two-letter name ("Lo", "Zs", ...).
std::string_view CategoryName(GeneralCategory cat);
inline bool IsLetter(GeneralCategory c) { return c <= GeneralCategory::Lo; }

}  // namespace eng

/*
 * Maps a code point to its general category through two constant tables and a little arithmetic.
 * ASCII is read straight from a 128-entry array, while higher code points go through a binary
 * search of sorted ranges, whose order is checked at compile time. In blocks where upper and lower
 * case alternate, the range entry serves just to find the block, and the parity of the code point
 * decides the case. A code point in no range comes out as Cn.
 */
#include "engine/text/UnicodeCategory.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace eng {
namespace {

using G = GeneralCategory;

// ASCII, one entry per code point.
constexpr G kAscii[128] = {
    G::Cc, G::Cc, G::Cc, G::Cc, G::Cc, G::Cc, G::Cc, G::Cc, G::Cc, G::Cc, G::Cc, G::Cc, G::Cc, G::Cc, G::Cc, G::Cc,
    G::Cc, G::Cc, G::Cc, G::Cc, G::Cc, G::Cc, G::Cc, G::Cc, G::Cc, G::Cc, G::Cc, G::Cc, G::Cc, G::Cc, G::Cc, G::Cc,
    // space ! " # $ % & ' ( ) * + , - . /
    G::Zs, G::Po, G::Po, G::Po, G::Sc, G::Po, G::Po, G::Po, G::Ps, G::Pe, G::Po, G::Sm, G::Po, G::Pd, G::Po, G::Po,
    // 0-9 : ; < = > ?
    G::Nd, G::Nd, G::Nd, G::Nd, G::Nd, G::Nd, G::Nd, G::Nd, G::Nd, G::Nd, G::Po, G::Po, G::Sm, G::Sm, G::Sm, G::Po,
    // @ A-O
    G::Po, G::Lu, G::Lu, G::Lu, G::Lu, G::Lu, G::Lu, G::Lu, G::Lu, G::Lu, G::Lu, G::Lu, G::Lu, G::Lu, G::Lu, G::Lu,
    // P-Z [ \ ] ^ _
    G::Lu, G::Lu, G::Lu, G::Lu, G::Lu, G::Lu, G::Lu, G::Lu, G::Lu, G::Lu, G::Lu, G::Ps, G::Po, G::Pe, G::Sk, G::Pc,
    // ` a-o
    G::Sk, G::Ll, G::Ll, G::Ll, G::Ll, G::Ll, G::Ll, G::Ll, G::Ll, G::Ll, G::Ll, G::Ll, G::Ll, G::Ll, G::Ll, G::Ll,
    // p-z { | } ~ DEL
    G::Ll, G::Ll, G::Ll, G::Ll, G::Ll, G::Ll, G::Ll, G::Ll, G::Ll, G::Ll, G::Ll, G::Ps, G::Sm, G::Pe, G::Sm, G::Cc,
};

// Both ends are inclusive, so a single code point has first equal to last, as {0x00A0, 0x00A0}
// does.
struct Range {
    char32_t first, last;
    G cat;
};

// Sorted, non-overlapping ranges above ASCII. Case pairs of the Latin
// extension blocks alternate upper/lower and are handled in code.
constexpr Range kRanges[] = {
    {0x0080, 0x009F, G::Cc}, {0x00A0, 0x00A0, G::Zs}, {0x00A1, 0x00A1, G::Po}, {0x00A2, 0x00A5, G::Sc},
    {0x00A6, 0x00A6, G::So}, {0x00A7, 0x00A7, G::Po}, {0x00A8, 0x00A8, G::Sk}, {0x00A9, 0x00A9, G::So},
    {0x00AA, 0x00AA, G::Lo}, {0x00AB, 0x00AB, G::Pi}, {0x00AC, 0x00AC, G::Sm}, {0x00AD, 0x00AD, G::Cf},
    {0x00AE, 0x00AE, G::So}, {0x00AF, 0x00AF, G::Sk}, {0x00B0, 0x00B0, G::So}, {0x00B1, 0x00B1, G::Sm},
    {0x00B2, 0x00B3, G::No}, {0x00B4, 0x00B4, G::Sk}, {0x00B5, 0x00B5, G::Ll}, {0x00B6, 0x00B7, G::Po},
    {0x00B8, 0x00B8, G::Sk}, {0x00B9, 0x00B9, G::No}, {0x00BA, 0x00BA, G::Lo}, {0x00BB, 0x00BB, G::Pf},
    {0x00BC, 0x00BE, G::No}, {0x00BF, 0x00BF, G::Po}, {0x00C0, 0x00D6, G::Lu}, {0x00D7, 0x00D7, G::Sm},
    {0x00D8, 0x00DE, G::Lu}, {0x00DF, 0x00F6, G::Ll}, {0x00F7, 0x00F7, G::Sm}, {0x00F8, 0x00FF, G::Ll},
    {0x0100, 0x017F, G::Lu},  // case pairs (see PairedCase)
    {0x0180, 0x024F, G::Ll},  // Latin Extended-B, mostly lower case
    {0x0250, 0x02AF, G::Ll}, {0x02B0, 0x02C1, G::Lm}, {0x02C2, 0x02C5, G::Sk}, {0x02C6, 0x02D1, G::Lm},
    {0x02D2, 0x02FF, G::Sk}, {0x0300, 0x036F, G::Mn},
    {0x0386, 0x0386, G::Lu}, {0x0388, 0x038F, G::Lu}, {0x0390, 0x0390, G::Ll}, {0x0391, 0x03A9, G::Lu},
    {0x03AA, 0x03AB, G::Lu}, {0x03AC, 0x03CE, G::Ll},
    {0x0400, 0x042F, G::Lu}, {0x0430, 0x045F, G::Ll}, {0x0460, 0x0481, G::Lu},  // case pairs
    {0x048A, 0x052F, G::Lu},                                                      // case pairs
    {0x05D0, 0x05EA, G::Lo}, {0x0620, 0x063F, G::Lo}, {0x0641, 0x064A, G::Lo}, {0x0660, 0x0669, G::Nd},
    {0x0E01, 0x0E30, G::Lo}, {0x0E50, 0x0E59, G::Nd},
    {0x1100, 0x11FF, G::Lo},  // Hangul Jamo
    {0x1E00, 0x1EFF, G::Lu},  // case pairs
    {0x2000, 0x200A, G::Zs}, {0x200B, 0x200F, G::Cf}, {0x2010, 0x2015, G::Pd}, {0x2016, 0x2017, G::Po},
    {0x2018, 0x2018, G::Pi}, {0x2019, 0x2019, G::Pf}, {0x201C, 0x201C, G::Pi}, {0x201D, 0x201D, G::Pf},
    {0x2020, 0x2027, G::Po}, {0x2028, 0x2028, G::Zl}, {0x2029, 0x2029, G::Zp}, {0x202F, 0x202F, G::Zs},
    {0x2030, 0x2038, G::Po}, {0x20A0, 0x20C0, G::Sc}, {0x2190, 0x21FF, G::Sm}, {0x2200, 0x22FF, G::Sm},
    {0x2460, 0x249B, G::No}, {0x25A0, 0x25FF, G::So}, {0x2600, 0x26FF, G::So},
    {0x3000, 0x3000, G::Zs}, {0x3001, 0x3003, G::Po}, {0x3005, 0x3005, G::Lm}, {0x3006, 0x3006, G::Lo},
    {0x3007, 0x3007, G::Nl}, {0x3008, 0x3008, G::Ps}, {0x3009, 0x3009, G::Pe}, {0x300A, 0x300A, G::Ps},
    {0x300B, 0x300B, G::Pe}, {0x300C, 0x300C, G::Ps}, {0x300D, 0x300D, G::Pe}, {0x300E, 0x300E, G::Ps},
    {0x300F, 0x300F, G::Pe}, {0x3010, 0x3010, G::Ps}, {0x3011, 0x3011, G::Pe},
    {0x3041, 0x3096, G::Lo}, {0x3099, 0x309A, G::Mn}, {0x309B, 0x309C, G::Sk}, {0x309D, 0x309E, G::Lm},
    {0x309F, 0x309F, G::Lo}, {0x30A0, 0x30A0, G::Pd}, {0x30A1, 0x30FA, G::Lo}, {0x30FB, 0x30FB, G::Po},
    {0x30FC, 0x30FE, G::Lm}, {0x30FF, 0x30FF, G::Lo},
    {0x3131, 0x318E, G::Lo},  // Hangul compatibility Jamo
    {0x3400, 0x4DBF, G::Lo}, {0x4E00, 0x9FFF, G::Lo},
    {0xAC00, 0xD7A3, G::Lo},  // Hangul syllables
    {0xD800, 0xDFFF, G::Cs}, {0xE000, 0xF8FF, G::Co}, {0xF900, 0xFAFF, G::Lo},
    {0xFE30, 0xFE4F, G::Po},
    {0xFF01, 0xFF03, G::Po}, {0xFF04, 0xFF04, G::Sc}, {0xFF05, 0xFF07, G::Po}, {0xFF08, 0xFF08, G::Ps},
    {0xFF09, 0xFF09, G::Pe}, {0xFF0A, 0xFF0A, G::Po}, {0xFF0B, 0xFF0B, G::Sm}, {0xFF0C, 0xFF0C, G::Po},
    {0xFF0D, 0xFF0D, G::Pd}, {0xFF0E, 0xFF0F, G::Po}, {0xFF10, 0xFF19, G::Nd}, {0xFF1A, 0xFF1B, G::Po},
    {0xFF1C, 0xFF1E, G::Sm}, {0xFF1F, 0xFF20, G::Po}, {0xFF21, 0xFF3A, G::Lu}, {0xFF41, 0xFF5A, G::Ll},
    {0xFF66, 0xFF6F, G::Lo}, {0xFF70, 0xFF70, G::Lm}, {0xFF71, 0xFF9D, G::Lo}, {0xFF9E, 0xFF9F, G::Lm},
    {0xFFA0, 0xFFDC, G::Lo}, {0xFFFD, 0xFFFD, G::So},
    {0x1F300, 0x1FAFF, G::So}, {0x20000, 0x2A6DF, G::Lo}, {0x2A700, 0x2EBEF, G::Lo}, {0x30000, 0x3134F, G::Lo},
};

// GetGeneralCategory inspects a single candidate range, so an overlap or a misplaced entry would
// silently hide code points; the assertion below turns such a mistake into a build error.
constexpr bool SortedAndDisjoint() {
    // Neighbours may touch but not share a code point: 0x009F followed by 0x00A0 passes, while two
    // entries both holding 0x00A0 would fail.
    for (std::size_t i = 0; i + 1 < std::size(kRanges); ++i)
        if (kRanges[i].last >= kRanges[i + 1].first || kRanges[i].first > kRanges[i].last) return false;
    return true;
}
static_assert(SortedAndDisjoint(), "category ranges must be sorted and disjoint");

// Blocks whose letters come in upper/lower pairs: even code points upper.
bool IsPairedBlock(char32_t c) {
    // These bounds repeat those of the kRanges entries marked as case pairs, and the two must
    // change together: a block marked there but absent here would read as Lu throughout, lower
    // case letters included.
    return (c >= 0x0100 && c <= 0x017F) || (c >= 0x0460 && c <= 0x0481) || (c >= 0x048A && c <= 0x052F) ||
           (c >= 0x1E00 && c <= 0x1EFF);
}

}  // namespace

GeneralCategory GetGeneralCategory(char32_t c) {
    if (c < 128) return kAscii[c];
    // Finds the first range that starts after c; the one before it is then the sole range that can
    // hold c. For 0x00A3 the search stops at the range starting at 0x00A6, and the step back gives
    // 0x00A2 to 0x00A5, so Sc.
    const auto it = std::upper_bound(std::begin(kRanges), std::end(kRanges), c,
                                     [](char32_t v, const Range& r) { return v < r.first; });
    // std::prev must not step before the table. With the first range starting at 0x0080 this
    // cannot happen, but it could if that entry were removed.
    if (it == std::begin(kRanges)) return G::Cn;
    const Range& r = *std::prev(it);
    // c may lie in the gap behind its candidate: 0x0378 finds 0x0300 to 0x036F and is past its
    // end.
    if (c > r.last) return G::Cn;
    if (IsPairedBlock(c)) {
        // 0x0138 (kra) and 0x0149 break the pattern; the pairing shifts by one
        // between 0x0139 and 0x0148 and again from 0x0179.
        if (c == 0x0138 || c == 0x0149 || c == 0x017F) return G::Ll;
        // Unshifted, an even code point is upper case: 0x0100 gives Lu and 0x0101 gives Ll. Where
        // shifted is true the test flips, so 0x0139, though odd, gives Lu and 0x013A gives Ll.
        bool shifted = (c >= 0x0139 && c <= 0x0148) || (c >= 0x0179 && c <= 0x017E);
        return ((c % 2 == 0) != shifted) ? G::Lu : G::Ll;
    }
    return r.cat;
}

std::string_view CategoryName(GeneralCategory cat) {
    // The names follow the order of the enumerators, from Lu to Cn, because the enum value is the
    // index; an enumerator added or moved needs the same change here.
    static constexpr std::array<std::string_view, 30> kNames = {
        "Lu", "Ll", "Lt", "Lm", "Lo", "Mn", "Mc", "Me", "Nd", "Nl", "No", "Pc", "Pd", "Ps", "Pe",
        "Pi", "Pf", "Po", "Sm", "Sc", "Sk", "So", "Zs", "Zl", "Zp", "Cc", "Cf", "Cs", "Co", "Cn"};
    return kNames[static_cast<std::size_t>(cat)];
}

}  // namespace eng

/*
 * Converts between GB18030 bytes and UTF-16 by table. A two-byte table, read once from a Qt
 * resource, gives characters by byte position and a hash for the way back. BMP characters without
 * a two-byte form go by four-byte index through the runs of kFourByteRanges, and supplementary
 * characters by plain offset from kFirstSupplementary. Decoding writes U+FFFD for what it cannot
 * map, encoding the byte 0x1A.
 */
#include "transcripts/gb18030_codec.h"

#include "transcripts/gb18030_sequence.h"

#include <QFile>
#include <QHash>

#include <algorithm>
#include <array>
#include <iterator>

// Q_INIT_RESOURCE has to be called outside any namespace, so this static helper sits here and the
// table's constructor calls it before opening the resource.
static void loadGb18030Resource() {
    Q_INIT_RESOURCE(gb18030);
}

namespace {

constexpr int kTrails = 190; // 0x40 to 0xFE without 0x7F
constexpr char16_t kReplacement = 0xFFFD;

// Four-byte sequences counted from 81 30 81 30: where each run of consecutive BMP characters
// begins, up to index 39419 (U+FFFF).
struct FourByteRange {
    int index;
    char16_t first;
};
constexpr FourByteRange kFourByteRanges[] = {
    {0, 0x80},       {36, 0xA5},      {38, 0xA9},      {45, 0xB2},      {50, 0xB8},      {81, 0xD8},
    {89, 0xE2},      {95, 0xEB},      {96, 0xEE},      {100, 0xF4},     {103, 0xF8},     {104, 0xFB},
    {105, 0xFD},     {109, 0x102},    {126, 0x114},    {133, 0x11C},    {148, 0x12C},    {172, 0x145},
    {175, 0x149},    {179, 0x14E},    {208, 0x16C},    {306, 0x1CF},    {307, 0x1D1},    {308, 0x1D3},
    {309, 0x1D5},    {310, 0x1D7},    {311, 0x1D9},    {312, 0x1DB},    {313, 0x1DD},    {341, 0x1FA},
    {428, 0x252},    {443, 0x262},    {544, 0x2C8},    {545, 0x2CC},    {558, 0x2DA},    {741, 0x3A2},
    {742, 0x3AA},    {749, 0x3C2},    {750, 0x3CA},    {805, 0x402},    {819, 0x450},    {820, 0x452},
    {7457, 0xE7C7},  {7458, 0x1E40},  {7922, 0x2011},  {7924, 0x2017},  {7925, 0x201A},  {7927, 0x201E},
    {7934, 0x2027},  {7943, 0x2031},  {7944, 0x2034},  {7945, 0x2036},  {7950, 0x203C},  {8062, 0x20AD},
    {8148, 0x2104},  {8149, 0x2106},  {8152, 0x210A},  {8164, 0x2117},  {8174, 0x2122},  {8236, 0x216C},
    {8240, 0x217A},  {8262, 0x2194},  {8264, 0x219A},  {8374, 0x2209},  {8380, 0x2210},  {8381, 0x2212},
    {8384, 0x2216},  {8388, 0x221B},  {8390, 0x2221},  {8392, 0x2224},  {8393, 0x2226},  {8394, 0x222C},
    {8396, 0x222F},  {8401, 0x2238},  {8406, 0x223E},  {8416, 0x2249},  {8419, 0x224D},  {8424, 0x2253},
    {8437, 0x2262},  {8439, 0x2268},  {8445, 0x2270},  {8482, 0x2296},  {8485, 0x229A},  {8496, 0x22A6},
    {8521, 0x22C0},  {8603, 0x2313},  {8936, 0x246A},  {8946, 0x249C},  {9046, 0x254C},  {9050, 0x2574},
    {9063, 0x2590},  {9066, 0x2596},  {9076, 0x25A2},  {9092, 0x25B4},  {9100, 0x25BE},  {9108, 0x25C8},
    {9111, 0x25CC},  {9113, 0x25D0},  {9131, 0x25E6},  {9162, 0x2607},  {9164, 0x260A},  {9218, 0x2641},
    {9219, 0x2643},  {11329, 0x2E82}, {11331, 0x2E85}, {11334, 0x2E89}, {11336, 0x2E8D}, {11346, 0x2E98},
    {11361, 0x2EA8}, {11363, 0x2EAB}, {11366, 0x2EAF}, {11370, 0x2EB4}, {11372, 0x2EB8}, {11375, 0x2EBC},
    {11389, 0x2ECB}, {11682, 0x2FFC}, {11686, 0x3004}, {11687, 0x3018}, {11692, 0x301F}, {11694, 0x302A},
    {11714, 0x303F}, {11716, 0x3094}, {11723, 0x309F}, {11725, 0x30F7}, {11730, 0x30FF}, {11736, 0x312A},
    {11982, 0x322A}, {11989, 0x3232}, {12102, 0x32A4}, {12336, 0x3390}, {12348, 0x339F}, {12350, 0x33A2},
    {12384, 0x33C5}, {12393, 0x33CF}, {12395, 0x33D3}, {12397, 0x33D6}, {12510, 0x3448}, {12553, 0x3474},
    {12851, 0x359F}, {12962, 0x360F}, {12973, 0x361B}, {13738, 0x3919}, {13823, 0x396F}, {13919, 0x39D1},
    {13933, 0x39E0}, {14080, 0x3A74}, {14298, 0x3B4F}, {14585, 0x3C6F}, {14698, 0x3CE1}, {15583, 0x4057},
    {15847, 0x4160}, {16318, 0x4338}, {16434, 0x43AD}, {16438, 0x43B2}, {16481, 0x43DE}, {16729, 0x44D7},
    {17102, 0x464D}, {17122, 0x4662}, {17315, 0x4724}, {17320, 0x472A}, {17402, 0x477D}, {17418, 0x478E},
    {17859, 0x4948}, {17909, 0x497B}, {17911, 0x497E}, {17915, 0x4984}, {17916, 0x4987}, {17936, 0x499C},
    {17939, 0x49A0}, {17961, 0x49B8}, {18664, 0x4C78}, {18703, 0x4CA4}, {18814, 0x4D1A}, {18962, 0x4DAF},
    {19043, 0x9FA6}, {33469, 0xE76C}, {33470, 0xE7C8}, {33471, 0xE7E7}, {33484, 0xE815}, {33485, 0xE819},
    {33490, 0xE81F}, {33497, 0xE827}, {33501, 0xE82D}, {33505, 0xE833}, {33513, 0xE83C}, {33520, 0xE844},
    {33536, 0xE856}, {33550, 0xE865}, {37845, 0xF92D}, {37921, 0xF97A}, {37948, 0xF996}, {38029, 0xF9E8},
    {38038, 0xF9F2}, {38064, 0xFA10}, {38065, 0xFA12}, {38066, 0xFA15}, {38069, 0xFA19}, {38075, 0xFA22},
    {38076, 0xFA25}, {38078, 0xFA2A}, {39108, 0xFE32}, {39109, 0xFE45}, {39113, 0xFE53}, {39114, 0xFE58},
    {39115, 0xFE67}, {39116, 0xFE6C}, {39265, 0xFF5F}, {39394, 0xFFE6},
};
// One past the last BMP index; indices from here up to kFirstSupplementary map to no character.
constexpr int kFourByteBmpEnd = 39420;
constexpr int kFirstSupplementary = 189000;
// So the last index maps to 0x10000 + 0xFFFFF = U+10FFFF.
constexpr int kLastSupplementary = kFirstSupplementary + 0xFFFFF;

int trailIndex(unsigned char trail) {
    // Trails skip 0x7F: 0x40 gives 0, 0x7E gives 62, 0x80 gives 63, 0xFE gives 189.
    return trail < 0x7F ? trail - 0x40 : trail - 0x41;
}

// The two-byte characters in the order of their bytes, and the way back.
struct TwoByteTable {
    // 126 leads from 0x81 by 190 trails; a pair sits at (lead - 0x81) * 190 + trail index.
    std::array<char16_t, 126 * kTrails> characters{};
    // Where a character stands at more than one place, insert keeps the last one in byte order.
    QHash<char16_t, quint16> bytes;

    TwoByteTable() {
        loadGb18030Resource();
        QFile file(QStringLiteral(":/gb18030/gb18030-two-byte.bin"));
        if (!file.open(QIODevice::ReadOnly))
            qFatal("The GB18030 table is missing from the program");
        const QByteArray data = file.readAll();
        // Exactly two bytes per entry, 23940 * 2 = 47880 bytes; any other size stops the program.
        if (data.size() != qsizetype(characters.size() * 2))
            qFatal("The GB18030 table is damaged");
        bytes.reserve(qsizetype(characters.size()));
        for (size_t i = 0; i < characters.size(); ++i) {
            // Each entry is stored low byte first.
            characters[i] =
                char16_t(quint8(data[qsizetype(2 * i)]) | quint8(data[qsizetype(2 * i + 1)]) << 8);
            const int lead = 0x81 + int(i) / kTrails;
            const int trail = int(i) % kTrails + 0x40;
            // The index back to bytes: i = 63 gives lead 0x81 and trail 63 + 0x40 = 0x7F, moved
            // past 0x7F to 0x80.
            bytes.insert(characters[i], quint16(lead << 8 | (trail < 0x7F ? trail : trail + 1)));
        }
    }
};

const TwoByteTable& twoByteTable() {
    // Built once, on the first use by either direction; the language makes that first
    // initialisation thread-safe.
    static const TwoByteTable table;
    return table;
}

int fourByteIndex(const unsigned char* b) {
    // A count with digits of 10, 126 and 10 for bytes two to four: 81 30 82 30 gives ((0 * 10 + 0)
    // * 126 + 1) * 10 + 0 = 10.
    return (((b[0] - 0x81) * 10 + (b[1] - 0x30)) * 126 + (b[2] - 0x81)) * 10 + (b[3] - 0x30);
}

// The inverse of fourByteIndex, taking the digits off from the last byte: 10 gives 81 30 82 30
// again.
void appendFourBytes(QByteArray& out, int index) {
    char b[4];
    b[3] = char(0x30 + index % 10);
    index /= 10;
    b[2] = char(0x81 + index % 126);
    index /= 126;
    b[1] = char(0x30 + index % 10);
    b[0] = char(0x81 + index / 10);
    out.append(b, 4);
}

void appendFourByteCharacter(QString& text, int index) {
    if (index < kFourByteBmpEnd) {
        // upper_bound finds the first run that starts after index and prev steps back to the run
        // holding it; the run at index 0 keeps prev valid for every index.
        const auto range =
            std::prev(std::upper_bound(std::begin(kFourByteRanges), std::end(kFourByteRanges), index,
                                       [](int i, const FourByteRange& r) { return i < r.index; }));
        // The run's first character plus the distance into the run.
        text.append(QChar(char16_t(range->first + (index - range->index))));
    } else if (index >= kFirstSupplementary && index <= kLastSupplementary) {
        // kFirstSupplementary itself gives U+10000, written as a surrogate pair.
        const char32_t point = char32_t(0x10000 + index - kFirstSupplementary);
        text.append(QChar(QChar::highSurrogate(point)));
        text.append(QChar(QChar::lowSurrogate(point)));
    } else {
        text.append(QChar(kReplacement));
    }
}

// The four-byte index of a BMP character that has no two-byte sequence.
int fourByteIndexOf(char16_t character) {
    // A linear scan: each run spans up to the next run's start, the last up to kFourByteBmpEnd,
    // and the character must lie within that span past the run's first.
    for (size_t i = 0; i < std::size(kFourByteRanges); ++i) {
        const int end = i + 1 < std::size(kFourByteRanges) ? kFourByteRanges[i + 1].index : kFourByteBmpEnd;
        const int offset = int(character) - int(kFourByteRanges[i].first);
        if (offset >= 0 && offset < end - kFourByteRanges[i].index)
            return kFourByteRanges[i].index + offset;
    }
    return -1;
}

} // namespace

QString decodeGb18030ByTable(QByteArrayView bytes) {
    const TwoByteTable& table = twoByteTable();
    QString text;
    text.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size();) {
        // gb18030CharLength decides how many bytes this character takes; the branches below map it
        // by that length.
        const qsizetype length = gb18030CharLength(bytes, i);
        const auto* b = reinterpret_cast<const unsigned char*>(bytes.data() + i);
        // A two-byte pair whose trail is 0xFF has no table entry and becomes U+FFFD, as do a
        // single byte of 0x80 or above and any other length.
        if (length == 4)
            appendFourByteCharacter(text, fourByteIndex(b));
        else if (length == 2 && b[1] != 0xFF)
            text.append(QChar(table.characters[size_t((b[0] - 0x81) * kTrails + trailIndex(b[1]))]));
        else if (length == 1 && b[0] < 0x80)
            text.append(QLatin1Char(char(b[0])));
        else
            text.append(QChar(kReplacement));
        // The whole sequence is skipped, replaced or not, so one bad sequence gives one U+FFFD.
        i += length;
    }
    return text;
}

QByteArray encodeGb18030ByTable(const QString& text) {
    const TwoByteTable& table = twoByteTable();
    QByteArray out;
    // Room for two bytes per unit: ASCII takes one, a two-byte character two, a surrogate pair
    // four for its two units.
    out.reserve(text.size() * 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        if (unit < 0x80) {
            out.append(char(unit));
        } else if (QChar::isHighSurrogate(unit) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            // ++i takes the low surrogate as well, so the pair gives one four-byte sequence.
            const char32_t point = QChar::surrogateToUcs4(unit, text[++i].unicode());
            appendFourBytes(out, kFirstSupplementary + int(point - 0x10000));
        } else if (QChar::isSurrogate(unit)) {
            // A lone surrogate has no character to encode.
            out.append('\x1A');
        } else if (const auto two = table.bytes.constFind(unit); two != table.bytes.cend()) {
            out.append(char(*two >> 8));
            out.append(char(*two & 0xFF));
        } else if (const int index = fourByteIndexOf(unit); index >= 0) {
            // BMP characters with no two-byte form take their four-byte index.
            appendFourBytes(out, index);
        } else {
            out.append('\x1A');
        }
    }
    return out;
}

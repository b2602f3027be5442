/*
 * Checks the Windows-style value types and the text converters: the byte order of colours,
 * rectangle edges and set operations, and decoding of Windows-1252 and code page 437, with the
 * latter compared to an independent converter.
 */
#include "platform/types/Rect.h"
#include "platform/types/CodePage437.h"
#include "platform/types/WinTypes.h"
#include "platform/types/Windows1252.h"

#include <QRect>

#include <iconv.h>

#include <gtest/gtest.h>

TEST(Colour, ByteOrderIsRedLow)
{
    constexpr COLORREF c = RGB(0x12, 0x34, 0x56);
    static_assert(c == 0x00563412);
    EXPECT_EQ(GetRValue(c), 0x12);
    EXPECT_EQ(GetGValue(c), 0x34);
    EXPECT_EQ(GetBValue(c), 0x56);
}

TEST(Rect, ExclusiveEdgesAndSetOperations)
{
    // Right and bottom lie outside the rectangle: the width is 30 - 10 = 20, and points with x =
    // 30 or y = 25 are not in it.
    const CRect r(10, 20, 30, 25);
    EXPECT_EQ(r.Width(), 20);
    EXPECT_TRUE(r.PtInRect({10, 20}));
    EXPECT_FALSE(r.PtInRect({30, 22}));
    EXPECT_FALSE(r.PtInRect({15, 25}));
    EXPECT_EQ(r & CRect(25, 0, 40, 22), CRect(25, 20, 30, 22));
    EXPECT_EQ(r & CRect(30, 20, 40, 25), CRect()); // touching only: empty, zeroed
    // An empty rectangle is left out of the union; otherwise its zeros would pull the corner to
    // (0, 0).
    EXPECT_EQ(r | CRect(), r);
    EXPECT_EQ(r | CRect(0, 0, 1, 1), CRect(0, 0, 30, 25));
    CRect n(5, 5, -5, -5);
    EXPECT_TRUE(n.IsRectEmpty());
    n.NormalizeRect();
    EXPECT_EQ(n, CRect(-5, -5, 5, 5));
    // QRect takes a width and height, and its right() would be 29 here, so the way back must add
    // the size to the corner.
    EXPECT_EQ(r.ToQRect(), QRect(10, 20, 20, 5));
    EXPECT_EQ(CRect::FromQRect(r.ToQRect()), r);
}

TEST(Windows1252, RoundTripAndTextFiles)
{
    // Byte 0x81 has no character in Windows-1252; it maps to U+0081 so that the round trip loses
    // nothing.
    const QByteArray bytes("Gr\xFC\xDF \x80 \x96 \x81", 10);
    const QString text = DecodeWindows1252(bytes);
    EXPECT_EQ(text, QString::fromUtf8("Grüß € – \u0081"));
    EXPECT_EQ(EncodeWindows1252(text), bytes);
    EXPECT_EQ(EncodeWindows1252(QString::fromUtf8("µm 漢")), QByteArray("\xB5m ?"));
    // A UTF-8 mark selects UTF-8 and is dropped. Without it, a lone 0xB5 is not valid UTF-8 and is
    // read as Windows-1252.
    EXPECT_EQ(DecodeTextFile(QByteArray("\xEF\xBB\xBF\xC2\xB5m")), QString::fromUtf8("µm"));
    EXPECT_EQ(DecodeTextFile(QByteArray("\xB5m")), QString::fromUtf8("µm"));
}

// The table checked byte for byte against the C library's own converter.
TEST(CodePage437, UpperHalfMatchesIconv)
{
    iconv_t cd = iconv_open("UTF-8", "IBM437");
    ASSERT_NE(cd, iconv_t(-1));
    for (int b = 0x80; b <= 0xFF; ++b) {
        // iconv moves the pointers and counts down the lengths, so they are set afresh for each
        // byte.
        char in[1] = {char(b)};
        char out[8] = {};
        char* inPtr = in;
        char* outPtr = out;
        size_t inLeft = 1, outLeft = sizeof out;
        ASSERT_NE(iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft), size_t(-1)) << b;
        EXPECT_EQ(DecodeCodePage437(QByteArray(1, char(b))), QString::fromUtf8(out, outPtr - out)) << "byte " << b;
    }
    iconv_close(cd);
    EXPECT_EQ(DecodeCodePage437(QByteArray("M\x81ller K\x94hn Stra\xE1" "e")), QString::fromUtf8("Müller Köhn Straße"));
}

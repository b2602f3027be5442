/*
 * Checks the stored form of CArchive byte by byte and how it behaves on damaged input and misuse.
 * Most tests store values through Store, compare the result with bytes spelled out by Hex, then
 * load the same bytes and compare the values. Damaged input goes through LoadError, which turns a
 * thrown CArchiveException into its cause, so tables of cases can list the cause they expect.
 * Values carry no tags, so loading must follow the order of storing. Classes and objects are
 * numbered as they pass through one archive, which is why the expected index bytes depend on what
 * came before. The last test looks at CFileException alone.
 */
#include "platform/archive/Archive.h"
#include "platform/archive/FileException.h"
#include "tests/common/TestSupport.h"
#include "tests/platform/archive/ArchiveTestClasses.h"
#include "tests/common/ArchiveBytes.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

using namespace archivetest;

namespace {

// The cause of the archive error that reading throws, or none.
CArchiveException::Cause LoadError(QByteArray bytes, const std::function<void(CArchive&)>& read)
{
    // The archive is made inside the try, so an error from its constructor counts too. The bytes
    // come in by value, and the archive works on this copy. Exceptions of other types pass through
    // to the test.
    try {
        CArchive ar(&bytes, CArchive::load);
        read(ar);
    } catch (const CArchiveException& e) {
        return e.m_cause;
    }
    return CArchiveException::none;
}

QString WriteFile(const QString& name, const QByteArray& bytes)
{
    // An existing file of that name is emptied first, so a shorter content leaves no old tail
    // behind. The file is closed, and with that flushed, when it goes out of scope, before the
    // caller opens the path.
    const QString path = testsupport::HomeFolder() + QLatin1Char('/') + name;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    return path;
}

} // namespace

TEST(ArchiveValues, LittleEndianInTheirOwnWidth)
{
    QByteArray bytes = Store([](CArchive& ar) {
        // LONG and BOOL take four bytes each, short and WORD two. WORD 0x1234 becomes 34 12, and
        // 1.0f, whose bits are 0x3F800000, becomes 00 00 80 3F. Points, sizes and rectangles are
        // rows of four-byte numbers without padding.
        ar << BYTE(0xAB) << WORD(0x1234) << DWORD(0x89ABCDEF) << short(-2) << LONG(-1) << BOOL(TRUE)
           << std::int64_t(0x0102030405060708) << 1.0f << -2.0 << CPoint(1, -1) << CSize(2, 3) << CRect(4, 5, 6, 7);
    });
    EXPECT_EQ(bytes.toHex(' '), Hex("AB 34 12 EF CD AB 89 FE FF FF FF FF FF 01 00 00 00"
                                    " 08 07 06 05 04 03 02 01 00 00 80 3F 00 00 00 00 00 00 00 C0"
                                    " 01 00 00 00 FF FF FF FF 02 00 00 00 03 00 00 00"
                                    " 04 00 00 00 05 00 00 00 06 00 00 00 07 00 00 00")
                                    .toHex(' '));

    CArchive ar(&bytes, CArchive::load);
    BYTE b = 0;
    WORD w = 0;
    DWORD d = 0;
    short s = 0;
    LONG l = 0;
    BOOL flag = FALSE;
    std::int64_t q = 0;
    float f = 0;
    double x = 0;
    CPoint p;
    CSize size;
    CRect r;
    // The types of the variables decide how many bytes each step takes, so one wrong width would
    // shift the values after it.
    ar >> b >> w >> d >> s >> l >> flag >> q >> f >> x >> p >> size >> r;
    EXPECT_EQ(b, 0xAB);
    EXPECT_EQ(w, 0x1234);
    EXPECT_EQ(d, 0x89ABCDEFu);
    EXPECT_EQ(s, -2);
    EXPECT_EQ(l, -1);
    EXPECT_EQ(flag, TRUE);
    EXPECT_EQ(q, 0x0102030405060708);
    EXPECT_EQ(f, 1.0f);
    EXPECT_EQ(x, -2.0);
    EXPECT_EQ(p, CPoint(1, -1));
    EXPECT_EQ(size, CSize(2, 3));
    EXPECT_EQ(r, CRect(4, 5, 6, 7));
    // Nothing left over shows that the widths read add up to the widths written.
    EXPECT_EQ(ar.BytesRemaining(), 0);
}

TEST(ArchiveStrings, LengthPrefixAtEveryBoundary)
{
    struct Case {
        int length;
        const char* prefix;
    };
    // Up to 254 the length is one byte, then FF and a word, then FF FF FF and a dword. 65533 is
    // 0xFFFD and still fits the word form as FF FD FF; 70000 is 0x11170 and ends in 70 11 01 00.
    const Case cases[] = {
        {0, "00"},
        {254, "FE"},
        {255, "FF FF 00"},
        {65533, "FF FD FF"},
        // 0xFFFE after 0xFF marks 16-bit characters, so this length takes the long form.
        {65534, "FF FF FF FE FF 00 00"},
        {65535, "FF FF FF FF FF 00 00"},
        {70000, "FF FF FF 70 11 01 00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        QString text(c.length, QLatin1Char('x'));
        // With x alone, a text read one byte too early or too late could still compare equal. The
        // different last character shows such a shift.
        if (c.length > 0)
            text[c.length - 1] = QLatin1Char('y');
        QByteArray bytes = Store([&](CArchive& ar) { ar << text; });
        const QByteArray prefix = Hex(c.prefix);
        EXPECT_EQ(bytes.left(prefix.size()).toHex(' '), prefix.toHex(' '));
        // The prefix is followed by one byte for each character and no terminator.
        EXPECT_EQ(bytes.size(), prefix.size() + c.length);

        QString back;
        CArchive ar(&bytes, CArchive::load);
        ar >> back;
        EXPECT_EQ(back, text);
        EXPECT_EQ(ar.BytesRemaining(), 0);
    }
}

TEST(ArchiveStrings, Windows1252InFileAndSixteenBitForm)
{
    const QString text = QString::fromUtf8("Grüße € µm");
    const QByteArray bytes = Store([&](CArchive& ar) { ar << text; });
    // Ten characters give the length 0A, and the euro sign is the single byte 80. The literal is
    // split after \xDF because the e behind it would otherwise be read as another hex digit.
    EXPECT_EQ(bytes, QByteArray("\x0AGr\xFC\xDF" "e \x80 \xB5m"));

    struct Case {
        QByteArray bytes;
        QString text;
    };
    // After the marker FF FE FF the length follows in the same steps as in the one-byte form, but
    // counts 16-bit units. In the second case FF 2C 01 means 300 units, and the 600 letters turn
    // into 300 pairs 3A 04, each U+043A.
    const Case wide[] = {
        {Hex("FF FE FF 02 B5 00 AC 20"), QString::fromUtf8("µ€")},
        {Hex("FF FE FF FF 2C 01") + QByteArray(600, 'a').replace("aa", QByteArray("\x3A\x04", 2)),
         QString(300, QChar(0x043A))},
        {Hex("FF FE FF 00") + Hex("03 61 62 63"), QString()}, // an empty wide string, then the next value
    };
    for (const Case& c : wide) {
        // The archive needs a byte array it may change, and the table is const, so each case is
        // copied.
        QByteArray b = c.bytes;
        CArchive ar(&b, CArchive::load);
        QString back;
        ar >> back;
        // In the last case the three letters stay unread: the length 00 ends the string at once,
        // and they belong to the next value.
        EXPECT_EQ(back, c.text);
    }
}

TEST(ArchiveStrings, ATextOutsideWindows1252IsWrittenInTheSixteenBitForm)
{
    // A text the one-byte form cannot hold is written in the 16-bit form,
    // with its length in the usual steps; every other text keeps the
    // one-byte form, so stored files keep their layout.
    struct Case {
        const char* what;
        QString text;
        const char* prefix; // the bytes before the characters
        int bytesPerChar;
    };
    // The z at the end would fit one byte, but the form is chosen for the whole text, so it takes
    // two bytes like the rest.
    QString longWide(70000, QChar(0x03B1));
    longWide[69999] = QLatin1Char('z');
    // Lengths count UTF-16 units: x, a space and a character beyond the BMP make 4, since that
    // character needs two units. 65534 keeps the word form here as FF FE FF, unlike in the
    // one-byte form, because the marker has already been read.
    const Case cases[] = {
        {"a title with alpha", QString::fromUtf8("Zelle α"), "FF FE FF 07", 2},
        {"Windows-1252 only", QString::fromUtf8("Zelle µ €"), "09", 1},
        {"beyond the BMP", QString::fromUtf8("x 𝛼"), "FF FE FF 04", 2},
        {"254 units", QString(254, QChar(0x0416)), "FF FE FF FE", 2},
        {"255 units", QString(255, QChar(0x0416)), "FF FE FF FF FF 00", 2},
        {"65534 units", QString(65534, QChar(0x0416)), "FF FE FF FF FE FF", 2},
        {"65535 units", QString(65535, QChar(0x0416)), "FF FE FF FF FF FF FF FF 00 00", 2},
        {"70000 units", longWide, "FF FE FF FF FF FF 70 11 01 00", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The second string shows that the reader stops exactly at the end of the first.
        QByteArray bytes = Store([&](CArchive& ar) { ar << c.text << QStringLiteral("next"); });
        const QByteArray prefix = Hex(c.prefix);
        EXPECT_EQ(bytes.left(prefix.size()).toHex(' '), prefix.toHex(' '));
        // The 5 is the string "next": one length byte and four characters.
        EXPECT_EQ(bytes.size(), prefix.size() + c.text.size() * c.bytesPerChar + 5);

        QString back, next;
        CArchive ar(&bytes, CArchive::load);
        ar >> back >> next;
        EXPECT_EQ(back, c.text);
        EXPECT_EQ(next, QStringLiteral("next"));
        EXPECT_EQ(ar.BytesRemaining(), 0);
    }
}

TEST(ArchiveCounts, WordOrEscapedDword)
{
    struct Case {
        DWORD count;
        const char* bytes;
    };
    // 0xFFFF is the escape, so it cannot stand for itself and takes the dword form. 0xFFFE still
    // fits the word, unlike the length of a one-byte string.
    const Case cases[] = {
        {0, "00 00"},
        {0xFFFE, "FE FF"},
        {0xFFFF, "FF FF FF FF 00 00"},
        {0x12345, "FF FF 45 23 01 00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        QByteArray bytes = Store([&](CArchive& ar) { ar.WriteCount(c.count); });
        EXPECT_EQ(bytes.toHex(' '), Hex(c.bytes).toHex(' '));
        CArchive ar(&bytes, CArchive::load);
        // The argument is the number of bytes each element needs after the count. Here nothing
        // follows, so with 0 a count of 0x12345 is accepted; with a larger size it would be
        // refused as beyond the data.
        EXPECT_EQ(ar.ReadCount(0), c.count);
    }
}

// Two curves stored one after the other, as a chart file holds them: the
// first writes its class record in full, the second the index of that class.
TEST(ArchiveRecords, SecondRecordOfAClassWritesItsIndex)
{
    CDataArray a;
    a.m_dX0 = 2.0;
    a.m_values = {1.5f};
    CDataArray b;
    QByteArray bytes = Store([&](CArchive& ar) {
        a.Serialize(ar);
        b.Serialize(ar);
    });
    // FF FF announces a new class, followed by schema 6, the name's length 10 and the name. In the
    // body stand 2.0 and 1.0 as doubles, then the count 01 00 and 1.5f. The second record starts
    // with 01 80: class index 1 with the top bit set, which tells a class from an object.
    const QByteArray expected = Hex("FF FF 06 00 0A 00") + "CDataArray" +
                                Hex("02 00 00 00 00 00 00 00 00 00 00 40 00 00 00 00 00 00 F0 3F 01 00 00 00 C0 3F") +
                                Hex("01 80 02 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 F0 3F 00 00");
    EXPECT_EQ(bytes.toHex(' '), expected.toHex(' '));

    CArchive ar(&bytes, CArchive::load);
    CDataArray a2;
    CDataArray b2;
    a2.Serialize(ar);
    b2.Serialize(ar);
    EXPECT_EQ(a2.m_nSchemaRead, 6u);
    // The second record holds no schema of its own. It comes from the class record read before,
    // found through the index.
    EXPECT_EQ(b2.m_nSchemaRead, 6u);
    EXPECT_EQ(a2.m_dX0, 2.0);
    EXPECT_EQ(a2.m_values, std::vector<float>{1.5f});
    EXPECT_TRUE(b2.m_values.empty());
}

// Classes and objects count in one table: class record = 1, group = 2,
// item class = 3, items = 4 and 5; the group stored again is a reference.
TEST(ArchiveRecords, ObjectsAndClassesShareOneIndexTable)
{
    CDataGroupAttrib group;
    group.m_strTitle = QStringLiteral("T");
    group.m_Items.push_back(std::make_unique<CDataItemAttrib>());
    group.m_Items[0]->m_strName = QStringLiteral("a");
    group.m_Items[0]->m_Color = 0xFF;
    group.m_Items.push_back(std::make_unique<CDataItemAttrib>());
    group.m_Items[1]->m_Color = 0xFF00;
    QByteArray bytes = Store([&](CArchive& ar) {
        // The first call writes the group in full, the second only its index, the third the null
        // object.
        ar.WriteObject(&group);
        ar.WriteObject(&group);
        ar.WriteObject(nullptr);
    });
    // Each body repeats the index of its class: after the group's class record come 01 80, the
    // title 01 54 and the count 02 00. The second item needs no class record, so 03 80 stands
    // twice, once as the object's tag and once in its body, before an empty name and the colour.
    // At the end, 02 00 refers back to the group and 00 00 is null.
    const QByteArray expected = Hex("FF FF 05 00 10 00") + "CDataGroupAttrib" + Hex("01 80 01 54 02 00") +
                                Hex("FF FF 03 00 0F 00") + "CDataItemAttrib" + Hex("03 80 01 61 FF 00 00 00") +
                                Hex("03 80 03 80 00 00 FF 00 00") + Hex("02 00 00 00");
    EXPECT_EQ(bytes.toHex(' '), expected.toHex(' '));

    CArchive ar(&bytes, CArchive::load);
    // The caller owns an object that ReadObject has created. The group is held here once.
    std::unique_ptr<CObject> first(ar.ReadObject(RUNTIME_CLASS(CDataGroupAttrib)));
    auto* back = dynamic_cast<CDataGroupAttrib*>(first.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->m_strTitle, QStringLiteral("T"));
    ASSERT_EQ(back->m_Items.size(), 2u);
    EXPECT_EQ(back->m_Items[0]->m_strName, QStringLiteral("a"));
    EXPECT_EQ(back->m_Items[0]->m_Color, 0xFFu);
    EXPECT_EQ(back->m_Items[1]->m_Color, 0xFF00u);
    // A reference gives back the pointer already handed out, so it must not go into a second
    // owner, which would delete the group twice.
    EXPECT_EQ(ar.ReadObject(RUNTIME_CLASS(CObject)), first.get());
    EXPECT_EQ(ar.ReadObject(RUNTIME_CLASS(CDataGroupAttrib)), nullptr);
    EXPECT_EQ(ar.BytesRemaining(), 0);
}

TEST(ArchiveRecords, SchemaOfVersionableRecords)
{
    // An older series record: type, last index, float x0 and step, two floats ignored.
    QByteArray old = Hex("FF FF 03 00 0A 00") + "CDataArray" + Hex("01 00 04 00 00 00 00 40 00 00 00 3F") +
                     Hex("00 00 00 00 00 00 00 00 01 00 00 00 E0 40");
    // After two words come the floats 2.0 and 0.5, which widen to the double members, then eight
    // bytes that are skipped, the count 1 and the float 7.0.
    CArchive ar(&old, CArchive::load);
    CDataArray series;
    series.Serialize(ar);
    EXPECT_EQ(series.m_nSchemaRead, 3u);
    EXPECT_EQ(series.m_dX0, 2.0);
    EXPECT_EQ(series.m_dStep, 0.5);
    EXPECT_EQ(series.m_values, std::vector<float>{7.0f});

    // Read by ReadObject, the schema waits in GetObjectSchema, which answers once.
    QByteArray item = Hex("FF FF 02 00 0F 00") + "CDataItemAttrib";
    CArchive ar2(&item, CArchive::load);
    // Only the class record is in the bytes, with schema 2 where this class now writes 3. A
    // versionable class accepts that and leaves the difference to the code reading the body.
    EXPECT_EQ(ar2.ReadClass(RUNTIME_CLASS(CDataItemAttrib)), RUNTIME_CLASS(CDataItemAttrib));
    EXPECT_EQ(ar2.GetObjectSchema(), 2u);
    // The second call finds no schema waiting and returns 0xFFFFFFFF, so a reader must keep the
    // first answer.
    EXPECT_EQ(ar2.GetObjectSchema(), 0xFFFFFFFFu);
}

TEST(ArchiveRecords, WrongClassesAndReferencesAreRefused)
{
    const QByteArray series = Store([](CArchive& ar) { CDataArray().Serialize(ar); });
    const QByteArray filter = Store([](CArchive& ar) { CDataFilter().Serialize(ar); });
    // A full class record: schema 1, length 6 and the name. CFixed stores no body, so these bytes
    // are also a complete object.
    const QByteArray fixed = Hex("FF FF 01 00 06 00") + "CFixed";
    auto intoFilter = [](CArchive& ar) { CDataFilter().Serialize(ar); };
    auto intoSeries = [](CArchive& ar) { CDataArray().Serialize(ar); };
    // The returned function holds the class pointer by value, since it runs after this call has
    // ended. It deletes the object because ReadObject passes ownership to the caller. A null class
    // accepts whatever class the record names.
    auto readObject = [](const CRuntimeClass* cls) {
        return [cls](CArchive& ar) { delete ar.ReadObject(cls); };
    };
    auto readClass = [](CArchive& ar) { ar.ReadClass(); };

    struct Case {
        const char* what;
        QByteArray bytes;
        std::function<void(CArchive&)> read;
        CArchiveException::Cause cause;
    };
    // A record may be of a class derived from the one asked for, but not the other way round. A
    // class that is not versionable takes its own schema only. In a tag the top bit marks a class,
    // so 05 80 asks for class 5 and 09 00 for object 9, neither of which has been read.
    const Case cases[] = {
        {"derived record into base object", filter, intoSeries, CArchiveException::none},
        {"base record into derived object", series, intoFilter, CArchiveException::badClass},
        {"series read as an item", series, readObject(RUNTIME_CLASS(CDataItemAttrib)), CArchiveException::badClass},
        {"unknown class", Hex("FF FF 01 00 0C 00") + "CNoSuchClass", readClass, CArchiveException::badClass},
        {"name too long", Hex("FF FF 01 00 40 00") + QByteArray(64, 'C'), readClass, CArchiveException::badClass},
        {"class not creatable", Hex("FF FF FF FF 0F 00") + "CAbstractRecord", readObject(nullptr),
         CArchiveException::badClass},
        {"own schema", fixed, readObject(RUNTIME_CLASS(CFixed)), CArchiveException::none},
        {"other schema, not versionable", Hex("FF FF 02 00 06 00") + "CFixed", readObject(nullptr),
         CArchiveException::badSchema},
        {"class index never read", Hex("05 80"), readClass, CArchiveException::badIndex},
        {"object index never read", Hex("09 00"), readObject(nullptr), CArchiveException::badIndex},
        {"object where a class must stand", Hex("00 00"), readClass, CArchiveException::badIndex},
        {"object index naming a class", fixed + Hex("01 00"),
         [](CArchive& ar) {
             // Reading the class gives it index 1. The bytes 01 00 then ask for an object at that
             // index, where a class stands.
             ar.ReadClass();
             ar.ReadObject(nullptr);
         },
         CArchiveException::badIndex},
        {"class index naming an object", fixed + Hex("02 80"),
         [](CArchive& ar) {
             // The object read here takes index 2, after its class with index 1. The tag 02 80
             // then asks for a class where an object stands.
             delete ar.ReadObject(nullptr);
             ar.ReadClass();
         },
         CArchiveException::badIndex},
        {"big class index never read", Hex("FF 7F 05 00 00 80"), readClass, CArchiveException::badIndex},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(LoadError(c.bytes, c.read), c.cause);
    }
}

TEST(ArchiveRecords, IndicesFromSevenFFFUseTheDwordEscape)
{
    // 0x7FFE empty objects take the indices 2 .. 0x7FFF.
    std::vector<CFixed> objects(0x7FFE);
    // Its class and the object itself get the first indices above 0x7FFF.
    CDataItemAttrib late;
    QByteArray bytes = Store([&](CArchive& ar) {
        // The class takes index 1 and the objects follow, so the last one has 2 + 0x7FFE - 1 =
        // 0x7FFF.
        for (CFixed& o : objects)
            ar.WriteObject(&o);
        ar.WriteObject(&objects.back()); // index 0x7FFF
        ar.WriteObject(&late);           // its class gets 0x8000, the object 0x8001
        ar.WriteObject(&late);
        ar.WriteClass(RUNTIME_CLASS(CDataItemAttrib));
    });
    // 0x7FFF is itself the escape, so even this index must be written as FF 7F and a dword. In the
    // dword form the class mark moves to the top bit of the dword: class 0x8000 becomes
    // 0x80008000, stored as 00 80 00 80, while object 0x8001 stays 01 80 00 00. A new class still
    // begins with FF FF.
    const QByteArray tail = Hex("FF 7F FF 7F 00 00") + Hex("FF FF 03 00 0F 00") + "CDataItemAttrib" +
                            Hex("FF 7F 00 80 00 80 00 00 00 00 00") + // its body: class index, name, colour
                            Hex("FF 7F 01 80 00 00") + Hex("FF 7F 00 80 00 80");
    // Only the end is compared. What comes before is the long row of small objects.
    EXPECT_EQ(bytes.right(tail.size()).toHex(' '), tail.toHex(' '));

    CArchive ar(&bytes, CArchive::load);
    // Keeps the objects alive while the archive may still hand out their pointers for a reference.
    std::vector<std::unique_ptr<CObject>> read;
    for (std::size_t i = 0; i < objects.size(); ++i)
        read.emplace_back(ar.ReadObject(RUNTIME_CLASS(CFixed)));
    EXPECT_EQ(ar.ReadObject(nullptr), read.back().get());
    std::unique_ptr<CObject> lateBack(ar.ReadObject(RUNTIME_CLASS(CDataItemAttrib)));
    EXPECT_EQ(ar.ReadObject(nullptr), lateBack.get());
    EXPECT_EQ(ar.ReadClass(), RUNTIME_CLASS(CDataItemAttrib));
}

TEST(ArchiveBounds, EveryTruncationIsAnEndOfFileNamingTheFile)
{
    CDataGroupAttrib group;
    group.m_strTitle = QStringLiteral("Title");
    group.m_Items.push_back(std::make_unique<CDataItemAttrib>());
    group.m_Items[0]->m_strName = QStringLiteral("curve");
    const QByteArray whole = Store([&](CArchive& ar) { ar.WriteObject(&group); });
    // Goes from an empty file to one byte short of the whole. The full length is left out because
    // it reads without an error.
    for (qsizetype cut = 0; cut < whole.size(); ++cut) {
        SCOPED_TRACE(cut);
        const QString path = WriteFile(QStringLiteral("cut.cht"), whole.left(cut));
        try {
            CArchive ar(path, CArchive::load);
            // Reached without an exception, this deletes the object and falls through to the
            // failure below.
            delete ar.ReadObject(RUNTIME_CLASS(CDataGroupAttrib));
            ADD_FAILURE() << "no error";
        } catch (const CArchiveException& e) {
            EXPECT_EQ(e.m_cause, CArchiveException::endOfFile);
            // The path must follow the text directly, so the message names the file that was cut.
            EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(QStringLiteral("Unexpected end of file: ") + path))
                << e.what();
        }
    }
}

TEST(ArchiveBounds, ClaimsBeyondTheDataAreRefusedBeforeAllocating)
{
    auto readString = [](CArchive& ar) {
        QString s;
        ar >> s;
    };
    struct Case {
        const char* what;
        QByteArray bytes;
        std::function<void(CArchive&)> read;
        CArchiveException::Cause cause;
    };
    // Each claim is a well-formed length or count with too little behind it. Three floats need 12
    // bytes, so 11 are refused and 12 pass. 2^62 elements of 8 bytes make 2^65, which wraps to 0
    // in 64 bits and would seem to fit if the product were simply compared with the rest. The
    // series has 20 zero bytes for its fields, then a count of 0x40000000 and no values.
    const Case cases[] = {
        {"string of 4 GB", Hex("FF FF FF F0 FF FF FF 61"), readString, CArchiveException::endOfFile},
        {"wide string of 2 G units", Hex("FF FE FF FF FF FF FF FF FF 7F 61 00"), readString,
         CArchiveException::endOfFile},
        {"string one byte short", Hex("04 61 62 63"), readString, CArchiveException::endOfFile},
        {"count of 2 G", Hex("FF FF FF FF FF 7F 00"), [](CArchive& ar) { ar.ReadCount(); }, CArchiveException::endOfFile},
        {"count of 3 floats in 11 bytes", Hex("03 00") + QByteArray(11, 0), [](CArchive& ar) { ar.ReadCount(4); },
         CArchiveException::endOfFile},
        {"count of 3 floats in 12 bytes", Hex("03 00") + QByteArray(12, 0), [](CArchive& ar) { ar.ReadCount(4); },
         CArchiveException::none},
        {"product overflows", QByteArray(8, 0), [](CArchive& ar) { ar.CheckAvailable(quint64(1) << 62, 8); },
         CArchiveException::endOfFile},
        {"raw block of 1 TB", QByteArray(8, 0), [](CArchive& ar) { ar.ReadBytes(qint64(1) << 40); },
         CArchiveException::endOfFile},
        {"series count beyond its values", Hex("FF FF 06 00 0A 00") + "CDataArray" + QByteArray(20, 0) + Hex("FF FF 00 00 00 40"),
         [](CArchive& ar) { CDataArray().Serialize(ar); }, CArchiveException::endOfFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(LoadError(c.bytes, c.read), c.cause);
    }
}

// A pipe-like device: it cannot tell its size or seek.
class SequentialBytes : public QIODevice {
public:
    // Opens itself, so an archive can read from it at once.
    explicit SequentialBytes(QByteArray data) : m_data(std::move(data)) { open(QIODevice::ReadOnly); }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* out, qint64 max) override
    {
        // Gives at most what is left, and 0 at the end, so m_pos never passes the size of the
        // data.
        const qint64 n = std::min<qint64>(max, m_data.size() - m_pos);
        std::memcpy(out, m_data.constData() + m_pos, size_t(n));
        m_pos += n;
        return n;
    }
    // QIODevice requires this function; -1 reports that writing fails.
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_data;
    qint64 m_pos = 0;
};

TEST(ArchiveBounds, SequentialDeviceReadsWhatIsThereAndStopsAtItsEnd)
{
    // FF 2C 01 is the length 300 of the first string. The second claims 0xFFFFFFF0 characters and
    // has one.
    SequentialBytes good(Hex("FF 2C 01") + QByteArray(300, 'z') + Hex("FF FF FF F0 FF FF FF 61"));
    // The device has no file name, so the name for error messages is given here.
    CArchive ar(&good, CArchive::load, QStringLiteral("pipe"));
    // -1 means the rest is unknown. A claim cannot be measured against it beforehand, so the end
    // has to be noticed while reading.
    EXPECT_EQ(ar.BytesRemaining(), -1);
    QString text;
    ar >> text;
    EXPECT_EQ(text, QString(300, QLatin1Char('z')));
    try {
        ar >> text; // claims 4 GB, holds one byte
        ADD_FAILURE() << "no error";
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::endOfFile);
        EXPECT_EQ(e.GetErrorMessage(), QStringLiteral("Unexpected end of file: pipe"));
    }
}

TEST(ArchiveDevice, PositionSeekAndRawReads)
{
    // Two words, 1 and 2, and a single byte 3.
    QByteArray bytes = Hex("01 00 02 00 03");
    CArchive ar(&bytes, CArchive::load);
    EXPECT_EQ(ar.GetLength(), 5);
    WORD w = 0;
    // The second read overwrites the first, so w ends as 2 and four bytes are used up.
    ar >> w >> w;
    EXPECT_EQ(w, 2);
    EXPECT_EQ(ar.GetPosition(), 4);
    ar.Seek(0); // a layout that looks back reads again
    ar >> w;
    EXPECT_EQ(w, 1);
    char raw[8] = {};
    // The word read after the seek leaves the position at 2, so three of the eight bytes asked for
    // are there: 02 00 03.
    EXPECT_EQ(ar.Read(raw, 8), 3); // raw reads report a short read, they do not throw
    EXPECT_EQ(raw[2], 3);
    EXPECT_EQ(ar.BytesRemaining(), 0);
    ar.Seek(4);
    // One byte is left at position 4 and a word needs two. Unlike Read, the operator throws.
    EXPECT_THROW(ar >> w, CArchiveException);
    // The data has five bytes, so position 6 lies beyond its end.
    EXPECT_EQ(LoadError(bytes, [](CArchive& a) { a.Seek(6); }), CArchiveException::endOfFile);
    EXPECT_EQ(LoadError(bytes, [](CArchive& a) { a.ReadBytes(6); }), CArchiveException::endOfFile);

    // Storing can go back to patch a value, as a run does with its track count.
    const QByteArray patched = Store([](CArchive& a) {
        a << DWORD(0) << WORD(9);
        // Writing after a seek replaces bytes in place: the word 7 covers the first two, and the
        // rest of the dword and the 9 stay.
        a.Seek(0);
        a << WORD(7);
        // Without going back to the end, the next byte would land at position 2, inside the old
        // dword.
        a.Seek(a.GetLength());
        a << BYTE(1);
    });
    EXPECT_EQ(patched.toHex(' '), Hex("07 00 00 00 09 00 01").toHex(' '));
}

TEST(ArchiveDevice, FilesByPathDevicesAndMisuse)
{
    const QString path = testsupport::HomeFolder() + QStringLiteral("/round.cht");
    {
        CArchive ar(path, CArchive::store);
        EXPECT_TRUE(ar.IsStoring());
        EXPECT_EQ(ar.GetFileName(), path);
        // Stored as a CDataFilter and read below into a CDataArray, which accepts records of a
        // derived class.
        CDataFilter curve;
        curve.m_values = {1, 2, 3};
        curve.Serialize(ar);
        ar << QStringLiteral("end");
        // Closed here so that the file is complete before the next block opens it.
        ar.Close();
    }
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // The archive works on the caller's open file, which is declared first and so outlives it.
        CArchive ar(&file, CArchive::load); // the name comes from the file
        EXPECT_TRUE(ar.IsLoading());
        EXPECT_EQ(ar.GetFileName(), path);
        CDataArray curve;
        curve.Serialize(ar);
        QString end;
        ar >> end;
        EXPECT_EQ(curve.m_values, (std::vector<float>{1, 2, 3}));
        EXPECT_EQ(end, QStringLiteral("end"));
    }

    const QString missing = testsupport::HomeFolder() + QStringLiteral("/missing.fow");
    try {
        CArchive ar(missing, CArchive::load);
        ADD_FAILURE() << "opened a missing file";
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::genericException);
        EXPECT_TRUE(e.GetErrorMessage().contains(missing)) << e.what();
    }

    QByteArray bytes = Hex("00 00");
    // The bytes are long enough for a word, so the error comes from the direction of the archive
    // and not from its size.
    EXPECT_EQ(LoadError(bytes, [](CArchive& ar) { ar << WORD(1); }), CArchiveException::readOnly);
    // After Close even a read that the data could satisfy is refused.
    EXPECT_EQ(LoadError(bytes, [](CArchive& ar) {
                  ar.Close();
                  WORD w;
                  ar >> w;
              }),
              CArchiveException::genericException);
    try {
        // The exception has to pass out of Store to reach the handler below.
        Store([](CArchive& ar) {
            WORD w;
            ar >> w;
        });
        ADD_FAILURE() << "read from a storing archive";
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::writeOnly);
    }

    // A full disk shows up at the latest when the archive is closed.
    if (QFile::exists(QStringLiteral("/dev/full"))) {
        // Writes may be buffered, so the error can come from one of the 400000 bytes or only from
        // Close. Both stand inside the try for that reason. The device is there on Linux;
        // elsewhere this part is skipped.
        try {
            CArchive ar(QStringLiteral("/dev/full"), CArchive::store);
            for (int i = 0; i < 100000; ++i)
                ar << DWORD(i);
            ar.Close();
            ADD_FAILURE() << "no write error";
        } catch (const CArchiveException& e) {
            EXPECT_EQ(e.m_cause, CArchiveException::genericException);
            EXPECT_TRUE(e.GetErrorMessage().contains(QStringLiteral("/dev/full"))) << e.what();
        }
    }
}

TEST(FileExceptionCauses, OpenErrorsAreToldFromTheFileSystem)
{
    QTemporaryDir dir;
    const QString existing = dir.filePath(QStringLiteral("present.txt"));
    // A temporary QFile creates the empty file and closes it at the end of the statement.
    QFile(existing).open(QIODevice::WriteOnly);
    const QString locked = dir.filePath(QStringLiteral("locked"));
    QDir().mkpath(locked);
    // Without the owner's write permission no new file can be made in the folder, though it can
    // still be entered.
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
    const bool root = QFileInfo(locked).isWritable(); // root writes anyway
    const QString readOnly = dir.filePath(QStringLiteral("read-only.txt"));
    QFile(readOnly).open(QIODevice::WriteOnly);
    // The file must exist before the permission is taken away.
    QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    // CauseOfOpenError gets only a path and the direction and looks for a reason in the file
    // system. An empty path or a missing parent folder is badPath, and a folder opened for writing
    // is accessDenied. Where nothing there would explain a failure, as with an existing file to be
    // read, it answers genericException. For root the locked folder is no obstacle, so that case
    // changes with the user.
    const struct {
        QString path;
        bool writing;
        CFileException::Cause cause;
    } cases[] = {
        {QString(), false, CFileException::badPath},
        {dir.filePath(QStringLiteral("missing/file.txt")), true, CFileException::badPath},
        {dir.filePath(QStringLiteral("absent.txt")), false, CFileException::fileNotFound},
        {dir.path(), true, CFileException::accessDenied},
        {locked + QStringLiteral("/new.txt"), true,
         root ? CFileException::genericException : CFileException::accessDenied},
        {existing, false, CFileException::genericException},
        // Marked read-only: refused to every user, as the whole-file writer
        // refuses it.
        {readOnly, true, CFileException::accessDenied},
        {readOnly, false, CFileException::genericException},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CFileException::CauseOfOpenError(c.path, c.writing), c.cause) << c.path.toStdString();
    // The message is the text of the cause, a colon and the path.
    EXPECT_EQ(CFileException(CFileException::accessDenied, QStringLiteral("f")).GetErrorMessage(),
              QStringLiteral("Access denied: f"));
}

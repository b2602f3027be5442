// Value texts, lookup rules and failures of the XML archive.
#include "platform/archive/FileException.h"
#include "platform/xml/XMLArchive.h"
#include "platform/xml/XMLValueText.h"
#include "tests/common/FileSizeLimit.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <stdexcept>

namespace {

// B is 7 rather than 1, so the stored text shows that the enumerator's value is written and not
// its position.
enum class Mode3 { A = 0, B = 7 };

// Stores under a root "R" into memory and returns the bytes.
QByteArray StoreToBytes(const std::function<void(CXMLArchiveNode&)>& write)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    CXMLArchive ar(QStringLiteral("mem.xml"), CArchive::store, &buffer);
    CXMLArchiveNode* root = ar.GetNode(QStringLiteral("R"));
    // Values are written into the tree first. The root is closed before the archive, and the bytes
    // are taken after the archive's Close, which puts the finished document into the buffer.
    write(*root);
    root->Close();
    ar.Close();
    return bytes;
}

// Loads the bytes and hands the root node to read.
void LoadFromBytes(QByteArray bytes, const std::function<void(CXMLArchive&, CXMLArchiveNode&)>& read)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    CXMLArchive ar(QStringLiteral("mem.xml"), CArchive::load, &buffer);
    CXMLArchiveNode* root = ar.GetNode(QStringLiteral("R"));
    // ASSERT leaves just this helper, not the calling test. The failure is still reported, and
    // read is not run with a null root.
    ASSERT_NE(root, nullptr);
    read(ar, *root);
    root->Close();
}

} // namespace

TEST(XMLArchive, StoresEachValueAsOneElementInTheFixedTexts)
{
    const QByteArray bytes = StoreToBytes([](CXMLArchiveNode& n) {
        // The values are named variables because the same DataNode methods serve storing and
        // loading and take them by reference.
        double d = 0.1;
        float f = 0.1f;
        DWORD dw = 0xFFFFFFFFu;
        CPoint p(3, -4);
        CSize s(-1, 2);
        WORD w = 65535;
        int i = -7;
        Mode3 m = Mode3::B;
        QString blank = QStringLiteral("a ");
        QString marker = QStringLiteral("x_TRSP#@");
        QString empty;
        n.DataNodeDouble(QStringLiteral("D"), d);
        n.DataNodeFloat(QStringLiteral("F"), f);
        n.DataNodeDword(QStringLiteral("DW"), dw);
        n.DataNodePoint(QStringLiteral("P"), p);
        n.DataNodePoint(QStringLiteral("S"), s);
        n.DataNodeWord(QStringLiteral("W"), w);
        n.DataNodeInt(QStringLiteral("I"), i);
        n.DataNodeDword(QStringLiteral("M"), m);
        n.DataNodeString(QStringLiteral("Blank"), blank);
        n.DataNodeString(QStringLiteral("Marker"), marker);
        n.DataNodeString(QStringLiteral("Empty"), empty);
    });
    // Points to keep, since files depend on these texts: a double is written in its short form but
    // a float with six decimals; a DWORD is written as a signed number, so 0xFFFFFFFF becomes -1;
    // a CSize uses the point form. A string ending in a blank or in the marker itself gets one
    // marker appended, and an empty string becomes an empty element.
    EXPECT_EQ(bytes.toStdString(),
              "<R><D>0.1</D><F>0.100000</F><DW>-1</DW><P>3,-4</P><S>-1,2</S><W>65535</W><I>-7</I><M>7</M>"
              "<Blank>a _TRSP#@</Blank><Marker>x_TRSP#@_TRSP#@</Marker><Empty/></R>");
}

TEST(XMLArchive, ReadsValuesLikeTheCLibraryConversions)
{
    const QByteArray file = "<R><W>70000</W><I> -12abc</I><Big>99999999999</Big><D>  1.5e2x</D><Bad>abc</Bad>"
                            "<F>0.100000</F><DW>-1</DW><P1>7</P1><P2>a,5</P2><P3>8,-9</P3>"
                            "<S1>abc _TRSP#@</S1><S2>x_TRSP#@</S2><S3>  lead</S3></R>";
    LoadFromBytes(file, [](CXMLArchive&, CXMLArchiveNode& n) {
        WORD w = 0;
        int i = 0, big = 0;
        // Starts at 5, so the 0.0 expected below can only come from reading "abc", not from a
        // value left untouched.
        double d = 0, bad = 5;
        float f = 0;
        DWORD dw = 0;
        // Preset to 1 and 2 to show which coordinate a faulty text leaves as it was.
        CPoint p1(1, 2), p2(1, 2), p3(1, 2);
        QString s1, s2, s3;
        n.DataNodeWord(QStringLiteral("W"), w);
        n.DataNodeInt(QStringLiteral("I"), i);
        n.DataNodeInt(QStringLiteral("Big"), big);
        n.DataNodeDouble(QStringLiteral("D"), d);
        n.DataNodeDouble(QStringLiteral("Bad"), bad);
        n.DataNodeFloat(QStringLiteral("F"), f);
        n.DataNodeDword(QStringLiteral("DW"), dw);
        n.DataNodePoint(QStringLiteral("P1"), p1);
        n.DataNodePoint(QStringLiteral("P2"), p2);
        n.DataNodePoint(QStringLiteral("P3"), p3);
        n.DataNodeString(QStringLiteral("S1"), s1);
        n.DataNodeString(QStringLiteral("S2"), s2);
        n.DataNodeString(QStringLiteral("S3"), s3);
        // The number is cut to 16 bits: 70000 - 65536 = 4464. An int behaves differently and stops
        // at INT_MAX, as the Big element shows.
        EXPECT_EQ(w, 4464);
        // Leading blanks are skipped and reading ends at the first character that does not belong
        // to the number.
        EXPECT_EQ(i, -12);
        EXPECT_EQ(big, INT_MAX);
        EXPECT_DOUBLE_EQ(d, 150.0);
        EXPECT_EQ(bad, 0.0);
        EXPECT_EQ(f, 0.1f);
        EXPECT_EQ(dw, 0xFFFFFFFFu);
        EXPECT_EQ(p1, CPoint(7, 2)); // y does not parse: unchanged
        // For "a,5" the x already fails, and the valid 5 behind the comma is not used either.
        EXPECT_EQ(p2, CPoint(1, 2));
        EXPECT_EQ(p3, CPoint(8, -9));
        // The marker goes but the blank in front of it stays, which is what the marker is there to
        // protect.
        EXPECT_EQ(s1, QStringLiteral("abc "));
        EXPECT_EQ(s2, QStringLiteral("x")); // a file of the old writer: the marker goes
        EXPECT_EQ(s3, QStringLiteral("  lead"));
    });
}

TEST(XMLArchive, DoublesReadOnlyTheDecimalForm)
{
    // Hexadecimal, infinity and not-a-number spellings are no decimal
    // numbers: their text reads as 0 (or as the decimal digits before them).
    const struct {
        // The same text is read as a double and as a float. Reading stops where the decimal form
        // ends: "0x10" gives the 0 before the x, "1e" has no exponent digits and gives 1, and
        // "-.5e-1z" gives -0.05. A lone "." has no digit and gives 0.
        const char* text;
        double expected;
    } cases[] = {{"0x10", 0.0}, {"inf", 0.0}, {"-INFINITY", 0.0}, {"nan", 0.0}, {"1e", 1.0},
                 {"-.5e-1z", -0.05}, {"\t+2.", 2.0}, {".", 0.0}};
    for (const auto& c : cases) {
        QByteArray file = QByteArray("<R><D>") + c.text + "</D><F>" + c.text + "</F></R>";
        LoadFromBytes(file, [&](CXMLArchive&, CXMLArchiveNode& n) {
            // Preset to 7, so that an expected 0 proves the value was assigned and not skipped
            // like a missing element.
            double d = 7;
            float f = 7;
            n.DataNodeDouble(QStringLiteral("D"), d);
            n.DataNodeFloat(QStringLiteral("F"), f);
            EXPECT_EQ(d, c.expected) << c.text;
            EXPECT_EQ(f, float(c.expected)) << c.text;
        });
    }
}

TEST(XMLArchive, TextsEndingInBlanksOrTheMarkerSurviveARoundTrip)
{
    // Exactly one marker is added on writing and one removed on reading. "x _TRSP#@" is the tricky
    // text: written without a second marker it would come back as "x ". The text of two markers
    // shows that reading removes no more than one. The last entry covers characters that XML must
    // escape and letters outside ASCII.
    const QStringList texts = {QStringLiteral("a "), QStringLiteral("   "), QStringLiteral("x_TRSP#@"),
                               QStringLiteral("x _TRSP#@"), QStringLiteral("_TRSP#@_TRSP#@"),
                               QStringLiteral("<&> \u00e4\u00df")};
    const QByteArray bytes = StoreToBytes([&](CXMLArchiveNode& n) {
        // A copy per text, because DataNodeString takes a reference it could also write to. The
        // elements all get the same name T and differ in position alone.
        for (QString t : texts)
            n.DataNodeString(QStringLiteral("T"), t);
    });
    LoadFromBytes(bytes, [&](CXMLArchive&, CXMLArchiveNode& n) {
        for (int i = 0; i < texts.size(); ++i) {
            QString t;
            // Selects which of the elements named T the next read takes, counted from 0 in the
            // order they were stored.
            n.SetIndex(i);
            n.DataNodeString(QStringLiteral("T"), t);
            EXPECT_EQ(t, texts[i]);
        }
    });
}

TEST(XMLArchive, MissingElementsLeaveValuesAsTheyWere)
{
    LoadFromBytes("<R><Other>1</Other></R>", [](CXMLArchive& ar, CXMLArchiveNode& n) {
        int i = 42;
        QString s = QStringLiteral("keep");
        double d = 2.5;
        // An absent element is no error and gives no sign to the caller; the variable's earlier
        // value serves as the default. Callers must therefore initialise what they load.
        n.DataNodeInt(QStringLiteral("I"), i);
        n.DataNodeString(QStringLiteral("S"), s);
        n.DataNodeDouble(QStringLiteral("D"), d);
        EXPECT_EQ(i, 42);
        EXPECT_EQ(s, QStringLiteral("keep"));
        EXPECT_EQ(d, 2.5);
        EXPECT_EQ(ar.GetNode(QStringLiteral("Missing")), nullptr);
        EXPECT_EQ(ar.GetCurrentNode(), &n); // nothing was pushed
    });
}

TEST(XMLArchive, LookupTakesTheFirstElementInDocumentOrder)
{
    // Two elements of one name at one level, and a key that also occurs
    // deeper inside a nested element that comes first.
    const QByteArray file = "<R><Obj><V>1</V></Obj><Obj><V>2</V></Obj>"
                            "<Outer><Inner><K>deep</K></Inner><K>flat</K></Outer></R>";
    LoadFromBytes(file, [](CXMLArchive& ar, CXMLArchiveNode&) {
        // The second round must find the first Obj again: closing a node and asking anew does not
        // move on to the next element of that name.
        for (int round = 0; round < 2; ++round) {
            CXMLArchiveNode* obj = ar.GetNode(QStringLiteral("Obj"));
            ASSERT_NE(obj, nullptr);
            int v = 0;
            obj->DataNodeInt(QStringLiteral("V"), v);
            EXPECT_EQ(v, 1);
            obj->Close();
        }
        CXMLArchiveNode* outer = ar.GetNode(QStringLiteral("Outer"));
        ASSERT_NE(outer, nullptr);
        QString k;
        // The search also goes down into nested elements, so the K inside Inner, which comes first
        // in the document, wins over the direct child with the value "flat". Reusing a key at a
        // deeper level can thus change what is read.
        outer->DataNodeString(QStringLiteral("K"), k);
        EXPECT_EQ(k, QStringLiteral("deep"));
        outer->Close();
    });
}

TEST(XMLArchive, MissingOrMalformedFileRaisesFileNotFoundWithItsName)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("none.xml"));
    const QString broken = dir.filePath(QStringLiteral("broken.xml"));
    QFile f(broken);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A is never closed, so this file exists but is not well-formed XML.
    f.write("<R><A>1</R>");
    f.close();
    for (const QString& path : {missing, broken}) {
        try {
            CXMLArchive ar(path, CArchive::load);
            // Reached if the constructor did not throw: loading parses the document right there,
            // not at the first GetNode.
            ADD_FAILURE() << "no error for " << path.toStdString();
        } catch (const CFileException& e) {
            // The malformed file reports the same cause as the missing one, so a caller cannot
            // tell the two apart by m_cause.
            EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
            EXPECT_EQ(e.m_strFileName, path);
        }
    }
}

TEST(XMLArchive, FailedSaveIsAnErrorAndKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("no/such/folder/x.xml"));
    // The constructor does not fail although the folder is missing. The error comes up in Close,
    // so code that saves has to call Close itself to learn about it.
    CXMLArchive ar(path, CArchive::store);
    ar.GetNode(QStringLiteral("R"))->Close();
    EXPECT_THROW(ar.Close(), CFileException);
    EXPECT_FALSE(QFile::exists(path));
}

namespace {

// x.xml in dir with an old document in it.
QString OldFile(const QTemporaryDir& dir)
{
    // The local QFile flushes and closes when the function returns, so the old document is on disk
    // before the caller goes on.
    const QString path = dir.filePath(QStringLiteral("x.xml"));
    QFile f(path);
    // EXPECT instead of ASSERT, which works only in functions returning void.
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<R><A>old</A></R>");
    return path;
}

} // namespace

TEST(XMLArchive, ASaveCutShortByAFullDiskKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString path = OldFile(dir);
    QFile f(path);
    // A small document: its bytes wait in the file's buffer until the end.
    const auto thrown = [&] {
        try {
            CXMLArchive ar(path, CArchive::store);
            CXMLArchiveNode* root = ar.GetNode(QStringLiteral("R"));
            // The 200 letters alone exceed the limit of 64 bytes set below, whatever the markup
            // adds.
            root->CreateDataNode(QStringLiteral("A"), QString(200, QLatin1Char('n')));
            root->Close();
            ar.Close();
        } catch (const CFileException&) {
            return true;
        }
        return false;
    };
    // Compared with an optional holding true: both a save that threw nothing and a run that gave
    // no result fail the check.
    EXPECT_EQ(testsupport::RunWithFileSizeLimit(64, thrown), std::optional<bool>(true));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("<R><A>old</A></R>"));
    // Hidden files are listed too, so a temporary file left behind by the broken save would show
    // up.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("x.xml")});
}

TEST(XMLArchive, AnArchiveUnwoundByAnErrorDoesNotWriteItsHalfTree)
{
    QTemporaryDir dir;
    const QString path = OldFile(dir);
    QFile f(path);
    try {
        CXMLArchive ar(path, CArchive::store);
        // The root stays open and Close is not called before the throw. When the archive is
        // destroyed during unwinding it must drop the tree, as writing it would replace the old
        // document with an incomplete one.
        ar.GetNode(QStringLiteral("R"));
        throw std::runtime_error("while building");
    } catch (const std::runtime_error&) {
    }
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("<R><A>old</A></R>"));
}

TEST(XMLArchive, NumberTextsRoundAnExactHalfToEvenAsTheCLibraryDoes)
{
    // Each value lies exactly halfway between two texts of its format.
    EXPECT_EQ(XmlFloatText(1.0f / 128.0f), QStringLiteral("0.007812"));
    EXPECT_EQ(XmlFloatText(-1.0f / 128.0f), QStringLiteral("-0.007812"));
    EXPECT_EQ(XmlFloatText(3.0f / 128.0f), QStringLiteral("0.023438"));
    // A double gets 15 significant digits, so here the .5 is the half to be rounded: 344.5 goes
    // down to 344 and 345.5 up to 346, both even.
    EXPECT_EQ(XmlDoubleText(123456789012344.5), QStringLiteral("123456789012344"));
    EXPECT_EQ(XmlDoubleText(123456789012345.5), QStringLiteral("123456789012346"));

    const QByteArray bytes = StoreToBytes([](CXMLArchiveNode& n) {
        // The same halves through the archive, to show that it writes the texts these functions
        // produce.
        double d = 123456789012344.5;
        float f = 1.0f / 128.0f;
        n.DataNodeDouble(QStringLiteral("D"), d);
        n.DataNodeFloat(QStringLiteral("F"), f);
    });
    EXPECT_EQ(bytes.toStdString(), "<R><D>123456789012344</D><F>0.007812</F></R>");
}

TEST(XMLArchive, StoringToAStreamReplacesAllItHeld)
{
    // Much longer than the new document, so any part of it not removed would remain behind the new
    // text.
    const QByteArray longer = "<R><Old>" + QByteArray(200, 'x') + "</Old></R>";
    const QByteArray expected = "<R><I>5</I></R>";
    auto store = [](QIODevice& stream) {
        CXMLArchive ar(QStringLiteral("mem.xml"), CArchive::store, &stream);
        CXMLArchiveNode* root = ar.GetNode(QStringLiteral("R"));
        int i = 5;
        root->DataNodeInt(QStringLiteral("I"), i);
        root->Close();
        ar.Close();
    };

    QByteArray bytes = longer;
    QBuffer buffer(&bytes);
    ASSERT_TRUE(buffer.open(QIODevice::ReadWrite));
    // The memory stream stands at its beginning. This case checks that the rest of the old content
    // is cut off.
    store(buffer);
    EXPECT_EQ(bytes, expected) << "memory stream";

    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("stream.xml")));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Leaves the position at the end of the old text, and the file is passed on without a rewind.
    // Storing must go back to the start as well as shorten the file; otherwise the new document
    // would follow the old one.
    file.write(longer);
    store(file);
    // Closing writes out what is still buffered, and opening again reads from the beginning.
    file.close();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), expected) << "file stream";
}

// The track file: bytes of a new file, every old layout, the batch append of
// the engines, and the files that are refused (built from bytes here).
#include "platform/archive/Archive.h"
#include "platform/msgbox/MessageBox.h"
#include "tests/common/TestSupport.h"
#include "tests/common/Bytes.h"
#include "tests/tracking/TrackFileBytes.h"
#include "tests/tracking/TrackFixture.h"
#include "tracking/tracks/FolDoc.h"
#include "tracking/tracks/TrackFile.h"

#include "data/engine/DC.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>

// Track files are built in memory or on disk, read back through CTrackFile and compared down to
// single bytes. Two size rules run through the expectations: an empty current file takes 85 bytes,
// and each point adds a record of 32. The first record of a track carries the point count where
// later ones carry a time, so a reader finds the next track only by consuming exactly that many
// records. The engine tests first write an empty file, then let CFolDoc append batches to the
// still open archive while the track count at byte 66 follows. An archive is closed before its
// complete output is read back.
class TrackFile : public TrackTest {};

namespace {

// Read as a new document reads (frame interval 40 ms).
sTrackFileContent ReadBytes(QByteArray bytes, DWORD documentInterval = 40)
{
    // The archive reads this function's own copy of the bytes; the returned content owns its
    // tracks and does not need that copy.
    CArchive ar(&bytes, CArchive::load);
    return CTrackFile::Read(ar, 2, documentInterval);
}

QByteArray WriteBytes(const std::vector<CTrack*>& tracks, WORD interval = 40)
{
    QByteArray bytes;
    CArchive ar(&bytes, CArchive::store);
    sTrackFileHead head;
    // The clock is passed in as a function, so a fixed time makes the header bytes repeatable.
    CTrackFile::Stamp(head, [] { return QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)); });
    CTrackFile::Write(ar, head, interval, tracks);
    ar.Close();
    return bytes;
}

// A finished piece of n points along x from x0, 40 ms apart from t0.
void AddPiece(CTrack& object, int n, int x0, DWORD t0)
{
    for (int i = 0; i < n; ++i) {
        C3DTrackElement2009 e;
        // The first record holds the count instead of a time. With n = 5 and t0 = 0 the fields are
        // 5, 40, 80, 120, 160.
        e.Set(i == 0 ? DWORD(n) : t0 + 40 * DWORD(i), WORD(x0 + 2 * i), 50, 0, 100, 30, 0.0f, 0, 0);
        object.AddPoint(e, 0);
    }
}

QString ErrorOf(const QByteArray& bytes)
{
    // Only archive errors become text; any other exception passes through and fails the calling
    // test.
    try {
        ReadBytes(bytes);
    } catch (const CArchiveException& e) {
        return e.GetErrorMessage();
    }
    return QStringLiteral("no error");
}

} // namespace

TEST_F(TrackFile, NewEmptyDocumentIs85Bytes)
{
    const QByteArray bytes = WriteBytes({});
    // The track count ends at byte 68, the class record with its nine-letter name takes 15 bytes
    // and the interval 2, which makes 85.
    ASSERT_EQ(bytes.size(), 85);
    EXPECT_EQ(bytes.left(18), QByteArray("03/05/24 14:07:09 "));
    EXPECT_EQ(bytes.mid(18, 13), QByteArray("Tracking Info"));
    // The title field is padded with blanks up to byte 54: 18 + 13 + 23 = 54.
    EXPECT_EQ(bytes.mid(31, 23), QByteArray(23, ' '));
    EXPECT_EQ(bytes.mid(54).toHex(' '),
              QByteArray("00 00 00 80 3f 80 02 e0 01 00 d7 ff 00 00 ff ff 02 00 09 00").append(' ') +
                  QByteArray("COrvanDoc").toHex(' ') + " 28 00");
}

TEST_F(TrackFile, LongTitleIsCutAtByte54)
{
    QByteArray bytes;
    CArchive ar(&bytes, CArchive::store);
    sTrackFileHead head;
    // The title starts at byte 18 and has 54 - 18 = 36 places, so 4 of the 40 letters are dropped
    // and the closing zero keeps its position.
    head.strTitle = QString(40, QLatin1Char('T'));
    CTrackFile::WriteHeader(ar, head);
    ar.Close();
    EXPECT_EQ(bytes.mid(18, 36), QByteArray(36, 'T'));
    EXPECT_EQ(bytes.at(54), '\0');
}

TEST_F(TrackFile, Version21TrackReadsFramesAndSavesInTheCurrentLayout)
{
    Bytes b = FileHead(-21, 1);
    Record(b, -21, 3, 10, 20);
    // The second record is the first with a time. It counts as frame 1, and 80 ms later at 40 ms
    // per frame gives 1 + 2 = 3.
    Record(b, -21, 1000, 12, 20);
    Record(b, -21, 1080, 14, 20);
    sTrackFileContent file = ReadBytes(b.data());
    ASSERT_EQ(file.tracks.size(), 1u);
    CTrack& track = *file.tracks[0];
    EXPECT_EQ(track.GetFrame(0), 0);
    EXPECT_EQ(track.GetFrame(1), 1);
    EXPECT_EQ(track.GetFrame(2), 3);
    EXPECT_EQ(file.head.nWidth, 768);
    EXPECT_EQ(file.head.strDate, QStringLiteral("01/02/03"));
    // Reading replaces the old version number in the head, so a later save uses the current
    // layout.
    EXPECT_EQ(file.head.nVersion, -41);
    // The path is two steps of 2, and the time is the 80 ms between the two stamped records.
    EXPECT_DOUBLE_EQ(track.m_dVCL, 4.0 * 1000.0 / 80.0); // evaluated on reading

    const QByteArray saved = WriteBytes({&track});
    // 85 bytes for the empty file plus 3 * 32 for the points.
    EXPECT_EQ(saved.size(), 181);
    sTrackFileContent again = ReadBytes(saved);
    ASSERT_EQ(again.tracks.size(), 1u);
    EXPECT_EQ(again.tracks[0]->GetFrame(2), 3);
    EXPECT_EQ(again.tracks[0]->GetPosX(2), 14.0);
}

TEST_F(TrackFile, EveryLayoutDecodesItsFields)
{
    struct Layout {
        int version;
        double area;
        float angle;
        DWORD green;
        int lastFrame; // second record at 1000 ms, third at 1120 ms (or quarter steps)
    };
    // The last frame is 1 + 120 / 40 = 4 with the document interval and 1 + 120 / 20 = 7 with the
    // stored one. Area 70000 does not fit 16 bits, so version -41 must keep more.
    const Layout layouts[] = {
        {-1, 300, 0, 0, 1 + 1}, {-3, 300, 0, 0, 0 + 1},   {-11, 300, 0.5f, 0, 4}, {-13, 300, 0.5f, 0, 4},
        {-21, 300, 0.5f, 0, 4}, {-23, 300, 0.5f, 0, 4},   {-31, 300, 0.5f, 11, 4}, {-33, 300, 0.5f, 11, 4},
        {-40, 300, 0.5f, 11, 7}, {-41, 70000, 0.5f, 11, 7},
    };
    for (const Layout& l : layouts) {
        Bytes b = FileHead(l.version, 1);
        // Version numbers are negative and fall as layouts get newer, so <= -40 means this layout
        // or a later one. Only these store a class record and an interval.
        if (l.version <= -40)
            b.newClass(2, "COrvanDoc").u16(20);
        const bool quarters = l.version >= -3;
        Record(b, l.version, 3, 10, 20);
        Record(b, l.version, quarters ? 4 : 1000, 12, 21);
        Record(b, l.version, quarters ? 3 : 1120, 14, 22);
        sTrackFileContent file = ReadBytes(b.data());
        ASSERT_EQ(file.tracks.size(), 1u) << l.version;
        const CTrack& t = *file.tracks[0];
        EXPECT_EQ(t.GetPosX(2), 14.0) << l.version;
        EXPECT_EQ(t.GetPosY(1), 21.0) << l.version;
        EXPECT_EQ(t.GetPosZ(1), l.version == -1 ? 0.0 : 7.0) << l.version;
        EXPECT_EQ(t.GetArea(1), l.area) << l.version;
        // The getter returns the opposite sign of the table value. An angle of 0 becomes -0.0
        // here, which still compares equal to 0.0.
        EXPECT_EQ(t.GetAngle(1), -double(l.angle)) << l.version;
        // The table value only tells whether the layout has the field; where it does, point 1
        // returns 12.
        EXPECT_EQ(t.GetGreenOdd(1), l.green == 0 ? 0u : 12u) << l.version;
        EXPECT_EQ(t.GetFrame(2), l.lastFrame) << l.version;
        // Older layouts store no interval and take the 40 that ReadBytes passes in.
        EXPECT_EQ(file.nFrameInterval, l.version <= -40 ? 20u : 40u) << l.version;
    }
}

TEST_F(TrackFile, TrackWithoutPointsIsConsumedAndNotCounted)
{
    Bytes b = FileHead(-41, 2);
    b.newClass(2, "COrvanDoc").u16(40);
    // A count of 0 still occupies one record. If it were not consumed, the next track would start
    // 32 bytes too early.
    Record(b, -41, 0, 1, 1);
    Record(b, -41, 2, 10, 10);
    Record(b, -41, 1000, 12, 10);
    sTrackFileContent file = ReadBytes(b.data());
    ASSERT_EQ(file.tracks.size(), 1u);
    EXPECT_EQ(file.tracks[0]->GetPosX(1), 12.0);
    EXPECT_EQ(file.head.nTracks, 1);

    // This track has room for points but holds none, so writing must skip it and store a count of
    // 1 instead of 2.
    CTrack empty;
    empty.SetSize(4, 0);
    const QByteArray saved = WriteBytes({&empty, file.tracks[0].get()});
    EXPECT_EQ(saved.size(), 85 + 2 * 32);
    EXPECT_EQ(saved.mid(66, 2), QByteArray::fromHex("0100"));
}

TEST_F(TrackFile, StoredIntervalOfZeroReadsAsOneMillisecond)
{
    Bytes b = FileHead(-41, 1);
    b.newClass(2, "COrvanDoc").u16(0);
    Record(b, -41, 3, 10, 10);
    Record(b, -41, 1000, 12, 10);
    Record(b, -41, 1005, 14, 10);
    sTrackFileContent file = ReadBytes(b.data());
    EXPECT_EQ(file.nFrameInterval, 1u);
    // With an interval of 1 ms the 5 ms between the stamps are five frames: 1 + 5 = 6. An interval
    // of 0 could not be divided by.
    EXPECT_EQ(file.tracks[0]->GetFrame(2), 6);
}

TEST_F(TrackFile, MergedTrackBeyond65535PointsSavesAndReloadsWhole)
{
    // The count is above what 16 bits hold and has to survive in the 32-bit field of the first
    // record.
    const int n = 70000;
    CTrack big;
    big.SetSize(n, 0);
    for (int i = 0; i < n; ++i) {
        C3DTrackElement2009 e;
        e.Set(i == 0 ? DWORD(n) : DWORD(40 * i), WORD(i % 600), 10, 0, 5, 5, 0.0f, 0, 0);
        ASSERT_EQ(big.AddPoint(e, 0), 1);
    }
    sTrackFileContent file = ReadBytes(WriteBytes({&big}));
    ASSERT_EQ(file.tracks.size(), 1u);
    EXPECT_EQ(file.tracks[0]->GetPointCount(), n);
    // The last point has x = 69999 % 600 = 399, so a cut or shifted track would show here.
    EXPECT_EQ(file.tracks[0]->GetPosX(n - 1), double((n - 1) % 600));
}

TEST_F(TrackFile, DamagedFilesAreRefusedWithFileTrackAndOffset)
{
    // secondCount is what the second track claims and recordsGiven is what it really gets, its
    // count record included. It starts at byte 85 + 2 * 32 = 149, the offset in the messages.
    auto twoTracks = [](int secondCount, int recordsGiven) {
        Bytes b = FileHead(-41, 2);
        b.newClass(2, "COrvanDoc").u16(40);
        Record(b, -41, 2, 1, 1);
        Record(b, -41, 40, 2, 1);
        Record(b, -41, std::uint32_t(secondCount), 3, 3);
        for (int i = 1; i < recordsGiven; ++i)
            Record(b, -41, 40 * i, 4, 4);
        return b.data();
    };
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* expected;
    };
    // The count 0x80000001 reads as -2147483647 when signed. Cutting at 149 removes the second
    // track entirely, so already its count record is missing.
    const Case cases[] = {
        {"cut inside a track", twoTracks(3, 2).chopped(5), "track 2 of 2: 3 points at byte 149"},
        {"count far beyond the file", twoTracks(1000000, 2), "track 2 of 2: 1000000 points at byte 149"},
        {"negative count", twoTracks(int(0x80000001), 1), "negative point count -2147483647 at byte 149"},
        {"track missing", twoTracks(3, 3).left(149), "track 2 of 2: point count record at byte 149"},
        {"cut in class record", FileHead(-41, 0).data() + QByteArray::fromHex("ffff0200"), "class record at byte 68"},
        {"another class", FileHead(-40, 0).newClass(2, "CDataDoc").u16(40).data(), "class CDataDoc at byte 68"},
        {"header cut short", FileHead(-41, 0).data().left(40), "header of 40 bytes"},
        {"header text without zero", QByteArray(64, 'x') + QByteArray::fromHex("d7ff0000"), "header text"},
    };
    for (const Case& c : cases) {
        const QString message = ErrorOf(c.bytes);
        // Only a part of the message is compared, so other text may stand around it.
        EXPECT_TRUE(message.contains(QLatin1String(c.expected))) << c.name << ": " << message.toStdString();
    }
}

TEST_F(TrackFile, UnknownVersionReadsNothingFurther)
{
    QByteArray bytes = FileHead(-42, 1).data();
    CArchive ar(&bytes, CArchive::load);
    sTrackFileHead head;
    EXPECT_EQ(CTrackFile::ReadHeader(ar, head), 0);
    // The version ends at byte 66; the track count behind it must stay unread, because the layout
    // of an unknown version cannot be assumed.
    EXPECT_EQ(ar.GetPosition(), 66);
}

TEST_F(TrackFile, MissingResolutionIsReportedAndDefaults)
{
    QByteArray bytes = FileHead(-21, 0, 2.0f).data();
    CArchive ar(&bytes, CArchive::load);
    sTrackFileHead head;
    // The version is returned as usual, so the missing resolution is reported but does not stop
    // the load.
    EXPECT_EQ(CTrackFile::ReadHeader(ar, head), -21);
    EXPECT_EQ(head.nWidth, 384);
    EXPECT_EQ(head.nHeight, 288);
    EXPECT_EQ(MessageBoxRecorder::Instance().LastText(), QStringLiteral("No resolution information!"));
}

TEST_F(TrackFile, MoreThan65535TracksAreRefused)
{
    QByteArray bytes;
    CArchive ar(&bytes, CArchive::store);
    sTrackFileHead head;
    // The count field has 16 bits and 65536 would wrap to 0. The refusal has to come before the
    // first byte goes out.
    head.nTracks = 65536;
    EXPECT_THROW(CTrackFile::WriteHeader(ar, head), CArchiveException);
    EXPECT_EQ(bytes.size(), 0);
}

class FolDocFile : public TrackTest {};

TEST_F(FolDocFile, WriteOnceEnginesWriteEachPieceOnceAndTheRetiredObjectsPendingPieces)
{
    const QString path = QDir(testsupport::HomeFolder()).filePath(QStringLiteral("once.fow"));
    CArchive ar(path, CArchive::store);
    sTrackFileHead head;
    // The empty file supplies the head and class record; the batches below append behind them.
    CTrackFile::Write(ar, head, 40, {});

    CFolDoc engine;
    // In this mode pieces stay in their object after a batch and are not written again by the next
    // one.
    engine.m_bWriteOnce = true;
    auto* object = new CTrack;
    object->SetSize(100, 0);
    engine.m_pObj[0] = object;
    AddPiece(*object, 5, 0, 0);
    engine.WriteTracks(ar);
    EXPECT_FALSE(engine.HasUnwrittenPieces(0));
    AddPiece(*object, 6, 100, 0);
    EXPECT_TRUE(engine.HasUnwrittenPieces(0));
    engine.WriteTracks(ar);
    // The object still holds the 5-point piece, so a count of 2 shows that only the new one was
    // added.
    EXPECT_EQ(engine.m_nPieces, 2u);
    // A restart takes the slot: its pending piece is written once, by the
    // next batch, and the object goes.
    AddPiece(*object, 7, 200, 0);
    // The slot is free at once, though the 7-point piece is still pending. The first call below
    // writes it and the second finds nothing left.
    engine.RetireSlot(0);
    EXPECT_EQ(engine.m_pObj[0], nullptr);
    engine.WriteTracks(ar);
    engine.WriteTracks(ar);
    ar.Close();
    EXPECT_EQ(engine.m_nPieces, 3u);

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_EQ(bytes.mid(66, 2), QByteArray::fromHex("0300"));
    // 18 points in all: a piece written twice would make the file longer.
    EXPECT_EQ(bytes.size(), 85 + (5 + 6 + 7) * 32);
    sTrackFileContent content = ReadBytes(bytes);
    ASSERT_EQ(content.tracks.size(), 3u);
    EXPECT_EQ(content.tracks[2]->GetPointCount(), 7);
}

TEST_F(FolDocFile, TwoBatchesOfPiecesCountSevenTracks)
{
    const QString path = QDir(testsupport::HomeFolder()).filePath(QStringLiteral("batches.fow"));
    CArchive ar(path, CArchive::store);
    sTrackFileHead head;
    CTrackFile::Write(ar, head, 40, {});

    CFolDoc engine;
    for (int slot = 0; slot < 3; ++slot) {
        engine.m_pObj[std::size_t(slot)] = new CTrack;
        engine.m_pObj[std::size_t(slot)]->SetSize(100, 0);
    }
    AddPiece(*engine.m_pObj[0], 5, 0, 0);
    AddPiece(*engine.m_pObj[0], 6, 100, 400);
    AddPiece(*engine.m_pObj[1], 7, 200, 0);
    AddPiece(*engine.m_pObj[1], 3, 300, 400);
    // The minimum applies to the whole object, not to a piece: the 3-point piece above is written
    // because its object has 10 points.
    AddPiece(*engine.m_pObj[2], 3, 400, 0); // fewer than 5 points: writes nothing
    // A running piece (count field 0) is not written.
    C3DTrackElement2009 running;
    engine.m_pObj[1]->AddPoint(running, 0);
    engine.WriteTracks(ar);
    EXPECT_EQ(engine.m_nPieces, 4u);

    // Write-once is not set here, so the objects are emptied to keep the next batch from writing
    // the old pieces again.
    for (int slot = 0; slot < 3; ++slot)
        engine.m_pObj[std::size_t(slot)]->SetSize(100, 0);
    AddPiece(*engine.m_pObj[0], 5, 10, 0);
    // Two pieces of 4 points make 8 for the object, so both are written although each is below 5.
    AddPiece(*engine.m_pObj[2], 4, 20, 0);
    AddPiece(*engine.m_pObj[2], 4, 30, 400);
    engine.WriteTracks(ar);
    ar.Close();
    EXPECT_EQ(engine.m_nPieces, 7u);

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_EQ(bytes.mid(66, 2), QByteArray::fromHex("0700"));
    EXPECT_EQ(bytes.size(), 85 + (5 + 6 + 7 + 3 + 5 + 4 + 4) * 32);
    sTrackFileContent content = ReadBytes(bytes);
    ASSERT_EQ(content.tracks.size(), 7u);
    // Pieces follow in slot order and then in order within the object: index 3 is the second piece
    // of slot 1, index 6 the second of slot 2.
    EXPECT_EQ(content.tracks[3]->GetPointCount(), 3);
    EXPECT_EQ(content.tracks[6]->GetPosX(0), 30.0);
}

TEST_F(FolDocFile, BatchThatWouldPassTheCountLimitWritesNothing)
{
    QByteArray bytes;
    CArchive ar(&bytes, CArchive::store);
    CTrackFile::Write(ar, sTrackFileHead(), 40, {});
    CFolDoc engine;
    // The counter already stands at the largest 16-bit value, so a single further piece has to be
    // refused.
    engine.m_nPieces = 65535;
    engine.m_pObj[0] = new CTrack;
    engine.m_pObj[0]->SetSize(10, 0);
    AddPiece(*engine.m_pObj[0], 5, 0, 0);
    EXPECT_THROW(engine.WriteTracks(ar), CArchiveException);
    ar.Close();
    // The failed batch must leave both sides as they were, or the file's count would no longer
    // match its tracks.
    EXPECT_EQ(bytes.size(), 85);
    EXPECT_EQ(engine.m_nPieces, 65535u);
}

TEST_F(FolDocFile, ProtocolListsEveryCounterWithItsText)
{
    CFolDoc engine;
    engine.CountResult(10);
    engine.CountResult(10);
    engine.CountResult(23);
    engine.CountResult(21);
    const QStringList lines = engine.GetProtocol().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 15); // title, 13 counters, empty rest after the last line feed
    EXPECT_EQ(lines[0], QStringLiteral("Tracking stopped! --- Protokoll:"));
    EXPECT_EQ(lines[1], QStringLiteral("2  times objects successful tracked"));
    // Counters at zero are listed too, so each line keeps its place whatever was counted.
    EXPECT_EQ(lines[12], QStringLiteral("0  not moving object(s)"));
    EXPECT_EQ(lines[13], QStringLiteral("1  object(s) not found in sequence"));
    EXPECT_EQ(engine.GetResultCount(21), 1u);
}

TEST_F(FolDocFile, FinishedPiecesAreDrawnAsLinesAndTheRunningPieceByItsLastStep)
{
    CFolDoc engine;
    engine.m_pObj[5] = new CTrack;
    CTrack& object = *engine.m_pObj[5];
    object.SetSize(20, 0);
    AddPiece(object, 5, 10, 0); // x 10 .. 18 at y 50
    // A running piece: count field 0, then points along y = 80.
    for (int i = 0; i < 3; ++i) {
        C3DTrackElement2009 e;
        // The x values are 30, 40 and 50, so the last step runs from 40 to 50 and the checks at 35
        // and 45 hit the middle of either step.
        e.Set(0, WORD(30 + 10 * i), 80, 0, 100, 30, 0.0f, 0, 0);
        object.AddPoint(e, 0);
    }
    QImage image(100, 100, QImage::Format_RGB32);
    auto isBlack = [&image](int x, int y) { return QColor(image.pixel(x, y)) == QColor(Qt::black); };

    image.fill(Qt::white);
    {
        // The inner block ends the painter before the pixels of the image are read.
        QPainter painter(&image);
        CDC dc(&painter);
        engine.DrawTracks(&dc);
    }
    EXPECT_TRUE(isBlack(14, 50));
    EXPECT_FALSE(isBlack(45, 80));

    // The image is cleared so that lines from DrawTracks cannot pass for output of DrawSteps.
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        CDC dc(&painter);
        engine.DrawSteps(&dc);
    }
    EXPECT_FALSE(isBlack(14, 50));
    EXPECT_FALSE(isBlack(35, 80)); // the step before the last one
    EXPECT_TRUE(isBlack(45, 80));
}

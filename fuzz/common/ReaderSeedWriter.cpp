// Writes the seeds of the document, profile and side-file harnesses with the
// program's own writers, and the reproducers of the damaged files that once
// ended or stalled the program: fuzz_reader_seeds <corpus folder>. Files
// that only another program writes (the analyser's morphology result, the
// start-position list) are seeded in the form that program writes.
#include "fuzz/common/FuzzGui.h"
#include "fuzz/common/FuzzSupport.h"
#include "fuzz/common/SeedFiles.h"

#include "analysis/engine/BVSettings.h"
#include "analysis/engine/Classes.h"
#include "analysis/windows/ObjDataDoc.h"
#include "capture/FGSettings.h"
#include "capture/SafeVideoWriter.h"
#include "controls/chart/ZRChartCtrl.h"
#include "data/engine/BaseObj.h"
#include "data/engine/DataFilter.h"
#include "data/engine/DataGroupAttrib.h"
#include "data/engine/DataItemAttrib.h"
#include "image/engine/AOI2.h"
#include "image/engine/AOI3.h"
#include "image/engine/AOI4.h"
#include "image/engine/AOIDoc.h"
#include "image/engine/AOIEllipse.h"
#include "image/engine/AOIRing.h"
#include "image/windows/AVI.h"
#include "image/engine/RPolygon.h"
#include "platform/archive/Archive.h"
#include "platform/image/DIB.h"
#include "platform/object/RuntimeClass.h"
#include "platform/profiles/ProfileStore.h"
#include "plugins/mil/core/MilSettings.h"
#include "platform/variant/SafeArray.h"
#include "samples/reports/ReportTemplate.h"
#include "script/ContScript.h"
#include "tracking/tracks/Track.h"
#include "tracking/tracks/TrackElement.h"
#include "tracking/tracks/TrackFile.h"


#include <opencv2/core.hpp>
#include <opencv2/videoio.hpp>

#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace {

// The corpus folder from the command line. main sets it before the first seed function runs, and
// WriteSeed reads it for the target path.
QString g_root;

void WriteSeed(const QString& harness, const QString& name, const QByteArray& bytes)
{
    fuzzsupport::WriteSeedFile(g_root, harness, name, bytes);
}

// Many of the program's writers take only a path. They save here, and ReadWholeFile then fetches
// the bytes for WriteSeed.
QString Scratch(const QString& name)
{
    return fuzzsupport::ScratchFolder() + QLatin1Char('/') + name;
}

// Runs the callback on an archive that stores into memory, for records and layouts that are put
// together here field by field instead of being saved to a path.
QByteArray Stored(const std::function<void(CArchive&)>& write)
{
    QByteArray bytes;
    CArchive ar(&bytes, CArchive::store);
    write(ar);
    // Closed before the array is returned, so that nothing the archive may still hold is missing
    // from the result.
    ar.Close();
    return bytes;
}

// Four bytes, lowest first, the order of the integers patched into stored files below. The quint32
// cast keeps the shifts on an unsigned value. 286 gives 1E 01 00 00.
QByteArray Int32(qint32 v)
{
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[i] = char((quint32(v) >> (8 * i)) & 0xff);
    return b;
}

// Writes three groups: files saved by the current writer, two older layouts built by hand, and
// saved files with a few bytes changed. The changed bytes sit at fixed offsets in what SaveAOIFile
// writes, so a new layout there means working the offsets out again; nothing here would report
// that they had moved.
void RegionSeeds()
{
    CAOIDoc doc;
    doc.SetImageSize(640, 480, TRUE);
    doc.AddAOI(std::make_unique<CAOI2>(CRect(10, 20, 40, 60)));
    auto ellipse = std::make_unique<CAOIEllipse>();
    ellipse->SetFromCorners(200, 200, 260, 230);
    doc.AddAOI(std::move(ellipse));
    auto poly = std::make_unique<CAOI4>();
    // The fourth corner (20, 15) is pulled in above the bottom edge between (30, 20) and (10, 20),
    // so the outline is concave.
    poly->SetPolygon(CRPolygon(std::vector<CPoint>{{10, 10}, {30, 10}, {30, 20}, {20, 15}, {10, 20}}));
    doc.AddAOI(std::move(poly));
    auto par = std::make_unique<CAOI3>();
    par->SetCorners({{300, 300}, {320, 300}, {330, 320}});
    doc.AddAOI(std::move(par));
    doc.SaveAOIFile(Scratch(QStringLiteral("all.AOI")));
    WriteSeed(QStringLiteral("region_file"), QStringLiteral("seed-every-shape.AOI"),
              fuzzsupport::ReadWholeFile(Scratch(QStringLiteral("all.AOI"))));

    // Each kind alone, so a mutation reaches its own reader first: a ring, a
    // turned ellipse, and a rectangle with a pattern image, a cell grid and
    // a word list.
    const auto alone = [&](std::unique_ptr<CAOI> region, const QString& name) {
        // A new document for each call, so the file holds just this one region. The scratch copy
        // has the name without the seed- prefix, and ring.AOI is read again under that name
        // further down.
        CAOIDoc single;
        single.SetImageSize(640, 480, TRUE);
        single.AddAOI(std::move(region));
        single.SaveAOIFile(Scratch(name));
        WriteSeed(QStringLiteral("region_file"), QStringLiteral("seed-") + name,
                  fuzzsupport::ReadWholeFile(Scratch(name)));
    };
    auto ring = std::make_unique<CAOIRing>();
    ring->SetFromCorners(100, 100, 160, 130);
    alone(std::move(ring), QStringLiteral("ring.AOI"));
    auto turned = std::make_unique<CAOIEllipse>();
    turned->SetFromCorners(200, 200, 260, 230);
    turned->SetAngle(0.6);
    alone(std::move(turned), QStringLiteral("turned-ellipse.AOI"));
    auto patterned = std::make_unique<CAOI2>(CRect(50, 50, 60, 60));
    auto image = std::make_unique<CDIB>();
    // Three pixels of 24 bits make 9 bytes, so a row's data does not end on a four-byte boundary.
    image->InitDIB(3, 2, 24);
    image->SetPixel(2, 1, RGB(1, 2, 3));
    patterned->m_arrPatterns.push_back(std::move(image));
    patterned->SetGrid(2, 3, 1);
    patterned->m_arrWords = {7, 8};
    alone(std::move(patterned), QStringLiteral("pattern-grid-words.AOI"));

    // The older layouts the reader still takes: version 12 (four channel
    // lists and two arrays) and version 11 (read and dropped).
    CAOI2 first(CRect(1, 1, 5, 5));
    // These two are plain locals that the store callbacks borrow by reference. That works because
    // Stored runs its callback before it returns.
    CAOIRing second;
    second.SetFromCorners(20, 20, 60, 50);
    WriteSeed(QStringLiteral("region_file"), QStringLiteral("seed-version-12.AOI"), Stored([&](CArchive& ar) {
                  // After the version word, each list is a count followed by that many objects:
                  // channel lists of 1, 1, 0 and 0 regions, then arrays of 1 and 0. A count that
                  // disagrees with the objects behind it would make the reader take the rest of
                  // the file at the wrong place.
                  ar << WORD(12);
                  ar.WriteCount(1);
                  ar.WriteObject(&first);
                  ar.WriteCount(1);
                  ar.WriteObject(&second);
                  ar.WriteCount(0);
                  ar.WriteCount(0);
                  ar.WriteCount(1);
                  ar.WriteObject(&first);
                  ar.WriteCount(0);
              }));
    WriteSeed(QStringLiteral("region_file"), QStringLiteral("seed-version-11.AOI"), Stored([&](CArchive& ar) {
                  ar << WORD(11);
                  // The four channel lists are empty here, so the ring in the single array that
                  // follows is the only object in the file.
                  for (int k = 0; k < 4; ++k)
                      ar.WriteCount(0);
                  ar.WriteCount(1);
                  ar.WriteObject(&second);
              }));
    // A ring whose stored height was changed by one byte (30 to 286 rows).
    QByteArray taller286 = fuzzsupport::ReadWholeFile(Scratch(QStringLiteral("ring.AOI")));
    // The height starts at byte 34 with its low byte, 30. Setting byte 35, the next higher one, to
    // 1 adds 256, which gives 286. The index must exist, so this depends on ring.AOI having been
    // saved by the call above.
    taller286[35] = char(1);
    WriteSeed(QStringLiteral("region_file"), QStringLiteral("repro-ring-taller.AOI"), taller286);

    // One parallelogram whose corners lie far apart: once gigabytes of edge
    // points built while reading.
    CAOIDoc one;
    one.SetImageSize(640, 480, TRUE);
    auto single = std::make_unique<CAOI3>();
    single->SetCorners({{300, 300}, {320, 300}, {330, 320}});
    one.AddAOI(std::move(single));
    one.SaveAOIFile(Scratch(QStringLiteral("par.AOI")));
    QByteArray far = fuzzsupport::ReadWholeFile(Scratch(QStringLiteral("par.AOI")));
    // The last 32 bytes are the four corners, each an x and a y of four bytes. They become (0, 0),
    // (2000000000, 0), (2000000000, 2000000000) and (0, 2000000000). Each value still fits a
    // signed 32-bit integer, and the file keeps its length, so only the distances are out of
    // proportion.
    far.replace(far.size() - 32, 32,
                Int32(0) + Int32(0) + Int32(2000000000) + Int32(0) + Int32(2000000000) + Int32(2000000000) +
                    Int32(0) + Int32(2000000000));
    WriteSeed(QStringLiteral("region_file"), QStringLiteral("repro-far-corners.AOI"), far);

    // A polygon region whose stored height exceeds its polygon.
    CAOIDoc tall;
    tall.SetImageSize(640, 480, TRUE);
    auto polygon = std::make_unique<CAOI4>();
    polygon->SetPolygon(CRPolygon(std::vector<CPoint>{{10, 10}, {30, 10}, {30, 20}, {10, 20}}));
    tall.AddAOI(std::move(polygon));
    tall.SaveAOIFile(Scratch(QStringLiteral("poly.AOI")));
    QByteArray taller = fuzzsupport::ReadWholeFile(Scratch(QStringLiteral("poly.AOI")));
    // The height is the four bytes from 31. The polygon spans y 10 to 20, but the box now claims
    // 40 rows, so most of its rows have no part of the outline in them.
    taller.replace(31, 4, Int32(40));
    WriteSeed(QStringLiteral("region_file"), QStringLiteral("repro-polygon-taller.AOI"), taller);
}

void ClassesSeeds()
{
    CClasses classes;
    classes.AddClass(QStringLiteral("Normal"));
    classes.AddClass(QStringLiteral("Tail defect"));
    // One learned value, so that the file carries more than the class names.
    classes.LearnFeatureValue(12.5, 0, 1);
    classes.SaveFile(Scratch(QStringLiteral("seed.classes")));
    const QByteArray bytes = fuzzsupport::ReadWholeFile(Scratch(QStringLiteral("seed.classes")));
    WriteSeed(QStringLiteral("classes_file"), QStringLiteral("seed-two-classes.classes"), bytes);
    // The first half of a valid file: the reader gets a sound start and then runs out of data
    // partway.
    WriteSeed(QStringLiteral("classes_file"), QStringLiteral("repro-cut.classes"), bytes.left(bytes.size() / 2));
}

// Stores two short tracks with the current writer, then takes the resulting bytes apart to build
// the older layouts. That second part relies on the current layout: the head in bytes 0 to 63, the
// version word at 64, the track count at 66 and the point records at the very end.
void TrackSeeds()
{
    std::vector<std::unique_ptr<CTrack>> owned;
    std::vector<CTrack*> tracks;
    for (int t = 0; t < 2; ++t) {
        auto track = std::make_unique<CTrack>();
        track->SetSize(16, 0);
        for (int i = 0; i < 6; ++i) {
            C3DTrackElement2009 point;
            // The second track moves faster: at i = 5 it has time 200, x = 100 + 5 * 4 = 120 and y
            // = 80 + 10 = 90. Times and areas stay small enough for the 16-bit fields that the
            // oldest layouts give them.
            point.Set(DWORD(i * 40), WORD(100 + i * (3 + t)), WORD(80 + i * 2), 0, 30, 20, 0.5f, 0, 0);
            track->AddPoint(point, WORD(i));
        }
        // Write wants plain pointers, so tracks borrows them while owned keeps the objects alive.
        // The pointer is taken before the move, which empties track but leaves the object where it
        // is.
        tracks.push_back(track.get());
        owned.push_back(std::move(track));
    }
    sTrackFileHead head;
    head.strDate = QStringLiteral("02/01/26");
    head.strTime = QStringLiteral("10:15:00");
    const QByteArray bytes = Stored([&](CArchive& ar) { CTrackFile::Write(ar, head, 40, tracks); });
    WriteSeed(QStringLiteral("track_file"), QStringLiteral("seed-two-tracks.fow"), bytes);
    WriteSeed(QStringLiteral("track_file"), QStringLiteral("repro-cut.fow"), bytes.left(bytes.size() / 2));

    // The same tracks in each older record layout the reader takes: the head
    // and the version word, the class record for -40 only, then the points
    // re-coded from the 32-byte records the program writes.
    constexpr int kRecord = 32;
    int points = 0;
    for (const CTrack* track : tracks)
        points += track->GetPointCount();
    // Counted back from the end, so the length of what stands between the head and the points need
    // not be known. Two tracks of six points make 12 * 32 = 384 bytes of records.
    const qsizetype recordsAt = bytes.size() - qsizetype(points) * kRecord;
    // The bytes are cast to quint8 first because char may be signed: 0xC8 would otherwise widen to
    // a negative number and set the upper bits of the result.
    const auto u16 = [](const char* p) { return quint16(quint8(p[0]) | quint8(p[1]) << 8); };
    const auto u32 = [&](const char* p) { return quint32(u16(p)) | quint32(u16(p + 2)) << 16; };
    // Keeps the low 16 bits and drops the rest, which is how the 32-bit time and area are narrowed
    // below.
    const auto put16 = [](QByteArray& out, quint32 v) { out += char(v & 0xff), out += char(v >> 8 & 0xff); };
    const auto put32 = [&](QByteArray& out, quint32 v) { put16(out, v & 0xffff), put16(out, v >> 16); };
    for (const short version : {-1, -3, -11, -13, -21, -23, -31, -33, -40}) {
        // The first 64 bytes are the same in each layout. The version word is replaced, not
        // copied, since it is what tells the reader which record form follows.
        QByteArray older = bytes.left(64);
        put16(older, quint16(version));
        older += bytes.mid(66, 2); // the track count
        if (version == -40)
            older += bytes.mid(68, recordsAt - 68);
        for (int i = 0; i < points; ++i) {
            const char* r = bytes.constData() + recordsAt + qsizetype(i) * kRecord;
            // Time, area and angle are 32-bit fields, the others 16-bit. The angle is copied as
            // raw bits without going through a float, so 0.5 arrives unchanged.
            const quint32 time = u32(r), area = u32(r + 12), angle = u32(r + 20);
            const quint16 x = u16(r + 4), y = u16(r + 6), z = u16(r + 8), outline = u16(r + 16);
            // The record size depends on the version: five words or 10 bytes for -1, six words or
            // 12 bytes for -3, 20 bytes for -11 to -23, and 28 bytes from -31 on.
            if (version == -1) {
                for (quint32 v : {time, quint32(x), quint32(y), area, quint32(outline)})
                    put16(older, v);
            } else if (version == -3) {
                for (quint32 v : {time, quint32(x), quint32(y), quint32(z), area, quint32(outline)})
                    put16(older, v);
            } else {
                // From -11 on, the time has its full 32 bits again, while the area is still cut to
                // 16. The closing 0u fills a sixth word that none of the values read above belongs
                // to.
                put32(older, time);
                for (quint32 v : {quint32(x), quint32(y), quint32(z), area, quint32(outline), 0u})
                    put16(older, v);
                put32(older, angle);
                // Versions are negative, so "at most -31" selects -31, -33 and -40. These also
                // take the last two 32-bit fields of the current record, at bytes 24 and 28.
                if (version <= -31) {
                    put32(older, u32(r + 24));
                    put32(older, u32(r + 28));
                }
            }
        }
        // The minus sign of the number doubles as the hyphen in the name: -40 gives
        // seed-version-40.fow.
        WriteSeed(QStringLiteral("track_file"), QStringLiteral("seed-version%1.fow").arg(version), older);
    }
}

// Saves a chart of two curves through the control itself, then writes the legacy layout by hand,
// once with ordinary times and once with extreme ones.
void ChartSeeds()
{
    CZRChartCtrl chart;
    chart.resize(320, 200);
    for (short c = 0; c < 2; ++c) {
        chart.AddCurve(c == 0 ? QStringLiteral("VCL") : QStringLiteral("VSL"), c == 0 ? 0x0000ff : 0x00ff00);
        // Forty floats for each curve. The first runs from -3.5 to 35.5 and the second, twice as
        // steep, from -3.5 to 74.5, so both signs and two different ranges are stored.
        CSafeArray values(VT_R4, 40);
        for (LONG i = 0; i < 40; ++i)
            values.PutElement(i, CVariant(float(i * (c + 1)) - 3.5f));
        chart.AddData(CVariant(values), c);
    }
    chart.Save(Scratch(QStringLiteral("seed.cht")));
    const QByteArray current = fuzzsupport::ReadWholeFile(Scratch(QStringLiteral("seed.cht")));
    WriteSeed(QStringLiteral("chart_file"), QStringLiteral("seed-two-curves.cht"), current);
    // Cut after the header: the first update of a line-data window once
    // ended the program with this.
    WriteSeed(QStringLiteral("chart_file"), QStringLiteral("repro-cut.cht"), current.left(current.size() / 2));

    // The legacy layout, as older programs wrote it, and one whose stored
    // times overflow their difference.
    const auto legacy = [](qint64 start, qint64 end) {
        // The order of the fields is the layout: header words, the two 64-bit times, the title,
        // two more words, then the curve and its attributes. The curve and the attributes use
        // their own Serialize without the framing of WriteObject, so a reader has to know what
        // comes next.
        return Stored([&](CArchive& ar) {
            ar << WORD(5) << WORD(1) << start << end << QStringLiteral("Run") << WORD(1) << WORD(0);
            CDataFilter curve(CDataArray::Float);
            for (float v : {1.0f, 2.0f, 3.0f})
                curve.AddValue(v);
            curve.Serialize(ar);
            CDataGroupAttrib attrib;
            attrib.AddItem(CDataItemAttrib(QStringLiteral("Line"), 0x00FF00, 0, 0, 1, 0));
            attrib.Serialize(ar);
        });
    };
    // These times differ by 60. In the file after it the end is the largest and the start the
    // smallest 64-bit value, so their difference of 2^64 - 1 fits no signed 64-bit integer.
    WriteSeed(QStringLiteral("chart_file"), QStringLiteral("seed-legacy.cht"), legacy(1000, 1060));
    WriteSeed(QStringLiteral("chart_file"), QStringLiteral("repro-legacy-times.cht"),
              legacy(std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()));
}

// Saves one table without added objects, with a copy cut in half, and then one table for each kind
// of object that can be created by name.
void ObjectTableSeeds()
{
    CObjDataDoc doc;
    // The document is a local variable, so it must not delete itself.
    doc.m_bAutoDelete = FALSE;
    doc.OnNewDocument();
    doc.OnSaveDocument(Scratch(QStringLiteral("table.xml")));
    const QByteArray bytes = fuzzsupport::ReadWholeFile(Scratch(QStringLiteral("table.xml")));
    WriteSeed(QStringLiteral("object_table"), QStringLiteral("seed-table.xml"), bytes);
    WriteSeed(QStringLiteral("object_table"), QStringLiteral("repro-cut.xml"), bytes.left(bytes.size() / 2));

    // A table of each kind of measured object the table holds, as written.
    for (const char* kind : {"CObjData", "CObjDataII", "CEllipsenObj", "CCurvatureObj", "CEdgeObj", "CLineObj",
                             "CSegObj", "CSkelData", "CObjCluster", "CFeaturePoint"}) {
        // Looked up by name at run time. A kind that is not registered is skipped without a
        // message, and its seed is then absent from the corpus.
        const CRuntimeClass* cls = CRuntimeClass::FromName(kind);
        if (!cls)
            continue;
        CObjDataDoc objects;
        objects.m_bAutoDelete = FALSE;
        objects.OnNewDocument();
        for (int i = 0; i < 2; ++i) {
            std::unique_ptr<CObject> object = cls->CreateObject();
            // The cast is checked while the unique_ptr still owns the object, so an object of
            // another kind is destroyed on the way out. The table is saved all the same, just
            // without it.
            auto* measured = dynamic_cast<CBaseObj*>(object.get());
            if (!measured)
                break;
            // Ownership is given up before the pointer goes to the document; otherwise the
            // unique_ptr would delete an object that the table still refers to.
            object.release();
            objects.AddObject(measured);
        }
        const QString name = QStringLiteral("table-%1.xml").arg(QLatin1String(kind));
        objects.OnSaveDocument(Scratch(name));
        WriteSeed(QStringLiteral("object_table"), QStringLiteral("seed-") + name,
                  fuzzsupport::ReadWholeFile(Scratch(name)));
    }
}

// Builds a store of two profiles for the settings type T and returns the file it writes. Path and
// root name are set first because ReadWrite gets only the direction and has to take them from the
// store.
template <class T>
QByteArray StoreBytes(const QString& file, const QString& root)
{
    CProfileStore<T> store;
    store.m_strFilePath = Scratch(file);
    store.m_strRootName = root;
    store.SetProfile(QStringLiteral("ORVAN"));
    store.SetProfile(QStringLiteral("Night"));
    // Night was set last, so ORVAN is selected again before the file is written.
    store.SelectProfile(QStringLiteral("ORVAN"));
    store.ReadWrite(CArchive::store);
    return fuzzsupport::ReadWholeFile(Scratch(file));
}

// Three settings types share one harness folder. File name and root name belong to the type, so
// the three arguments of a call change together.
void ProfileStoreSeeds()
{
    WriteSeed(QStringLiteral("profile_stores"), QStringLiteral("seed-bv.xml"),
              StoreBytes<CBVSettings>(QStringLiteral("bv.xml"), QStringLiteral("BV_Profiles")));
    WriteSeed(QStringLiteral("profile_stores"), QStringLiteral("seed-grabbix.xml"),
              StoreBytes<CFGSettings>(QStringLiteral("grabbix.xml"), QStringLiteral("Grabbix_Profiles")));
    WriteSeed(QStringLiteral("profile_stores"), QStringLiteral("seed-plugin.xml"),
              StoreBytes<CMilSettings>(QStringLiteral("KalvoMIL.xml"), QStringLiteral("KalvoMIL_Profiles")));
}

// The second template is small but has the nested form: a column block inside a table block, with
// placeholders both inside and outside the table, so that a mutation soon reaches the block
// markers.
void ReportTemplateSeeds()
{
    WriteSeed(QStringLiteral("report_template"), QStringLiteral("seed-shipped.html"), ShippedReportTemplate());
    WriteSeed(QStringLiteral("report_template"), QStringLiteral("seed-table.html"),
              QByteArray("<html><body>{NAME} {DATE}\n<table>{BEGINTABLE VALUES}<tr>{BEGINCOLUMN}"
                         "<td bgcolor={COLOR}>{VALUE}</td>{ENDCOLUMN}</tr>{ENDTABLE}</table>\n</body></html>\n"));
}

// A row is a number, a name and a count, separated by tabs and ended by CR LF. In the second file
// the two counts add up to 1, so as a share of that sum the first would be about 10^14 percent,
// far beyond a 32-bit integer.
void MorphologySeeds()
{
    const QByteArray header("Torvex VEDI Morphology Analyser Export File\r\n");
    WriteSeed(QStringLiteral("morphology_result"), QStringLiteral("seed-six-classes.txt"),
              header + "1\tNormal\t60\r\n2\tHead\t20\r\n3\tMidpiece\t10\r\n4\tTail\t10\r\n5\tLeukocytes\t3\r\n"
                       "6\tRound cells\t2\r\n");
    // Counts of a trillion once made INT_MIN percentages in the report.
    WriteSeed(QStringLiteral("morphology_result"), QStringLiteral("repro-trillion.txt"),
              header + "1\tNormal\t1000000000001\r\n2\tHead\t-1000000000000\r\n");
}

// A title line, then one x and y pair a line, separated by a tab. -2147483648 is the lowest 32-bit
// integer: it parses, but negating it or subtracting 1 from it overflows.
void StartPositionSeeds()
{
    WriteSeed(QStringLiteral("start_positions"), QStringLiteral("seed-three.txt"),
              QByteArray("Torvex Tracking Import File\n40\t50\n80\t60\n120\t90\n"));
    WriteSeed(QStringLiteral("start_positions"), QStringLiteral("repro-int-min.txt"),
              QByteArray("Torvex Tracking Import File\n-2147483648\t5\n"));
}

// The image-sequence writer without its options dialog: uncompressed.
class CSeedAVI : public CAVI {
protected:
    // Fills in both answers and returns TRUE, as if the user had confirmed the dialog, so the
    // seeds can be written with nobody at the screen.
    BOOL AskCompression(int& compression, int& quality) override
    {
        compression = AVI_UNCOMPRESSED;
        quality = 90;
        return TRUE;
    }
};

// Makes three kinds of file: one from the program's own sequence writer, two from the capture
// writer, and one nested list structure built by hand.
void AviSeeds()
{
    QStringList images;
    for (int i = 0; i < 3; ++i) {
        CDIB image;
        image.InitDIB(16, 12, 24);
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 16; ++x)
                image.SetPixel(x, y, RGB(x * 16, y * 20, i * 80));
        // The sequence writer takes paths, so the frames are saved as bitmaps first. The list
        // keeps them in frame order, with blue at 0, 80 and 160 to tell them apart.
        const QString path = Scratch(QStringLiteral("frame%1.bmp").arg(i));
        image.Write(path);
        images << path;
    }
    CSeedAVI avi;
    avi.WriteImageFiles(Scratch(QStringLiteral("seq.avi")), images);
    WriteSeed(QStringLiteral("avi_frame_count"), QStringLiteral("seed-three-frames.avi"),
              fuzzsupport::ReadWholeFile(Scratch(QStringLiteral("seq.avi"))));

    // The capture library's recordings: compressed (MJPG) and raw frames.
    for (const auto& [name, fourcc] : {std::pair{"seed-capture-mjpg.avi", cv::VideoWriter::fourcc('M', 'J', 'P', 'G')},
                                       std::pair{"seed-capture-raw.avi", 0}}) {
        CSafeVideoWriter writer;
        const QString path = Scratch(QString::fromLatin1(name));
        // A recording that cannot be opened is skipped, so a machine without the MJPG encoder
        // still gets the other seeds.
        if (writer.Open(path, fourcc, 15.0, 16, 12) != CSafeVideoWriter::Result::Ok)
            continue;
        // cv::Mat takes rows before columns, so 12, 16 here is the same frame size as the width 16
        // and height 12 given to Open.
        for (int i = 0; i < 3; ++i)
            writer.Write(cv::Mat(12, 16, CV_8UC3, cv::Scalar(i * 80, 40, 200)));
        // The file is read back only after Commit has succeeded, so a recording that was not
        // completed does not become a seed.
        if (writer.Commit() == CSafeVideoWriter::Result::Ok)
            WriteSeed(QStringLiteral("avi_frame_count"), QString::fromLatin1(name), fuzzsupport::ReadWholeFile(path));
    }

    // 100000 nested "rec " lists (1.2 MB): once a call per level.
    const auto le32 = [](quint32 v) { return Int32(qint32(v)); };
    constexpr quint32 kLevels = 100000;
    QByteArray nest;
    // Written from the outermost list inwards. A list's size covers its "rec " tag, the lists
    // inside it and the innermost chunk of 12 bytes: 4 + 12 * (j - 1) + 12 = 12 * j + 4. For j = 1
    // that is 16, and for the outermost 1200004. The sizes agree with the data, so only the depth
    // is unusual.
    for (quint32 j = kLevels; j >= 1; --j)
        nest += QByteArray("LIST") + le32(12 * j + 4) + QByteArray("rec ");
    nest += QByteArray("00dc") + le32(4) + QByteArray("abcd");
    // The size leaves out the 8 bytes of "LIST" and the size field itself but includes the 4 of
    // "movi". The RIFF header below counts in the same way.
    const QByteArray movi = QByteArray("LIST") + le32(quint32(4 + nest.size())) + "movi" + nest;
    WriteSeed(QStringLiteral("avi_frame_count"), QStringLiteral("repro-deep-lists.avi"),
              QByteArray("RIFF") + le32(quint32(4 + movi.size())) + "AVI " + movi);
}

// The two seeds differ in framing as well as content: the global script is stored through
// WriteObject, the event handler as the bare data of its own Serialize.
void MacroRecordSeeds()
{
    CContScript global;
    global.SetName(QStringLiteral("Count"));
    global.SetType(SCRIPTTYPE_GLOBALCODE);
    global.SetCode(QStringLiteral("Sub Main\r\n  Measure.Count\r\nEnd Sub"));
    CContScript handler(QStringLiteral("Image"), QStringLiteral("Click"), QStringLiteral("(x, y)"));
    handler.SetCode(QStringLiteral("MsgBox x"));
    WriteSeed(QStringLiteral("macro_record"), QStringLiteral("seed-global.bin"),
              Stored([&](CArchive& ar) { ar.WriteObject(&global); }));
    WriteSeed(QStringLiteral("macro_record"), QStringLiteral("seed-handler.bin"),
              Stored([&](CArchive& ar) { handler.Serialize(ar); }));
}

} // namespace

// Regions of every shape over the count harness's picture (96 x 72):
// notched polygons, a ring, a parallelogram, a turned ellipse, each alone
// and all in one file; and a notched polygon whose stored box is narrower
// than its shape and reaches past the picture (a count with the white mark
// once never ended inside it).
void RegionCountSeeds()
{
    // The regions come from factories because a document takes over what it is given: each shape
    // is needed once alone and again in the combined file. This one is notched from the top down
    // to (46, 40), so a row such as y 23 meets the shape twice, with a gap from x 43 to 49.
    const auto notched = [] {
        auto poly = std::make_unique<CAOI4>();
        poly->SetPolygon(CRPolygon(std::vector<CPoint>{{8, 6}, {40, 6}, {46, 40}, {52, 6}, {88, 6}, {88, 66}, {8, 66}}));
        return poly;
    };
    const auto fromLeft = [] {
        auto poly = std::make_unique<CAOI4>();
        // The notch reaches from the left edge to (50, 36), so on row 36 the shape starts at x 50
        // although its box starts at 4.
        poly->SetPolygon(CRPolygon(std::vector<CPoint>{{4, 4}, {92, 4}, {92, 68}, {4, 68}, {50, 36}}));
        return poly;
    };
    const auto ring = [] {
        auto hoop = std::make_unique<CAOIRing>();
        hoop->m_nRingWidth = 8;
        hoop->SetFromCorners(10, 6, 86, 66);
        return hoop;
    };
    const auto parallelogram = [] {
        auto par = std::make_unique<CAOI3>();
        par->SetCorners({{6, 60}, {40, 8}, {90, 8}});
        return par;
    };
    const auto turned = [] {
        auto ellipse = std::make_unique<CAOIEllipse>();
        ellipse->SetFromCorners(20, 14, 76, 58);
        ellipse->SetAngle(0.5);
        return ellipse;
    };
    // Returns the stored bytes as well as writing the seed, so that the plain polygon's file can
    // be damaged further down.
    const auto save = [](std::vector<std::unique_ptr<CAOI>> regions, const QString& name) {
        CAOIDoc doc;
        doc.SetImageSize(96, 72, TRUE);
        for (auto& region : regions)
            doc.AddAOI(std::move(region));
        doc.SaveAOIFile(Scratch(name));
        const QByteArray bytes = fuzzsupport::ReadWholeFile(Scratch(name));
        WriteSeed(QStringLiteral("region_count"), name, bytes);
        return bytes;
    };
    // A braced list would have to copy its elements, which a unique_ptr does not allow, so the
    // vector is filled by a move.
    const auto one = [](std::unique_ptr<CAOI> region) {
        std::vector<std::unique_ptr<CAOI>> regions;
        regions.push_back(std::move(region));
        return regions;
    };
    const QByteArray polygon = save(one(notched()), QStringLiteral("seed-notched-polygon.AOI"));
    save(one(fromLeft()), QStringLiteral("seed-polygon-notched-from-the-left.AOI"));
    save(one(ring()), QStringLiteral("seed-ring.AOI"));
    save(one(parallelogram()), QStringLiteral("seed-parallelogram.AOI"));
    save(one(turned()), QStringLiteral("seed-turned-ellipse.AOI"));
    std::vector<std::unique_ptr<CAOI>> all;
    all.push_back(std::make_unique<CAOI2>(CRect(4, 4, 90, 70)));
    all.push_back(notched());
    all.push_back(ring());
    all.push_back(parallelogram());
    all.push_back(turned());
    save(std::move(all), QStringLiteral("seed-every-shape.AOI"));
    // The polygon's box starts at x 8 (byte 19) and is 81 wide (byte 27):
    // moved to x 60 and cut to 30 wide, its shape reaches x 140.
    QByteArray past = polygon;
    // The shape is 80 across, from 8 to 88, and moves with the box: 60 + 80 = 140. The box now
    // ends at x 89 and the picture at 95, so the shape passes both.
    past.replace(19, 4, Int32(60));
    past.replace(27, 4, Int32(30));
    WriteSeed(QStringLiteral("region_count"), QStringLiteral("repro-polygon-past-its-box-and-the-picture.AOI"), past);
}

// Writes the whole reader corpus in one run. A seed that cannot be written is reported on stderr
// by WriteSeedFile and does not change the exit code; only a wrong argument count gives 2.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_reader_seeds <corpus folder>\n");
        return 2;
    }
    g_root = QString::fromLocal8Bit(argv[1]);
    // The recorder goes in first, so that a message box raised by a writer is answered instead of
    // waiting for a user. The GUI application follows, ahead of ChartSeeds, which creates and
    // resizes a chart control.
    fuzzsupport::BeginInput();
    fuzzsupport::EnsureGuiApplication();
    RegionSeeds();
    RegionCountSeeds();
    ClassesSeeds();
    TrackSeeds();
    ChartSeeds();
    ObjectTableSeeds();
    ProfileStoreSeeds();
    ReportTemplateSeeds();
    MorphologySeeds();
    StartPositionSeeds();
    AviSeeds();
    MacroRecordSeeds();
    return 0;
}

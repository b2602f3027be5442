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
#include "controls/chart/ZRChartCtrl.h"
#include "data/engine/DataFilter.h"
#include "data/engine/DataGroupAttrib.h"
#include "data/engine/DataItemAttrib.h"
#include "image/engine/AOI2.h"
#include "image/engine/AOI3.h"
#include "image/engine/AOI4.h"
#include "image/engine/AOIDoc.h"
#include "image/engine/AOIEllipse.h"
#include "image/windows/AVI.h"
#include "image/engine/RPolygon.h"
#include "platform/archive/Archive.h"
#include "platform/image/DIB.h"
#include "platform/profiles/ProfileStore.h"
#include "plugins/mil/core/MilSettings.h"
#include "platform/variant/SafeArray.h"
#include "samples/reports/ReportTemplate.h"
#include "script/ContScript.h"
#include "tracking/tracks/Track.h"
#include "tracking/tracks/TrackElement.h"
#include "tracking/tracks/TrackFile.h"


#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace {

QString g_root;

void WriteSeed(const QString& harness, const QString& name, const QByteArray& bytes)
{
    fuzzsupport::WriteSeedFile(g_root, harness, name, bytes);
}

QString Scratch(const QString& name)
{
    return fuzzsupport::ScratchFolder() + QLatin1Char('/') + name;
}

QByteArray Stored(const std::function<void(CArchive&)>& write)
{
    QByteArray bytes;
    CArchive ar(&bytes, CArchive::store);
    write(ar);
    ar.Close();
    return bytes;
}

QByteArray Int32(qint32 v)
{
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[i] = char((quint32(v) >> (8 * i)) & 0xff);
    return b;
}

void RegionSeeds()
{
    CAOIDoc doc;
    doc.SetImageSize(640, 480, TRUE);
    doc.AddAOI(std::make_unique<CAOI2>(CRect(10, 20, 40, 60)));
    auto ellipse = std::make_unique<CAOIEllipse>();
    ellipse->SetFromCorners(200, 200, 260, 230);
    doc.AddAOI(std::move(ellipse));
    auto poly = std::make_unique<CAOI4>();
    poly->SetPolygon(CRPolygon(std::vector<CPoint>{{10, 10}, {30, 10}, {30, 20}, {20, 15}, {10, 20}}));
    doc.AddAOI(std::move(poly));
    auto par = std::make_unique<CAOI3>();
    par->SetCorners({{300, 300}, {320, 300}, {330, 320}});
    doc.AddAOI(std::move(par));
    doc.SaveAOIFile(Scratch(QStringLiteral("all.AOI")));
    WriteSeed(QStringLiteral("region_file"), QStringLiteral("seed-every-shape.AOI"),
              fuzzsupport::ReadWholeFile(Scratch(QStringLiteral("all.AOI"))));

    // One parallelogram whose corners lie far apart: once gigabytes of edge
    // points built while reading.
    CAOIDoc one;
    one.SetImageSize(640, 480, TRUE);
    auto single = std::make_unique<CAOI3>();
    single->SetCorners({{300, 300}, {320, 300}, {330, 320}});
    one.AddAOI(std::move(single));
    one.SaveAOIFile(Scratch(QStringLiteral("par.AOI")));
    QByteArray far = fuzzsupport::ReadWholeFile(Scratch(QStringLiteral("par.AOI")));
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
    taller.replace(31, 4, Int32(40));
    WriteSeed(QStringLiteral("region_file"), QStringLiteral("repro-polygon-taller.AOI"), taller);
}

void ClassesSeeds()
{
    CClasses classes;
    classes.AddClass(QStringLiteral("Normal"));
    classes.AddClass(QStringLiteral("Tail defect"));
    classes.LearnFeatureValue(12.5, 0, 1);
    classes.SaveFile(Scratch(QStringLiteral("seed.classes")));
    const QByteArray bytes = fuzzsupport::ReadWholeFile(Scratch(QStringLiteral("seed.classes")));
    WriteSeed(QStringLiteral("classes_file"), QStringLiteral("seed-two-classes.classes"), bytes);
    WriteSeed(QStringLiteral("classes_file"), QStringLiteral("repro-cut.classes"), bytes.left(bytes.size() / 2));
}

void TrackSeeds()
{
    std::vector<std::unique_ptr<CTrack>> owned;
    std::vector<CTrack*> tracks;
    for (int t = 0; t < 2; ++t) {
        auto track = std::make_unique<CTrack>();
        track->SetSize(16, 0);
        for (int i = 0; i < 6; ++i) {
            C3DTrackElement2009 point;
            point.Set(DWORD(i * 40), WORD(100 + i * (3 + t)), WORD(80 + i * 2), 0, 30, 20, 0.5f, 0, 0);
            track->AddPoint(point, WORD(i));
        }
        tracks.push_back(track.get());
        owned.push_back(std::move(track));
    }
    sTrackFileHead head;
    head.strDate = QStringLiteral("02/01/26");
    head.strTime = QStringLiteral("10:15:00");
    const QByteArray bytes = Stored([&](CArchive& ar) { CTrackFile::Write(ar, head, 40, tracks); });
    WriteSeed(QStringLiteral("track_file"), QStringLiteral("seed-two-tracks.fow"), bytes);
    WriteSeed(QStringLiteral("track_file"), QStringLiteral("repro-cut.fow"), bytes.left(bytes.size() / 2));
}

void ChartSeeds()
{
    CZRChartCtrl chart;
    chart.resize(320, 200);
    for (short c = 0; c < 2; ++c) {
        chart.AddCurve(c == 0 ? QStringLiteral("VCL") : QStringLiteral("VSL"), c == 0 ? 0x0000ff : 0x00ff00);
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
    WriteSeed(QStringLiteral("chart_file"), QStringLiteral("seed-legacy.cht"), legacy(1000, 1060));
    WriteSeed(QStringLiteral("chart_file"), QStringLiteral("repro-legacy-times.cht"),
              legacy(std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()));
}

void ObjectTableSeeds()
{
    CObjDataDoc doc;
    doc.m_bAutoDelete = FALSE;
    doc.OnNewDocument();
    doc.OnSaveDocument(Scratch(QStringLiteral("table.xml")));
    const QByteArray bytes = fuzzsupport::ReadWholeFile(Scratch(QStringLiteral("table.xml")));
    WriteSeed(QStringLiteral("object_table"), QStringLiteral("seed-table.xml"), bytes);
    WriteSeed(QStringLiteral("object_table"), QStringLiteral("repro-cut.xml"), bytes.left(bytes.size() / 2));
}

template <class T>
QByteArray StoreBytes(const QString& file, const QString& root)
{
    CProfileStore<T> store;
    store.m_strFilePath = Scratch(file);
    store.m_strRootName = root;
    store.SetProfile(QStringLiteral("ORVAN"));
    store.SetProfile(QStringLiteral("Night"));
    store.SelectProfile(QStringLiteral("ORVAN"));
    store.ReadWrite(CArchive::store);
    return fuzzsupport::ReadWholeFile(Scratch(file));
}

void ProfileStoreSeeds()
{
    WriteSeed(QStringLiteral("profile_stores"), QStringLiteral("seed-bv.xml"),
              StoreBytes<CBVSettings>(QStringLiteral("bv.xml"), QStringLiteral("BV_Profiles")));
    WriteSeed(QStringLiteral("profile_stores"), QStringLiteral("seed-grabbix.xml"),
              StoreBytes<CFGSettings>(QStringLiteral("grabbix.xml"), QStringLiteral("Grabbix_Profiles")));
    WriteSeed(QStringLiteral("profile_stores"), QStringLiteral("seed-plugin.xml"),
              StoreBytes<CMilSettings>(QStringLiteral("KalvoMIL.xml"), QStringLiteral("KalvoMIL_Profiles")));
}

void ReportTemplateSeeds()
{
    WriteSeed(QStringLiteral("report_template"), QStringLiteral("seed-shipped.html"), ShippedReportTemplate());
    WriteSeed(QStringLiteral("report_template"), QStringLiteral("seed-table.html"),
              QByteArray("<html><body>{NAME} {DATE}\n<table>{BEGINTABLE VALUES}<tr>{BEGINCOLUMN}"
                         "<td bgcolor={COLOR}>{VALUE}</td>{ENDCOLUMN}</tr>{ENDTABLE}</table>\n</body></html>\n"));
}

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
    BOOL AskCompression(int& compression, int& quality) override
    {
        compression = AVI_UNCOMPRESSED;
        quality = 90;
        return TRUE;
    }
};

void AviSeeds()
{
    QStringList images;
    for (int i = 0; i < 3; ++i) {
        CDIB image;
        image.InitDIB(16, 12, 24);
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 16; ++x)
                image.SetPixel(x, y, RGB(x * 16, y * 20, i * 80));
        const QString path = Scratch(QStringLiteral("frame%1.bmp").arg(i));
        image.Write(path);
        images << path;
    }
    CSeedAVI avi;
    avi.WriteImageFiles(Scratch(QStringLiteral("seq.avi")), images);
    WriteSeed(QStringLiteral("avi_frame_count"), QStringLiteral("seed-three-frames.avi"),
              fuzzsupport::ReadWholeFile(Scratch(QStringLiteral("seq.avi"))));

    // 100000 nested "rec " lists (1.2 MB): once a call per level.
    const auto le32 = [](quint32 v) { return Int32(qint32(v)); };
    constexpr quint32 kLevels = 100000;
    QByteArray nest;
    for (quint32 j = kLevels; j >= 1; --j)
        nest += QByteArray("LIST") + le32(12 * j + 4) + QByteArray("rec ");
    nest += QByteArray("00dc") + le32(4) + QByteArray("abcd");
    const QByteArray movi = QByteArray("LIST") + le32(quint32(4 + nest.size())) + "movi" + nest;
    WriteSeed(QStringLiteral("avi_frame_count"), QStringLiteral("repro-deep-lists.avi"),
              QByteArray("RIFF") + le32(quint32(4 + movi.size())) + "AVI " + movi);
}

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

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_reader_seeds <corpus folder>\n");
        return 2;
    }
    g_root = QString::fromLocal8Bit(argv[1]);
    fuzzsupport::BeginInput();
    fuzzsupport::EnsureGuiApplication();
    RegionSeeds();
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

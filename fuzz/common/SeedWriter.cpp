// Writes the seeds of every harness with the program's own writers, so the
// fuzzers start from valid files: fuzz_seeds <corpus folder>. The seeds are
// checked in under fuzz/corpus/<harness>/ beside the reproducers of
// findings; run it again when a writer changes.
#include "fuzz/common/FuzzSupport.h"
#include "fuzz/common/SeedFiles.h"
#include "fuzz/common/StorableClasses.h"

#include "app/profiles/OrvanProfiles.h"
#include "data/engine/DataArray.h"
#include "data/engine/DataGroupAttrib.h"
#include "data/engine/DataItemAttrib.h"
#include "geometry/Line.h"
#include "image/engine/RPolygon.h"
#include "platform/archive/Archive.h"
#include "platform/image/DIB.h"
#include "platform/object/RuntimeClass.h"
#include "platform/profile/IniFile.h"

#include <QDir>
#include <QFile>

#include <cstdio>
#include <fstream>
#include <memory>

namespace {

// Set once by main before the seed functions run; WriteSeed builds its target paths from it.
QString g_root;

void WriteSeed(const QString& harness, const QString& name, const QByteArray& bytes)
{
    fuzzsupport::WriteSeedFile(g_root, harness, name, bytes);
}

// A sample of each storable class with some content where it has any.
std::unique_ptr<CObject> Sample(const CRuntimeClass* cls)
{
    // The object is made from its run-time class alone, so its type is found by casting. A class
    // that matches none of the three branches keeps the state its constructor gave it.
    std::unique_ptr<CObject> object = cls->CreateObject();
    if (auto* group = dynamic_cast<CDataGroupAttrib*>(object.get())) {
        group->AddItem(CDataItemAttrib(QStringLiteral("Red"), 0xff, 0, 0, TRUE, 0));
        group->AddItem(CDataItemAttrib(QStringLiteral("Green"), 0xff00, 1, 0, FALSE, 1));
    } else if (auto* series = dynamic_cast<CDataArray*>(object.get())) {
        // Gives -5, -4, -1, 4, 11, 20, 31 and 44, so the series holds both signs.
        for (int i = 0; i < 8; ++i)
            series->AddIntValue(i * i - 5);
    } else if (auto* points = dynamic_cast<CRPointArray*>(object.get())) {
        for (const CPoint p : {CPoint(1, 1), CPoint(40, 2), CPoint(38, 30), CPoint(3, 25)})
            points->Add(p);
    }
    return object;
}

// Stores each class in two forms: its bare Serialize data for one harness, and the form
// WriteObject gives it for the other.
void ArchiveSeeds()
{
    const auto& classes = fuzzsupport::StorableClasses();
    for (std::size_t i = 0; i < classes.size(); ++i) {
        const QString name = QStringLiteral("seed-") + QString::fromLatin1(classes[i]->m_lpszClassName);
        QByteArray record;
        {
            // The inner block ends the archive's life before the record is used. Close has already
            // run by then, so the array is complete.
            std::unique_ptr<CObject> object = Sample(classes[i]);
            CArchive ar(&record, CArchive::store);
            object->Serialize(ar);
            ar.Close();
        }
        // The leading byte is the class's index in StorableClasses(), because the bare data does
        // not say which class it belongs to. Inserting a class ahead of others shifts their
        // indexes, and the seeds then have to be written again. One byte tells at most 256 classes
        // apart.
        WriteSeed(QStringLiteral("archive_class"), name, QByteArray(1, char(i)) + record);

        QByteArray objects;
        {
            std::unique_ptr<CObject> object = Sample(classes[i]);
            CArchive ar(&objects, CArchive::store);
            ar.WriteObject(object.get());
            ar.Close();
        }
        WriteSeed(QStringLiteral("archive_object"), name, objects);
    }
}

// Loads from a new folder, stores the same settings under two names and writes the file out. The
// folder string keeps its trailing slash because the file name is appended to it directly.
void ProfileSeeds()
{
    const QString folder = fuzzsupport::ScratchFolder() + QStringLiteral("/profiles/");
    QDir().mkpath(folder);
    COrvanProfiles profiles;
    profiles.LoadProfiles(folder);
    // Changed before the two saves, so that it is part of the settings they store.
    profiles.m_Profiles.Current().m_strFGProfile = QStringLiteral("Camera");
    profiles.SaveProfile(QStringLiteral("ORVAN"));
    profiles.SaveProfile(QStringLiteral("Night"));
    profiles.SelectProfile(QStringLiteral("ORVAN"), TRUE);
    profiles.m_Profiles.ReadWrite(CArchive::store);
    WriteSeed(QStringLiteral("profiles"), QStringLiteral("seed-orvan.xml"),
              fuzzsupport::ReadWholeFile(folder + "orvan.xml"));
}

// The text covers a comment, a quoted value with a trailing blank, a negative number and a
// hexadecimal one. The two SetString calls then add a key to a section that exists and a section
// that does not. In the second seed, FC and E4 are single-byte letters, which do not form valid
// UTF-8 with the plain letters after them.
void IniSeeds()
{
    CIniFile ini;
    ini.SetText(QStringLiteral("; settings\n[Camera]\nExposure = 20\nName=\"Left \"\n\n[Window]\nx=-4\ny=0x10\n"));
    ini.SetString(QStringLiteral("Window"), QStringLiteral("Title"), QStringLiteral("Grün"));
    ini.SetString(QStringLiteral("Paths"), QStringLiteral("Data"), QStringLiteral("/home/lab/data"));
    const QString path = fuzzsupport::ScratchFolder() + QStringLiteral("/seed.ini");
    ini.Save(path);
    WriteSeed(QStringLiteral("ini"), QStringLiteral("seed-utf8.ini"), fuzzsupport::ReadWholeFile(path));
    // Older programs wrote Windows-1252.
    WriteSeed(QStringLiteral("ini"), QStringLiteral("seed-1252.ini"), QByteArray("[Gr\xfcn]\r\nK\xe4se='1'\r\n"));
}

// nParameter is 3, so each list from StepFactor to DerivStep has three values; another parameter
// means extending all of them.
void ParamFileSeeds()
{
    // The optimizer has no writer of its own; this is the form the files take.
    WriteSeed(QStringLiteral("paramfile"), QStringLiteral("seed-three-parameters.txt"),
              QByteArray("/* optimizer settings */\nnParameter: 3\n"
                         "MaxRuns: 40 MinDeltaChi: 0.5e-3 UseHalfDeriv: 1\n"
                         "StepFactor: 0.1 0.2 0.3\nStepDivisor: 1.5 1.6 1.7\n"
                         "MinStep: 1e-4 2e-4 3e-4\nMaxStep: 5 6 7\n"
                         "IncludeOpt: 1 0 1\nDerivStep: 0.01 0.02 0.03\n"));
}

void LineSeeds()
{
    const QString path = fuzzsupport::ScratchFolder() + QStringLiteral("/lines.txt");
    {
        // The stream lives in its own block so that it is flushed and closed before the file is
        // read back. Without that, the last buffered text could be missing from the seed.
        std::ofstream out(path.toStdString());
        Line(Point(1.5, -2.0), Direction(0.6, 0.8), 10.0).Save(out);
        Line(Point(0.0, 0.0), Direction(1.0, 0.0), -1.0).Save(out);
    }
    WriteSeed(QStringLiteral("line"), QStringLiteral("seed-two-lines.txt"), fuzzsupport::ReadWholeFile(path));
}

// Tries five formats at two colour depths. A combination that the writer refuses is reported with
// its error, and the loop goes on to the next.
void ImageSeeds()
{
    // 32 x 32: the smallest size the JPEG 2000 writer takes.
    for (int bits : {8, 24}) {
        CDIB image;
        image.InitDIB(32, 32, bits);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                image.SetPixel(x, y, RGB(x * 8, y * 8, x * y));
        for (const char* ext : {"bmp", "png", "jpg", "tif", "jp2"}) {
            const QString name = QStringLiteral("seed-%1.%2").arg(bits).arg(QLatin1String(ext));
            const QString path = fuzzsupport::ScratchFolder() + QLatin1Char('/') + name;
            if (image.Write(path))
                WriteSeed(QStringLiteral("image"), name, fuzzsupport::ReadWholeFile(path));
            else
                std::fprintf(stderr, "%s: %s\n", qPrintable(name), qPrintable(image.GetLastError()));
        }
    }
}

} // namespace

// The target folder and the message-box recorder have to be in place before the first writer runs.
// The seed functions do not depend on each other's files.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds <corpus folder>\n");
        return 2;
    }
    g_root = QString::fromLocal8Bit(argv[1]);
    fuzzsupport::BeginInput();
    ArchiveSeeds();
    ProfileSeeds();
    IniSeeds();
    ParamFileSeeds();
    LineSeeds();
    ImageSeeds();
    return 0;
}

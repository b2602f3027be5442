/*
 * Builds the XML of a settings element as bytes and moves bytes to and from files, so that a test
 * can put a profile on disk and read back what became of it.
 */
#pragma once
// Hand-written profile files for the profile tests.

#include <QByteArray>
#include <QFile>
#include <QString>

namespace profiletest {

// One "CProfileSettings" element as the program writes it, with the values
// that tests vary; accel empty leaves out the "FolParamAccel" element.
inline QByteArray SettingsXml(const QString& bv, const QString& fg, const QString& roi, const QString& classes,
                              const char* speedProg = "5.000000", const char* minDistance = "3",
                              const char* accel = "10.000000")
{
    // The texts are inserted as they are, without escaping, so a name containing "&" or "<" must
    // be passed already escaped.
    QByteArray x = "<CProfileSettings><BVProfile>" + bv.toUtf8() + "</BVProfile><FGProfile>" + fg.toUtf8() +
                   "</FGProfile><ROIProfile>" + roi.toUtf8() + "</ROIProfile><ClassesProfile>" + classes.toUtf8() +
                   "</ClassesProfile>"
                   "<FolParamAnzObjects>100</FolParamAnzObjects><FolParamAnzNet>1000</FolParamAnzNet>"
                   "<FolParamSearchRadius>20</FolParamSearchRadius><FolParamSearchStep>2</FolParamSearchStep>"
                   "<FolParamMatchFactor>1.500000</FolParamMatchFactor><FolParamRunTime>8000</FolParamRunTime>"
                   "<FolParamMaxStops>0</FolParamMaxStops><FolParamInterval>1</FolParamInterval>"
                   "<FolParamPosCalc>0</FolParamPosCalc><FolParamMaxYShift>4</FolParamMaxYShift>";
    // Looks at the first character, so the argument may be an empty string but not null.
    if (*accel)
        x += QByteArray("<FolParamAccel>") + accel + "</FolParamAccel>";
    // The chain starts with a QByteArray because two plain C strings cannot be joined with +.
    x += QByteArray("<FolParamLkPyrQuality>0.04</FolParamLkPyrQuality><FolParamLkPyrDistance>") + minDistance +
         "</FolParamLkPyrDistance>"
         "<TrackClassSpeedStr>0.600000</TrackClassSpeedStr><TrackClassSpeedVSLa>20.000000</TrackClassSpeedVSLa>"
         "<TrackClassSpeedVSLc>5.000000</TrackClassSpeedVSLc><TrackClassSpeedVSL2VCL>5.000000</TrackClassSpeedVSL2VCL>"
         "<TrackClassSpeedVAPmin>5.000000</TrackClassSpeedVAPmin><TrackClassSpeedVAPmax>20.000000</TrackClassSpeedVAPmax>"
         "<TrackClassSpeedMot>2.000000</TrackClassSpeedMot><TrackClassSpeedProg>" +
         QByteArray(speedProg) +
         "</TrackClassSpeedProg><TrackClassSpeedFast>25.000000</TrackClassSpeedFast>"
         "<TrackClassLinearity>0.500000</TrackClassLinearity><TrackClassRadiusMin>10.000000</TrackClassRadiusMin>"
         "<TrackClassRadiusMax>50.000000</TrackClassRadiusMax></CProfileSettings>";
    return x;
}

inline bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // Replaces an existing file. A short write or the -1 of a failed one differs from the size and
    // gives false.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

inline QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened and an empty one both give an empty array, so a test that must
    // tell them apart has to check for the file itself.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace profiletest

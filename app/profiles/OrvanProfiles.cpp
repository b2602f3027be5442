/*
 * Keeps the parts of a named profile together: the store's record, the segmentation engine, the
 * grabber, the classes file and the region file. LoadProfiles has to run first, since it sets the
 * data folder that the file paths are built from. SelectProfile takes the part names from the
 * store's current record and hands them to the subsystems; SaveProfile goes the other way, has the
 * parts written and then puts their names into that record. Selecting may save the old profile
 * first, and the save on exit also runs through SaveProfile.
 */
#include "app/profiles/OrvanProfiles.h"

#include "platform/archive/FileException.h"
#include "platform/msgbox/MessageBox.h"

#include <QFileInfo>
#include <QStringList>

namespace {

// Shared defaults for a subsystem that is not set. The constructor and the setters put them in
// place of null, so the operations call through the four pointers without a check.
ISegmentationProfiles g_noSegmentation;
IGrabberProfiles g_noGrabber;
IClassesFile g_noClasses;
IRegionFile g_noRegions;

const QString kDefaultProfile = QStringLiteral("ORVAN");

// The wording repeats the tests of IsPlainFileName; change both together.
QString RefusalText(const QString& name)
{
    return QStringLiteral("The name \"%1\" cannot be used as a file name in the data folder.\n"
                          "A name must not be empty, start with \".\", or contain \"/\", \"\\\", \"..\" "
                          "or control characters.")
        .arg(name);
}

// Runs save on path; a failure, or an error thrown, adds the path with its
// reason to failed.
template <class Save>
void SaveProfileFile(const QString& path, QStringList& failed, Save save)
{
    QString error;
    // An exception from one save becomes text here, so the caller can go on to the next file.
    try {
        if (save(path, &error))
            return;
    } catch (const std::exception& e) {
        error = FileErrorText(e);
    }
    // The path is put in front unless the error already starts with it: "/d/A.classes" with "disk
    // full" gives "/d/A.classes: disk full". Without a reason the path stands alone.
    if (error.isEmpty())
        failed << path;
    else
        failed << (error.startsWith(path) ? error : QStringLiteral("%1: %2").arg(path, error));
}

} // namespace

COrvanProfiles::COrvanProfiles()
    : m_pSegmentation(&g_noSegmentation), m_pGrabber(&g_noGrabber), m_pClasses(&g_noClasses),
      m_pRegions(&g_noRegions)
{
}

void COrvanProfiles::SetSegmentation(ISegmentationProfiles* segmentation)
{
    m_pSegmentation = segmentation ? segmentation : &g_noSegmentation;
}

void COrvanProfiles::SetGrabber(IGrabberProfiles* grabber)
{
    m_pGrabber = grabber ? grabber : &g_noGrabber;
}

void COrvanProfiles::SetClassesFile(IClassesFile* classes)
{
    m_pClasses = classes ? classes : &g_noClasses;
}

void COrvanProfiles::SetRegionFile(IRegionFile* regions)
{
    m_pRegions = regions ? regions : &g_noRegions;
}

// "A.classes" passes; ".AOI" fails for its leading dot and "a..b" for the double dot, even though
// neither holds a separator.
bool COrvanProfiles::IsPlainFileName(const QString& name)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')) || name.contains(QStringLiteral("..")))
        return false;
    for (const QChar c : name) {
        // Both separators are refused on every platform. The control category also covers tab,
        // line feed and the null character.
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

QString COrvanProfiles::ProfileFilePath(const QString& fileName, const QString& profileName) const
{
    // A profile without a file name asks for the folder itself, which no
    // loader accepts as a file.
    if (fileName.isEmpty())
        return m_strDataRoot;
    // The name can come from "orvan.xml", so it is checked before it becomes part of a path. The
    // empty result tells SelectProfile to stop, and the user has already had the message.
    if (!IsPlainFileName(fileName)) {
        AfxMessageBox(QStringLiteral("Profile %1: ").arg(profileName) + RefusalText(fileName), MB_ICONEXCLAMATION);
        return {};
    }
    // Plain joining works because the root ends in '/': "/data/" and "A.AOI" give "/data/A.AOI".
    return m_strDataRoot + fileName;
}

void COrvanProfiles::LoadProfiles(const QString& dataRoot)
{
    m_strDataRoot = dataRoot;
    m_Profiles.m_strRootName = QStringLiteral("ORVAN_Profiles");
    m_Profiles.m_strFilePath = dataRoot + QStringLiteral("orvan.xml");
    // Both subsystems learn the folder before anything is loaded; the engine needs it by the time
    // LoadSettings runs below.
    m_pSegmentation->SetProfileFile(dataRoot);
    m_pGrabber->SetProfileFolder(dataRoot);
    // Without the file, as on a first start, the store is not read and keeps what it holds.
    if (QFileInfo(m_Profiles.m_strFilePath).isFile())
        m_Profiles.ReadWrite(CArchive::load);
    m_pSegmentation->LoadSettings();
}

// The parts are selected one after the other, and the first that fails ends the selection. Nothing
// is rolled back: the parts already switched stay switched when FALSE is returned.
BOOL COrvanProfiles::SelectProfile(const QString& name, BOOL quiet)
{
    // Changed settings belong to the profile that is still current, so they are saved before the
    // store switches. With no current name there is nothing to save them under, and the selection
    // simply goes on.
    if (m_pSegmentation->IsSettingsChanged()) {
        const bool save = quiet || AfxMessageBox(QStringLiteral("Save settings ?"), MB_YESNO | MB_ICONQUESTION) == IDYES;
        if (save && !m_Profiles.m_strCurrentProfileName.isEmpty())
            SaveProfile(m_Profiles.m_strCurrentProfileName);
    }

    // From here on the store's current record is the one that names the parts.
    if (!m_Profiles.SelectProfile(name)) {
        AfxMessageBox(QStringLiteral("Profile %1 not found").arg(name));
        return FALSE;
    }
    const CProfileSettings& current = m_Profiles.Current();

    // The grabber keeps the settings in force under the requested name when
    // it has no profile of that name yet.
    m_pGrabber->SelectProfile(current.m_strFGProfile);
    if (m_pGrabber->GetCurrentProfileName() != current.m_strFGProfile)
        m_pGrabber->StoreProfile(current.m_strFGProfile);

    if (!m_pSegmentation->SelectProfile(current.m_strBVProfile)) {
        if (!quiet)
            AfxMessageBox(QStringLiteral("BV profile %1 not found").arg(current.m_strBVProfile));
        return FALSE;
    }

    // The profile name serves only the refusal message; the path comes from the file name in the
    // record.
    const QString classesPath = ProfileFilePath(current.m_strClassesProfile, name);
    if (classesPath.isEmpty())
        return FALSE;
    // A damaged classes file is reported whether or not the selection is
    // quiet; the class list stays empty.
    BOOL classesRead = FALSE;
    try {
        classesRead = m_pClasses->LoadFile(classesPath);
    } catch (const std::exception& e) {
        ReportSaveLoadException(classesPath, e, false);
        return FALSE;
    }
    if (!classesRead) {
        if (!quiet)
            AfxMessageBox(QStringLiteral("Classes profile %1 not found").arg(current.m_strClassesProfile));
        return FALSE;
    }

    const QString regionPath = ProfileFilePath(current.m_strROIProfile, name);
    if (regionPath.isEmpty())
        return FALSE;
    if (!m_pRegions->LoadAOIFile(regionPath))
        return FALSE;
    return TRUE;
}

BOOL COrvanProfiles::SaveProfile(const QString& name)
{
    // The name becomes part of two file names, so it is checked before any subsystem stores
    // anything under it.
    if (!IsPlainFileName(name)) {
        AfxMessageBox(QStringLiteral("The profile cannot be saved.\n") + RefusalText(name), MB_ICONEXCLAMATION);
        return FALSE;
    }
    QStringList failed;
    if (!m_pGrabber->StoreProfile(name))
        failed << QStringLiteral("the grabber profile %1").arg(name);
    if (!m_pSegmentation->SaveProfile(name))
        failed << QStringLiteral("the segmentation profile %1").arg(name);

    // Each file is saved whatever became of the one before; the message
    // lists every file not written with its reason.
    const QString classesName = name + QStringLiteral(".classes");
    SaveProfileFile(m_strDataRoot + classesName, failed,
                    [this](const QString& path, QString* error) { return m_pClasses->SaveFile(path, error); });
    const QString regionName = name + QStringLiteral(".AOI");
    SaveProfileFile(m_strDataRoot + regionName, failed,
                    [this](const QString& path, QString* error) { return m_pRegions->SaveAOIFile(path, error); });

    // The grabber may be working under a profile name other than the one saved. Its settings are
    // stored there too, and it is this name that the record keeps.
    const QString grabberName = m_pGrabber->GetCurrentProfileName();
    if (!grabberName.isEmpty() && !m_pGrabber->StoreProfile(grabberName))
        failed << QStringLiteral("the grabber profile %1").arg(grabberName);

    // The part names go into the current record before SetProfile and ReadWrite, so that the
    // stored profile points to the files of this save. For the name "A" these are "A.classes" and
    // "A.AOI".
    CProfileSettings& current = m_Profiles.Current();
    current.m_strFGProfile = grabberName;
    current.m_strBVProfile = name;
    current.m_strClassesProfile = classesName;
    current.m_strROIProfile = regionName;
    m_Profiles.SetProfile(name);

    if (!failed.isEmpty()) {
        // The two-argument arg fills both places in one pass, so a "%2" inside a profile name is
        // left as it is.
        AfxMessageBox(QStringLiteral("Profile %1 could not be saved completely. Not written:\n%2")
                          .arg(name, failed.join(QLatin1Char('\n'))),
                      MB_ICONEXCLAMATION);
    }
    // The store reports its own failure.
    const BOOL written = m_Profiles.ReadWrite(CArchive::store);
    return failed.isEmpty() && written;
}

void COrvanProfiles::DeleteProfile(const QString& name)
{
    int index = -1;
    // The store is asked first and skipped when it lacks the name; the engine is told to delete in
    // either case.
    if (m_Profiles.Lookup(name, index))
        m_Profiles.RemoveProfile(name);
    m_pSegmentation->DeleteProfile(name);
    if (name == kDefaultProfile)
        m_Profiles.RemoveProfile(QStringLiteral("Standard"));
}

BOOL COrvanProfiles::SaveProfilesOnExit()
{
    const QString name =
        m_Profiles.m_strCurrentProfileName.isEmpty() ? kDefaultProfile : m_Profiles.m_strCurrentProfileName;
    // The result is only kept here, so that the engine and the grabber still get their turn after
    // a failed save.
    const BOOL saved = SaveProfile(name);
    QStringList failed;
    if (!m_pSegmentation->SaveSettings())
        failed << QStringLiteral("the segmentation profiles");
    // Read after SaveProfile, which sets this field to the grabber's current name.
    const QString grabberName = m_Profiles.Current().m_strFGProfile;
    if (!m_pGrabber->StoreProfile(grabberName))
        failed << QStringLiteral("the grabber profile %1").arg(grabberName);
    if (!failed.isEmpty())
        AfxMessageBox(QStringLiteral("Not written:\n") + failed.join(QLatin1Char('\n')), MB_ICONEXCLAMATION);
    return saved && failed.isEmpty();
}

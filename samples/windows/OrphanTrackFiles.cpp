/*
 * Finds the track files in a folder that no result row names and deletes them once the user
 * agrees. The names from the database go into a set of lower-case keys, the folder is listed once,
 * and the difference is fixed before the question is asked. The deleting loop then walks that same
 * listing and dispatches events between files, so other code of the program can run in the middle
 * of it. A flag held for the length of the loop tells that code so.
 */
#include "samples/windows/OrphanTrackFiles.h"

#include "platform/framework/InputWatch.h"
#include "platform/framework/StatusBar.h"
#include "platform/messages/WindowMessages.h"
#include "platform/msgbox/MessageBox.h"
#include "platform/strings/StringTable.h"
#include "platform/util/CaptureCursor.h"
#include "samples/database/DBDocADO.h"
#include "samples/database/DBFields.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace {

// A plain flag and not a counter: scopes must not be nested, as the inner one would clear it while
// the outer still runs.
bool g_bCleaning = false;

// Sets the flag for its lifetime.
class CleaningScope {
public:
    CleaningScope() { g_bCleaning = true; }
    // Runs on each way out of the loop's block, the break on Escape included, so the flag cannot
    // stay set.
    ~CleaningScope() { g_bCleaning = false; }
    // A copy would clear the flag at its own end while the first object still lives.
    CleaningScope(const CleaningScope&) = delete;
    CleaningScope& operator=(const CleaningScope&) = delete;
};

// The file-name part of a stored track-file name, in lower case (stored
// names may carry a folder of either kind of separator).
QString TrackFileKey(const QString& stored)
{
    // lastIndexOf gives -1 where a separator is missing; with neither present the cut starts at 0
    // and keeps the whole name. "C:\Data\P12.FOW" becomes "p12.fow".
    const qsizetype slash = std::max(stored.lastIndexOf(QLatin1Char('/')), stored.lastIndexOf(QLatin1Char('\\')));
    return stored.mid(slash + 1).trimmed().toLower();
}

// The names all result rows give, read once; false (reported) when they
// cannot be read. rows gets the number of result rows.
bool ReadAttachedNames(const ConnectionPtr& connection, QSet<QString>& names, long& rows)
{
    try {
        if (!connection)
            throw CComError(E_POINTER_STATUS, QStringLiteral("No connection"));
        CAdoRecordset results(connection);
        results.Open(QStringLiteral("SELECT SpurDateiname FROM RESULTS"));
        rows = results.GetRecordCount();
        // Rows with a null name still count in rows, so the set can be smaller than rows, or empty
        // while rows is not 0.
        for (; rows > 0 && !results.IsEOF(); results.MoveNext())
            if (!results.IsNull(0))
                names.insert(TrackFileKey(results.GetValue(0).GetString()));
    } catch (const CComError& e) {
        // The set may be half filled at this point. The caller must not compare files with it, or
        // attached files would look like orphans.
        ReportComError(connection, e);
        return false;
    }
    return true;
}

} // namespace

bool IsCleaningTrackFiles()
{
    return g_bCleaning;
}

int CleanOrphanTrackFiles(CDBDocADO& document, const QString& trackFolder, QWidget* parent)
{
    CCaptureCursor wait;
    QDir folder(trackFolder);
    // Hidden and system files are listed too. The list is taken once, so files that appear later
    // are not touched.
    const QStringList entries =
        folder.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase);
    const int n = int(entries.size());

    QSet<QString> attached;
    long rows = 0;
    int deleted = 0;
    if (!ReadAttachedNames(document.GetConnection(), attached, rows)) {
        AfxMessageBox(QStringLiteral("%1 FOW Files Deleted").arg(deleted));
        return deleted;
    }
    const auto isTrackFile = [](const QString& name) { return QFileInfo(name).suffix() == QLatin1String("fow"); };
    QSet<QString> orphans;
    // The lower-case form matches the keys TrackFileKey makes; the set of orphans keeps the name
    // as the folder spells it, which the loop looks up again.
    for (const QString& name : entries)
        if (isTrackFile(name) && (rows == 0 || !attached.contains(name.toLower())))
            orphans.insert(name);
    // Deleting is for good: the user sees how many files from where, and
    // only a Yes deletes them.
    if (!orphans.isEmpty()) {
        const QString files = orphans.size() == 1 ? QStringLiteral("1 track file")
                                                  : QStringLiteral("%1 track files").arg(orphans.size());
        const QString where = QDir::toNativeSeparators(folder.absolutePath());
        const QString question =
            rows == 0 ? QStringLiteral("The database holds no results. Delete all %1 from the folder %2?").arg(files, where)
                      : QStringLiteral("Delete %1 that no result names from the folder %2?").arg(files, where);
        if (ShowMessageBox(question, {}, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, parent) != IDYES) {
            AfxMessageBox(QStringLiteral("%1 FOW Files Deleted").arg(deleted));
            return deleted;
        }
    }

    // Both the main window and its status bar may be absent; the clean-up then runs without the
    // counter.
    QWidget* main = AfxGetMainWnd();
    CStatusBar* bar = main ? main->findChild<CStatusBar*>() : nullptr;
    {
        // The block ends the flag and the input watch before the closing message is shown.
        CleaningScope running;
        CInputWatch watch;
        for (int i = 0; i < n; ++i) {
            if (bar)
                bar->SetPaneText(0, QStringLiteral("Deleting unattached FOW files %1/%2 - Exit with ESC").arg(i).arg(n));
            // Without this the counter would not repaint and key presses would wait until the loop
            // ends. Escape is tested next, before the current file is touched.
            QCoreApplication::processEvents();
            if (GetAsyncKeyState(VK_ESCAPE))
                break;
            const QString& name = entries[i];
            if (!orphans.contains(name))
                continue;
            const QString path = folder.filePath(name);
            // remove also fails for a file that has vanished since the listing; such a file is
            // reported and not counted.
            if (QFile::remove(path))
                ++deleted;
            else
                AfxMessageBox(QStringLiteral("Could not delete %1").arg(QDir::toNativeSeparators(path)));
        }
    }
    // The counter and its "Exit with ESC" end with the loop.
    if (bar)
        bar->SetPaneText(0, LoadStringResource(AFX_IDS_IDLEMESSAGE));
    AfxMessageBox(QStringLiteral("%1 FOW Files Deleted").arg(deleted));
    return deleted;
}

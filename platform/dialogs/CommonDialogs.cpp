/*
 * Shows the file, font, colour and print dialogs, each through a Show function that asks the
 * installed handler first and opens the Qt dialog only when there is none. Font, colour and print
 * answers go back into the request, file names into a separate list, and false means no answer.
 * For file dialogs the filter text, names and patterns separated by bars, gives the Qt name
 * filters, the spelling of the default extension and, where nothing more direct is set, the kind
 * of file that picks the start folder.
 */
#include "platform/dialogs/CommonDialogs.h"

#include "platform/types/QtColor.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QPrintDialog>
#include <QPrinter>

#include <atomic>

namespace {

// Null selects the Qt dialogs. The handler is not owned here, so it has to live for as long as it
// is installed.
std::atomic<CommonDialogHandler*> g_dialogHandler{nullptr};

QWidget* ParentOr(QWidget* parent)
{
    return parent ? parent : QApplication::activeWindow();
}

// "*.txt;*.text" -> "*.txt *.text"; "*.*" means every file.
QString QtPatterns(const QString& patterns)
{
    QStringList out;
    // Empty parts are skipped, so a trailing semicolon as in "*.txt;" adds no empty pattern.
    for (const QString& p : patterns.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        out << (p.trimmed() == QLatin1String("*.*") ? QStringLiteral("*") : p.trimmed());
    return out.join(QLatin1Char(' '));
}

// The extension a bare name gets: as a pattern of the filter spells it
// ("CSV" beside the pattern "*.csv" gives "csv"), else in lower case; empty
// for none.
QString DefaultExtension(const FileDialogRequest& request)
{
    const QString ext = request.defaultExt.startsWith(QLatin1Char('.')) ? request.defaultExt.mid(1)
                                                                        : request.defaultExt;
    if (ext.isEmpty())
        return ext;
    const QStringList parts = request.filter.split(QLatin1Char('|'));
    // Names and patterns alternate, so the patterns sit at odd places: "Text|*.txt|CSV|*.csv||" is
    // searched at 1, 3 and 5, the last being the empty end.
    for (qsizetype i = 1; i < parts.size(); i += 2) {
        for (const QString& pattern : parts.at(i).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString shown = pattern.trimmed();
            if (shown.startsWith(QLatin1String("*.")) && shown.mid(2).compare(ext, Qt::CaseInsensitive) == 0)
                return shown.mid(2);
        }
    }
    return ext.toLower();
}

QString WithDefaultExt(const QString& path, const QString& ext)
{
    // Any suffix counts, not just the default one: with "txt", "run" becomes "run.txt" but
    // "run.csv" stays as it is.
    if (ext.isEmpty() || !QFileInfo(path).suffix().isEmpty())
        return path;
    return path + QLatin1Char('.') + ext;
}

bool ShowFileWindow(const FileDialogRequest& request, QStringList& chosen, QWidget* parent)
{
    QFileDialog dialog(ParentOr(parent), request.title);
    dialog.setAcceptMode(request.open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    // Multiple selection wins over the must-exist flag, and ExistingFiles accepts only existing
    // files anyway. Neither flag matters when saving.
    if (request.open)
        dialog.setFileMode((request.flags & OFN_ALLOWMULTISELECT) ? QFileDialog::ExistingFiles
                           : (request.flags & OFN_FILEMUSTEXIST)    ? QFileDialog::ExistingFile
                                                                    : QFileDialog::AnyFile);
    else
        dialog.setFileMode(QFileDialog::AnyFile);
    // Qt asks before overwriting by default, so the question is switched off unless the request
    // wants it.
    if (!(request.flags & OFN_OVERWRITEPROMPT))
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    const QStringList filters = FileDialogNameFilters(request.filter);
    if (!filters.isEmpty())
        dialog.setNameFilters(filters);
    if (const QString ext = DefaultExtension(request); !ext.isEmpty())
        dialog.setDefaultSuffix(ext);
    const QFileInfo initial(request.fileName);
    // The folder is set before the name is selected, because selectFile gets only the bare name
    // and looks for it in the dialog's current folder.
    if (const QString start = FileDialogStartFolder(request); !start.isEmpty())
        dialog.setDirectory(start);
    if (!request.fileName.isEmpty())
        dialog.selectFile(initial.fileName());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    chosen = dialog.selectedFiles();
    return !chosen.isEmpty();
}

// A static inside a function is built on first use, so the folder function can be set during
// start-up whatever the order of initialisation.
std::function<QString(FileKind)>& FolderOfKind()
{
    static std::function<QString(FileKind)> folderOf;
    return folderOf;
}

FileKind KindOfExtension(QString ext)
{
    ext = ext.trimmed().toLower();
    // Accepts an extension in any spelling: "*.AVI", ".avi" and "avi" all end as "avi". An empty
    // or unlisted one counts as Data.
    while (ext.startsWith(QLatin1Char('*')) || ext.startsWith(QLatin1Char('.')))
        ext.remove(0, 1);
    static const QStringList images{
        QStringLiteral("bmp"), QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("jp2"),
        QStringLiteral("tif"), QStringLiteral("tiff"), QStringLiteral("png"), QStringLiteral("pga"),
        QStringLiteral("pcx"), QStringLiteral("wmf"), QStringLiteral("jbg"), QStringLiteral("pgx"),
        QStringLiteral("gif")};
    static const QStringList videos{QStringLiteral("avi"), QStringLiteral("mpg"), QStringLiteral("mpeg"),
                                    QStringLiteral("mp4"), QStringLiteral("mov"), QStringLiteral("qt"),
                                    QStringLiteral("mkv"), QStringLiteral("wmv")};
    if (ext == QLatin1String("fow"))
        return FileKind::Track;
    if (images.contains(ext))
        return FileKind::Image;
    if (videos.contains(ext))
        return FileKind::Video;
    return FileKind::Data;
}

} // namespace

void SetFileDialogFolders(std::function<QString(FileKind)> folderOf)
{
    // An empty function turns the lookup off; FileDialogStartFolder then gives an empty string and
    // ShowFileWindow sets no folder.
    FolderOfKind() = std::move(folderOf);
}

FileKind FileDialogKind(const FileDialogRequest& request)
{
    // The most direct source decides: an explicit kind, then the default extension, then the first
    // filter.
    if (request.kind != FileKind::ByExtension)
        return request.kind;
    if (!request.defaultExt.isEmpty())
        return KindOfExtension(request.defaultExt);
    // The first pattern of the filter: "Name|*.avi;*.mpg|..." or "Name (*.avi)||".
    const QStringList filters = FileDialogNameFilters(request.filter);
    if (!filters.isEmpty()) {
        const QString& first = filters.front();
        const qsizetype open = first.lastIndexOf(QLatin1Char('('));
        // For "Video (*.avi *.mpg)" the text after the bracket up to the first blank is "*.avi",
        // which gives "avi" and so Video. With a single pattern the closing bracket is still
        // attached and is removed.
        const QString pattern = first.mid(open + 1).section(QLatin1Char(' '), 0, 0).remove(QLatin1Char(')'));
        if (pattern != QLatin1String("*"))
            return KindOfExtension(pattern.section(QLatin1Char('.'), -1));
    }
    return FileKind::Data;
}

QString FileDialogStartFolder(const FileDialogRequest& request)
{
    if (!request.initialDir.isEmpty())
        return request.initialDir;
    const QFileInfo initial(request.fileName);
    // QFileInfo gives "." as the path of a bare name, so "run.fow" goes on to the folder of its
    // kind, while "/data/run.fow" starts in /data.
    if (!request.fileName.isEmpty() && initial.path() != QLatin1String("."))
        return initial.path();
    // Never the folder the program was started from: a bare name typed
    // there would land beside the program.
    const auto& folderOf = FolderOfKind();
    return folderOf ? folderOf(FileDialogKind(request)) : QString();
}

QStringList FileDialogNameFilters(const QString& filter)
{
    QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    // Takes the parts in pairs: "Text|*.txt;*.csv|All|*.*||" gives "Text (*.txt *.csv)" and "All
    // (*)", then stops at the empty name.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString name = parts.at(i).trimmed();
        QString patterns = parts.at(i + 1).trimmed();
        if (name.isEmpty())
            break; // the "||" end
        // The name may already show its patterns ("Text (*.txt)"); Qt reads
        // the patterns from the parentheses, so they are the real ones. A
        // name without a pattern part ("Text (*.txt)||") filters by those.
        const qsizetype paren = name.lastIndexOf(QLatin1Char('('));
        // Some text must stand before the bracket, so a name that is only "(*.txt)" is not cut
        // down to nothing.
        const bool showsPatterns = paren > 0 && name.endsWith(QLatin1Char(')'));
        // In "Text (*.txt)" the bracket is at 5 of 12 characters, so the 5 characters from 6 on
        // are taken: "*.txt".
        if (patterns.isEmpty() && showsPatterns)
            patterns = name.mid(paren + 1, name.size() - paren - 2).trimmed();
        if (patterns.isEmpty())
            break;
        if (showsPatterns)
            name = name.left(paren).trimmed();
        out << name + QStringLiteral(" (") + QtPatterns(patterns) + QLatin1Char(')');
    }
    return out;
}

bool ShowFileDialog(const FileDialogRequest& request, QStringList& chosen, QWidget* parent)
{
    chosen.clear();
    CommonDialogHandler* handler = g_dialogHandler.load();
    const bool ok = handler ? handler->File(request, chosen) : ShowFileWindow(request, chosen, parent);
    if (!ok || chosen.isEmpty()) {
        chosen.clear();
        return false;
    }
    // A handler's answer has not passed through Qt's default suffix, so the extension is added
    // here; a path that already has one is unchanged. Opened files keep their names, since they
    // must match what is on the disk.
    if (!request.open)
        for (QString& path : chosen)
            path = WithDefaultExt(path, DefaultExtension(request));
    return true;
}

bool ShowFontDialog(FontDialogRequest& request, QWidget* parent)
{
    if (CommonDialogHandler* handler = g_dialogHandler.load())
        return handler->Font(request);
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, request.font, ParentOr(parent));
    // On cancel getFont still returns a font, so only ok tells the two cases apart. The request's
    // colour is left as it was.
    if (ok)
        request.font = font;
    return ok;
}

bool ShowColorDialog(ColorDialogRequest& request, QWidget* parent)
{
    if (CommonDialogHandler* handler = g_dialogHandler.load())
        return handler->Color(request);
    const QColor colour = QColorDialog::getColor(QColorFromRef(request.colour), ParentOr(parent));
    // An invalid colour is how Qt reports a cancel; the request then keeps its colour.
    if (!colour.isValid())
        return false;
    request.colour = ColorRefFromQColor(colour);
    return true;
}

bool ShowPrintDialog(QPrinter* printer, PrintDialogRequest& request, QWidget* parent)
{
    // Checked before the handler is asked, because a handler may write to the printer, as
    // CommonDialogRecorder does.
    if (!printer)
        return false;
    if (CommonDialogHandler* handler = g_dialogHandler.load())
        return handler->Print(printer, request);
    QPrintDialog dialog(printer, ParentOr(parent));
    dialog.setMinMax(request.minPage, request.maxPage);
    // A fromPage of 0 presets no range. With fromPage 3, toPage 0 and maxPage 10 the dialog starts
    // at 3 to 10.
    if (request.fromPage > 0)
        dialog.setFromTo(request.fromPage, request.toPage > 0 ? request.toPage : request.maxPage);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The dialog leaves the chosen range in the printer; both numbers are 0 when no range is set
    // there.
    request.fromPage = printer->fromPage();
    request.toPage = printer->toPage();
    return true;
}

void SetCommonDialogHandler(CommonDialogHandler* handler)
{
    // Takes effect at the next Show call, since each one loads the pointer once at its start; null
    // brings back the Qt dialogs.
    g_dialogHandler.store(handler);
}

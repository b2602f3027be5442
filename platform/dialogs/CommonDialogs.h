#pragma once
// The common dialogs of the whole program go through these functions: the
// file dialog (open and save), the font dialog, the colour dialog and the
// print dialog. In the program each shows its Qt dialog; a test installs a
// handler (CommonDialogRecorder) that keeps the requests and answers as
// scripted, so File > Open, Save As and every other dialog can be driven
// without a window.

#include "platform/types/WinTypes.h"

#include <QFont>
#include <QString>
#include <QStringList>

#include <functional>

class QPrinter;
class QWidget;

// Flags of the file dialog, with the values callers know.
enum : DWORD {
    OFN_READONLY = 0x1,
    OFN_OVERWRITEPROMPT = 0x2,
    OFN_HIDEREADONLY = 0x4,
    OFN_ALLOWMULTISELECT = 0x200,
    OFN_PATHMUSTEXIST = 0x800,
    OFN_FILEMUSTEXIST = 0x1000,
    // An open dialog that accepts a file not there yet (the caller makes it).
    OFN_CREATEPROMPT = 0x2000,
};

// Flags of the font dialog.
enum : DWORD {
    CF_SCREENFONTS = 0x1,
    CF_PRINTERFONTS = 0x2,
    CF_BOTH = 0x3,
    CF_EFFECTS = 0x100,
};

// Flags of the colour dialog.
enum : DWORD {
    CC_RGBINIT = 0x1,
    CC_FULLOPEN = 0x2,
};

// The kinds of files that have folders of their own; a file dialog starts in
// the folder of its kind unless the caller names one (or a path).
enum class FileKind {
    ByExtension, // the kind of the default extension, else of the filter's first pattern
    Data,        // exports, reports, settings and every other file
    Track,       // track files (.fow)
    Image,       // image files
    Video,       // video files
};

struct FileDialogRequest {
    bool open = true;
    QString title;
    // Initial file name (may carry a folder).
    QString fileName;
    // Without the dot ("txt"); added to a saved name that has no extension,
    // spelled as the filter's pattern spells it ("*.txt"), else in lower case.
    QString defaultExt;
    // Pairs of name and patterns separated by '|', ended by "||":
    // "Text (*.txt)|*.txt|All Files (*.*)|*.*||".
    QString filter;
    QString initialDir;
    DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
    FileKind kind = FileKind::ByExtension;
};

struct FontDialogRequest {
    QFont font;
    COLORREF colour = 0;
    DWORD flags = CF_SCREENFONTS | CF_EFFECTS;
};

struct ColorDialogRequest {
    COLORREF colour = 0;
    DWORD flags = CC_RGBINIT;
};

// The page range of a print job; 0 means "all pages" for fromPage/toPage.
struct PrintDialogRequest {
    int minPage = 1;
    int maxPage = 0xFFFF;
    int fromPage = 0;
    int toPage = 0;
};

// The program's folder for each kind of file, asked each time a dialog
// opens (so a folder the user changed counts at once); an empty answer, or
// no function, leaves the dialog where the toolkit puts it.
void SetFileDialogFolders(std::function<QString(FileKind)> folderOf);
// The kind a request's files are of (its own, or by its extensions).
FileKind FileDialogKind(const FileDialogRequest& request);
// Where the dialog of a request starts: its initial folder; else the folder
// of a file name that names one; else the folder of its kind.
QString FileDialogStartFolder(const FileDialogRequest& request);

// Shows the file dialog; on OK the chosen paths (one, or several with
// OFN_ALLOWMULTISELECT) and true. A saved name without an extension gets the
// default extension.
bool ShowFileDialog(const FileDialogRequest& request, QStringList& chosen, QWidget* parent = nullptr);
// On OK the chosen font and colour (the dialog starts from them) and true.
bool ShowFontDialog(FontDialogRequest& request, QWidget* parent = nullptr);
// On OK the chosen colour (the dialog starts from it) and true.
bool ShowColorDialog(ColorDialogRequest& request, QWidget* parent = nullptr);
// Lets the user set up the printer for a job (device or file, page range);
// on OK the range chosen and true.
bool ShowPrintDialog(QPrinter* printer, PrintDialogRequest& request, QWidget* parent = nullptr);

// The Qt name filters of a filter in the '|' form ("Text (*.txt)"). A name
// given without its pattern part ("Text (*.txt)||") takes the patterns it
// shows in parentheses.
QStringList FileDialogNameFilters(const QString& filter);

// A handler replaces the windows of all four dialogs.
class CommonDialogHandler {
public:
    virtual ~CommonDialogHandler() = default;
    virtual bool File(const FileDialogRequest& request, QStringList& chosen) = 0;
    virtual bool Font(FontDialogRequest& request) = 0;
    virtual bool Color(ColorDialogRequest& request) = 0;
    virtual bool Print(QPrinter* printer, PrintDialogRequest& request) = 0;
};
// Not owned; null restores the windows.
void SetCommonDialogHandler(CommonDialogHandler* handler);

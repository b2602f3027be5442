/*
 * Asks the user for a file or a font, either through an installed handler or through the Qt
 * dialog. Both prompts look at their handler slot first; a handler that is set gives the answer,
 * and the dialog code after it is not reached. For files, the request's filter is converted to
 * Qt's form before the dialog opens. The setters swap the slots, so a caller can put back what it
 * replaced.
 */
#include "script/ScriptDialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QStringList>

namespace {
ScriptFileHandler g_fileHandler;
ScriptFontHandler g_fontHandler;
} // namespace

QString QtFilterFromScriptFilter(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    // Even parts are names, odd parts patterns. "A (*.txt)|*.txt||" splits into "A (*.txt)",
    // "*.txt" and two empty parts; the empty name at index 2 ends the loop.
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        QString name = parts.at(i).trimmed();
        if (name.isEmpty())
            break;
        QString patterns = i + 1 < parts.size() ? parts.at(i + 1).trimmed() : QString();
        const qsizetype open = name.lastIndexOf(QLatin1Char('('));
        // A name without patterns lends its bracket text: "Text (*.txt)" alone gives "*.txt".
        if (patterns.isEmpty() && open >= 0 && name.endsWith(QLatin1Char(')')))
            patterns = name.mid(open + 1, name.size() - open - 2);
        // The bracket is cut off here because the patterns are appended in brackets again below.
        if (open >= 0 && name.endsWith(QLatin1Char(')')))
            name = name.left(open).trimmed();
        // "*.*" means every file, also those without a dot.
        patterns.replace(QLatin1Char(';'), QLatin1Char(' ')).replace(QStringLiteral("*.*"), QStringLiteral("*"));
        filters << (patterns.isEmpty() ? name : QStringLiteral("%1 (%2)").arg(name, patterns));
    }
    return filters.join(QStringLiteral(";;"));
}

bool PromptScriptFile(const ScriptFileRequest& request, QString& chosen, QWidget* parent)
{
    if (g_fileHandler) {
        if (!g_fileHandler(request, chosen))
            return false;
        // With "txt" as default, a handler's "macro" becomes "macro.txt", while "macro.bas" stays.
        if (!request.open && !request.defaultExt.isEmpty() && QFileInfo(chosen).suffix().isEmpty())
            chosen += QLatin1Char('.') + request.defaultExt;
        return true;
    }
    QFileDialog dialog(parent);
    dialog.setAcceptMode(request.open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(request.open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setNameFilter(QtFilterFromScriptFilter(request.filter));
    dialog.setDefaultSuffix(request.defaultExt);
    if (!request.overwritePrompt)
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (!request.fileName.isEmpty()) {
        const QFileInfo info(request.fileName);
        // QFileInfo answers "." for a bare name; the dialog then keeps its own starting folder.
        if (!info.path().isEmpty() && info.path() != QStringLiteral("."))
            dialog.setDirectory(info.absolutePath());
        dialog.selectFile(info.fileName());
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    chosen = dialog.selectedFiles().front();
    return true;
}

bool PromptScriptFont(QFont& font, QWidget* parent)
{
    if (g_fontHandler)
        return g_fontHandler(font);
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, font, parent);
    // Cancelling leaves the caller's font untouched.
    if (ok)
        font = chosen;
    return ok;
}

ScriptFileHandler SetScriptFileHandler(ScriptFileHandler handler)
{
    std::swap(g_fileHandler, handler);
    return handler;
}

ScriptFontHandler SetScriptFontHandler(ScriptFontHandler handler)
{
    std::swap(g_fontHandler, handler);
    return handler;
}

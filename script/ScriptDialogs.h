#pragma once
// The file and font prompts of the code editor. Each goes through one
// function that shows the Qt dialog, or hands the request to a handler that a
// test installs, so the editor's Read, Save As and font commands can be driven
// without a window. (When the program's common dialog functions exist, these
// two hand their requests on to them.)

#include <QFont>
#include <QString>

#include <functional>

class QWidget;

struct ScriptFileRequest {
    bool open = true;
    // Initial file name (may carry a folder).
    QString fileName;
    // Without the dot; added to a saved name that has none.
    QString defaultExt;
    // Pairs of name and patterns separated by '|', ended by "||":
    // "Script Files (*.txt)|*.txt|All Files (*.*)|*.*||".
    QString filter;
    // Save: ask before replacing an existing file.
    bool overwritePrompt = false;
};

// The Qt form of a '|' filter: "Script Files (*.txt);;All Files (*)".
QString QtFilterFromScriptFilter(const QString& filter);

// On OK the chosen path and true.
bool PromptScriptFile(const ScriptFileRequest& request, QString& chosen, QWidget* parent = nullptr);
// Screen fonts, starting from font; on OK the chosen font and true.
bool PromptScriptFont(QFont& font, QWidget* parent = nullptr);

// A handler answers in place of the dialog; an empty function restores the
// dialog. Each returns the handler it replaces.
using ScriptFileHandler = std::function<bool(const ScriptFileRequest&, QString&)>;
using ScriptFontHandler = std::function<bool(QFont&)>;
ScriptFileHandler SetScriptFileHandler(ScriptFileHandler handler);
ScriptFontHandler SetScriptFontHandler(ScriptFontHandler handler);

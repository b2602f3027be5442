#pragma once
// The folder picker: a folder tree with an edit field in which a path can be
// typed; a typed folder that does not exist is offered for creation. The
// browser window itself is CPathDialogSub; this object configures it, runs it
// and keeps the chosen path.

#include <QString>

class QWidget;
class CPathDialogSub;

class CPathDialog {
public:
    // Control ids inside the browser window.
    static constexpr int kTitleId = 14145; // the text above the tree
    static constexpr int kEditId = 14148;  // the added edit field

    // caption: the window title (empty keeps the browser's own); title: the
    // text above the tree; initialPath: the folder selected at opening (empty
    // = the current directory).
    CPathDialog(const QString& caption, const QString& title, const QString& initialPath,
                QWidget* parent = nullptr);
    virtual ~CPathDialog();

    // Runs the browser; IDOK (1) when a path was accepted, otherwise -1.
    virtual int DoModal();
    QString GetPathName() const { return m_path; }

    // Checks, and unless syntaxOnly creates level by level, the folder path:
    // 0 fine, 1 the path is invalid (empty, not absolute, or ending in '/'
    // below the root), 2 a level could not be created.
    static int CreatePath(const QString& path, bool syntaxOnly);

    // 0 when the path is accepted; otherwise the error code after its message.
    // A folder that does not exist is offered for creation; declining accepts
    // the path unchanged.
    int ValidatePath(const QString& path);

private:
    friend class CPathDialogSub;

    QString m_caption;
    QString m_title;
    QString m_initialPath;
    QWidget* m_pParent;
    QString m_path;
    bool m_bSuccess = false;
    CPathDialogSub* m_pBrowser = nullptr; // while DoModal runs
};

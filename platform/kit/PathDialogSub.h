#pragma once
// The browser window of the folder picker: the text above the tree, the edit
// field for typed paths, the folder tree, a status text and OK/Cancel. It
// handles OK and the edit field for its CPathDialog.

#include <QDialog>

class CPathDialog;
class QFileSystemModel;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeView;

class CPathDialogSub : public QDialog {
    Q_OBJECT
public:
    CPathDialogSub(CPathDialog* owner, QWidget* parent);

    // OK: takes the edit field's text; stays open with the focus in the edit
    // field when the path is refused, else ends with success.
    void OnOK();
    // The edit field changed: its text is the path; OK only with a text.
    void OnPathChanged(const QString& text);
    // The tree's selection changed to an item with that path (empty for an
    // item without a folder): only an absolute folder path counts.
    void OnSelChanged(const QString& path);

private:
    void SelectFolder(const QString& path);

    CPathDialog* m_pOwner;
    QLabel* m_pTitle;
    QLineEdit* m_pEdit;
    QTreeView* m_pTree;
    QFileSystemModel* m_pModel;
    QLabel* m_pStatus;
    QPushButton* m_pOK;
};

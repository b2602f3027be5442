#pragma once
// CInfoLearnClass: "Classes" (template 425), the modeless dialog in which the
// operator creates, renames, colours and deletes classes, chooses their
// features and learns feature values into them from clicked objects
// (LearnSelectedObjects) and colours (LearnColor). It edits the owner's
// CClasses in place; saving them is the owner's task. Its commands reach
// the view through IClassLearningHost (33115 classes changed, 33122 learning
// on, 33114 closed). The feature grid keeps its six column widths in the
// application profile, section "InfoLearnClass", keys "Width0" ... "Width5".
// It deletes itself when its window closes.

#include "platform/kit/KitDialog.h"

class CClasses;
class CColorButton;
class CGridListCtrl;
class CInPlaceEdit;
class CObjDataBase;
class IClassLearningHost;
class QComboBox;
class QListWidget;

class CInfoLearnClass : public CKitDialog {
    Q_OBJECT
public:
    enum { IDD = 425 };
    enum : UINT {
        IDC_RESET = 2671, IDC_HELP = 2734, IDC_LEARN = 2971, IDC_ADD = 2541, IDC_MODIFY = 2674, IDC_DELETE = 2542,
        IDC_NAME = 2741, IDC_INDEX = 2753, IDC_COLOR = 2761, IDC_FEATURES = 2510, IDC_INCLUDED = 33116,
        IDC_AVAILABLE = 33117, IDC_REMOVE_FEATURE = 33118, IDC_ADD_FEATURE = 33119, IDC_STATUS = 2856,
    };
    // Grid columns.
    enum { COL_INDEX, COL_NAME, COL_MIN, COL_MAX, COL_AVG, COL_DEV };

    CInfoLearnClass(IClassLearningHost* host, QWidget* parentView = nullptr);
    ~CInfoLearnClass() override;
    // Shows the modeless dialog.
    BOOL Create();

    void ShowCurrentClass();
    void FillFeatureList(BOOL rebuild);
    // Learns the object's values of the selected grid rows into the current
    // class (in learn mode).
    void LearnSelectedObjects(const CObjDataBase& object);
    void LearnObjectFeature(int classIndex, const CObjDataBase& object, int row);
    void LearnColor(COLORREF colour);

    CClasses* m_pClasses = nullptr;
    int m_nCurrentIndex = -1;
    BOOL m_bLearnMode = FALSE;
    BOOL m_bNameEdited = FALSE;
    CInPlaceEdit* m_pEdit = nullptr;
    CGridListCtrl* GetFeatureList() const { return m_pList; }

    void OnOK() override;
    void OnCancel() override;

protected:
    bool OnInitDialog() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillCombo();
    void UpdateButtons();
    void WriteRow(int row);
    void OnAdd();
    void OnModify();
    void OnDelete();
    void OnReset();
    void OnColor();
    void OnLearn();
    void OnMoveFeature(bool include);
    void OnBeginEdit(int item, int subItem, const QString& text);
    void OnEndEdit(int item, int subItem, const QString& text, bool cancelled);
    void SaveColumnWidths();
    void Close();
    bool HasClasses() const;

    IClassLearningHost* m_pHost;
    CColorButton* m_pColor = nullptr;
    CGridListCtrl* m_pList = nullptr;
    QComboBox* m_pCombo = nullptr;
    QListWidget* m_pIncluded = nullptr;
    QListWidget* m_pAvailable = nullptr;
    bool m_bClosing = false;
    bool m_bLeavingName = false;
};

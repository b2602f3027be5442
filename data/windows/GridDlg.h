#pragma once
// The list page of the table configuration sheet: a list of names, each
// shown (selected) or not. The table view uses it once for the columns and,
// for object-data tables, once for the drawn parts of each object.
//
// The caller fills m_Names and one flag per name (non-zero: shown) before
// the sheet runs and reads m_Flags back after OK. The flags are rebuilt
// from the list only when the selection changes, so a sheet closed without
// a change leaves them as given.

#include "platform/framework/PropertyPage.h"

#include <QStringList>

#include <vector>

class QListWidget;

class CGridDlg : public CPropertyPage {
    Q_OBJECT
public:
    enum : int { IDD = 419, IDC_LIST = 2563 };

    explicit CGridDlg(QWidget* parent = nullptr);
    ~CGridDlg() override;

    QListWidget* GetList() const { return m_pList; }

    QStringList m_Names;
    std::vector<BYTE> m_Flags;

protected:
    bool OnInitDialog() override;

private:
    void OnSelectionChanged();

    QListWidget* m_pList;
};

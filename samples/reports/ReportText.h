#pragma once
// "Basic parameters": the 24 texts of a sample (its ReportTexte Text1 ..
// Text24), each row with a label and an input: rows 1, 3 (several lines)
// and 4 are edit fields, the others editable drop-down lists whose entries
// are remembered in "ReportText.ini" in the data folder. Row 5 is the
// dilution with the fixed list "no", "1:2", "1:3", "1:4". A text typed into
// a list row is added to its list when the row loses the focus; emptying a
// chosen entry offers to delete it. Row 1, when filled, must be a time of
// day. Texts are limited to the database column's 50 characters.
//
// ReportText.ini, section "ReportText": "MAX_TEXT" (rows of the file's
// layout, written as 24), "Text1".."Text24" (labels), and per row index 0 to
// 23 "ComboCount%d", "ComboText%d_%d", "ComboTextSel%d" (the text at the
// last OK); section "DialogSettings": "ResetAll" (1: a new sample starts
// without the last texts). Files of the older 22-row and below-20-row
// layouts are read and rewritten in the 24-row layout.

#include "platform/framework/Dialog.h"

#include <array>

class QComboBox;

class CReportText : public CDialog {
    Q_OBJECT
public:
    enum { IDD = 228, kRows = 24, kMaxLength = 50 };
    enum : UINT { kLabelBase = 2150, kInputBase = 2179, kClear = 3 };

    explicit CReportText(QWidget* parent = nullptr);

    // "ReportText.ini" beside the program's settings file.
    static QString SettingsFile();

    // Empties rows 3 and 4 and every list row but the dilution and volumes.
    void OnClear();
    virtual void OnComboKillFocus(UINT id);
    virtual void OnComboEditChange(UINT id);
    void OnOK() override;

    // The label shown for row r (1 to 24).
    QString ShownLabel(int row) const;
    QComboBox* Combo(int row) const; // null for the edit rows

    std::array<QString, kRows> m_strLabels;
    QString m_strIniFile;
    std::array<QString, kRows> m_strValues;
    int m_nNewSample = 0;
    int m_nReset = 0;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static bool IsComboRow(int row) { return row != 1 && row != 3 && row != 4; }
    void SetShownLabel(int row, const QString& text);

    int m_nMaxText = 24;
};

#pragma once
// The small information dialogs, each deleting itself when its window
// closes.
//
// CInfoLearnThres: "Add Object" (template 429) collects the object points
// the operator clicks on the image; OK tells the view that picking ended.
// CInfoDlg (template 464) shows a text in "Arial Black" and closes itself
// after its display time (timer 2, started once when it is shown); Cancel
// acts like OK.

#include "platform/kit/KitDialog.h"
#include "platform/types/Rect.h"

#include <vector>

class IClassLearningHost;
class QPainter;

class CInfoLearnThres : public CKitDialog {
    Q_OBJECT
public:
    enum { IDD = 429 };
    enum : UINT { IDC_TEXT = 2672 };

    CInfoLearnThres(IClassLearningHost* host, QWidget* parentView = nullptr);
    BOOL Create();

    void AddObjectPoint(int x, int y);
    // A cross of that colour at each point with its number (1-based) at
    // x + 5.
    void DrawObjectPoints(QPainter& painter, COLORREF colour) const;

    std::vector<CPoint> m_Points;
    int m_nCount = 0;

    void OnOK() override;
    void OnCancel() override;

private:
    IClassLearningHost* m_pHost;
};

class CInfoDlg : public CKitDialog {
    Q_OBJECT
public:
    enum { IDD = 464 };
    enum : UINT { IDC_TEXT = 2918 };
    static constexpr int kTimerId = 2;

    CInfoDlg(const QString& text, UINT displayMs, QWidget* parent = nullptr);
    BOOL Create();

    QString m_strText;
    UINT m_nDisplayMs;
    bool IsTimerStarted() const { return m_bTimerStarted; }

    void OnOK() override;
    void OnCancel() override { OnOK(); }

protected:
    void showEvent(QShowEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    int m_nTimer = 0; // 0 until started
    bool m_bTimerStarted = false;
};

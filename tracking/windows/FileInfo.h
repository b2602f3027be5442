#pragma once
// CFileInfo: the information of a track file ("File Information"): the
// comment (the file's title, at most 30 characters, multi-line) with the
// track count, date and time shown read-only. The caller fills the members
// and takes the comment after IDOK.

#include "platform/framework/Dialog.h"

#include <QString>

class CFileInfo : public CDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 205;
    static constexpr int IDC_COMMENT = 2004;
    static constexpr int IDC_TRACKS = 2082;
    static constexpr int IDC_DATE = 2083;
    static constexpr int IDC_TIME = 2084;
    static constexpr int kMaxComment = 30;

    explicit CFileInfo(QWidget* parent = nullptr);

    QString m_strComment;
    int m_nTracks = 0;
    QString m_strDate;
    QString m_strTime;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

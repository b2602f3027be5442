/*
 * Builds a fixed-size dialog whose controls carry ids, by which the data exchange moves the
 * comment, track count, date and time between controls and members.
 */
#include "tracking/windows/FileInfo.h"

#include "platform/framework/ControlId.h"
#include "platform/framework/DataExchange.h"
#include "platform/kit/DialogUnits.h"
#include "tracking/windows/TrackDialogControls.h"

#include <QLineEdit>
#include <QPlainTextEdit>

CFileInfo::CFileInfo(QWidget* parent) : CDialog(IDD, parent)
{
    setWindowTitle(QStringLiteral("File Information"));
    setFixedSize(kit::DluSize(200, 110));
    trackdlg::Label(this, QStringLiteral("Comment:"), QRect(7, 9, 50, 8));
    auto* comment = new QPlainTextEdit(this);
    SetControlId(comment, IDC_COMMENT);
    comment->setGeometry(kit::DluRect(60, 7, 80, 36));
    // The rows are 18 dialog units apart, and a label sits 2 units below the top of its field: 52
    // beside the field at 50.
    const struct {
        const char* label;
        int id;
        int y;
    } fields[] = {{"Number of Tracks:", IDC_TRACKS, 50}, {"Date:", IDC_DATE, 68}, {"Time:", IDC_TIME, 86}};
    for (const auto& f : fields) {
        trackdlg::Label(this, QString::fromLatin1(f.label), QRect(7, f.y + 2, 52, 8));
        trackdlg::Edit(this, f.id, QRect(60, f.y, 80, 12))->setReadOnly(true);
    }
    trackdlg::Buttons(this, QRect(146, 7, 47, 14), false);
}

void CFileInfo::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_COMMENT, m_strComment);
    // The length check applies to the field exchanged just before it, so it must stay directly
    // behind the comment's DDX_Text.
    DDV_MaxChars(pDX, m_strComment, kMaxComment);
    DDX_Text(pDX, IDC_TRACKS, m_nTracks);
    DDX_Text(pDX, IDC_DATE, m_strDate);
    DDX_Text(pDX, IDC_TIME, m_strTime);
}

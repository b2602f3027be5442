// Chart files: the current layout (header block, curves, attributes) is
// written; reading also takes the headerless and the legacy layout. Which
// layout a file has is read from its first record, not from file dates: a
// CChartHeader class record of schema 1 is the current layout, a record of
// the control's own class with schema 1 the headerless one, no class record
// (or another schema) the legacy one; a record of any other class is an
// archive error.
#include "controls/chart/ZRChartCtrl.h"

#include "platform/archive/Archive.h"
#include "platform/framework/FrameworkExceptions.h"
#include "platform/framework/OpenFailure.h"
#include "platform/msgbox/MessageBox.h"
#include "platform/object/RuntimeClass.h"

#include <QDateTime>
#include <QFile>

#include <optional>

namespace {

// The class record headerless chart files begin with.
const CRuntimeClass g_chartCtrlClass{"CZRChartCtrl", 0, VERSIONABLE_SCHEMA | 2, nullptr, RUNTIME_CLASS(CObject)};
const CRuntimeClassRegistrar g_chartCtrlClassRegistrar(&g_chartCtrlClass);

enum class Layout { Current, Headerless, Legacy, OtherClass };

// The layout by the first record of the file.
Layout PeekLayout(QFile& file)
{
    const QByteArray head = file.peek(6);
    if (head.size() < 6 || quint8(head[0]) != 0xFF || quint8(head[1]) != 0xFF)
        return Layout::Legacy;
    const int schema = quint8(head[2]) | (quint8(head[3]) << 8);
    const int length = quint8(head[4]) | (quint8(head[5]) << 8);
    const QByteArray name = file.peek(6 + length).mid(6);
    if (name == "CChartHeader")
        return schema == 1 ? Layout::Current : Layout::Legacy;
    if (name == g_chartCtrlClass.m_lpszClassName)
        return schema == 1 ? Layout::Headerless : Layout::Legacy;
    return Layout::OtherClass;
}

WORD ReadCount(CArchive& ar)
{
    WORD n = 0;
    ar >> n;
    return n;
}

} // namespace

void CZRChartCtrl::Save(const QString& pathName)
{
    // The archive writes a new file beside the old one and puts it in place
    // only when every byte reached the disk: a failed save leaves the old
    // file, and the caller learns of every failure (a write error with the
    // system's reason, a file that cannot be opened after its message).
    std::optional<CArchive> ar;
    try {
        ar.emplace(pathName, CArchive::store);
    } catch (const CArchiveException& e) {
        // The file that cannot be made, and why ("Permission denied" for a
        // file marked read-only).
        ShowMessageBox(QStringLiteral("Cannot open file!\n") + e.m_strDetail);
        throw CUserException();
    }
    m_header.Serialize(*ar);
    *ar << WORD(m_curves.size());
    for (auto& curve : m_curves)
        curve->Serialize(*ar);
    m_attrib.Serialize(*ar);
    ar->Close();
}

void CZRChartCtrl::Load(const QString& pathName)
{
    QFile file(pathName);
    if (!file.open(QIODevice::ReadOnly)) {
        ReportOpenFailure(file.errorString(), QStringLiteral("Cannot open file!"), MB_OK);
        return;
    }
    if (file.size() == 0) {
        ReportOpenFailure(QStringLiteral("Wrong File Size"), QStringLiteral("Wrong File Size"), MB_OK);
        return;
    }
    const Layout layout = PeekLayout(file);
    DeleteAllCurves();
    if (layout == Layout::OtherClass)
        throw CArchiveException(CArchiveException::badClass, pathName, QStringLiteral("no chart file"));

    CArchive ar(&file, CArchive::load, pathName);
    switch (layout) {
    case Layout::Current:
        m_header.Serialize(ar);
        ReadCurvesAndAttributes(ar, ReadCount(ar));
        break;
    case Layout::Headerless: {
        UINT schema = 0;
        ar.ReadClass(&g_chartCtrlClass, &schema);
        ReadCurvesAndAttributes(ar, ReadCount(ar));
        break;
    }
    default:
        ReadLegacy(ar);
        break;
    }
    if (!m_curves.empty() && m_curves.front()->GetSize() >= 1) {
        const CDataFilter& first = *m_curves.front();
        m_xmin = first.m_dX0;
        m_xmax = m_xmin + first.GetRowCount() * first.GetStep();
    }
}

void CZRChartCtrl::ReadCurvesAndAttributes(CArchive& ar, WORD n)
{
    // Curves and items stay in step whatever the file holds: a damaged file
    // keeps the curves read completely, each with an item.
    auto keepInStep = [this] {
        auto& items = m_attrib.m_Items;
        while (items.size() < m_curves.size())
            items.push_back(std::make_unique<CDataItemAttrib>());
        if (items.size() > m_curves.size())
            items.resize(m_curves.size());
    };
    try {
        for (WORD i = 0; i < n; ++i) {
            auto curve = std::make_unique<CDataFilter>(CDataArray::Float);
            curve->Serialize(ar);
            m_curves.push_back(std::move(curve));
        }
        m_attrib.Serialize(ar);
    } catch (...) {
        keepInStep();
        throw;
    }
    keepInStep();
}

void CZRChartCtrl::ReadLegacy(CArchive& ar)
{
    WORD version = 0;
    ar >> version;
    if (version >= 100) {
        WORD unused = 0;
        ar >> unused >> unused;
    }
    WORD timeFlag = 0;
    qint64 start = 0;
    qint64 end = 0;
    ar >> timeFlag >> start >> end;
    // Seconds since 1970; beyond the year 9999 a stored time is damage.
    constexpr qint64 kLatestTime = 253402300799;
    if (start < -kLatestTime || start > kLatestTime || end < -kLatestTime || end > kLatestTime)
        throw CArchiveException(CArchiveException::badIndex, ar.GetFileName(),
                                QStringLiteral("stored times %1 to %2").arg(start).arg(end));
    QString name;
    if (version == 4) {
        BYTE unused = 0;
        ar >> unused;
    } else {
        ar >> name;
    }
    const QTime startTime = QDateTime::fromSecsSinceEpoch(start).time();
    m_xmin = timeFlag ? startTime.hour() * 3600.0 + startTime.minute() * 60.0 + startTime.second() : 0.0;
    m_xmax = m_xmin + double(end - start);

    // The curve count, then one unused word when the chart has a name.
    WORD n = 0;
    ar >> n;
    if (!name.isEmpty()) {
        WORD unused = 0;
        ar >> unused;
    }
    ReadCurvesAndAttributes(ar, n);
}

/*
 * Sorts the pixels of a region into colour classes and turns them into table text, painted pixels
 * and XML elements. Classes are added first, because a pixel's class number is a position in their
 * list; pixels follow, and FinishStatistics closes the running statistics before the means are
 * read. The region's own total, m_nPixelCount, is separate from the class counters and AddPixel
 * leaves it alone, yet areas and percentages depend on it.
 */
#include "analysis/engine/AOIStat.h"

#include "analysis/engine/ObjectIds.h"
#include "platform/object/InvalidArgException.h"
#include "platform/xml/XMLArchive.h"

IMPLEMENT_DYNCREATE(CColorClass, CObject)
IMPLEMENT_SERIAL(CAOIStat, CObjDataBase, 1)

void CColorClass::AddPixel(int x, int y, COLORREF colour)
{
    // The vector's size is capacity, not content: at 5000 stored points it grows to 10000, so
    // readers must stop at m_nCount.
    if (m_nCount >= int(m_Pixels.size()))
        m_Pixels.resize(m_Pixels.size() + 5000);
    m_Pixels[std::size_t(m_nCount++)] = CPoint(x, y);
    // COLORREF keeps red in the lowest byte: 0x00102030 adds red 48, green 32 and blue 16.
    m_Stat[0].Add(double(colour & 0xFF), 1);
    m_Stat[1].Add(double((colour >> 8) & 0xFF), 1);
    m_Stat[2].Add(double((colour >> 16) & 0xFF), 1);
}

void CColorClass::FinishStatistics()
{
    for (CNormStat& s : m_Stat)
        s.Finish();
}

CAOIStat::CAOIStat()
{
    m_ID = ObjectKind::AOIStat;
    m_MainClass.m_strName = QStringLiteral("Normal");
}

CAOIStat::~CAOIStat() = default;

double CAOIStat::GetArea() const
{
    // Factor is a length per pixel, hence the square: 200 pixels at 0.5 give 50.
    const double f = Factor();
    return double(m_nPixelCount) * f * f;
}

void CAOIStat::AddPixel(int x, int y, COLORREF colour, int classNumber)
{
    // The number is a list position plus one, not m_nClass; a negative number or one past the last
    // class drops the pixel silently.
    if (classNumber == 0)
        m_MainClass.AddPixel(x, y, colour);
    else if (classNumber >= 1 && classNumber <= int(m_Classes.size()))
        m_Classes[std::size_t(classNumber - 1)]->AddPixel(x, y, colour);
}

void CAOIStat::FinishStatistics()
{
    m_MainClass.FinishStatistics();
    for (auto& c : m_Classes)
        c->FinishStatistics();
}

void CAOIStat::AddColorClass(int number, const QString& name)
{
    auto c = std::make_unique<CColorClass>();
    c->m_nClass = number;
    c->m_strName = name;
    m_Classes.push_back(std::move(c));
}

const CColorClass& CAOIStat::ClassAt(int i) const
{
    // With three classes, 0 to 2 are the classes, 3 is the main class, and -1 or 4 throws. Without
    // classes, 0 is the main class.
    if (i == int(m_Classes.size()))
        return m_MainClass;
    if (i < 0 || i > int(m_Classes.size()))
        AfxThrowInvalidArgException("colour class index");
    return *m_Classes[std::size_t(i)];
}

int CAOIStat::GetClassNumber(int i) const { return ClassAt(i).m_nClass; }
QString CAOIStat::GetClassName(int i) const { return ClassAt(i).GetName(); }
int CAOIStat::GetClassMeanRed(int i) const { return int(ClassAt(i).m_Stat[0].GetMean()); }
int CAOIStat::GetClassMeanGreen(int i) const { return int(ClassAt(i).m_Stat[1].GetMean()); }
int CAOIStat::GetClassMeanBlue(int i) const { return int(ClassAt(i).m_Stat[2].GetMean()); }

double CAOIStat::GetClassArea(int i) const
{
    const double f = Factor();
    return double(ClassAt(i).GetPixelCount()) * f * f;
}

int CAOIStat::GetClassPercent(int i) const
{
    // The squared factor cancels out, so 50 of 200 pixels give 25. The fraction is cut off, so
    // three equal classes show 33 each and need not add up to 100.
    const double area = GetClassArea(i);
    const double region = GetArea();
    if (region == 0.0)
        return 0;
    return int(area / region * 100.0);
}

void CAOIStat::GetColumnTitles(QStringList& titles, DWORD) const
{
    AppendTitles(titles, {"Index", "Class", "ROI Area[Units]", "Red ", "Green", "Blue", "Homogenity", "Object",
                          "Bright(R)", "Bright(G)", "Bright(B)"});
}

QString CAOIStat::GetText(int col) const
{
    switch (col) {
    case 0: return QStringLiteral("0");
    case 1: return QStringLiteral("---");
    case 2: return QString::asprintf("%.2lf", GetArea());
    case 3: return QString::asprintf("%d", int(m_MeanColor & 0xFF));
    case 4: return QString::asprintf("%d", int((m_MeanColor >> 8) & 0xFF));
    case 5: return QString::asprintf("%d", int((m_MeanColor >> 16) & 0xFF));
    case 6: return QString::asprintf("%.2lf", m_dHomogeneity);
    case 7: return QString::asprintf("%d%%", m_nObjectPercent);
    case 8:
    case 9:
    case 10: return QString::asprintf("%d", int(m_dBright[col - 8]));
    default: return {};
    }
}

QString CAOIStat::GetText(int col, int row) const
{
    // The row goes to ClassAt, so the row after the last class shows the main class. Columns
    // without a value per class show dashes whatever the row.
    switch (col) {
    case 0: return QStringLiteral("0");
    // asprintf reads %s as UTF-8, so the name is converted to that first.
    case 1: return QString::asprintf("%s", GetClassName(row).toUtf8().constData());
    case 2: return QString::asprintf("%.2lf", GetClassArea(row));
    case 3: return QString::asprintf("%d", GetClassMeanRed(row));
    case 4: return QString::asprintf("%d", GetClassMeanGreen(row));
    case 5: return QString::asprintf("%d", GetClassMeanBlue(row));
    case 7: return QString::asprintf("%d%%", GetClassPercent(row));
    default: return QStringLiteral("---");
    }
}

void CAOIStat::Draw(CDC* dc, int, COLORREF crossColour)
{
    // A reference point of (0, 0) counts as not set.
    if (m_ptRef.x != 0 || m_ptRef.y != 0)
        objdraw::Cross(dc, m_ptRef.x, m_ptRef.y, crossColour);
    // The class number itself serves as the colour value, so class 3 paints a red of 3, almost
    // black.
    for (const auto& c : m_Classes)
        for (int k = 0; k < c->m_nCount; ++k)
            dc->SetPixel(c->m_Pixels[std::size_t(k)].x, c->m_Pixels[std::size_t(k)].y, COLORREF(c->m_nClass));
    for (int k = 0; k < m_MainClass.m_nCount; ++k)
        dc->SetPixel(m_MainClass.m_Pixels[std::size_t(k)].x, m_MainClass.m_Pixels[std::size_t(k)].y, crossColour);
}

void CAOIStat::Serialize(CArchive& ar)
{
    CBaseObj::Serialize(ar);
    CXMLArchive* xml = CXMLArchive::FromArchive(ar);
    if (!xml)
        return;
    if (CXMLArchiveNode* node = xml->GetCurrentNode()) {
        // The same calls serve loading and storing: the count goes in with its present value, and
        // what it holds afterwards is taken back. Pixel lists and class statistics are not stored.
        DWORD count = DWORD(m_nPixelCount);
        node->DataNodeDword(QStringLiteral("m_nPixelCount"), count);
        m_nPixelCount = long(count);
        node->DataNodeDword(QStringLiteral("m_Color1"), m_Color1);
        node->DataNodeDword(QStringLiteral("m_Color2"), m_Color2);
        node->DataNodeDouble(QStringLiteral("m_dHomogeneity"), m_dHomogeneity);
    }
}

/*
 * Gives each of the two record types its kind on construction and its column titles, and draws a
 * defect as a cross with its number.
 */
#include "analysis/engine/Defect.h"

#include "analysis/engine/ObjectIds.h"

IMPLEMENT_SERIAL(CDefect, CObjDataBase, 1)
IMPLEMENT_SERIAL(CFrequencyData, CObjDataBase, 1)

CDefect::CDefect()
{
    m_ID = ObjectKind::Defect;
}

void CDefect::GetColumnTitles(QStringList& titles, DWORD) const
{
    // The titles are the same for any mask, which is ignored.
    AppendTitles(titles, {"Index", "PosX", "PosY", "Intensity"});
}

void CDefect::Draw(CDC* dc, int number, COLORREF colour, QString& label) const
{
    // The caller receives the drawn text through label.
    label = QString::asprintf("%d", number);
    objdraw::Cross(dc, m_nX, m_nY, colour);
    objdraw::Label(dc, m_nX + 5, m_nY, label, colour);
}

CFrequencyData::CFrequencyData()
{
    m_ID = ObjectKind::FrequencyData;
}

CFrequencyData::CFrequencyData(const QString& fileName, float frequency)
    : m_strFileName(fileName), m_fFrequency(frequency)
{
    // Set in the body because an inherited member cannot stand in the initialiser list.
    m_ID = ObjectKind::FrequencyData;
}

void CFrequencyData::GetColumnTitles(QStringList& titles, DWORD) const
{
    AppendTitles(titles, {"Index", "Filename", "Frequency"});
}

/*
 * Keeps the learned statistics of one class prototype, measures values against them and stores the
 * whole record. Methods that take an index reach the feature through Feature, so a bad index
 * throws before anything is changed. AddValue feeds the statistics that GetNormDistance and
 * GetFeatureStat read. Serialize chooses between named XML nodes and the binary record, whose
 * writing and reading halves have to keep the same field order.
 */
#include "analysis/engine/VectorNormal.h"

#include "platform/archive/Archive.h"
#include "platform/object/InvalidArgException.h"
#include "platform/xml/XMLArchive.h"

#include <cmath>

// The schema number 9 is also the limit that SerializeBinary tests, so the two have to be kept in
// step.
IMPLEMENT_SERIAL(CVectorNormal, CObject, VERSIONABLE_SCHEMA | 9)

namespace {
// A stored statistic: its class record (at least a WORD tag) and 70 bytes.
constexpr quint64 kMinStatBytes = 72;
} // namespace

// The copy constructor works through this operator too, so a member added to the class has to be
// added here or both ways of copying lose it.
CVectorNormal& CVectorNormal::operator=(const CVectorNormal& o)
{
    m_nClass = o.m_nClass;
    m_strName = o.m_strName;
    m_Color = o.m_Color;
    m_FeatureVector = o.m_FeatureVector;
    return *this;
}

const CNormFeature& CVectorNormal::Feature(int index) const
{
    if (index < 0 || index >= m_FeatureVector.GetSize())
        AfxThrowInvalidArgException("feature index outside the feature vector");
    return m_FeatureVector[index];
}

CNormFeature& CVectorNormal::Feature(int index)
{
    // The const overload holds the one bounds check. Casting its result is allowed because this
    // object is not const here.
    return const_cast<CNormFeature&>(static_cast<const CVectorNormal*>(this)->Feature(index));
}

int CVectorNormal::AddFeature(const QString& name, int type, double min, double max)
{
    m_FeatureVector.Add(CNormFeature(name, type, min, max));
    return m_FeatureVector.GetSize();
}

void CVectorNormal::RemoveFeature(int index)
{
    // Called for its bounds check alone: a bad index throws before RemoveAt sees it. After the
    // removal the later features move down by one, so indexes held by a caller shift.
    Feature(index);
    m_FeatureVector.RemoveAt(index);
}

void CVectorNormal::ResetFeatures()
{
    for (CNormFeature& f : m_FeatureVector)
        f.Reset();
}

void CVectorNormal::SetFeatureRange(int index, double min, double max)
{
    CNormFeature& f = Feature(index);
    f.m_dMin = min;
    f.m_dMax = max;
    // SetRange takes no arguments, so both limits have to be in the feature before it runs.
    f.SetRange();
}

void CVectorNormal::AddValue(double value, int index)
{
    CNormFeature& f = Feature(index);
    f.Add(value, 1);
    f.Finish();
}

double CVectorNormal::GetNormDistance(double value, int index) const
{
    const CNormFeature& f = Feature(index);
    // The variance is tested before the deviation is asked for, so a zero or negative variance
    // counts as sigma 0. With mean 10 and sigma 2 the value 13 gives 3 / 6 = 0.5; with sigma 0 the
    // value 11 gives 1 / 1e-8, a huge distance, and only the mean itself gives 0.
    const double sigma = f.GetVariance() > 0.0 ? f.GetStdDev() : 0.0;
    const double span = sigma > 0.0 ? 3.0 * sigma : 1e-8;
    return std::fabs(value - f.GetMean()) / span;
}

int CVectorNormal::FindFeature(int type) const
{
    for (int i = 0; i < m_FeatureVector.GetSize(); ++i) {
        if (m_FeatureVector[i].m_nType == type)
            return i;
    }
    return -1;
}

QString CVectorNormal::GetFeatureName(int index) const
{
    return Feature(index).m_strName;
}

double CVectorNormal::GetFeatureStat(int index, int which) const
{
    // The index is checked first, so a bad index throws even when which is unknown.
    const CNormFeature& f = Feature(index);
    switch (which) {
    case 1: return f.m_dMin;
    case 2: return f.m_dMax;
    case 3: return f.GetMean();
    case 4: return f.GetVariance() > 0.0 ? f.GetStdDev() : 0.0;
    default: return 0.0;
    }
}

void CVectorNormal::Serialize(CArchive& ar)
{
    CXMLArchive* xml = CXMLArchive::FromArchive(ar);
    if (!xml) {
        SerializeBinary(ar);
        return;
    }
    CXMLArchiveNode* node = xml->GetNode(QStringLiteral("CVectorNormal"));
    // Without the node the members stay as they were.
    if (!node)
        return;
    node->DataNodeInt(QStringLiteral("Class"), m_nClass);
    node->DataNodeString(QStringLiteral("Name"), m_strName);
    node->DataNodeDword(QStringLiteral("Color"), m_Color);
    node->DataNodeObject(QStringLiteral("FeatureVector"), &m_FeatureVector);
    node->Close();
}

void CVectorNormal::SerializeBinary(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteClass(RUNTIME_CLASS(CVectorNormal));
        const int n = m_FeatureVector.GetSize();
        ar << DWORD(m_nClass) << m_strName << DWORD(m_Color) << DWORD(n);
        // The qualified call stores the CNormStat part alone; names and types follow as two arrays
        // of their own.
        for (CNormFeature& f : m_FeatureVector)
            f.CNormStat::Serialize(ar);
        ar.WriteCount(DWORD(n));
        for (const CNormFeature& f : m_FeatureVector)
            ar << f.m_strName;
        ar.WriteCount(DWORD(n));
        for (const CNormFeature& f : m_FeatureVector)
            ar << qint32(f.m_nType);
        return;
    }
    UINT schema = 0;
    ar.ReadClass(RUNTIME_CLASS(CVectorNormal), &schema);
    if (schema < 9)
        return; // an older record keeps the defaults
    DWORD number = 0, color = 0, count = 0;
    ar >> number >> m_strName >> color >> count;
    m_nClass = int(number);
    m_Color = color;
    // The stored count is checked against the archive before the loop relies on it: a count of 10
    // asks for 10 * 72 = 720 bytes.
    ar.CheckAvailable(count, kMinStatBytes);
    m_FeatureVector.RemoveAll();
    for (DWORD i = 0; i < count; ++i) {
        CNormFeature f;
        f.CNormStat::Serialize(ar);
        m_FeatureVector.Add(f);
    }
    const DWORD names = ar.ReadCount(1);
    QStringList nameList;
    for (DWORD i = 0; i < names; ++i) {
        QString s;
        ar >> s;
        nameList << s;
    }
    const DWORD types = ar.ReadCount(4);
    std::vector<int> typeList(types);
    for (DWORD i = 0; i < types; ++i) {
        qint32 t = 0;
        ar >> t;
        typeList[i] = t;
    }
    // The three counts are read independently, so the shortest one limits the assignment. With 5
    // statistics, 5 names and 3 types the first 3 features get both name and type, and the last 2
    // keep the defaults of CNormFeature.
    const qsizetype common = std::min<qsizetype>({qsizetype(count), nameList.size(), qsizetype(typeList.size())});
    for (qsizetype i = 0; i < common; ++i) {
        m_FeatureVector[int(i)].m_strName = nameList[i];
        m_FeatureVector[int(i)].m_nType = typeList[std::size_t(i)];
    }
}

#pragma once
// Property exchange: a control's persistent properties stored or loaded by
// name with a version word. The container keeps the exchanged values; a
// property missing on loading takes its default.

#include "platform/variant/Variant.h"

#include <QMap>

class CPropExchange {
public:
    // A storing exchange starts empty; a loading exchange reads values.
    explicit CPropExchange(bool loading, DWORD version = 0) : m_bLoading(loading), m_dwVersion(version) {}

    bool IsLoading() const { return m_bLoading; }
    DWORD GetVersion() const { return m_dwVersion; }
    // The control's version word: storing records it; loading keeps the
    // stored one (0 when nothing was stored).
    void ExchangeVersion(DWORD& version, DWORD defaultVersion);

    const QMap<QString, CVariant>& Values() const { return m_values; }
    void SetValue(const QString& name, const CVariant& value) { m_values[name] = value; }
    bool HasValue(const QString& name) const { return m_values.contains(name); }
    CVariant Value(const QString& name) const { return m_values.value(name); }

private:
    bool m_bLoading;
    DWORD m_dwVersion;
    QMap<QString, CVariant> m_values;
};

void PX_Short(CPropExchange* px, const QString& name, short& value, short defaultValue);
void PX_Long(CPropExchange* px, const QString& name, LONG& value, LONG defaultValue);
void PX_Double(CPropExchange* px, const QString& name, double& value, double defaultValue);

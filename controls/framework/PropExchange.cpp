/*
 * Moves a control's values and version word between its variables and a name-keyed map, with one
 * template serving the short, LONG and double forms.
 */
#include "controls/framework/PropExchange.h"

void CPropExchange::ExchangeVersion(DWORD& version, DWORD defaultVersion)
{
    if (m_bLoading) {
        version = m_dwVersion ? m_dwVersion : defaultVersion;
    } else {
        m_dwVersion = version;
    }
}

namespace {
template <class T>
void Exchange(CPropExchange* px, const QString& name, T& value, T defaultValue)
{
    if (!px->IsLoading()) {
        px->SetValue(name, CVariant(value));
        return;
    }
    double stored = 0.0;
    value = px->HasValue(name) && px->Value(name).ToDouble(stored) ? T(stored) : defaultValue;
}
} // namespace

void PX_Short(CPropExchange* px, const QString& name, short& value, short defaultValue)
{
    Exchange(px, name, value, defaultValue);
}

void PX_Long(CPropExchange* px, const QString& name, LONG& value, LONG defaultValue)
{
    Exchange(px, name, value, defaultValue);
}

void PX_Double(CPropExchange* px, const QString& name, double& value, double defaultValue)
{
    Exchange(px, name, value, defaultValue);
}

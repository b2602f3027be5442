#include "app/shell/ShellSegmentation.h"

#include <exception>

void CShellSegmentation::SetFormParameterAndModel(double parameter, double model)
{
    m_bv.Settings().m_FormThres.m_dwParameter = DWORD(parameter);
    m_bv.Settings().m_FormThres.m_dwModel = DWORD(model);
}

BOOL CShellSegmentation::LoadFile(const QString& path)
{
    try {
        return m_bv.m_Classes.LoadFile(path);
    } catch (const std::exception&) {
        return FALSE;
    }
}

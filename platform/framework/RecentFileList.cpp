/*
 * Keeps a bounded list of paths, newest first, and copies it to and from profile entries numbered
 * from 1.
 */
#include "platform/framework/RecentFileList.h"

#include "platform/framework/WinApp.h"

#include <QFileInfo>

CRecentFileList::CRecentFileList(int size, const QString& section, const QString& entryFormat)
    : m_nSize(size < 0 ? 0 : size), m_strSection(section), m_strEntryFormat(entryFormat)
{
}

void CRecentFileList::Add(const QString& path)
{
    if (path.isEmpty() || m_nSize == 0)
        return;
    const QString full = QFileInfo(path).absoluteFilePath();
    // Removing first keeps the path single: with size 3 and A, B, C, adding C gives C, A, B, and
    // adding D then drops B.
    m_files.removeAll(full);
    m_files.prepend(full);
    while (m_files.size() > m_nSize)
        m_files.removeLast();
}

void CRecentFileList::Remove(const QString& path)
{
    if (!path.isEmpty())
        m_files.removeAll(QFileInfo(path).absoluteFilePath());
}

void CRecentFileList::ReadList(const CWinApp& app)
{
    m_files.clear();
    for (int i = 0; i < m_nSize; ++i) {
        const QString path = app.GetProfileString(m_strSection, m_strEntryFormat.arg(i + 1), QString());
        if (!path.isEmpty() && !m_files.contains(path))
            m_files.append(path);
    }
}

void CRecentFileList::WriteList(CWinApp& app) const
{
    // Unused slots are written empty, so removed paths do not come back on the next ReadList.
    for (int i = 0; i < m_nSize; ++i)
        app.WriteProfileString(m_strSection, m_strEntryFormat.arg(i + 1), i < GetCount() ? m_files.at(i) : QString());
}

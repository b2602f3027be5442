#pragma once
// The recent-file list of the File menu: the newest path first, each path
// once, at most the given number, kept in the profile as "File1".."FileN" of
// its section.

#include <QString>
#include <QStringList>

class CWinApp;

class CRecentFileList {
public:
    CRecentFileList(int size, const QString& section = QStringLiteral("Recent File List"),
                    const QString& entryFormat = QStringLiteral("File%1"));

    int GetSize() const { return m_nSize; }
    int GetCount() const { return int(m_files.size()); }
    // Empty for an index without an entry.
    QString operator[](int index) const { return index >= 0 && index < GetCount() ? m_files.at(index) : QString(); }
    const QStringList& Files() const { return m_files; }

    // Moves an existing entry (same absolute path) to the top or inserts it
    // there; the oldest falls off the end.
    void Add(const QString& path);
    // Removes the entry of the path (same absolute path), if there is one.
    void Remove(const QString& path);

    void ReadList(const CWinApp& app);
    void WriteList(CWinApp& app) const;

private:
    int m_nSize;
    QString m_strSection;
    QString m_strEntryFormat;
    QStringList m_files;
};

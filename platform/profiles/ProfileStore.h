#pragma once
// Named settings profiles in one XML file. The store derives from the
// settings class T, so the store itself is the settings in force; it keeps
// any number of named copies by index, with a map from name to index.
//
// T: a CObject with a runtime class creatable by name (the file names each
// stored profile by its class), a copy assignment and a Serialize that writes
// or reads its own element named after its class.
//
// File layout, under the root element m_strRootName:
//   "CurrentProfileName"  the current profile name
//   <T's element>         the settings in force
//   "ProfileNames"        "key" (name) / "value" (index) pairs
//   "SettingsArray"       one T element per stored profile, by index

#include "platform/xml/ArrayObjectsXML.h"
#include "platform/archive/FileException.h"
#include "platform/xml/XMLArchive.h"
#include "platform/archive/ArchiveException.h"
#include "platform/types/WinTypes.h"

#include <QMap>
#include <QString>

#include <exception>

template <class T>
class CProfileStore : public T {
public:
    CProfileStore() = default;

    // Loads or stores the file. FALSE at once when the file path or the root
    // name is empty. Any failure (file missing or not well-formed, root
    // missing, an index that names no stored profile, a file that cannot be
    // written) shows the failed-to-open or failed-to-save report naming the
    // file and gives FALSE; a failed load leaves everything as it was.
    BOOL ReadWrite(CArchive::Mode mode)
    {
        if (m_strFilePath.isEmpty() || m_strRootName.isEmpty())
            return FALSE;
        try {
            if (mode == CArchive::store)
                Store();
            else
                Load();
        } catch (const std::exception& e) {
            ReportSaveLoadException(m_strFilePath, e, mode == CArchive::store);
            return FALSE;
        }
        return TRUE;
    }

    // The index of the named profile; FALSE with index -1 when there is none.
    BOOL Lookup(const QString& name, int& index) const
    {
        const auto it = m_ProfileNames.constFind(name);
        index = it == m_ProfileNames.constEnd() ? -1 : it.value();
        return index >= 0;
    }

    // Copies the named profile into the settings in force and makes its name
    // current; FALSE, nothing changed, when the name is not stored.
    BOOL SelectProfile(const QString& name)
    {
        int index = -1;
        if (!Lookup(name, index))
            return FALSE;
        Current() = m_SettingsArray[index];
        m_strCurrentProfileName = name;
        return TRUE;
    }

    // Stores the settings in force under the name (overwriting in place, or
    // appended with the next index) and makes the name current.
    void SetProfile(const QString& name)
    {
        int index = -1;
        if (Lookup(name, index))
            m_SettingsArray[index] = Current();
        else
            m_ProfileNames.insert(name, m_SettingsArray.Add(Current()));
        m_strCurrentProfileName = name;
    }

    // Removes the named profile; the profiles above it move down one index.
    // Removing the current profile empties the current name.
    void RemoveProfile(const QString& name)
    {
        int index = -1;
        if (!Lookup(name, index))
            return;
        m_SettingsArray.RemoveAt(index);
        m_ProfileNames.remove(name);
        for (auto it = m_ProfileNames.begin(); it != m_ProfileNames.end(); ++it) {
            if (it.value() > index)
                --it.value();
        }
        if (m_strCurrentProfileName == name)
            m_strCurrentProfileName.clear();
    }

    // Empties the name map and the profile array.
    void RemoveAllProfiles()
    {
        m_ProfileNames.clear();
        m_SettingsArray.RemoveAll();
    }

    T& Current() { return static_cast<T&>(*this); }
    const T& Current() const { return static_cast<const T&>(*this); }

    QString m_strRootName;
    QString m_strFilePath;
    QString m_strCurrentProfileName;
    QMap<QString, int> m_ProfileNames;
    CArrayObjectsXML<T> m_SettingsArray;

private:
    void Store()
    {
        CXMLArchive ar(m_strFilePath, CArchive::store);
        CXMLArchiveNode* root = ar.GetNode(m_strRootName);
        root->DataNodeString(QStringLiteral("CurrentProfileName"), m_strCurrentProfileName);
        Current().T::Serialize(ar);
        root->DataNodeStringIntMap(QStringLiteral("ProfileNames"), m_ProfileNames);
        root->DataNodeObject(QStringLiteral("SettingsArray"), &m_SettingsArray);
        root->Close();
        ar.Close();
    }

    // Reads into copies and takes them over only when the whole file was read.
    void Load()
    {
        CXMLArchive ar(m_strFilePath, CArchive::load);
        CXMLArchiveNode* root = ar.GetNode(m_strRootName);
        if (!root)
            throw CArchiveException(CArchiveException::badIndex, m_strFilePath,
                                    QStringLiteral("no element ") + m_strRootName);
        QString currentName = m_strCurrentProfileName;
        QMap<QString, int> names;
        CArrayObjectsXML<T> settings;
        // The settings in force are read into a copy first: T's copy need not
        // carry every member its Serialize sets, so they are read into force
        // only once the whole file proved sound.
        T checked = Current();
        root->DataNodeString(QStringLiteral("CurrentProfileName"), currentName);
        checked.T::Serialize(ar);
        root->DataNodeStringIntMap(QStringLiteral("ProfileNames"), names);
        root->DataNodeObject(QStringLiteral("SettingsArray"), &settings);
        for (auto it = names.cbegin(); it != names.cend(); ++it) {
            if (it.value() < 0 || it.value() >= settings.GetSize())
                throw CArchiveException(CArchiveException::badIndex, m_strFilePath,
                                        QStringLiteral("profile %1 has no settings").arg(it.key()));
        }
        Current().T::Serialize(ar);
        root->Close();
        ar.Close();
        m_strCurrentProfileName = currentName;
        m_ProfileNames = names;
        m_SettingsArray = settings;
    }
};

#pragma once
// A grabber plug-in's shared library: loaded by absolute path with
// RTLD_NOW | RTLD_LOCAL (never through a search path), its exports looked up
// by name, unloaded on Unload or destruction.
//
// The library folder is the folder of the capture library itself unless a
// test points it elsewhere (SetPluginFolder).

#include <QString>

class CPluginLibrary {
public:
    CPluginLibrary() = default;
    ~CPluginLibrary() { Unload(); }
    CPluginLibrary(const CPluginLibrary&) = delete;
    CPluginLibrary& operator=(const CPluginLibrary&) = delete;

    // False for a relative path or when loading failed; then ErrorNumber and
    // ErrorText tell why (errno or 0, and the loader's text).
    bool Load(const QString& absolutePath);
    void Unload();
    bool IsLoaded() const { return m_handle != nullptr; }
    QString GetPath() const { return m_path; }
    int ErrorNumber() const { return m_errorNumber; }
    QString ErrorText() const { return m_errorText; }
    // The export's address, or null.
    void* Symbol(const char* name) const;
    template <class Fn>
    Fn Function(const char* name) const
    {
        return reinterpret_cast<Fn>(Symbol(name));
    }

    // The folder plug-ins are loaded from, with a trailing slash.
    static QString PluginFolder();
    // Test hook: another folder (empty: the library's own again).
    static void SetPluginFolder(const QString& folder);
    // The plug-in file of a source 2 to 5 ("lib" + base name in lower case
    // + ".so" in the plug-in folder); empty for any other source.
    static QString PluginPathFor(int source);

private:
    void* m_handle = nullptr;
    QString m_path;
    int m_errorNumber = 0;
    QString m_errorText;
};

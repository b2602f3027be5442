#include "plugins/mil/plugin/KalvoMILApp.h"

namespace {

// Reassigns the cache only when the text differs, so an address handed out
// earlier stays valid while the text is unchanged.
const char* Cached(QByteArray& cache, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    if (utf8 != cache || cache.isNull())
        cache = utf8.isNull() ? QByteArray("") : utf8;
    return cache.constData();
}

} // namespace

const char* CKalvoMILApp::InfoText()
{
    return Cached(m_info, m_Board.GetCameraFormat());
}

const char* CKalvoMILApp::ProfileNameText()
{
    return Cached(m_profileName, m_Board.GetProfileName());
}

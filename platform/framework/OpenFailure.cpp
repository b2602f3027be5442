/*
 * Decides whether a failed open is shown at once or collected. While a scope exists, the innermost
 * one takes the reason and no box appears; otherwise the message is shown. Scopes form a stack
 * through their outer pointers, so they must end in reverse order of their creation.
 */
#include "platform/framework/OpenFailure.h"

#include "platform/archive/FileException.h"
#include "platform/msgbox/MessageBox.h"

#include <exception>

namespace {

// Opens run on the user-interface thread only.
COpenFailureScope* g_innermost = nullptr;

} // namespace

COpenFailureScope::COpenFailureScope() : m_outer(g_innermost)
{
    g_innermost = this;
}

COpenFailureScope::~COpenFailureScope()
{
    g_innermost = m_outer;
}

void COpenFailureScope::Add(const QString& reason)
{
    const QString text = reason.trimmed().isEmpty() ? QStringLiteral("The file could not be read.") : reason.trimmed();
    // Files failing for the same reason add one entry, compared after trimming.
    if (!m_reasons.contains(text))
        m_reasons << text;
}

void ReportOpenFailure(const QString& reason, const QString& message, unsigned type)
{
    if (g_innermost) {
        g_innermost->Add(reason);
        return;
    }
    AfxMessageBox(message, type);
}

QString OpenFailureReason(const std::exception& error)
{
    const QString text = FileErrorText(error);
    return text.isEmpty() ? QStringLiteral("The file could not be read.") : text;
}

#include "platform/framework/GuardedApplication.h"

#include "platform/framework/FrameworkExceptions.h"
#include "platform/msgbox/MessageBox.h"

#include <exception>
#include <new>

CGuardedApplication::CGuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool CGuardedApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const CUserException&) {
        ++m_nCaught; // the user has been told already
    } catch (const std::bad_alloc&) {
        Report(QStringLiteral("Out of memory"));
    } catch (const std::exception& e) {
        Report(QString::fromUtf8(e.what()));
    } catch (...) {
        Report(QStringLiteral("Unknown error"));
    }
    return false;
}

void CGuardedApplication::Report(const QString& reason)
{
    ++m_nCaught;
    // The box runs its own loop; a handler failing again meanwhile (a paint
    // of the same damaged data) is not shown a second time.
    if (m_bReporting)
        return;
    m_bReporting = true;
    AfxMessageBox(QStringLiteral("This action could not be completed:\n%1").arg(reason), MB_OK | MB_ICONSTOP);
    m_bReporting = false;
}

#include "capture/FileChooser.h"

namespace {

CaptureFileChooser& Chooser()
{
    static CaptureFileChooser chooser;
    return chooser;
}

} // namespace

QString ChooseFileToOpen(QWidget* parent, const QString& title, const QString& defaultExtension,
                         const QString& filter)
{
    const CaptureFileChooser& chooser = Chooser();
    return chooser ? chooser(parent, title, defaultExtension, filter) : QString();
}

void SetCaptureFileChooser(CaptureFileChooser chooser)
{
    Chooser() = std::move(chooser);
}

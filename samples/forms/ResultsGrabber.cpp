/*
 * Forwards the results form's questions and commands to the capture library's board, asked for
 * anew on each call. Without a board, queries answer false, 0 or an empty text and a parameter
 * write does nothing.
 */
#include "samples/forms/ResultsGrabber.h"

#include "capture/Grabbix.h"

namespace {

IResultsGrabber g_default;
// Borrowed, never deleted here: the installer must keep it alive until another grabber or null
// replaces it.
IResultsGrabber* g_installed = nullptr;

} // namespace

bool IResultsGrabber::IsInit() const
{
    FGBoard* fg = GetFG();
    return fg && fg->IsInit();
}

bool IResultsGrabber::IsPlayback() const
{
    FGBoard* fg = GetFG();
    return fg && fg->IsPlayback();
}

QString IResultsGrabber::GetInfo() const
{
    FGBoard* fg = GetFG();
    return fg ? fg->GetInfo() : QString();
}

int IResultsGrabber::GetVideoSource() const
{
    FGBoard* fg = GetFG();
    return fg ? fg->GetVideoSource() : 0;
}

long IResultsGrabber::GetParameter(long id) const
{
    FGBoard* fg = GetFG();
    return fg ? fg->GetParameter(id) : 0;
}

void IResultsGrabber::SetParameter(long id, long value)
{
    if (FGBoard* fg = GetFG())
        fg->SetParameter(id, value);
}

int IResultsGrabber::CaptureSequence()
{
    FGBoard* fg = GetFG();
    return fg ? fg->CaptureSequence() : 0;
}

void SetResultsGrabber(IResultsGrabber* grabber)
{
    g_installed = grabber;
}

IResultsGrabber& GetResultsGrabber()
{
    return g_installed ? *g_installed : g_default;
}

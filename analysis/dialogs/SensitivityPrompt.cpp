/*
 * Keeps one prompt pointer that every caller shares; AskSensitivity tests it before the call, so
 * it may run before a prompt is set.
 */
#include "analysis/dialogs/SensitivityPrompt.h"

namespace {
ISensitivityPrompt* g_sensitivityPrompt = nullptr;
}

void SetSensitivityPrompt(ISensitivityPrompt* prompt)
{
    g_sensitivityPrompt = prompt;
}

ISensitivityPrompt* GetSensitivityPrompt()
{
    return g_sensitivityPrompt;
}

bool AskSensitivity(QWidget* parent, const QString& title, int maximum, int& value)
{
    return g_sensitivityPrompt && g_sensitivityPrompt->Ask(parent, title, maximum, value);
}

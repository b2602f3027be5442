/*
 * Sets up the splash screen's bitmap, texts, fonts and owner, then starts it and reports whether
 * that worked. The number passed first to each text call ties a string to its font, colour and
 * position.
 */
#include "app/shell/StartScreen.h"

#include "platform/kit/SplashScreen.h"
#include "platform/kit/SplashThreadDemo.h"
#include "app/shell/MainFrame.h"
#include "platform/types/WinTypes.h"
#include "platform/util/PathUtils.h"

bool StartStartScreen(CMainFrame* frame)
{
    auto* splash = new CSplashThreadDemo; // deletes itself when done
    splash->SetBitmapName(QStringLiteral("SPLASH_KALVO"));
    splash->AddString(1, QStringLiteral("Torvex"));
    splash->SetFont(1, 36, 700, true, 4, QStringLiteral("Courier New"));
    splash->SetColor(1, RGB(255, 255, 255));
    splash->SetPosition(1, 22, 76);
    splash->AddString(2, QStringLiteral("Tracking"));
    splash->SetFont(2, 26, 400, false, 4, QStringLiteral("Arial"));
    splash->SetColor(2, RGB(255, 255, 255));
    splash->SetPosition(2, 80, 182);
    splash->SetPosition(3, 80, 190);
    splash->SetFont(3, 25, 700, false, 0, QStringLiteral("MS Sans Serif"));
    // Keeps the first three characters of the version, so "2.5.1" would show as "2.5".
    splash->AddString(3, GetModuleVersion().left(3));
    splash->SetPosition(4, 175, 190);
    splash->SetFont(4, 25, 700, false, 0, QStringLiteral("MS Sans Serif"));
    splash->SetColor(3, RGB(255, 255, 255));
    splash->SetOwner(frame);
    // Comes last, once everything is set; the object deletes itself, so it is not touched
    // afterwards.
    return splash->CreateThread();
}

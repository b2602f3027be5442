/*
 * Converts stored window settings to values a window can use and back, without touching a window
 * itself. ParseRect builds on ParseFields, and its empty result leads ChooseRestoreRect to the
 * default rectangle. ChooseShowState and StateFromPlacement map the icon and max values to show
 * commands and the other way round.
 */
#include "platform/kit/WindowPlacement.h"

#include "platform/framework/FrameworkIds.h"
#include "platform/profile/IniFile.h"

#include <QRegularExpression>

namespace placement {

QString FormatFields(const std::vector<int>& values)
{
    QStringList parts;
    for (int v : values)
        parts << QString::asprintf("%04d", v);
    return parts.join(QLatin1Char(' '));
}

std::optional<std::vector<int>> ParseFields(const QString& text, int count)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QStringList fields = text.split(blanks, Qt::SkipEmptyParts);
    // Surplus fields are ignored: five numbers with count 4 give the first four.
    if (fields.size() < count)
        return std::nullopt;
    std::vector<int> values;
    for (int i = 0; i < count; ++i)
        values.push_back(CIniFile::ParseInt(fields.at(i)));
    return values;
}

std::optional<CRect> ParseRect(const QString& text)
{
    const auto values = ParseFields(text, 4);
    if (!values)
        return std::nullopt;
    return CRect((*values)[0], (*values)[1], (*values)[2], (*values)[3]);
}

ShowState ChooseShowState(bool icon, bool max)
{
    // Icon goes before max; with both set the window comes back minimised and the flag keeps the
    // maximised state for its restore.
    if (icon)
        return {SW_SHOWMINNOACTIVE, max ? WPF_RESTORETOMAXIMIZED : 0u};
    if (max)
        return {SW_SHOWMAXIMIZED, WPF_RESTORETOMAXIMIZED};
    return {SW_SHOWNORMAL, 0};
}

StoredState StateFromPlacement(int showCommand, UINT flags)
{
    switch (showCommand) {
    case SW_SHOWMAXIMIZED: return {false, true};
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE: return {true, flags != 0};
    default: return {false, false};
    }
}

CRect ChooseRestoreRect(const std::optional<CRect>& stored, bool hasParent, int clientRight, int clientBottom)
{
    if (!stored)
        return kDefaultRect;
    const CRect& r = *stored;
    if (hasParent && (r.right > clientRight || r.bottom > clientBottom || r.left < 0 || r.top < 0))
        return kDefaultRect;
    return r;
}

bool DialogPositionFits(CPoint corner, CSize dialogSize, CSize screenSize)
{
    // The comparisons are strict: on a screen 1024 wide a dialog of 300 fits at x = 723 but not at
    // 724.
    return corner.x + dialogSize.cx < screenSize.cx && corner.y + dialogSize.cy < screenSize.cy && corner.x > 0 &&
           corner.y > 0;
}

} // namespace placement

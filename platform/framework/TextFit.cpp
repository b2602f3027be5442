/*
 * Measures how many pixels each control lacks to show its text, then stretches the dialog sideways
 * to make up for it. WidenToFitTexts gathers the controls placed by hand, asks MissingTextWidth
 * about the ones not hidden, and turns the worst shortage into one factor for all of them and the
 * dialog. The title bar is checked last, against the resulting width. Fonts, texts and geometry
 * must be set before the call, as the measures come from them.
 */
#include "platform/framework/TextFit.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QStyle>
#include <QStyleOption>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

namespace {

// A factor beyond this means a control that was never meant to hold its
// text (a one-letter cell for a caption): the dialog is left as it is.
constexpr double kMaxFactor = 3.0;

int LabelMissing(const QLabel* label)
{
    if (label->text().isEmpty() || !label->pixmap().isNull())
        return 0;
    const QRect room = label->contentsRect().adjusted(label->indent() > 0 ? label->indent() : 0, 0, 0, 0);
    // Wrapped text needs height, not width.
    if (label->wordWrap())
        return 0;
    const bool rich = label->textFormat() == Qt::RichText ||
                      (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
    int need = 0;
    // Tags must not count as text, so a document lays the markup out; its default margin would add
    // to the width.
    if (rich) {
        QTextDocument doc;
        doc.setDefaultFont(label->font());
        doc.setDocumentMargin(0);
        doc.setHtml(label->text());
        need = int(std::ceil(doc.size().width()));
    } else {
        // The huge rectangle sets no limit of its own, so the widest line between explicit breaks
        // counts.
        need = label->fontMetrics().boundingRect(QRect(0, 0, 100000, 100000), int(label->alignment()), label->text()).width();
    }
    return std::max(0, need - room.width());
}

int ButtonMissing(const QAbstractButton* button)
{
    if (button->text().isEmpty())
        return 0;
    // The style knows how much of a button its frame or indicator takes. Other button classes have
    // no rectangle chosen here and report 0.
    QStyle::SubElement contents;
    if (qobject_cast<const QPushButton*>(button))
        contents = QStyle::SE_PushButtonContents;
    else if (qobject_cast<const QCheckBox*>(button))
        contents = QStyle::SE_CheckBoxContents;
    else if (qobject_cast<const QRadioButton*>(button))
        contents = QStyle::SE_RadioButtonContents;
    else
        return 0;
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    const QRect room = button->style()->subElementRect(contents, &option, button);
    int need = button->fontMetrics().size(Qt::TextShowMnemonic, button->text()).width();
    if (!button->icon().isNull() && contents == QStyle::SE_PushButtonContents)
        need += button->iconSize().width() + 4;
    return std::max(0, need - room.width());
}

int GroupMissing(const QGroupBox* group)
{
    if (group->title().isEmpty())
        return 0;
    QStyleOptionGroupBox option;
    option.initFrom(group);
    option.text = group->title();
    option.subControls = QStyle::SC_GroupBoxLabel;
    option.textAlignment = group->alignment();
    const QRect title = group->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group);
    const int need = group->fontMetrics().size(Qt::TextShowMnemonic, group->title()).width();
    // The title's left offset is counted again as a margin on the right: offset 8, text 120 and
    // width 130 give 8 + 120 + 8 - 130 = 6 missing.
    return std::max(0, title.left() + need + title.left() - group->width());
}

// The controls the dialog places itself: children of the dialog, and of
// plain containers (group boxes, frames, panels) placed the same way.
// Widgets inside composite controls or under a layout are their owner's.
bool IsContainer(const QWidget* w)
{
    // Compared by exact class name, since a cast to QFrame would also accept a QLabel, which
    // derives from it.
    const char* name = w->metaObject()->className();
    return qstrcmp(name, "QGroupBox") == 0 || qstrcmp(name, "QFrame") == 0 || qstrcmp(name, "QWidget") == 0;
}

void PlacedControls(QWidget* parent, QList<QWidget*>& out)
{
    if (parent->layout())
        return;
    for (QObject* object : parent->children()) {
        auto* w = qobject_cast<QWidget*>(object);
        if (!w || w->isWindow())
            continue;
        out << w;
        if (IsContainer(w))
            PlacedControls(w, out);
    }
}

} // namespace

int MissingTextWidth(const QWidget* control)
{
    if (const auto* label = qobject_cast<const QLabel*>(control))
        return LabelMissing(label);
    if (const auto* button = qobject_cast<const QAbstractButton*>(control))
        return ButtonMissing(button);
    if (const auto* group = qobject_cast<const QGroupBox*>(control))
        return GroupMissing(group);
    return 0;
}

int WindowTitleWidth(const QWidget* window)
{
    if (!window || window->windowTitle().isEmpty())
        return 0;
    QFont bold = window->font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    // The icon and the three buttons of a title bar, each about a line high
    // with its margins.
    const int button = metrics.height() + 10;
    // A line height of 16 gives 26 a button, so 4 * 26 + 16 = 120 pixels beyond the text.
    return metrics.horizontalAdvance(window->windowTitle()) + 4 * button + 16;
}

namespace {

void WidenToFitTitle(QWidget* dialog)
{
    // Only a window has a title bar (a form inside a frame has none).
    if (!dialog->isWindow())
        return;
    const int need = WindowTitleWidth(dialog);
    if (need <= dialog->width() || need > dialog->width() * kMaxFactor)
        return;
    // Equal limits mean a fixed width, which resize could not exceed; both limits have to move.
    if (dialog->minimumWidth() == dialog->maximumWidth())
        dialog->setFixedWidth(need);
    else
        dialog->resize(need, dialog->height());
}

} // namespace

void WidenToFitTexts(QWidget* dialog)
{
    if (!dialog)
        return;
    // Runs on every return below, after any scaling, so the title is compared with the final
    // width.
    const auto title = qScopeGuard([dialog] { WidenToFitTitle(dialog); });
    QList<QWidget*> controls;
    PlacedControls(dialog, controls);
    double factor = 1.0;
    for (QWidget* w : controls) {
        // isHidden, not isVisible: before the dialog is shown none of its children is visible. The
        // width test also guards the division below.
        if (w->isHidden() || w->width() <= 0)
            continue;
        const int missing = MissingTextWidth(w);
        // Width 100 lacking 30 gives 1.31. The extra pixel makes up for the one that rounding both
        // edges can lose.
        if (missing > 0)
            factor = std::max(factor, double(w->width() + missing + 1) / w->width());
    }
    if (factor <= 1.0 || factor > kMaxFactor)
        return;
    auto scaled = [factor](int x) { return int(std::lround(x * factor)); };
    for (QWidget* w : controls) {
        const QRect g = w->geometry();
        const int left = scaled(g.left());
        // The right edge is scaled, not the width, so neighbours that touch still touch. With
        // factor 1.5, left 11 and width 11 become left 17 and right 33, where a neighbour at 22
        // also lands; a scaled width of 17 would end at 34.
        w->setGeometry(left, g.top(), scaled(g.left() + g.width()) - left, g.height());
    }
    const bool fixed = dialog->minimumWidth() == dialog->maximumWidth();
    const int width = scaled(dialog->width());
    if (fixed)
        dialog->setFixedWidth(width);
    else {
        if (dialog->minimumWidth() > 0)
            dialog->setMinimumWidth(scaled(dialog->minimumWidth()));
        dialog->resize(width, dialog->height());
    }
}

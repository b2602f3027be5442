#pragma once
// Options > Thresholds as the operator answers it: the mode's button, the
// limits on the scroll bars, OK. For the road tests that try a threshold
// before they count or track.
#include "analysis/dialogs/ThresDlg.h"
#include "platform/framework/ControlId.h"
#include "platform/msgbox/MessageBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <initializer_list>

// Moves a scroll bar's thumb and lets it go, as the mouse does.
inline void ReleaseThumb(QScrollBar* bar, int position)
{
    ASSERT_NE(bar, nullptr);
    bar->setSliderDown(true);
    bar->setSliderPosition(position);
    bar->setSliderDown(false);
}

inline void SetBars(QWidget* dialog, std::initializer_list<UINT> bars, int value)
{
    for (UINT id : bars)
        ReleaseThumb(FindControlAs<QScrollBar>(dialog, id), value);
}

template <class Window>
Window* ShownTopLevel()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<Window*>(window); found && found->isVisible())
            return found;
    return nullptr;
}

// Sets the shown threshold window: mode is the mode's button, lower the
// lower limit, upper the upper one (-1: left as it is). The upper bars move
// in the band mode, and the lower limit never passes the upper one.
inline void SetThresholdWindow(UINT mode, int lower, int upper)
{
    auto* dialog = ShownTopLevel<CThresDlg>();
    ASSERT_NE(dialog, nullptr) << "no threshold window";
    // A mode's button takes a click on its circle or its caption, as the
    // mouse gives it, not one in the empty rest of its row.
    const auto chooseMode = [dialog](UINT id) {
        auto* button = FindControlAs<QAbstractButton>(dialog, id);
        ASSERT_NE(button, nullptr) << "mode " << id;
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(4, button->height() / 2));
        ASSERT_TRUE(button->isChecked()) << "mode " << id << " not chosen";
    };
    if (upper >= 0) {
        chooseMode(CThresDlg::IDC_MIDDLE);
        SetBars(dialog, {CThresDlg::IDC_UPPER_RED, CThresDlg::IDC_UPPER_GREEN, CThresDlg::IDC_UPPER_BLUE}, upper);
    }
    chooseMode(mode);
    SetBars(dialog, {CThresDlg::IDC_LOWER_RED, CThresDlg::IDC_LOWER_GREEN, CThresDlg::IDC_LOWER_BLUE}, lower);
    EXPECT_EQ(FindControlAs<QLabel>(dialog, CThresDlg::IDC_LOWER_GREEN_TEXT)->text(), QString::number(lower));
}

// Sets the shown threshold window as above, then OK.
inline void AnswerThresholdWindow(UINT mode, int lower, int upper)
{
    SetThresholdWindow(mode, lower, upper);
    if (::testing::Test::HasFatalFailure())
        return;
    auto* dialog = ShownTopLevel<CThresDlg>();
    QTest::mouseClick(FindControlAs<QAbstractButton>(dialog->window(), IDOK), Qt::LeftButton);
    QCoreApplication::processEvents();
}

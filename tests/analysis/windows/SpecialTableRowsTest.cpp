// The table view over the kinds it learns from this library: region
// statistics with their class rows after each region, frequency records and
// defects written by column title.
#include "analysis/engine/AOIStat.h"
#include "analysis/engine/Defect.h"
#include "analysis/engine/EllipsenObj.h"
#include "data/windows/GridDoc2.h"
#include "data/windows/GridView2.h"
#include "data/windows/MyListCtrl.h"
#include "data/engine/NumberFormat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// The list is reached through the view, so both must live as long as the cells are read. The view
// is a plain pointer that the destructor deletes, while the document frees itself as a member.
struct TableOf {
    std::unique_ptr<CGridDoc2> doc = std::make_unique<CGridDoc2>();
    CGridView2* view = new CGridView2;
    // The objects go in before the view is attached and initialised, so the first fill of the
    // table already finds all of them.
    explicit TableOf(std::initializer_list<CBaseObj*> objects)
    {
        for (CBaseObj* obj : objects)
            doc->AddObject(obj);
        doc->AddView(view);
        view->OnInitialUpdate();
    }
    // A destructor body runs before the members are destroyed, so the view goes while its document
    // still exists.
    ~TableOf() { delete view; }
    QStringList Column(int c) const
    {
        QStringList cells;
        // The count covers rows the table adds by itself, such as class rows and the sum, so a
        // comparison with a list also catches surplus rows.
        for (int r = 0; r < view->GetList()->GetRowCount(); ++r)
            cells << view->GetList()->GetCellText(r, c);
        return cells;
    }
};

CAOIStat* Region(const char* first, const char* second)
{
    auto* stat = new CAOIStat;
    stat->AddColorClass(3, QString::fromLatin1(first));
    stat->AddColorClass(4, QString::fromLatin1(second));
    return stat;
}

} // namespace

TEST(SpecialTableRows, EachRegionIsFollowedByItsOwnClassRows)
{
    TableOf t{Region("Red", "Blue"), Region("Green", "Dark")};
    // Each region takes four rows: its own number, then one row per class counted from zero.
    // Region adds two classes, and the third row, "Normal", comes without being added.
    EXPECT_EQ(t.Column(0), (QStringList{"1", "1.0", "1.1", "1.2", "2", "2.0", "2.1", "2.2"}));
    EXPECT_EQ(t.Column(1), (QStringList{t.doc->GetObject(0)->GetText(1), "Red", "Blue", "Normal",
                                         t.doc->GetObject(1)->GetText(1), "Green", "Dark", "Normal"}));
    // Row 1 is "Red" of the first region, added with colour 3. Row 7 is the "Normal" row that
    // closes the second region.
    EXPECT_EQ(t.view->GetList()->GetRowColour(1), COLORREF(3));
    EXPECT_EQ(t.view->GetList()->GetRowColour(7), COLORREF(255));
}

TEST(SpecialTableRows, FrequencyRecordsAndDefectsAreWrittenByTitle)
{
    TableOf frequencies{new CFrequencyData(QStringLiteral("a.avi"), 2.5f),
                        new CFrequencyData(QStringLiteral("b.avi"), 3.125f)};
    EXPECT_EQ(frequencies.Column(0), (QStringList{"1", "2"}));
    EXPECT_EQ(frequencies.Column(1), (QStringList{"a.avi", "b.avi"}));
    // 3.125 is exact in binary and lies halfway between two cells, so "3.13" pins the rounding
    // upwards; rounding to even would give "3.12".
    EXPECT_EQ(frequencies.Column(2), (QStringList{"2.50", "3.13"}));

    auto* defect = new CDefect;
    defect->m_nX = 12;
    defect->m_nY = 34;
    defect->m_fIntensity = 0.5f;
    TableOf defects{defect};
    EXPECT_EQ(defects.Column(1), (QStringList{"12"}));
    EXPECT_EQ(defects.Column(2), (QStringList{"34"}));
    EXPECT_EQ(defects.Column(3), (QStringList{"0.50"}));
}

TEST(SpecialTableRows, SumRowAddsTheMeasuredValuesNotTheRoundedCells)
{
    // At this calibration each ellipse's area shows as "0.000" in its cell,
    // so only the getters give the sum its value.
    struct FactorKept {
        double saved = CBaseObj::m_Calibration.Factor;
        // The factor is static and shared with other tests. The destructor restores it even when a
        // failed ASSERT leaves the test early.
        ~FactorKept() { CBaseObj::m_Calibration.Factor = saved; }
    } kept;
    // An area of 1 scales with the square of the factor: 1 x 0.001 x 0.001 is 1e-6, so three
    // ellipses sum to 3e-6.
    CBaseObj::m_Calibration.Factor = 0.001;
    auto ellipse = [] {
        auto* e = new CEllipsenObj;
        e->m_nArea = 1;
        // A COLORREF keeps red in its lowest byte, so each ellipse has red 1 and the sum is 3.
        e->m_Color = 0x000001;
        return e;
    };
    {
        TableOf t{ellipse(), ellipse(), ellipse()};
        // Earlier tables may have hidden columns in the configuration.
        std::fill(t.doc->m_Shown.begin(), t.doc->m_Shown.end(), BYTE(1));
        t.view->OnUpdate(nullptr, 1, nullptr);
        ASSERT_EQ(t.Column(0), (QStringList{"1", "2", "3", "Sum"}));
        // The columns by their headers.
        const auto column = [&t](const char* head) {
            for (int c = 0; c < t.view->GetList()->GetColumnCount(); ++c)
                if (t.view->GetList()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString().startsWith(
                        QLatin1String(head)))
                    return c;
            // No match gives -1, which the checks below reject together with column 0, the one
            // holding the row numbers.
            return -1;
        };
        const int areaColumn = column("Area");
        const int redColumn = column("Red");
        ASSERT_GT(areaColumn, 0);
        ASSERT_GT(redColumn, 0);
        EXPECT_EQ(t.view->GetList()->GetCellText(0, areaColumn), QStringLiteral("0.000"));
        int decimals = -1;
        const QString expected = FormatDecimals(3e-6, &decimals);
        decimals = -1;
        // If the sum were formatted like zero, the comparison after this one could not tell a real
        // sum from added-up rounded cells.
        EXPECT_NE(expected, FormatDecimals(0.0, &decimals));
        EXPECT_EQ(t.view->GetList()->GetCellText(3, areaColumn), expected);
        // The format call receives a pointer to this variable, so it is set back before each call
        // to keep an earlier result from influencing the next.
        decimals = -1;
        EXPECT_EQ(t.view->GetList()->GetCellText(3, redColumn), FormatDecimals(3.0, &decimals));
    }
}

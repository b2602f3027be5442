#pragma once
// A histogram control created by class id, shown offscreen at a fixed size,
// and the arrays callers hand it.

#include "controls/framework/ControlRegistry.h"
#include "controls/hist/ZRHistCtrl.h"
#include "data/engine/DC.h"
#include "platform/variant/SafeArray.h"

#include <QApplication>
#include <QPainter>

#include <gtest/gtest.h>

#include <memory>

inline CVariant HistValues(const std::vector<float>& values)
{
    CSafeArray array(VT_R4, DWORD(values.size()));
    for (std::size_t i = 0; i < values.size(); ++i)
        array.PutElement(LONG(i), CVariant(values[i]));
    return CVariant(array);
}

// Rows [count as VT_I4, label], as the statistics dialog builds them.
inline CVariant HistRows(const std::vector<std::pair<LONG, QString>>& rows)
{
    CSafeArray array(VT_VARIANT, DWORD(rows.size()));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        CSafeArray row(VT_VARIANT, 2);
        row.PutElement(0, CVariant(rows[i].first));
        row.PutElement(1, CVariant(rows[i].second));
        array.PutElement(LONG(i), CVariant(row));
    }
    return CVariant(array);
}

// The control drawn through its typed Draw into a white image of its size.
inline QImage RenderHist(CZRHistCtrl& hist)
{
    QImage image(hist.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    CDC dc(&painter);
    hist.Draw(&dc, nullptr, 0);
    return image;
}

inline QString TestOutput(const char* name)
{
    return QStringLiteral("%1/%2").arg(qEnvironmentVariable("TORVEX_TEST_OUTPUT", "."), QString::fromLatin1(name));
}

class HistFixture : public testing::Test {
protected:
    void SetUp() override
    {
        COleControl* control = CreateControl(CLSID_ZRHist);
        ASSERT_NE(control, nullptr);
        hist.reset(qobject_cast<CZRHistCtrl*>(control));
        ASSERT_TRUE(hist);
        hist->resize(400, 300);
        hist->show();
        QApplication::processEvents();
    }

    // The pixel centre of bar a of chart i at height count / 2.
    QPoint BarCentre(int i, int a)
    {
        CHistBarChart* c = hist->Chart(i);
        const double count = hist->Histogram(i).GetCount(a);
        return {c->m_XAxis.m_nOrgX + c->m_XAxis.ValueToPixel(a + 0.5),
                c->m_LeftAxis.m_nOrgY + c->m_LeftAxis.ValueToPixel(std::min(count, c->m_LeftAxis.m_dMax) / 2)};
    }

    std::unique_ptr<CZRHistCtrl> hist;
};

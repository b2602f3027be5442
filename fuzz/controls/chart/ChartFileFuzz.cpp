// Chart and line-data files (".cht", every layout), read by the chart
// control as a line-data window reads them when it opens, then drawn at once
// as the window is. The control refuses damage with an archive error (the
// open reports it); anything else, also while drawing, is a finding.
#include "fuzz/common/FuzzGui.h"
#include "fuzz/common/FuzzSupport.h"

#include "controls/chart/ZRChartCtrl.h"
#include "platform/archive/ArchiveException.h"

#include <QPixmap>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::BeginInput();
    fuzzsupport::EnsureGuiApplication();
    const QString path = fuzzsupport::WriteScratchFile(QStringLiteral("run.cht"), data, size);
    CZRChartCtrl chart;
    chart.resize(320, 200);
    try {
        chart.Load(path);
    } catch (const CArchiveException&) {
    }
    // What the file left (all of it, or the curves read before the damage)
    // is drawn.
    (void)chart.grab();
    fuzzsupport::EndInput();
    return 0;
}

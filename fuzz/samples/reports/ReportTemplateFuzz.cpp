// The HTML report templates, filled as the patient report fills them: the
// values, and a table of three columns that gives two rows. A template that
// cannot be read gives a result code; anything else is a finding.
#include "fuzz/common/FuzzSupport.h"

#include "samples/reports/TemplateReport.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::BeginInput();
    CTemplateReport report;
    report.m_strTemplateFile = fuzzsupport::WriteScratchFile(QStringLiteral("template.htm"), data, size);
    report.SetOutputFile(fuzzsupport::ScratchFolder() + QStringLiteral("/report.htm"));
    report.AddTable(QStringLiteral("VALUES"), 3);
    const ReportValueMap values{{QStringLiteral("NAME"), QStringLiteral("<Anna & \"Bo\">")},
                                {QStringLiteral("DATE"), QStringLiteral("01.02.1980")},
                                {QStringLiteral("VCL"), QStringLiteral("66.17")}};
    const ReportRowProvider rows = [](const QString&, ReportValueMap& row, int rowNumber, int*, void*) {
        if (rowNumber >= 2)
            return 0;
        for (int c = 0; c < 3; ++c)
            row.insert(QStringLiteral("VALUE%1").arg(c + 1), QString::number(rowNumber * 3 + c));
        return 1;
    };
    (void)report.Generate(values, rows);
    fuzzsupport::EndInput();
    return 0;
}

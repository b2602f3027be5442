#pragma once
// A work report that keeps what long work reported: progress values, the
// status and the messages (answered OK); a hook runs on each progress.

#include "capture/WorkReport.h"

#include <QStringList>

#include <functional>
#include <vector>

class RecordingReport : public CWorkReport {
public:
    void SetProgress(int percent) override
    {
        progress.push_back(percent);
        if (onProgress)
            onProgress(percent);
    }
    void SetStatus(const QString& text) override { status = text; }
    int Message(const QString& text, unsigned = MB_OK) override
    {
        messages << text;
        return IDOK;
    }
    std::vector<int> progress;
    QString status;
    QStringList messages;
    std::function<void(int)> onProgress;
};

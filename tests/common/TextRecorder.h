#pragma once
// A paint device that records the texts painted on it, each with the
// rectangle it covers in device pixels, so a test can read where labels land
// (at a screen's or a printer's resolution) without reading pixels.

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QRectF>
#include <QString>
#include <QTextItem>

#include <algorithm>
#include <cmath>
#include <vector>

namespace testsupport {

struct PaintedText {
    QString text;
    QRectF rect; // device pixels
};

class TextRecordingEngine : public QPaintEngine {
public:
    TextRecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawTextItem(const QPointF& p, const QTextItem& item) override
    {
        const QRectF logical(p.x(), p.y() - item.ascent(), item.width(), item.ascent() + item.descent());
        texts.push_back({item.text(), painter()->combinedTransform().mapRect(logical)});
    }
    Type type() const override { return QPaintEngine::User; }

    std::vector<PaintedText> texts;
};

class TextRecordingDevice : public QPaintDevice {
public:
    TextRecordingDevice(int width, int height, int dpi = 96) : m_width(width), m_height(height), m_dpi(dpi) {}
    ~TextRecordingDevice() override = default;
    QPaintEngine* paintEngine() const override { return &m_engine; }
    const std::vector<PaintedText>& Texts() const { return m_engine.texts; }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth: return m_width;
        case PdmHeight: return m_height;
        case PdmWidthMM: return m_width * 254 / (10 * m_dpi);
        case PdmHeightMM: return m_height * 254 / (10 * m_dpi);
        case PdmNumColors: return 0x7fffffff;
        case PdmDepth: return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return m_dpi;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        default: return 0;
        }
    }

private:
    int m_width;
    int m_height;
    int m_dpi;
    mutable TextRecordingEngine m_engine;
};

// The labels of a chart's x axis: of the painted texts that read as
// numbers, those in the lowest row (the axis title below them is no
// number), from left to right.
inline std::vector<PaintedText> LowestRowOfNumbers(const std::vector<PaintedText>& texts)
{
    std::vector<PaintedText> numbers;
    for (const PaintedText& t : texts) {
        bool ok = false;
        t.text.toDouble(&ok);
        if (ok)
            numbers.push_back(t);
    }
    double lowest = -1e9;
    for (const PaintedText& t : numbers)
        lowest = std::max(lowest, t.rect.top());
    std::vector<PaintedText> row;
    for (const PaintedText& t : numbers)
        if (std::abs(t.rect.top() - lowest) < 1.0)
            row.push_back(t);
    std::sort(row.begin(), row.end(), [](const PaintedText& a, const PaintedText& b) { return a.rect.left() < b.rect.left(); });
    return row;
}

} // namespace testsupport

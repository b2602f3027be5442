#include "platform/kit/SplashThread.h"

#include "platform/kit/ColorConvert.h"
#include "platform/kit/SplashScreen.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace {

// Output precision that asks for outline fonts.
constexpr BYTE kOutTtPrecis = 4;

// Bitmaps are resources of the program: ":/bitmaps/<name>.png", where the
// name is the resource name or, without one, the resource id.
QString BitmapResourcePath(const QString& name, int id)
{
    return QStringLiteral(":/bitmaps/%1.png").arg(name.isEmpty() ? QString::number(id) : name);
}

// The start screen's texts are placed for the classic Windows faces. Where a
// face is missing, a stand-in of similar width keeps neighbouring texts
// apart: the narrow dialog face becomes a condensed sans-serif, the others
// their metric-compatible or generic families.
void ApplyFaceFallback(QFont& font, const QString& face)
{
    if (face.compare(QStringLiteral("MS Sans Serif"), Qt::CaseInsensitive) == 0) {
        font.setFamilies({face, QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Liberation Sans Narrow"),
                          QStringLiteral("DejaVu Sans Condensed")});
        font.setStyleHint(QFont::SansSerif);
    } else if (face.compare(QStringLiteral("Arial"), Qt::CaseInsensitive) == 0) {
        font.setFamilies({face, QStringLiteral("Liberation Sans")});
        font.setStyleHint(QFont::SansSerif);
    } else if (face.compare(QStringLiteral("Courier New"), Qt::CaseInsensitive) == 0) {
        font.setFamilies({face, QStringLiteral("Liberation Mono")});
        font.setStyleHint(QFont::TypeWriter);
    }
}

} // namespace

CSplashThread::CSplashThread()
{
    SetDefaultFonts();
    SetDefaultPositions();
    ResetColors();
}

CSplashThread::~CSplashThread()
{
    if (m_pWnd) {
        m_pWnd->disconnect(this);
        delete m_pWnd.data();
    }
}

void CSplashThread::SetDefaultFonts()
{
    m_fonts[0] = {48, 700, true, kOutTtPrecis, QStringLiteral("Courier New")};
    m_fonts[1] = {26, 700, true, kOutTtPrecis, QStringLiteral("Arial")};
    m_fonts[2] = {12, 700, false, 0, QStringLiteral("MS Sans Serif")};
    m_fonts[3] = {8, 400, false, 0, QStringLiteral("MS Sans Serif")};
    m_fonts[4] = {18, 700, true, kOutTtPrecis, QStringLiteral("Arial")};
}

void CSplashThread::SetDefaultPositions()
{
    m_positions = {CPoint(22, 86),   CPoint(52, 121),  CPoint(52, 210), CPoint(150, 210),
                   CPoint(210, 210), CPoint(255, 210), CPoint(255, 225)};
    m_steps = {CSize(0, 30), CSize(0, 30), CSize(0, 15), CSize(0, 15), CSize(0, 15)};
}

void CSplashThread::ResetColors()
{
    m_clr1 = m_clr2 = m_clr3 = RGB(0, 0, 0);
}

void CSplashThread::AddString(int list, const QString& text)
{
    if (list >= 1 && list <= 3)
        m_lists[static_cast<size_t>(list - 1)].append(text);
}

void CSplashThread::SetBitmapName(const QString& resourceName)
{
    m_strBitmapName = resourceName;
}

void CSplashThread::SetDisplayTime(int ms)
{
    m_nDisplayTime = ms;
}

void CSplashThread::SetSlideInterval(int ms)
{
    m_nSlideInterval = ms;
}

void CSplashThread::SetColor(int n, COLORREF color)
{
    if (n == 1)
        m_clr1 = color;
    else if (n == 2)
        m_clr2 = color;
    else if (n == 3)
        m_clr3 = color;
}

void CSplashThread::SetFont(int n, double size, int weight, bool italic, BYTE outputPrecision, const QString& face)
{
    if (n >= 1 && n <= 4)
        m_fonts[static_cast<size_t>(n - 1)] = {size, weight, italic, outputPrecision, face};
}

void CSplashThread::SetPosition(int n, int x, int y)
{
    if (n >= 1 && n <= 4)
        m_positions[static_cast<size_t>(n - 1)] = CPoint(x, y);
}

CPoint CSplashThread::GetPosition(int n) const
{
    return n >= 1 && n <= 7 ? m_positions[static_cast<size_t>(n - 1)] : CPoint();
}

bool CSplashThread::CreateThread()
{
    if (m_bStarted)
        return false;
    m_bStarted = true;
    if (!InitInstance()) {
        Finish(0);
        return false;
    }
    return true;
}

void CSplashThread::Close()
{
    if (m_pWnd)
        m_pWnd->DestroyWindow();
}

bool CSplashThread::LoadBitmap()
{
    return m_bitmap.load(BitmapResourcePath(m_strBitmapName, m_nBitmapId)) && !m_bitmap.isNull();
}

bool CSplashThread::InitInstance()
{
    m_startTime.start();
    if (!LoadBitmap())
        return false;
    m_pWnd = new CSplashScreen(this);
    connect(m_pWnd.data(), &QObject::destroyed, this, &CSplashThread::OnWindowDestroyed);
    m_pWnd->Create(m_bitmap.size(), m_nDisplayTime, m_nSlideInterval);
    return true;
}

void CSplashThread::OnTimer(int id)
{
    if (id == kCloseTimerId)
        Close();
    else if (id == kSlideTimerId)
        OnSlideTick();
}

void CSplashThread::OnSlideTick()
{
}

void CSplashThread::OnWindowDestroyed()
{
    Finish(1);
}

void CSplashThread::Finish(int exitCode)
{
    if (m_bFinished)
        return;
    m_bFinished = true;
    emit Finished(exitCode);
    if (m_bAutoDelete)
        deleteLater();
}

QFont CSplashThread::MakeFont(int n) const
{
    const SplashFont& desc = m_fonts[static_cast<size_t>(std::clamp(n, 1, 5) - 1)];
    const int dpiY = m_pWnd ? m_pWnd->logicalDpiY() : 96;
    // The font's height as the text was designed for: points times whole
    // pixels per point, rounded by adding a half and cutting.
    const int height = static_cast<int>(-(desc.size * (dpiY / 72)) + 0.5);
    QFont font(desc.face);
    ApplyFaceFallback(font, desc.face);
    font.setPixelSize(std::max(1, -height));
    font.setWeight(static_cast<QFont::Weight>(std::clamp(desc.weight, 1, 1000)));
    font.setItalic(desc.italic);
    if (desc.outputPrecision == kOutTtPrecis)
        font.setStyleStrategy(QFont::PreferOutline);
    return font;
}

void CSplashThread::OnPaint(QPainter& painter)
{
    painter.drawPixmap(0, 0, m_bitmap);
    painter.setBackgroundMode(Qt::TransparentMode);
    DrawTexts(painter);
}

void CSplashThread::DrawTexts(QPainter& painter)
{
    // Elements without a colour of their own use the painter's text colour.
    painter.setPen(QColorFromRef(RGB(0, 0, 0)));
    OnDrawTextsFirst(painter);
    DrawList1(painter);
    DrawList2(painter);
    DrawCaption(painter);
    DrawList3(painter);
    DrawList4(painter);
    DrawVersion(painter);
    DrawList5(painter);
    OnDrawTextsLast(painter);
}

void CSplashThread::DrawOne(QPainter& painter, const QString& text, CPoint at, Anchor anchor)
{
    const QFontMetrics metrics = painter.fontMetrics();
    int x = at.x;
    int baseline = at.y + metrics.ascent();
    if (anchor == Anchor::LeftBottom)
        baseline = at.y - metrics.descent();
    else if (anchor == Anchor::RightTop)
        x = at.x - metrics.horizontalAdvance(text);
    painter.drawText(x, baseline, text);
}

void CSplashThread::DrawList(QPainter& painter, int list, int font, CPoint position, CSize step, Anchor anchor)
{
    painter.setFont(MakeFont(font));
    for (const QString& text : m_lists[static_cast<size_t>(list - 1)]) {
        DrawOne(painter, text, position, anchor);
        position += step;
    }
}

namespace {
// Sets a text colour for one element and restores the previous one after it.
class ColorScope {
public:
    ColorScope(QPainter& painter, COLORREF color) : m_painter(painter), m_saved(painter.pen())
    {
        painter.setPen(QColorFromRef(color));
    }
    ~ColorScope() { m_painter.setPen(m_saved); }

private:
    QPainter& m_painter;
    QPen m_saved;
};
} // namespace

void CSplashThread::DrawList1(QPainter& painter)
{
    ColorScope color(painter, m_clr1);
    DrawList(painter, 1, 1, m_positions[0], m_steps[0], Anchor::LeftBottom);
}

void CSplashThread::DrawList2(QPainter& painter)
{
    ColorScope color(painter, m_clr2);
    DrawList(painter, 2, 2, m_positions[1], m_steps[1], Anchor::LeftBottom);
}

void CSplashThread::DrawCaption(QPainter& painter)
{
    ColorScope color(painter, m_clr3);
    painter.setFont(MakeFont(3));
    DrawOne(painter, m_strVersionCaption, m_positions[2], Anchor::LeftTop);
}

void CSplashThread::DrawList3(QPainter& painter)
{
    ColorScope color(painter, m_clr3);
    DrawList(painter, 3, 4, m_positions[3], m_steps[2], Anchor::LeftTop);
}

void CSplashThread::DrawList4(QPainter& painter)
{
    DrawList(painter, 4, 4, m_positions[4], m_steps[3], Anchor::RightTop);
}

void CSplashThread::DrawVersion(QPainter& painter)
{
    painter.setFont(MakeFont(3));
    DrawOne(painter, m_strVersion, m_positions[5], Anchor::LeftTop);
}

void CSplashThread::DrawList5(QPainter& painter)
{
    DrawList(painter, 5, 4, m_positions[6], m_steps[4], Anchor::LeftTop);
}

void CSplashThread::OnDrawTextsFirst(QPainter&)
{
}

void CSplashThread::OnDrawTextsLast(QPainter&)
{
}

#pragma once
// The start screen: a bitmap with five lists of texts in five fonts, shown
// centred and on top while the program starts, closed by its timers.
//
// Widgets live on the main thread only, so the start screen runs there,
// driven by timers of the main event loop: it paints and animates whenever
// the main thread dispatches events. The owner configures it, calls
// CreateThread once and then leaves it alone; the object deletes itself when
// its window is gone (m_bAutoDelete), announcing that with Finished.

#include "platform/types/Rect.h"
#include "platform/types/WinTypes.h"

#include <QElapsedTimer>
#include <QFont>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QStringList>

#include <array>

class CSplashScreen;
class QPainter;

// A font as the start screen describes it: size in points, weight
// (400 normal, 700 bold), italic, output precision (4: outline fonts), face.
struct SplashFont {
    double size = 0.0;
    int weight = 400;
    bool italic = false;
    BYTE outputPrecision = 0;
    QString face;
};

class CSplashThread : public QObject {
    Q_OBJECT
public:
    static constexpr int kCloseTimerId = 999;
    static constexpr int kSlideTimerId = 1;

    CSplashThread();
    ~CSplashThread() override;

    // Configuration, before CreateThread.
    void AddString(int list, const QString& text); // lists 1 to 3
    void SetBitmapName(const QString& resourceName);
    void SetDisplayTime(int ms);   // 0: no closing timer
    void SetSlideInterval(int ms); // 0: no slide timer
    void SetColor(int n, COLORREF color); // C1 to C3
    void SetFont(int n, double size, int weight, bool italic, BYTE outputPrecision,
                 const QString& face); // fonts 1 to 4
    void SetPosition(int n, int x, int y); // P1 to P4
    void SetOwner(QObject* owner) { m_pOwner = owner; }

    // Shows the start screen. False when it cannot be shown (its bitmap is
    // missing); it has then already ended. Call once.
    bool CreateThread();
    // Closes the window now; the start screen then ends as by its timers.
    void Close();

    CSplashScreen* Window() const { return m_pWnd; }
    CPoint GetPosition(int n) const; // P1 to P7
    QSize GetBitmapSize() const { return m_bitmap.size(); }
    const QPixmap& GetBitmap() const { return m_bitmap; }

    // Deletes itself when the window is gone.
    bool m_bAutoDelete = true;

signals:
    // The start screen ended: 1 after its window closed, 0 when it never showed.
    void Finished(int exitCode);

protected:
    friend class CSplashScreen;

    // Creates and shows the window; false when that fails.
    virtual bool InitInstance();

    virtual void SetDefaultFonts();
    virtual void SetDefaultPositions();
    virtual void ResetColors();
    // Timer 1; does nothing here.
    virtual void OnSlideTick();
    virtual void OnPaint(QPainter& painter);
    virtual void DrawTexts(QPainter& painter);
    virtual void DrawList1(QPainter& painter);
    virtual void DrawList2(QPainter& painter);
    virtual void DrawCaption(QPainter& painter);
    virtual void DrawList3(QPainter& painter);
    virtual void DrawList4(QPainter& painter);
    virtual void DrawVersion(QPainter& painter);
    virtual void DrawList5(QPainter& painter);
    // Called first and last by DrawTexts; do nothing here.
    virtual void OnDrawTextsFirst(QPainter& painter);
    virtual void OnDrawTextsLast(QPainter& painter);

    // The font n (1 to 5) for the window's resolution.
    QFont MakeFont(int n) const;
    void OnTimer(int id);
    void OnWindowDestroyed();

    QPointer<CSplashScreen> m_pWnd;
    int m_nDisplayTime = 3500;
    int m_nSlideInterval = 0;
    int m_nBitmapId = 0;
    QString m_strBitmapName;
    QPixmap m_bitmap;
    QObject* m_pOwner = nullptr; // kept, not used
    std::array<SplashFont, 5> m_fonts;
    std::array<CPoint, 7> m_positions;
    std::array<CSize, 5> m_steps;
    QString m_strVersion;
    QString m_strVersionCaption = QStringLiteral("Version");
    std::array<QStringList, 5> m_lists;
    QElapsedTimer m_startTime;
    COLORREF m_clr3 = 0;
    COLORREF m_clr1 = 0;
    COLORREF m_clr2 = 0;

private:
    enum class Anchor { LeftBottom, LeftTop, RightTop };
    void DrawList(QPainter& painter, int list, int font, CPoint position, CSize step, Anchor anchor);
    void DrawOne(QPainter& painter, const QString& text, CPoint at, Anchor anchor);
    bool LoadBitmap();
    void Finish(int exitCode);

    bool m_bStarted = false;
    bool m_bFinished = false;
};

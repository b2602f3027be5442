// Macro text: parsed and run by the VBScript engine as the main frame runs a
// macro, with a host item "Tabelle" (and objects made by CreateObject) that
// offer members with arguments of several types, an object result and a
// property. Script errors are the engine's clean refusal; a run that goes
// on too long is interrupted as the user stops a runaway macro.
#include "fuzz/common/FuzzSupport.h"

#include "script/ScriptBackend.h"

#include <QElapsedTimer>
#include <QObject>
#include <QStringList>
#include <QVariant>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

class FuzzHostItem : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(double Scale READ Scale WRITE SetScale)
public:
    Q_INVOKABLE short Count() const { return 3; }
    Q_INVOKABLE QString Title(short n) const { return QStringLiteral("Spalte %1").arg(n); }
    Q_INVOKABLE QVariant Value(short row, short col) const
    {
        if (col == 2)
            return double(row) / 4.0;
        return QStringLiteral("r%1c%2").arg(row).arg(col);
    }
    Q_INVOKABLE void Note(const QString& text)
    {
        // Bounded, so a long run does not grow the process.
        if (m_notes.size() < 64)
            m_notes << text.left(256);
    }
    Q_INVOKABLE int Add(int a, int b) const { return int(qint64(a) + b); }
    Q_INVOKABLE bool Flag(bool on, const QVariant& any) const { return on && any.isValid(); }
    Q_INVOKABLE FuzzHostItem* Child(int index)
    {
        if (index < 0 || index > 3)
            return nullptr;
        if (!m_child) {
            m_child = new FuzzHostItem;
            m_child->setParent(this);
        }
        return m_child;
    }

    QString Caption() const { return m_caption; }
    void SetCaption(const QString& caption) { m_caption = caption.left(256); }
    double Scale() const { return m_scale; }
    void SetScale(double scale) { m_scale = scale; }

signals:
    void Changed(int count, const QString& text);

public slots:
    void Refresh() {}

private:
    QString m_caption;
    double m_scale = 1.0;
    QStringList m_notes;
    FuzzHostItem* m_child = nullptr;
};

// The engine's site: one item, errors counted, runs bounded in time.
class FuzzSite : public IScriptSite {
public:
    FuzzHostItem item;
    QElapsedTimer running;
    int errors = 0;

    DWORD GetLCID() override { return LOCALE_SYSTEM_DEFAULT; }
    HRESULT GetItemInfo(const QString& name, DWORD mask, QObject** object, const QMetaObject** typeInfo) override
    {
        if (name.compare(QStringLiteral("Tabelle"), Qt::CaseInsensitive) != 0)
            return TYPE_E_ELEMENTNOTFOUND;
        if ((mask & SCRIPTINFO_IUNKNOWN) && object)
            *object = &item;
        if ((mask & SCRIPTINFO_ITYPEINFO) && typeInfo)
            *typeInfo = item.metaObject();
        return S_OK;
    }
    void OnStateChange(tagSCRIPTSTATE) override {}
    void OnScriptError(const ScriptErrorInfo& error) override
    {
        ++errors;
        (void)error.description.size();
        (void)error.sourceText.size();
    }
    QWidget* GetWindow() override { return nullptr; }
    HRESULT QueryContinue() override { return running.elapsed() > 200 ? S_FALSE : S_OK; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::BeginInput();
    static const bool registered = [] {
        RegisterScriptObject(QStringLiteral("Fuzz.Stub"), [] { return new FuzzHostItem; });
        return true;
    }();
    (void)registered;

    const QString code = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    FuzzSite site;
    HRESULT hr = S_OK;
    std::unique_ptr<IScriptBackend> engine = CreateScriptBackend(CContCLSID(kVBScriptClsid), &hr);
    if (!engine)
        std::abort(); // the harness itself cannot work
    engine->SetScriptSite(&site);
    engine->InitNew();
    engine->AddNamedItem(QStringLiteral("Tabelle"), SCRIPTITEM_ISVISIBLE | SCRIPTITEM_ISSOURCE);
    // An event handler of the same text, fired once after the run.
    engine->AddScriptlet({}, code.left(512), QStringLiteral("Tabelle"), QStringLiteral("Changed"), 2, 1);
    site.running.start();
    engine->SetScriptState(SCRIPTSTATE_CONNECTED);
    engine->ParseScriptText(code, 1, 1);
    site.running.restart();
    emit site.item.Changed(1, QStringLiteral("x"));
    engine->SetScriptState(SCRIPTSTATE_DISCONNECTED);
    engine->Close();
    engine.reset();
    fuzzsupport::EndInput();
    return 0;
}

#include "VBScriptFuzz.moc"

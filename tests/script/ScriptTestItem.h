#pragma once
// A host object for scripts: a method that answers, one that takes its time,
// a property, a signal with named arguments, a slot that is not for scripts,
// and a record of what scripts told it. Owners count the
// script-error and editor-close notices they receive.

#include "script/ScriptMessages.h"
#include "script/ScriptEngine.h"

#include "platform/messages/MessageMap.h"

#include <QObject>
#include <QStringList>
#include <QThread>
#include <QWidget>

#include <vector>

class ScriptTestItem : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
public:
    explicit ScriptTestItem(QString answer = QStringLiteral("Title")) : m_answer(std::move(answer)) {}

    Q_INVOKABLE QString Title(int column) const { return QStringLiteral("%1 %2").arg(m_answer).arg(column); }
    Q_INVOKABLE void Note(const QString& text) { notes << text; }
    Q_INVOKABLE void Fire(int count, const QString& text) { emit Changed(count, text); }
    // Takes that long, as a slow host call does.
    Q_INVOKABLE void Pause(int ms) { QThread::msleep(ulong(ms)); }

    QString Caption() const { return m_caption; }
    void SetCaption(const QString& caption) { m_caption = caption; }

    QStringList notes;
    int refreshed = 0;

public slots:
    // For Qt's connections only, not for scripts.
    void Refresh() { ++refreshed; }

signals:
    void Changed(int count, const QString& text);

private:
    QString m_answer;
    QString m_caption;
};

struct Notice {
    WPARAM wParam;
    LPARAM lParam;
    // The error the notice was posted for.
    ULONG line;
    QString description;
};

// A window that keeps the notices it receives.
class NoticeOwner : public QWidget {
public:
    NoticeOwner()
    {
        m_messages.On(wm_ScriptError, [this](WPARAM w, LPARAM l) {
            const CScriptError* error = CScriptEngine::GetNoticeError();
            errors.push_back({w, l, error ? error->GetSourceLine() : 0, error ? error->GetDescription() : QString()});
            return 0;
        });
        m_messages.On(wm_EditClose, [this](WPARAM w, LPARAM l) {
            closes.push_back({w, l, 0, {}});
            return 0;
        });
    }
    std::vector<Notice> errors;
    std::vector<Notice> closes;

private:
    CMessageMap m_messages{this};
};

// Test doubles behind the program's seams: a clock that never really waits, a recorder that
// answers message boxes without blocking, a status panel that keeps its text, and an
// environment that installs them all with a fresh program folder and fresh shared state.
#pragma once

#include "platform/seams.h"

#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <deque>
#include <functional>

class FakeClock : public Clock {
public:
    int64_t nowMs() override { return now; }
    void sleepMs(int ms) override
    {
        if (ms > 0) {
            now += ms;
            slept += ms;
        }
    }
    // Local time: `local` moved on by every millisecond the fake clock advanced.
    QDateTime localNow() override { return local.addMSecs(now); }
    int64_t now = 0;
    int64_t slept = 0;   // total of every pause asked for
    QDateTime local{QDate(2024, 3, 7), QTime(14, 5, 9, 42)};
};

struct RecordedBox {
    QString title;
    QString prompt;
    BoxIcon icon;
    BoxButtons buttons;
};

class MessageRecorder : public MessageBoxes {
public:
    BoxAnswer show(const QString &title, const QString &prompt, BoxIcon icon, BoxButtons buttons) override;
    void beep() override { ++beeps; }
    // Answers given to the next boxes, in order; when none is queued a box gets Ok, or Yes for
    // a Yes/No box.
    std::deque<BoxAnswer> answers;
    QList<RecordedBox> boxes;
    // Runs as each box is shown (e.g. to change a simulated module between two exchanges).
    std::function<void(const RecordedBox &)> onShow;
    int beeps = 0;
    void clear()
    {
        boxes.clear();
        beeps = 0;
        answers.clear();
        onShow = nullptr;
    }
};

class StatusRecorder : public StatusPanel {
public:
    void setText(const QString &t) override
    {
        current = t;
        history << t;
    }
    QString text() const override { return current; }
    QString current;
    QStringList history;
};

class CountingEventPump : public EventPump {
public:
    void processEvents() override
    {
        ++passes;
        if (onPass)
            onPass(passes);
    }
    int passes = 0;
    std::function<void(int)> onPass;   // runs inside the event pass (e.g. a stop request)
};

// Installs the fakes above, a temporary program folder and reset shared state for one test;
// puts the real seams back when it goes out of scope. Every hook of the program is reset on
// entry and on exit (panel registry, menu commands, search keys and list click, controller-link
// exit, end-program hook, modal runner, document opener, file chooser, text input, printer, TCP
// client factory, panel window states), so a test that forgets one cannot make a later test open
// a real window. While it lives, a modal window shown without a runner of the test's own returns
// Rejected at once (counted in modalsRefused), and EndProgram only counts (endProgramCalls).
// The serial line factory belongs to SimBench and the fixtures that install lines.
class TestEnvironment {
public:
    TestEnvironment();
    ~TestEnvironment();
    TestEnvironment(const TestEnvironment &) = delete;
    TestEnvironment &operator=(const TestEnvironment &) = delete;

    // Names a test registered a panel under, unregistered with the program's own panels.
    static void rememberPanelName(const QString &name);

    QString folder() const { return dir.path(); }
    QString filePath(const QString &name) const;

    FakeClock clock;
    MessageRecorder boxes;
    StatusRecorder status;
    CountingEventPump pump;
    QTemporaryDir dir;
    int modalsRefused = 0;
    int endProgramCalls = 0;
};

// Puts every hook of the program back to its default (see TestEnvironment).
void ResetProgramHooks();

// Seams between the program and the world outside it: time, message boxes, the status-bar
// panel, the program folder and the event pump. Each has a real implementation, installed by
// default, and can be replaced (tests install recorders and fakes; nullptr puts the real one back).
#pragma once

#include <QDateTime>
#include <QString>
#include <cstdint>

class QMessageBox;

// ---- Sleep and clock -------------------------------------------------------------------
class Clock {
public:
    virtual ~Clock() = default;
    virtual int64_t nowMs() = 0;          // monotonic milliseconds
    virtual void sleepMs(int ms) = 0;     // blocks the calling thread for ms (assistive tools still answered)
    // The local date and time (the system's unless replaced).
    virtual QDateTime localNow() { return QDateTime::currentDateTime(); }
};
Clock &systemClock();
void setClock(Clock *replacement);

// Convenience wrappers through the clock seam.
void SleepMs(int ms);
int64_t TickCountMs();
QDateTime LocalNow();

// ---- Message boxes and beep ------------------------------------------------------------
enum class BoxIcon { None, Critical, Question, Exclamation, Information };
// YesNoDefaultNo: Yes and No with No as the default button; CancelTryContinue: Cancel, Try Again
// and Continue (Try Again and Continue come back as Ok).
enum class BoxButtons { Ok, OkCancel, YesNo, YesNoCancel, YesNoDefaultNo, CancelTryContinue };
enum class BoxAnswer { Ok, Cancel, Yes, No };

class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    // Shows a modal box and returns the button pressed. CR LF in the prompt separates lines.
    virtual BoxAnswer show(const QString &title, const QString &prompt, BoxIcon icon, BoxButtons buttons) = 0;
    virtual void beep() = 0;
};
MessageBoxes &messageBoxes();
void setMessageBoxes(MessageBoxes *replacement);

// The box the real seam shows, set up without showing it: title, prompt, icon and buttons. It is
// made at least as wide as its title needs in a title bar (the title's text in the title bar's
// font, bold, and room for the frame's icon and buttons): a window manager does not widen a box
// for its title, it cuts the title.
void SetUpMessageBox(QMessageBox &box, const QString &title, const QString &prompt, BoxIcon icon, BoxButtons buttons);

// The application title of boxes without a title of their own.
QString AppTitle();
// The program file's name without its extension (title of some boxes).
QString ProgramFileName();

// ---- Status-bar panel 1 of the main window ---------------------------------------------
class StatusPanel {
public:
    virtual ~StatusPanel() = default;
    virtual void setText(const QString &text) = 0;
    virtual QString text() const = 0;
};
StatusPanel &statusPanel();
void setStatusPanel(StatusPanel *replacement);

// ---- Program folder --------------------------------------------------------------------
// The folder the program's files live in: the executable's folder unless overridden.
QString ProgramFolder();
void setProgramFolder(const QString &folder);   // empty restores the executable's folder
// A file in the program folder.
QString ProgramFilePath(const QString &fileName);

// ---- Event pump ------------------------------------------------------------------------
// Lets pending window events run once (the event pass of the polling loops).
class EventPump {
public:
    virtual ~EventPump() = default;
    virtual void processEvents() = 0;
};
EventPump &eventPump();
void setEventPump(EventPump *replacement);
void DoEvents();

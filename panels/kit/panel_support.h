// The pieces of the panel kit beside the loop driver; see panels/kit/panel_kit.h.
#pragma once

#include "core/globals.h"

#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QPair>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

class PollDriver;
class QLineEdit;
class TabRows;
struct VelkReplyForm;

// ---- The module a panel works on ---------------------------------------------------------
// Built once at Load from the clicked record and handed to the panel's calls.
struct PanelModule {
    int index = -1;            // its entry in FoundModules
    int16_t protocol = 0;      // FoundBy: 0 VELK, 1 Modbus RTU
    QString model;             // trimmed model name
    QString suffix;            // trimmed version letters
    int16_t address = 0;
    QString addressHex;        // two uppercase hexadecimal digits
    uint8_t checksum = 0;      // 1 when the record's checksum is on
    int32_t baud = 0;
    int16_t slot = 0;
    int16_t asciiOnly = 0;     // -1 when the module offers no protocol choice

    static PanelModule fromRecord(const ModuleRecord &record, int index);
    // FoundModules[SelectedModule].
    static PanelModule selected();
    // True when the suffix holds `letter`, without regard to case.
    bool suffixHas(QChar letter) const;
    // Puts the module's name and address into ModelName and AddressHex for the service routines
    // that read them; call it before such a service, not once at Load.
    void publish() const;
};

// ---- A panel's own VELK commands ----------------------------------------------------------
// One exchange through the serial library on ComPort (which checks the reply's address). The
// reply buffer is the exchange's own and is cleared before each exchange.
class PanelExchange {
public:
    // Sends `command` (no checksum, no CR) and returns the library's result. `replyForm` names the
    // form of the answer in the reply-form table (platform/riz00_commands.h); an answer that does
    // not fit it, or any answer holding a control character, is garbled and reads as empty.
    int16_t send(const QByteArray &command, int timeoutMs, uint8_t checksum, std::string_view replyForm = {});
    int16_t result() const { return result_; }
    // True when the exchange gave 0 and its answer was garbled.
    bool garbled() const { return garbled_; }
    // The answer as the module sent it (without checksum characters); empty after a failure or
    // when it was garbled.
    QByteArray answer() const;
    // Its first character ('\0' when there is none).
    char lead() const;
    // True when the exchange gave 0 and the answer begins with `expected`.
    bool ok(char expected = '!') const { return result_ == 0 && lead() == expected; }
    // True when the exchange gave 0 and the answer begins with a lead its reply form takes (the
    // form's second lead where the reader does not examine the first character).
    bool okInForm() const;
    // `length` characters from `position` (counted from 1); shorter at the answer's end.
    QByteArray field(int position, int length) const;
    int32_t waitMs() const { return wait_; }

private:
    QByteArray reply_;
    int16_t result_ = -1;
    bool garbled_ = false;
    const VelkReplyForm *form_ = nullptr;
    uint8_t checksum_ = 0;
    int32_t wait_ = 0;
};

// ---- Port that cannot be opened at Load ---------------------------------------------------
// Beep, a Yes/No box (title and text as the panel gives them), Close_Com(ComPort). Yes ends the
// program through EndProgram() (settings are not written) and returns true; No returns false and
// paces the driver's passes at TimeoutMs: the window stays open without the port.
bool PortOpenFailed(PollDriver &driver, const QString &title, const QString &text);

// ---- Failures of a polling read: one box per outage -------------------------------------------
// The first failure of a read shows its box. While the read keeps failing, its failures only set
// the status line, good reads in between or not: the outage ends once the read has gone
// kQuietMs (the clock seam) without a failure, and the next failure after that shows the box
// again. A window opened again starts with a new object, so its first failure shows the box.
class ReadOutage {
public:
    static constexpr int64_t kQuietMs = 10000;
    // `showBox` shows the failure's box (nullptr when the read showed its own); `statusText` goes
    // to the status line for the failures of an outage after its box.
    void failed(const std::function<void()> &showBox, const QString &statusText);
    // True from the box until the read has gone kQuietMs without a failure.
    bool inOutage() const;

private:
    bool boxShown_ = false;
    int64_t lastFailureMs_ = 0;
};

// ---- Geometry and control arrays ------------------------------------------------------------
// Twips to pixels at the screen's logical resolution (15 twips a pixel at 96 DPI).
int TwipsToPixels(int twips);
QRect TwipsRect(int left, int top, int width, int height);
// A window laid out for one row of tabs whose tab control `tabs` shows its tabs in rows
// (platform/controls/tab_rows.h): the tab control grows by the further rows, so its pages keep
// the height they were laid out for, and the window grows with it; the window's controls below
// the tab control move down as far. Call it once the tabs are added.
void MakeRoomForTabRows(QWidget &window, TabRows &tabs);
// Element `index` of the control array `name`: "Check1_0".
QString ControlName(const QString &name, int index);
template <class T>
T *FindControl(const QWidget &window, const QString &name, int index)
{
    return window.findChild<T *>(ControlName(name, index));
}

// A window's controls by name, each searched for once: a polling pass that finds its boxes and
// lamps by name at every pass does not walk the window's whole tree each time. A control that
// went away, was renamed or left the window is searched for again.
class ControlIndex {
public:
    explicit ControlIndex(const QWidget &window) : window_(window) {}
    template <class T>
    T *find(const QString &name) const
    {
        return qobject_cast<T *>(lookup(T::staticMetaObject, name));
    }
    template <class T>
    T *find(const QString &name, int index) const
    {
        return find<T>(ControlName(name, index));
    }

private:
    QObject *lookup(const QMetaObject &type, const QString &name) const;

    const QWidget &window_;
    mutable QHash<QPair<const QMetaObject *, QString>, QPointer<QObject>> found_;
};

// ---- State a window keeps between openings ---------------------------------------------------
// One object of type T per window class, alive for the program's life; tests reset them all.
void RegisterPanelStateReset(std::function<void()> reset);
void ResetPanelStates();
template <class T>
T &PanelClassState()
{
    static T *state = [] {
        static T value{};
        RegisterPanelStateReset([] { value = T{}; });
        return &value;
    }();
    return *state;
}

// ---- A run label that blinks ------------------------------------------------------------------
// A pass that inverts its run label's colour blinks the label at the pass rate; with paints held
// to screen rate (PollDriver), an even number of passes between two paints would show the same
// colour twice. This makes every paint show the other colour than the paint before: `phase`
// gives the label's blink phase (0 or 1, or -1 while it does not blink), `invert` is the pass's
// own inversion, run once more right before a paint that would repeat the last phase.
void KeepRunLabelBlinking(PollDriver &driver, std::function<int()> phase, std::function<void()> invert);
// The text colour of a run label in the off phase of its blink: no colour at all, so the label
// shows exactly what it stands on (a tab page, a group box, the window), whatever that is painted
// with. RunLabelOffStyle() is the same colour as a style sheet, for labels coloured by one.
QColor RunLabelOffColour();
QString RunLabelOffStyle();

// ---- Back colours ------------------------------------------------------------------------------
// A control whose design gives it the button face as its back colour (a status label showing
// nothing) shows the colour of what it stands on, as in the design's toolkit, where frames, tab
// pages and windows are all painted with that colour: a frame's own fill, a tab page, the window.
// ButtonFaceBackColour() is that back colour: no colour at all.
QColor ButtonFaceBackColour();
// Fills `control`'s background with `colour` (ButtonFaceBackColour(): what lies beneath shows).
void SetBackColour(QWidget &control, const QColor &colour);

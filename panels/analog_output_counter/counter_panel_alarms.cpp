// The 2-counter panel's alarm mode, alarm status and limits, output switching and latch
// clearing, maximum and preset values, counting status and clearing.
#include "panels/analog_output_counter/counter_panel.h"

#include "platform/vennor.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

constexpr uint8_t kMomentary = 77;   // 'M'
constexpr uint8_t kLatch = 76;       // 'L'
// The accepted range covers both signed and unsigned 32-bit values.
constexpr double kLowestWord = -2147483648.0;
constexpr double kHighestWord = 4294967295.0;

QString unsignedText(int32_t word)
{
    // For example, -1 is shown as "4294967295", matching how the read loop shows counts.
    return QString::number(static_cast<uint32_t>(word));
}

void selectIfListed(QComboBox &list, int index)
{
    // An index outside the list leaves the current selection alone. Signals are blocked so that no
    // change handler fires.
    if (index >= 0 && index < list.count()) {
        const QSignalBlocker block(&list);
        list.setCurrentIndex(index);
    }
}

// The 32-bit word of a typed limit, maximum or preset: rounded, a number above 2147483647 sent
// as that number minus 4294967296. Nothing for a text without a number or out of range.
std::optional<int32_t> typedWord(const QLineEdit &box)
{
    const std::optional<double> number = TypedNumber(box.text());
    if (!number)
        return std::nullopt;
    // Halves round to even: 2.5 gives 2. For example, 3000000000 is sent as the word -1294967296,
    // and -5 stays -5.
    const long long whole = RoundHalfEven(*number);
    if (whole < kLowestWord || whole > kHighestWord)
        return std::nullopt;
    return static_cast<int32_t>(static_cast<uint32_t>(whole));
}

const QString kWordPrompt = QStringLiteral("Please Enter a number between -2147483648 and 4294967295 !");

} // namespace

void frmQL96::ReadModuleAlarmMode()
{
    uint8_t mode = 0;
    const int16_t r = call(GetModuleMode_CF, int16_t(-1), mode);
    // On failure, ModuleAlarmMode, the selector and the lists all keep their previous values.
    if (r != 0) {
        showResult(2, QStringLiteral("Get Module Alarm Mode-0/Mode-1 failed!"), r);
        return;
    }
    ModuleAlarmMode = mode;
    selMode->setPosition(ModuleAlarmMode);
    FillAlarmStatusLists(ModuleAlarmMode);
    ReadAlarmSettings();
}

void frmQL96::FillAlarmStatusLists(int mode)
{
    for (QComboBox *list : cboAlarmStatus) {
        const QSignalBlocker block(list);
        list->clear();
        // A nonzero mode offers three choices and mode 0 offers two. The selection is cleared
        // until ReadAlarmSettings picks one from the module.
        if (mode != 0)
            list->addItems({QStringLiteral("Disable"), QStringLiteral("Momentary"), QStringLiteral("Latch")});
        else
            list->addItems({QStringLiteral("Disable"), QStringLiteral("Enable")});
        list->setCurrentIndex(-1);
    }
    if (mode != 0) {
        lbHiHi->setText(QStringLiteral("High-High Alarm Limit:"));
    } else {
        // Mode 0 uses a second list, one per output. ReadAlarmSettings hides that list again in
        // other modes.
        cboAlarmStatus[1]->setEnabled(true);
        lbHiHi->setText(QStringLiteral("High Alarm Limit:"));
    }
}

void frmQL96::ReadAlarmSettings()
{
    int16_t state = 0;
    std::array<uint8_t, 2> scratch{};
    const int16_t r = call(GetOutputAlarmState_CF, int16_t(-1), int16_t(2), int16_t(ModuleAlarmMode), state, scratch);
    if (r != 0) {
        showResult(2, QStringLiteral("Get Module Output Alarm State failed!"), r);
        return;
    }
    // With a nonzero mode, the state is used as the index of the single list, so 2 selects Latch.
    if (ModuleAlarmMode != 0) {
        cboAlarmStatus[1]->setVisible(false);
        selectIfListed(*cboAlarmStatus[0], state);
    } else {
        cboAlarmStatus[1]->setVisible(true);
        // In mode 0, bit 0 goes to list 0 and bit 1 to list 1: state 2 gives Disable and Enable.
        // States outside 0 to 3 leave both lists unchanged.
        if (state >= 0 && state <= 3) {
            selectIfListed(*cboAlarmStatus[0], state & 1);
            selectIfListed(*cboAlarmStatus[1], (state >> 1) & 1);
        }
    }
    for (int n = 0; n < 2; ++n) {
        // Both pictures are reset with the checked state off; the next read-loop pass redraws them
        // from the live outputs.
        counter_panel::ShowOutputPicture(*imgOutAlarm[n], state != 0 ? QStringLiteral("NO2.ICO") : QStringLiteral("off2.ico"), false);
        int32_t limit = 0;
        const int16_t lr = call(GetAlarmHiLimit_CF, int16_t(n), ModuleAlarmMode, limit);
        if (lr != 0)
            showResult(2, QStringLiteral("Get Module Alarm Limit Value failed!"), lr);
        else
            txtLimit[n]->setText(unsignedText(limit));
    }
}

void frmQL96::ReadCountSettings()
{
    for (int n = 0; n < 2; ++n) {
        const QString ch = QStringLiteral("CH:") + QString::number(n);
        int32_t value = 0;
        int16_t r = call(GetMaxCounter_CF, int16_t(n), value);
        // When a read fails, its box keeps its old text; the other reads still go ahead.
        if (r != 0)
            showResult(2, QStringLiteral("Get Module ") + ch + QStringLiteral(" Maximum Counter Value failed!"), r);
        else
            txtMax[n]->setText(unsignedText(value));
        r = call(GetPresetCounterValue_CF, int16_t(n), value);
        if (r != 0)
            showResult(2, QStringLiteral("Get Module ") + ch + QStringLiteral(" Preset Counter Value failed!"), r);
        else
            txtPreset[n]->setText(unsignedText(value));
    }
}

// Counting status of both counters at load; the clear toggles start off.
void frmQL96::ReadCountingStatus()
{
    for (int n = 0; n < 2; ++n) {
        uint8_t status = 0;
        const int16_t r = call(GetCounterStatus_CF, int16_t(n), status);
        if (r != 0)
            showResult(2, QStringLiteral("Get Module Counter Status failed!"), r);
        else
            tglStatus[n]->setValue(status == 1);
        tglClear[n]->setValue(false);
    }
}

void frmQL96::selMode_MouseClick()
{
    // The module's mode is read back even when the write fails, so the selector returns to the
    // module's actual mode.
    const int16_t r = call(SetModuleMode_CF, int16_t(-1), int16_t(selMode->position()));
    showResult(r == 0 ? 0 : 1,
               r == 0 ? QStringLiteral("Set Module Alarm Mode-0/Mode-1 ok!") : QStringLiteral("Set Module Alarm Mode-0/Mode-1 failed!"),
               r);
    ReadModuleAlarmMode();
}

void frmQL96::cmdAlarmSetting_Click()
{
    // Both limits are checked before anything is written, so one bad box sends nothing at all.
    if (!numbersTyped({txtLimit[0], txtLimit[1]}))
        return;
    std::array<int32_t, 2> limits{};
    for (int n = 0; n < 2; ++n) {
        const std::optional<int32_t> word = typedWord(*txtLimit[n]);
        if (!word) {
            refuseEntry(kWordPrompt);
            return;
        }
        limits[n] = *word;
    }
    for (int n = 0; n < 2; ++n) {
        const int16_t r = call(SetAlarmHiLimit_CF, int16_t(n), ModuleAlarmMode, limits[n]);
        showResult(r == 0 ? 0 : 1,
                   r == 0 ? QStringLiteral("Set Module Alarm Limit Value ok!") : QStringLiteral("Set Module Alarm Limit Value failed!"),
                   r);
    }
    uint8_t status = 0;
    // With a nonzero mode, Momentary sends 'M' and Latch sends 'L'. Any other choice sends 0 and
    // the list is reset to Disable.
    if (ModuleAlarmMode != 0) {
        const int index = cboAlarmStatus[0]->currentIndex();
        if (index == 1) {
            status = kMomentary;
        } else if (index == 2) {
            status = kLatch;
        } else {
            const QSignalBlocker block(cboAlarmStatus[0]);
            cboAlarmStatus[0]->setCurrentIndex(0);
        }
    } else {
        // In mode 0 the statuses are packed as bits, with no selection counted as Disable: Enable
        // in both lists gives 1 + 2 = 3.
        status = static_cast<uint8_t>(std::max(cboAlarmStatus[0]->currentIndex(), 0) +
                                      2 * std::max(cboAlarmStatus[1]->currentIndex(), 0));
    }
    const int16_t r = call(SetAlarmStatus_CF, int16_t(-1), ModuleAlarmMode, status);
    showResult(r == 0 ? 0 : 1, r == 0 ? QStringLiteral("Set Module alarm status ok!") : QStringLiteral("Set Module alarm status failed!"),
               r);
    ReadAlarmSettings();
}

void frmQL96::imgOutAlarm_Click(int k)
{
    // In mode 1, clicking only clears the latch, and only while the output is on and set to Latch.
    // Success shows no box.
    if (ModuleAlarmMode == 1) {
        if (DOStates[k] != 1 || cboAlarmStatus[0]->currentIndex() != 2)
            return;
        const int16_t r = call(ClearAlarmLatch_CF, int16_t(-1));
        if (r != 0)
            showResult(1, QStringLiteral("Clear Alarm Latch failed!"), r);
        return;
    }
    // In mode 0, only an output whose alarm is Disable can be switched by hand.
    if (ModuleAlarmMode != 0 || cboAlarmStatus[k]->currentIndex() != 0)
        return;
    DOStates[k] = static_cast<uint8_t>(1 - DOStates[k]);
    // Both outputs are sent as bits, for example output 0 on and output 1 off gives 1. DOStates is
    // flipped before the call, and the next loop pass reads the actual states back.
    const int16_t r = call(SetDOOutput_CF, int16_t(-1), int16_t(2), int16_t(DOStates[0] + 2 * DOStates[1]));
    if (r != 0)
        showResult(1, QStringLiteral("Set Module DO Out failed!"), r);
}

void frmQL96::cmdCountSetting_Click()
{
    std::array<int32_t, 2> maximum{};
    std::array<int32_t, 2> preset{};
    // All four boxes are checked before any write. Each write then shows its own result box.
    if (!numbersTyped({txtMax[0], txtPreset[0], txtMax[1], txtPreset[1]}))
        return;
    for (int n = 0; n < 2; ++n) {
        const std::optional<int32_t> m = typedWord(*txtMax[n]);
        const std::optional<int32_t> p = typedWord(*txtPreset[n]);
        if (!m || !p) {
            refuseEntry(kWordPrompt);
            return;
        }
        maximum[n] = *m;
        preset[n] = *p;
    }
    for (int n = 0; n < 2; ++n) {
        const QString ch = QStringLiteral("CH:") + QString::number(n);
        int16_t r = call(SetMaxCounter_CF, int16_t(n), maximum[n]);
        showResult(r == 0 ? 0 : 1,
                   QStringLiteral("Set Module ") + ch + QStringLiteral(" Maximum Counter Value ") +
                       (r == 0 ? QStringLiteral("ok!") : QStringLiteral("failed!")),
                   r);
        r = call(SetPresetCounterValue_CF, int16_t(n), preset[n]);
        showResult(r == 0 ? 0 : 1,
                   QStringLiteral("Set Module ") + ch + QStringLiteral(" Preset Counter Value ") +
                       (r == 0 ? QStringLiteral("ok!") : QStringLiteral("failed!")),
                   r);
    }
    ReadCountSettings();
}

void frmQL96::tglStatus_Click(int n)
{
    const bool on = tglStatus[n]->value();
    const int16_t r = call(SetCounterStatus_CF, int16_t(n), int16_t(on ? 1 : 0));
    if (r != 0) {
        // When the write fails, the toggle is put back to its previous position.
        tglStatus[n]->setValue(!on);
        showResult(1, QStringLiteral("Set Module Counter Status failed!"), r);
    }
}

void frmQL96::tglClear_Click(int n)
{
    // The toggle reads on only while the clear command is in progress.
    tglClear[n]->setValue(true);
    const int16_t r = call(ClearCounter_CF, int16_t(n));
    tglClear[n]->setValue(false);
    if (r != 0)
        showResult(1, QStringLiteral("Clear Module Counter failed!"), r);
}

// frmPW02's loop and handlers: write and read back the channel on view, the slider, the range
// and slew setting, the start-up value and closing.
#include "panels/analog_output_counter/slot_ao_panel.h"

#include "core/globals.h"
#include "core/reporting.h"
#include "platform/pord.h"
#include "platform/riz00_slot.h"
#include "platform/set_if_changed.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QSlider>
#include <QTabWidget>

namespace {

constexpr int kPassSleepMs = 10;
constexpr int kUnloadSleepMs = 10;
const QString kValuePattern = QStringLiteral("00.000");
const QString kError = QStringLiteral("Error !");

} // namespace

frmPW02::frmPW02()
{
    setObjectName(QStringLiteral("frmPW02"));
    // The stored model is taken from the FoundModules record when module_.index is non-negative,
    // and from module_.model otherwise; error boxes and module errors show it.
    modelStored_ = module_.index >= 0 ? FoundModules[static_cast<size_t>(module_.index)].Model : module_.model;
    buildLayout();
    driver_.setActivation([this] { Form_Activate(); });
    Form_Load();
}

frmPW02::~frmPW02() = default;

void frmPW02::ReadbackPW02()
{
    // Before the loop starts, the tab on view is filled and read back once, so its read-back box
    // and readbackResult_ hold a value before the first pass.
    fillBlock(SSTab1->currentIndex(), 1);
    readBack(SSTab1->currentIndex());
    driver_.run();
}

float frmPW02::sliderValue(int n) const
{
    const auto i = static_cast<size_t>(n);
    // The slider position maps linearly to volts: with step 0.1 and offset 0, position 50 gives
    // 0.1 * 50 + 0 = 5.0.
    return SliderStep[i] * static_cast<float>(ch_[i].slider->sliderPosition()) + SliderOffset[i];
}

void frmPW02::pass()
{
    // The first pass runs at once; every later pass sleeps 10 ms first, which spaces the passes.
    if (passedOnce_)
        SleepMs(kPassSleepMs);
    passedOnce_ = true;
    statusPanel().setText(QStringLiteral(" "));
    const int n = SSTab1->currentIndex();
    const auto i = static_cast<size_t>(n);
    fillBlock(n, 1);
    // Untouched channels are only read back, so the module's current output is never overwritten
    // by the slider's start position.
    if (userMoved_[i]) {
        FloatParams[0] = sliderValue(n);
        const int16_t rc = AnalogOut_PK(DwordParams, FloatParams, sendText_, receiveText_);
        // A positive code means the write failed: the output box shows "Error !" instead of a
        // value that was not written.
        if (rc > 0) {
            SetTextIfChanged(ch_[i].output, kError);
            ShowModuleError(modelStored_, rc);
        } else {
            SetTextIfChanged(ch_[i].output, Format(FloatParams[0], kValuePattern));
        }
    }
    // Words 5 and 6 are set to the channel and 1 after the write call and before the read-back
    // uses the block.
    DwordParams[5] = n;
    DwordParams[6] = 1;
    readBack(n);
}

void frmPW02::readBack(int n)
{
    const auto i = static_cast<size_t>(n);
    const int16_t rc = AnalogOutReadBack_PK(DwordParams, FloatParams, sendText_, receiveText_);
    // The stored result is what cdmStartUp_Click checks, so a channel whose last read failed
    // cannot be stored as start-up value.
    readbackResult_[i] = rc;
    SetTextIfChanged(ch_[i].readback, rc > 0 ? kError : Format(FloatParams[0], kValuePattern));
}

void frmPW02::Slider1_MouseMove(int n)
{
    userMoved_[static_cast<size_t>(n)] = true;   // from now on the loop writes this channel
    // The box shows the value at once, before the next pass writes it.
    ch_[static_cast<size_t>(n)].output->setText(Format(sliderValue(n), kValuePattern));
}

void frmPW02::showErrorCode(int16_t code)
{
    driver_.box(modelStored_, QStringLiteral("Error code:") + ResultNumberText(code), BoxIcon::Critical, BoxButtons::Ok);
}

void frmPW02::cmdSetting_Click(int n)
{
    const ChannelControls &c = ch_[static_cast<size_t>(n)];
    const int range = c.range->currentIndex();
    const int slew = c.slew->currentIndex();
    // currentIndex is -1 when a combo box has no selection, which would put a negative digit into
    // the command.
    if (range < 0 || slew < 0) {
        driver_.box(modelStored_, QStringLiteral("Choose an output range and a slew rate first."), BoxIcon::Exclamation,
                    BoxButtons::Ok);
        return;
    }
    // For example, range 2 and slew 3 end the command with "2" and then 3 * 4 = 12 as two
    // upper-case hex digits, "0C".
    const QByteArray command = "$" + module_.addressHex.toLatin1() + "S" + QByteArray::number(module_.slot) + "C" +
                               QByteArray::number(n) + "A3" + QByteArray::number(range) +
                               QByteArray::number(slew * 4, 16).toUpper().rightJustified(2, '0');
    PanelExchange ex;
    ex.send(command, TimeoutMs, module_.checksum, "Done");
    if (!ex.ok('!')) {
        // A failure without a positive result code is shown as -1, so the box always carries a
        // code.
        showErrorCode(ex.result() > 0 ? ex.result() : -1);
        return;
    }
    messageBoxes().beep();
    driver_.box(AppTitle(), QStringLiteral("Setting is OK !"), BoxIcon::None, BoxButtons::Ok);
    // After a successful setting the panel closes.
    tglExit_Click();
}

void frmPW02::cdmStartUp_Click(int n)
{
    const int16_t lastRead = readbackResult_[static_cast<size_t>(n)];
    if (lastRead > 0) {
        // The value to store is not known: nothing is sent.
        ShowModuleError(modelStored_, lastRead);
        return;
    }
    // The start-up write fills the block with flag 0, where the loop's passes use 1.
    fillBlock(n, 0);
    const int16_t rc = SetStartUpValue_PK(DwordParams, FloatParams, sendText_, receiveText_);
    // The beep sounds whether the write succeeded or failed.
    messageBoxes().beep();
    if (rc > 0) {
        ShowModuleError(modelStored_, rc);
        return;
    }
    driver_.box(AppTitle(), QStringLiteral("Setting StartUpValue is OK !"), BoxIcon::None, BoxButtons::Ok);
    tglExit_Click();
}

void frmPW02::tglExit_Click() { close(); }

void frmPW02::unload()
{
    // A second call returns at once, so the loop is stopped and the port closed only once.
    if (unloaded_)
        return;
    unloaded_ = true;
    LoopActive = 0;
    // The pauses and event processing around Close_Com give the loop, stopped by LoopActive 0,
    // time to leave its pass before the port is closed under it.
    SleepMs(kUnloadSleepMs);
    DoEvents();
    Close_Com(ComPort);
    SleepMs(kUnloadSleepMs);
    DoEvents();
}

void frmPW02::closeEvent(QCloseEvent *event)
{
    unload();
    event->accept();
    // The dialog ends with the Rejected result.
    done(QDialog::Rejected);
}

// frmPW61's loop and handlers: the scan of the general tab, the monitor of the channel tab on
// view, the tab switch, the configuration Setting and closing.
#include "panels/slot_analog_input/rtd_panel.h"

#include "core/globals.h"
#include "core/reporting.h"
#include "platform/pord.h"
#include "platform/riz00_analog.h"
#include "platform/riz00_slot.h"
#include "platform/set_if_changed.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QTabWidget>

namespace {

constexpr int kMonitorPauseMs = 10;
constexpr int kUnderRange = 19;
constexpr int kOverRange = 20;
constexpr int kFilterBit = 0x80;
const QString kValuePattern = QStringLiteral("00.000");
const QString kSevenBlanks = QStringLiteral("       ");

} // namespace

frmPW61::frmPW61()
{
    setObjectName(QStringLiteral("frmPW61"));
    modelStored_ = module_.index >= 0 ? FoundModules[static_cast<size_t>(module_.index)].Model : module_.model;
    buildLayout();
    driver_.setActivation([this] { Form_Activate(); });
    KeepRunLabelBlinking(
        driver_,
        [this] { return !NoChannelEnabled && Label6->text() == QLatin1String("Running !") ? int{BlinkPhase} : -1; },
        [this] {
            BlinkPhase = BlinkPhase ? 0 : 1;
            setLabel6(QStringLiteral("Running !"), BlinkPhase != 0);
        });
    Form_Load();
}

frmPW61::~frmPW61() = default;

void frmPW61::pass()
{
    if (MonitorRunning && monitored_ >= 0)
        monitorPass();
    else
        ScanChannels();
}

void frmPW61::setLabel6(const QString &text, bool red)
{
    Label6->setText(text);
    QPalette palette = Label6->palette();
    palette.setColor(QPalette::WindowText, red ? QColor(0xFF, 0, 0) : RunLabelOffColour());
    Label6->setStyleSheet(QString());
    Label6->setPalette(palette);
}

void frmPW61::ScanChannels()
{
    statusPanel().setText(QStringLiteral(" "));
    if (NoChannelEnabled) {
        setLabel6(QStringLiteral("Stop !"), true);
    } else {
        BlinkPhase = BlinkPhase ? 0 : 1;
        setLabel6(QStringLiteral("Running !"), BlinkPhase != 0);
    }
    for (int n = 0; n < kChannels; ++n) {
        const auto i = static_cast<size_t>(n);
        if (!ChannelScanned[i]) {
            SetTextIfChanged(outputText[i], kSevenBlanks);
            continue;
        }
        fillBlock(n, 1);
        const int16_t rc = AnalogIn_PK(DwordParams, FloatParams, SendText, ReceiveText);
        if (rc < 1) {
            SetTextIfChanged(outputText[i], Format(FloatParams[0], kValuePattern));
        } else if (rc == kUnderRange || rc == kOverRange) {
            // The value as the single it is (seven significant digits), not its double widening.
            SetTextIfChanged(outputText[i], GeneralNumber(QString::number(FloatParams[0], 'g', 7).toDouble()));
            ShowRangeWarning(modelStored_, static_cast<int16_t>(n), rc);
        } else {
            messageBoxes().beep();
            SetTextIfChanged(outputText[i], QStringLiteral("Error !!!"));
            ShowModuleError(modelStored_, rc);
        }
    }
}

void frmPW61::SSTab1_Click(int tab)
{
    // The monitor on view ends here; the next pass belongs to the tab now chosen.
    MonitorRunning = 0;
    monitored_ = -1;
    if (tab >= 1 && tab <= kChannels)
        MonitorChannel(tab - 1);
}

void frmPW61::MonitorChannel(int c)
{
    MonitorRunning = 1;
    monitored_ = c;
    readAlarmStatus(false);
}

void frmPW61::monitorPass()
{
    const int c = monitored_;
    statusPanel().setText(QStringLiteral(" "));
    SleepMs(kMonitorPauseMs);
    fillBlock(c, 1);
    const int16_t rc = AnalogIn_PK(DwordParams, FloatParams, SendText, ReceiveText);
    if (rc < 1)
        showReading(c, Format(FloatParams[0], kValuePattern));
    else
        ShowModuleError(modelStored_, rc);
    readAlarmStatus(true);
}

void frmPW61::readAlarmStatus(bool onlyChanges)
{
    const int c = monitored_;
    fillBlock(c, 1);
    const int16_t rc = ReadAlarmStatus_PK(DwordParams, FloatParams, SendText, ReceiveText);
    if (rc >= 1) {
        ShowModuleError(modelStored_, rc);
        return;
    }
    showAlarmStates(c, DwordParams[8], DwordParams[9], onlyChanges);
}

void frmPW61::Command7_Click()
{
    const int range = inputrangeCombo->currentIndex();
    const int format = dataformatCombo->currentIndex();
    if (range < 0 || format < 0) {
        // Without both the command would carry a type code or format the user never chose.
        driver_.box(AppTitle(), QStringLiteral("Choose an input range first: the module's range is not known."),
                    BoxIcon::Exclamation, BoxButtons::Ok);
        return;
    }
    Close_Com(ComPort);
    DoEvents();
    const int16_t code = Open_Com(ComPort, module_.baud, 8, 0, 0);
    if (code > 0) {
        PortOpenFailed(driver_, QStringLiteral("Form6 runCmd_Click()-> OPEN_COM Error Code:") + ResultNumberText(code),
                       QStringLiteral("Quit this") + ProgramFileName());
        return;
    }
    const int configByte = format + (integrationCombo->currentIndex() != 0 ? kFilterBit : 0);
    const QByteArray command = "A" + QByteArray::number(kFirstTypeCode + range, 16).toUpper().rightJustified(2, '0') +
                               QByteArray::number(configByte, 16).toUpper().rightJustified(2, '0');
    PanelExchange ex;
    ex.send(slotCommand(command), 2 * TimeoutMs, module_.checksum);
    const QString title = QStringLiteral("Setting ") + module_.model.left(4);
    if (ex.result() != 0) {
        ShowModuleError(modelStored_, ex.result());
    } else if (ex.lead() == '!') {
        if (module_.index >= 0)
            FoundModules[static_cast<size_t>(module_.index)].DataFormat = static_cast<uint8_t>(format);
        driver_.box(title, QStringLiteral("Setting Configuration OK !!!") + QStringLiteral("\r\n"), BoxIcon::Information,
                    BoxButtons::Ok);
    } else {
        driver_.box(title, QStringLiteral("Setting Configuration error."), BoxIcon::Critical, BoxButtons::Ok);
    }
    close();
}

void frmPW61::tglExit_Click() { close(); }

void frmPW61::unload()
{
    if (unloaded_)
        return;
    unloaded_ = true;
    ScanRunning = 0;
    MonitorRunning = 0;
    Close_Com(ComPort);
}

void frmPW61::closeEvent(QCloseEvent *event)
{
    unload();
    event->accept();
    done(QDialog::Rejected);
}

void InstallRtdPanel()
{
    registerPanel(QStringLiteral("frmPW61"), [] {
        frmPW61 panel;
        ShowModal(panel);
    });
}

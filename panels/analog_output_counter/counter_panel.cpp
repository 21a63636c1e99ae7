// The 2-counter panel: load, activation, the read loop with its output display, unload, and the
// small helpers of the panel's files.
#include "panels/analog_output_counter/counter_panel.h"

#include "core/config_services.h"
#include "core/globals.h"
#include "core/identification.h"
#include "core/reporting.h"
#include "core/tables.h"
#include "panels/kit/accessible_names.h"
#include "platform/pord.h"
#include "platform/seams.h"
#include "platform/set_if_changed.h"
#include "platform/vennor.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <cmath>

namespace counter_panel {

namespace {

// The file of that name in the program folder, whatever the letter case of either.
QString FindInProgramFolder(const QString &fileName)
{
    // The exact-case path is tried first, so the folder is listed only when that file is missing;
    // an empty result means nothing matched.
    const QDir folder(ProgramFolder());
    const QString exact = folder.filePath(fileName);
    if (QFileInfo(exact).isFile())
        return exact;
    // On a case-sensitive file system this finds "on2.ico" when "ON2.ICO" is asked for; the first
    // match in the listing's order wins.
    for (const QFileInfo &entry : folder.entryInfoList(QDir::Files)) {
        if (entry.fileName().compare(fileName, Qt::CaseInsensitive) == 0)
            return entry.filePath();
    }
    return {};
}

// Our own picture of an output lamp: green on, grey off, red ring for an alarm output off.
QPixmap DrawnPicture(const QString &fileName)
{
    QPixmap picture(32, 32);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    // The name is compared in upper case: "ON2.ICO" draws a green lamp, "NO2.ICO" a grey lamp with
    // a red ring, and "off2.ico" a grey lamp with a grey ring.
    const QString name = fileName.toUpper();
    const bool on = name.startsWith(QLatin1String("ON"));
    const bool alarm = name.startsWith(QLatin1String("NO"));
    p.setPen(QPen(alarm ? QColor(Qt::red) : QColor(Qt::darkGray), 3));
    p.setBrush(on ? QColor(0, 200, 0) : QColor(Qt::lightGray));
    p.drawEllipse(QRect(3, 3, 26, 26));
    return picture;
}

} // namespace

void ShowOutputPicture(ClickPicture &label, const QString &fileName, bool on)
{
    label.setChecked(on);
    // The checked state is set on every call, but the file is searched and loaded only when it
    // differs from the last one shown, so repeated read-loop passes do no disk work.
    if (label.property("picture").toString() == fileName)
        return;
    QPixmap picture;
    const QString path = FindInProgramFolder(fileName);
    // Any of three failures falls back to the drawn lamp: no file found, a failed load, or a null
    // picture.
    if (path.isEmpty() || !picture.load(path) || picture.isNull())
        picture = DrawnPicture(fileName);
    label.setPixmap(picture);
    // The name is recorded even when the drawn lamp stands in, so a missing file is not searched
    // for again on the next pass.
    label.setProperty("picture", fileName);
}

} // namespace counter_panel

using counter_panel::ShowOutputPicture;

// Controls are built before load, which fills and disables them. The activation callback is set
// before load, and handlers are connected only after load has filled the controls.
frmQL96::frmQL96()
{
    setObjectName(QStringLiteral("frmQL96"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    buildControls();
    driver_.setActivation([this] { activate(); });
    load();
    connectHandlers();
}

frmQL96::~frmQL96() = default;

// Copies the panel's model name and address into the shared ModelName and AddressHex. Load calls
// it again after controller mode renames the model.
void frmQL96::publish() const
{
    ModelName = ModelName_;
    AddressHex = AddressHex_;
}

void frmQL96::showResult(int kind, const QString &prompt, int code)
{
    // The driver's ModalScope is held for as long as the result box is shown.
    PollDriver::ModalScope scope(driver_);
    ShowConfigResult(ModelName_, static_cast<int16_t>(kind), prompt, static_cast<int16_t>(code));
}

void frmQL96::refuseEntry(const QString &prompt)
{
    messageBoxes().beep();
    driver_.box(AppTitle(), prompt, BoxIcon::Exclamation, BoxButtons::Ok);
}

bool frmQL96::numbersTyped(std::initializer_list<const QLineEdit *> boxes)
{
    // Stops at the first box without a number, so one bad entry shows only one refusal box.
    for (const QLineEdit *box : boxes) {
        if (!TypedNumber(box->text())) {
            refuseEntry(NumberNeededText());
            return false;
        }
    }
    return true;
}

void frmQL96::load()
{
    // 1-3: the module of the clicked record.
    EventsLive = 0;
    // These three, with the protocol, checksum and address set below, are among the leading
    // arguments that call passes to every library operation.
    CounterCount = 2;
    ModuleSlot = -1;
    ReadKind = 2;
    // A protocol of 1 is kept; any other value becomes 0. The checksum is reduced to 0 or 1 so it
    // can serve directly as the checksum list's index.
    ModuleProtocol = static_cast<uint8_t>(module_.protocol == 1 ? 1 : 0);
    ModelName_ = module_.model;
    AddressHex_ = module_.addressHex;
    AddressByte = static_cast<uint8_t>(module_.address);
    ModuleBaud = module_.baud;
    ModuleChecksum = module_.checksum != 0 ? 1 : 0;
    publish();
    // In controller mode the baud, checksum, address and protocol controls are disabled, and the
    // search idle timer is paused.
    if (ControllerMode == 1) {
        PauseSearchIdleTimer();
        for (QWidget *w : std::initializer_list<QWidget *>{cboBaudrate, cboChecksum, updownAddress, txtAddress,
                                                           cboProtocol})
            w->setEnabled(false);
    }
    {
        const QSignalBlocker b1(cboBaudrate), b2(cboChecksum);
        // The list runs in reverse of the baud code. For example, code 6 gives index 4. An index
        // outside the list gives -1, which means no selection, and loadBaudIndex_ keeps whichever
        // index results.
        const int baudIndex = 10 - BaudToCode(ModuleBaud);
        cboBaudrate->setCurrentIndex(baudIndex >= 0 && baudIndex < cboBaudrate->count() ? baudIndex : -1);
        loadBaudIndex_ = cboBaudrate->currentIndex();
        cboChecksum->setCurrentIndex(ModuleChecksum);
    }

    // 4: the port.
    const int16_t rc = Open_Com(ComPort, ModuleBaud, 8, 0, 0);
    // Only a positive code counts as failure. The panel then marks the port closed and returns
    // before any module read.
    if (rc > 0) {
        portOpen_ = false;
        PortOpenFailed(driver_, QStringLiteral("Form_Load():OPEN_COM Error Code:") + ResultNumberText(rc),
                       QStringLiteral("Quit this") + ProgramFileName());
        return;
    }

    // 5-7: firmware, address, configuration.
    ReadFirmwareVersion(ModuleProtocol, ModelName_, AddressHex_, ModuleChecksum, FirmwareText);
    txtAddress->setText(QString::number(module_.address));
    if (readConfig(AddressHex_)) {
        // A record whose asciiOnly is -1 gets protocol index 0 with the list disabled. Otherwise
        // the module is asked, and baudCode_ takes ConfigBaudCode only when that request returns
        // 0.
        if (module_.asciiOnly == -1) {
            lbProtocol->setEnabled(false);
            cboProtocol->setEnabled(false);
            const QSignalBlocker b(cboProtocol);
            cboProtocol->setCurrentIndex(0);
        } else {
            int16_t asciiOnly = 0;
            int16_t result = 0;
            uint8_t protocolCode = 0;
            GetModuleProtocol(ModuleProtocol, ModelName_, ModuleChecksum, AddressHex_, asciiOnly, protocolCode,
                              ConfigBaudCode, result);
            if (result == 0)
                baudCode_ = ConfigBaudCode;
            lbProtocol->setEnabled(true);
            cboProtocol->setEnabled(true);
            const QSignalBlocker b(cboProtocol);
            cboProtocol->setCurrentIndex(ModuleProtocol);
        }
        // Under protocol 1 the checksum is forced to its first entry and locked.
        if (ModuleProtocol == 1) {
            const QSignalBlocker b(cboChecksum);
            cboChecksum->setCurrentIndex(0);
            cboChecksum->setEnabled(false);
        }
    }

    // 8-9: controller mode's name, caption.
    if (ControllerMode == 1) {
        const QString name = ModelName_.toUpper();
        // The prefix is replaced and two characters are kept: "QL96" becomes "PV0" + "96" =
        // "PV096". The second publish carries the new name into the shared globals.
        if (name.startsWith(QLatin1String("QL")) || name.startsWith(QLatin1String("DX")))
            ModelName_ = QStringLiteral("PV0") + ModelName_.mid(2, 2);
        txtAddress->setText(QStringLiteral("1"));
        txtAddress->setEnabled(false);
        publish();
    }
    setWindowTitle(QStringLiteral("Setting Configuration for ") + ModelName_);

    // 10-13.
    showConfigLists();
    // ReadModuleAlarmMode must run before ReadAlarmSettings and the read loop, because both depend
    // on ModuleAlarmMode.
    ReadGateMode();
    ReadCountingStatus();
    ReadModuleAlarmMode();
    ReadAlarmSettings();
    ReadCountSettings();
    ReadSignalModes();
    ReadFilterStatus();
    ReadFilterLevels();
    ReadLEDMode();
}

void frmQL96::activate()
{
    // LoopActive is the driver's own flag by reference, so setting it here is what lets run keep
    // calling CounterReadLoop.
    LoopActive = 1;
    EventsLive = 1;
    driver_.run();
}

void frmQL96::CounterReadLoop()
{
    // Each counter read without overflow empties panel 1, so an overflow warning lasts until the
    // next counter is read. A failed counter read is the exception: its error stays for the pass,
    // or a counter that keeps failing would never be seen to fail.
    bool readFailed = false;
    for (int n = 0; n < 2; ++n) {
        int32_t value = 0;
        // A result above 0 is a failed read. The overflow flag is still asked for, and its warning
        // carries that result.
        const int16_t r = call(GetCounter_Freq_CF, int16_t(n), ReadKind, value);
        int16_t overflow = 0;
        call(Get_CF_Overflow, int16_t(n), ReadKind, overflow);
        if (overflow != 0)
            ShowModuleWarning(ModelName_ + QStringLiteral(" CH:") + QString::number(n) + QStringLiteral(" Overflow"), r);
        else if (!readFailed)
            statusPanel().setText(QString());
        if (r > 0) {
            readFailed = true;
            ShowModuleError(ModelName_, r);
        } else {
            // The word is shown as unsigned, so a read of -1 displays as 4294967295.
            NumLED1[n]->setValue(static_cast<double>(static_cast<uint32_t>(value)));
        }
    }
    int16_t state = 0;
    std::array<uint8_t, 2> outputs{};
    // The outputs and their labels are left unchanged whenever the state read fails. Any nonzero
    // output byte counts as on.
    if (call(GetOutputAlarmState_CF, int16_t(-1), int16_t(2), int16_t(ModuleAlarmMode), state, outputs) == 0) {
        DOStates = {static_cast<uint8_t>(outputs[0] ? 1 : 0), static_cast<uint8_t>(outputs[1] ? 1 : 0)};
        showOutputs(state);
    }
}

namespace {

// Per output: label when on, label when off, and whether off shows the alarm picture.
struct OutputRow {
    const char *on;
    const char *off;
    bool alarm;
};
const OutputRow kPlain0{"DO(0): ON", "DO(0): OFF", false}, kPlain1{"DO(1): ON", "DO(1): OFF", false};
const OutputRow kDO0{"DO 0 ON", "DO 0 OFF", false}, kDO1{"DO 1 ON", "DO 1 OFF", false};
const OutputRow kHi0{"Ch 0 Hi-Alarm ON", "Ch 0 Hi-Alarm OFF", true};
const OutputRow kHi1{"Ch 1 Hi-Alarm ON", "Ch 1 Hi-Alarm OFF", true};
const OutputRow kHiHi0{"Ch 0 Hi-Hi-Alarm ON", "Ch 0 Hi-Hi-Alarm OFF", true};
// Every row each output can show.
const OutputRow *const kOutputRows[2][4] = {{&kPlain0, &kDO0, &kHi0, nullptr}, {&kPlain1, &kDO1, &kHi1, &kHiHi0}};

} // namespace

QStringList frmQL96::outputLabelTexts(int output)
{
    QStringList texts;
    // Each non-null row adds its on and off texts: six texts for output 0 and eight for output 1.
    for (const OutputRow *row : kOutputRows[output])
        if (row)
            texts << QString::fromLatin1(row->on) << QString::fromLatin1(row->off);
    return texts;
}

void frmQL96::showOutputs(int alarmState)
{
    const OutputRow *rows[2] = {nullptr, nullptr};
    if (ModuleAlarmMode == 0) {
        // In mode 0, bit 0 of the state puts output 0 on its Hi-Alarm row and bit 1 does the same
        // for output 1. For example, state 2 gives "DO 0" for output 0 and "Ch 1 Hi-Alarm" for
        // output 1.
        switch (alarmState) {
        case 0: rows[0] = &kPlain0, rows[1] = &kPlain1; break;
        case 1: rows[0] = &kHi0, rows[1] = &kDO1; break;
        case 2: rows[0] = &kDO0, rows[1] = &kHi1; break;
        case 3: rows[0] = &kHi0, rows[1] = &kHi1; break;
        // An unknown state or mode returns before any label or picture is touched.
        default: return;
        }
    } else if (ModuleAlarmMode == 1) {
        if (alarmState == 0)
            rows[0] = &kPlain0, rows[1] = &kPlain1;
        else if (alarmState == 1 || alarmState == 2)
            rows[0] = &kHi0, rows[1] = &kHiHi0;
        else
            return;
    } else {
        return;
    }
    for (int k = 0; k < 2; ++k) {
        const bool on = DOStates[k] == 1;
        const QString text = QString::fromLatin1(on ? rows[k]->on : rows[k]->off);
        lbDOStatus[k]->setText(text);
        // The picture reads as its label reads now, renamed before its state is told: a reader
        // hears "DO(0): ON" with the state on, not the name the label had before.
        SetAccessibleNameIfChanged(imgOutAlarm[k], SpokenCaption(text));
        // An output that is on shows ON2.ICO. One that is off shows NO2.ICO on an alarm row and
        // off2.ico otherwise.
        ShowOutputPicture(*imgOutAlarm[k],
                          on ? QStringLiteral("ON2.ICO") : rows[k]->alarm ? QStringLiteral("NO2.ICO") : QStringLiteral("off2.ico"), on);
    }
}

void frmQL96::closeEvent(QCloseEvent *event)
{
    // Clearing the flag ends the read loop before the port closes. The idle timer is resumed
    // whatever the mode.
    LoopActive = 0;
    Close_Com(ComPort);
    ResumeSearchIdleTimer();
    QDialog::closeEvent(event);
}

void InstallCounterPanel()
{
    registerPanel(QStringLiteral("frmQL96"), [] {
        // Each dispatch builds a new panel, shows it modally, and destroys it when it closes.
        frmQL96 panel;
        ShowModal(panel);
    });
}

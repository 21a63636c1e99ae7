// frmPW73's settings on tab 0: the configuration command, the channel-enable buttons and the
// cold-junction offset.
#include "panels/slot_analog_input/slot_ai_panel.h"
#include "panels/slot_analog_input/slot_ai_text.h"

#include "core/globals.h"
#include "core/reporting.h"
#include "platform/pord.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

using namespace slot_ai;

namespace {

constexpr float kOffsetLimit = 40.0f;

} // namespace

QByteArray frmPW73::command(const QByteArray &tail) const { return SlotCommand(module_.address, module_.slot, tail); }

ModuleRecord &frmPW73::record() const
{
    static ModuleRecord none;   // a window opened without a selected module
    return module_.index >= 0 ? FoundModules[static_cast<size_t>(module_.index)] : none;
}

QString frmPW73::settingTitle() const { return QStringLiteral("Setting ") + record().Model.left(4); }

void frmPW73::showSendReceiveError(int16_t code)
{
    driver_.box(QStringLiteral("Send_receive_Cmd()"), QStringLiteral("Error code:") + ResultNumberText(code),
                BoxIcon::Critical, BoxButtons::Ok);
}

void frmPW73::cmdSetting_Click()
{
    if (mode_ == LoopMode::Monitor)
        setMode(LoopMode::Stopped);
    QString problem;
    const auto fields = ConfigurationFields(ModelText, inputrangeCombo->currentText(), integrationCombo->currentIndex(),
                                            cboFastMode->currentIndex(), dataformatCombo->currentIndex(), &problem);
    if (!fields) {
        driver_.box(settingTitle(), problem, BoxIcon::Exclamation, BoxButtons::Ok);
        return;   // nothing sent: the window stays open
    }
    PanelExchange ex;
    ex.send(command("A" + *fields), TimeoutMs, ChecksumFlag);
    if (ex.result() != 0) {
        ShowModuleError(record().Model, ex.result());
    } else if (ex.lead() == '!') {
        driver_.box(settingTitle(), QStringLiteral("Setting Configuration OK !!!\r\n"), BoxIcon::Information, BoxButtons::Ok);
        ModuleRecord &r = record();
        r.DataFormat = static_cast<uint8_t>(dataformatCombo->currentIndex());
        r.TypeCode = static_cast<uint8_t>(fields->left(2).toInt(nullptr, 16));
    } else {
        driver_.box(AppTitle(), QStringLiteral("Setting Configuration error."), BoxIcon::None, BoxButtons::Ok);
    }
    Close_Com(ComPort);
    close();
}

void frmPW73::cmdSel_All_Click()
{
    for (QCheckBox *box : Check1) {
        const QSignalBlocker block(box);
        box->setChecked(true);
    }
}

void frmPW73::cmdClr_All_Click()
{
    for (QCheckBox *box : Check1) {
        const QSignalBlocker block(box);
        box->setChecked(false);
    }
}

float frmPW73::stepSize() const
{
    if (optDeg[0]->isChecked())
        return 1.0f;
    if (optDeg[1]->isChecked())
        return 0.1f;
    return 0.0f;
}

void frmPW73::stepOffset(float delta)
{
    const float v = static_cast<float>(Val(txtOffset->text())) + delta;
    txtOffset->setText(OffsetStepText(v));
    if (v <= -kOffsetLimit || v >= kOffsetLimit) {
        driver_.box(settingTitle(), QStringLiteral("Offset value is out of range!!"), BoxIcon::Critical, BoxButtons::Ok);
        txtOffset->setText(v < 0.0f ? QStringLiteral("-40") : QStringLiteral("40"));
    }
}

void frmPW73::UpDown2_DownClick() { stepOffset(-stepSize()); }

void frmPW73::UpDown2_UpClick() { stepOffset(stepSize()); }

void frmPW73::cmdOffset_Click()
{
    const auto typed = TypedOffset(txtOffset->text());
    if (!typed) {
        driver_.box(settingTitle(), NumberNeededText(), BoxIcon::Critical, BoxButtons::Ok);
        return;   // nothing sent
    }
    const auto wire = std::fabs(*typed) <= kOffsetLimit ? OffsetWireText(*typed) : std::nullopt;
    if (!wire) {
        driver_.box(settingTitle(), QStringLiteral("Offset value is out of range!!"), BoxIcon::Critical, BoxButtons::Ok);
        return;   // nothing sent
    }
    PanelExchange zero;
    zero.send(command("9+0000"), TimeoutMs, ChecksumFlag);
    PanelExchange ex;
    ex.send(command("9" + *wire), TimeoutMs, ChecksumFlag);
    if (ex.ok('!')) {
        CJCOffset = *typed;
        ShowSettingOKSimple(ModelText, 3);
    } else {
        driver_.box(QStringLiteral("Send_receive_Cmd()"),
                    QStringLiteral("Error code:") + ResultNumberText(ex.result() > 0 ? ex.result() : kLibraryReplyRefused),
                    BoxIcon::Critical, BoxButtons::Ok);
    }
}

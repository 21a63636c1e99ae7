/*
 * Builds the status-bar lines and message boxes that report module results. ShownResultNumber and
 * ResultNumberText turn a result code into the number that is shown. ResultCodeText or
 * ModbusExceptionText supply the words that follow it. The status-bar functions replace the panel
 * text. The box functions beep, then show a box with one OK button. ShowErrorCode shows no box
 * while a polling pass whose port failed is running.
 */
#include "core/reporting.h"

#include "platform/pord.h"
#include "platform/seams.h"

#include <QStringList>
#include <iterator>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Example: code 15 for "DX59" gives "Error in Module: DX59  Error Code:  15    Time Out !". The
// sign position of ResultNumberText adds the second blank before 15.
QString statusLine(const QString &prefix, const QString &modelName, int code, const QString &codeText)
{
    return prefix + modelName + QStringLiteral("  Error Code: ") + ResultNumberText(ShownResultNumber(code)) + codeText;
}

// A Modbus exception shown in a title that carries the number without its blank.
QString titleNumber(int code)
{
    // Unlike statusLine, this uses QString::number directly, so a non-negative number gets no
    // leading blank; a code that is not an exception is followed by nothing.
    return QString::number(ShownResultNumber(code)) + ModbusExceptionText(code);
}

void beepAndShow(const QString &title, const QString &prompt, BoxIcon icon)
{
    messageBoxes().beep();
    messageBoxes().show(title, prompt, icon, BoxButtons::Ok);
}

QString settingTitle(const QString &modelName)
{
    return QStringLiteral("Setting ") + modelName.trimmed();
}

QString powerCycleSteps()
{
    return QStringList{QStringLiteral("  Step1. Disconnect INIT* pin from GND ping."),
                       QStringLiteral("            or adjust the dipswitch to Normal side."),
                       QStringLiteral("  Step2. Power off the module."),
                       QStringLiteral("  Step3. Power on the module to effect the setting."),
                       QStringLiteral("  Step4. Search the module again.")}
        .join(kCrLf);
}

QString wrongOperationText()
{
    return QStringList{QStringLiteral("Utility has detected wrong operation in doing Setting"),
                       QStringLiteral("Please do following steps:"),
                       QStringLiteral("Step1. Be sure the INIT* pin is disconnected from GND pin"),
                       QStringLiteral("       or the dipswitch is at Normal side."),
                       QStringLiteral("Step2. Power off the module."),
                       QStringLiteral("Step3. Power on the module."),
                       QStringLiteral("Step4. Search the module again.")}
        .join(kCrLf);
}

} // namespace

QString ResultNumberText(int code)
{
    return code < 0 ? QString::number(code) : QStringLiteral(" ") + QString::number(code);
}

int ShownResultNumber(int code)
{
    return ResultCode::IsModbusException(code) ? ResultCode::ModbusExceptionCode(code) : code;
}

QString ModbusExceptionText(int code)
{
    if (!ResultCode::IsModbusException(code))
        return QString();
    // The exception code is written in base 16, zero-padded to two places, then uppercased: 2
    // gives "02" and 11 gives "0B".
    const QString number = QStringLiteral("%1").arg(ResultCode::ModbusExceptionCode(code), 2, 16, QLatin1Char('0'));
    return QStringLiteral("    Modbus Exception ") + number.toUpper() + QStringLiteral(" !");
}

QString ResultCodeText(int code)
{
    // Exception results take the exception text before the table is consulted, whatever their
    // numeric value.
    if (ResultCode::IsModbusException(code))
        return ModbusExceptionText(code);
    static const char *const texts[] = {
        "    Function Error !",       "    COM Port Error !",        "    Baud Rate Error !",
        "    Data Bit Error !",       "    Stop Bit Error !",        "    Parity Error !",
        "    Checksum Error !",       "    COM Port not open !",     "    Create Thread Error !",
        "    SendCom Error !",        "    ReadComStatus Error !",   "    ResultStrCheck Error !",
        "    Cmd Error !",            "    Error Code 14 !",         "    Time Out !",
        "    Error Code 16 !",        "    ModuleID Error !",        "    AD Channel Error !",
        "    Under Input Range !",    "    Exceed Input Range !",    "  Invalidate Counter No !",
        "  Invalidate Counter Value !"};
    // The table starts at code 1, so code 1 reads texts[0]. Code 0, negative codes and codes past
    // the 22 entries give an empty text.
    if (code < 1 || code > static_cast<int>(std::size(texts)))
        return QString();
    return QString::fromLatin1(texts[code - 1]);
}

void ShowModuleError(const QString &modelName, int16_t code)
{
    statusPanel().setText(statusLine(QStringLiteral("Error in Module: "), modelName, code, ResultCodeText(code)));
}

void ShowModuleWarning(const QString &modelName, int16_t code)
{
    statusPanel().setText(statusLine(QStringLiteral("Warning in Module: "), modelName, code, ResultCodeText(code)));
}

void ShowModuleErrorEx(const QString &modelName, int16_t code, const QString &operationText)
{
    statusPanel().setText(statusLine(QStringLiteral("Error in Module: "), modelName, code, ResultCodeText(code)) +
                          operationText);
}

void ShowRangeWarning(const QString &modelName, int16_t, int16_t code)
{
    // Only codes 19 and 20 (under and over input range) take the table text. Any other code takes
    // the exception text, which is empty unless the code is a Modbus exception.
    const QString rangeText = (code == 19 || code == 20) ? ResultCodeText(code) : ModbusExceptionText(code);
    statusPanel().setText(statusLine(QStringLiteral("Warning in Module: "), modelName.trimmed(), code, rangeText));
}

bool PollingBoxHeld(int code) { return IsDeviceFailure(code) && ExchangeTally::current() != nullptr; }

QString PortFailurePrompt(int16_t port, int16_t code)
{
    // ComPortFailureText is followed by CR LF, so the code sits on its own line: result 11 ends
    // the prompt with "Code:11".
    return ComPortFailureText(port) + kCrLf + QStringLiteral("Code:") + QString::number(code);
}

void ShowErrorCode(const QString &modelName, int16_t code, const QString &failureText)
{
    // Inside a polling pass a vanished port gets the loop's one box instead.
    if (PollingBoxHeld(code))
        return;
    // The service routines' boxes give a refusal by Modbus exception the code 0; the text after it
    // names the exception.
    const int shown = ResultCode::IsModbusException(code) ? 0 : code;
    // Example: an exception reply with exception code 2 shows "Error Code: 0    Modbus Exception
    // 02 !". A time-out (15) shows only "Error Code: 15", because the exception text is empty for
    // it.
    beepAndShow(failureText + QStringLiteral(" ") + modelName,
                QStringLiteral("Error Code:") + ResultNumberText(shown) + ModbusExceptionText(code), BoxIcon::Critical);
}

void ShowSettingOK(const QString &modelName, int16_t kind, const QString &subject)
{
    QString prompt;
    // Kinds outside 0 to 4 leave the prompt empty, but the box is still shown with its title.
    switch (kind) {
    case 0: prompt = QStringLiteral("Setting ") + subject + QStringLiteral(" Configuration OK!!"); break;
    case 1:
        prompt = QStringLiteral("Setting ") + subject + QStringLiteral(" OK!! Please do following steps") + kCrLf +
                 powerCycleSteps();
        break;
    case 2: prompt = wrongOperationText(); break;
    case 3: prompt = QStringLiteral("Setting ") + subject + QStringLiteral(" OK!!"); break;
    case 4: prompt = subject; break;
    default: break;
    }
    beepAndShow(settingTitle(modelName), prompt, BoxIcon::Information);
}

void ShowSettingOKSimple(const QString &modelName, int16_t kind)
{
    QString prompt;
    // Kind 4 and any other unlisted kind leave the prompt empty here.
    switch (kind) {
    case 0: prompt = QStringLiteral("Setting Configuration OK!!"); break;
    case 1: prompt = QStringLiteral("Setting Configuration OK!! Please do following steps") + kCrLf + powerCycleSteps(); break;
    case 2: prompt = wrongOperationText(); break;
    case 3: prompt = QStringLiteral("Setting OK!!"); break;
    default: break;
    }
    beepAndShow(settingTitle(modelName), prompt, BoxIcon::Information);
}

void ShowInitNeeded(const QString &modelName, int16_t kind)
{
    QString prompt;
    if (kind == 0)
        prompt = QStringLiteral("Please connect INIT* to GND,") + kCrLf +
                 QStringLiteral(" Or adjust the dipswitch to INIT* side.") + kCrLf +
                 QStringLiteral("Then Click \"Setting\" button again !!!");
    // Any kind other than 0 still shows the critical box, with an empty prompt.
    beepAndShow(settingTitle(modelName), prompt, BoxIcon::Critical);
}

void ShowConfigResult(const QString &modelName, int16_t kind, const QString &prompt, int16_t code)
{
    QString title;
    // Only kinds 1 and 2 use the code, through titleNumber: kind 1 with code 15 gives "QL17 -> Set
    // Configuration Fail! Error Code:15". Any kind outside 0 to 5 uses the application title and
    // drops the model name.
    switch (kind) {
    case 0: title = modelName + QStringLiteral(" -> Setting:"); break;
    case 1: title = modelName + QStringLiteral(" -> Set Configuration Fail! Error Code:") + titleNumber(code); break;
    case 2: title = modelName + QStringLiteral(" -> Get Configuration Fail! Error Code:") + titleNumber(code); break;
    case 3: title = modelName + QStringLiteral(" -> Setting Communication Parameters OK:"); break;
    case 4: title = modelName + QStringLiteral(" -> Setting Need Init* Connect to GND:"); break;
    case 5: title = modelName + QStringLiteral(" -> Supporting Information:"); break;
    default: title = AppTitle(); break;
    }
    beepAndShow(title, prompt, BoxIcon::None);
}

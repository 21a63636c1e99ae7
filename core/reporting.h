// Result reporting kit: turns result codes into status-bar lines (for polling loops, which must
// not stop) and into message boxes (after single settings and reads).
#pragma once

#include <QString>
#include <cstdint>

// A result code in decimal with one leading sign position: " 15", " 0", "-1".
QString ResultNumberText(int code);
// The text of library failure codes 1..22 (with its leading blanks), the Modbus exception text
// for a Modbus exception result (ResultCode::ModbusException); empty for any other code.
QString ResultCodeText(int code);
// "    Modbus Exception 02 !" for a Modbus exception result (its code in two hexadecimal digits);
// empty for any other code.
QString ModbusExceptionText(int code);
// The number a result is shown with: a Modbus exception's own code, any other result unchanged.
// The status-bar lines show it followed by the exception text.
int ShownResultNumber(int code);

// Status-bar panel 1: each replaces the whole text, never sounds or waits.
void ShowModuleError(const QString &modelName, int16_t code);
void ShowModuleWarning(const QString &modelName, int16_t code);
// As ShowModuleError, followed by the caller's operation text unchanged.
void ShowModuleErrorEx(const QString &modelName, int16_t code, const QString &operationText);
// Range warning of codes 19 and 20; the model name is trimmed and the channel is not shown.
void ShowRangeWarning(const QString &modelName, int16_t channel, int16_t code);

// The prompt of the box that reports a COM port whose device failed or went away: the port, its
// device and the system's reason, then "Code:" and the result.
QString PortFailurePrompt(int16_t port, int16_t code);
// True while a polling pass runs and `code` says its port's device failed or went away (10, 11):
// the loop then reports the port once, and the pass's own failure boxes stay down.
bool PollingBoxHeld(int code);

// Message boxes: each beeps, then shows a modal box with one OK button.
// Critical box titled with the failure text and the model name; prompt "Error Code:" and the code.
// A Modbus exception result is shown as code 0, as the service routines give it for an exception
// reply, followed by the exception text.
void ShowErrorCode(const QString &modelName, int16_t code, const QString &failureText);
// Success box titled "Setting " and the trimmed model name. Kind 0 configuration OK, 1 OK with the
// power-cycle steps, 2 wrong operation, 3 OK, 4 the subject text alone.
void ShowSettingOK(const QString &modelName, int16_t kind, const QString &subject);
// As ShowSettingOK without a subject (kinds 0 to 3).
void ShowSettingOKSimple(const QString &modelName, int16_t kind);
// Critical box asking to connect INIT* to GND (kind 0).
void ShowInitNeeded(const QString &modelName, int16_t kind);
// Box without icon of the counter/frequency panel: the caller's prompt, a title by kind 0..5.
void ShowConfigResult(const QString &modelName, int16_t kind, const QString &prompt, int16_t code);

// Outcome helpers shared by the single-setting, digital I/O, counter and fieldbus services: how
// a VELK exchange is judged and how reply fields are read once it is judged a success.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <string_view>

// The outcome of a VELK exchange: the library's result when it is not 0, -1 (kRefusedResult)
// when the reply does not begin with `lead`, else 0.
int16_t VelkOutcome(int16_t result, char lead = '!');

// Sends `command` and judges the reply as VelkOutcome does.
int16_t VelkCommand(const QByteArray &command, uint8_t checksum, char lead = '!');
// Sends `command` and judges the reply against the named reply form (platform/riz00_commands.h):
// its lead character (or its second lead, where the reader does not examine the first), length
// and characters. A garbled answer gives kRefusedResult, as a refusal; an answer from another
// address where the form carries one gives TimeOut (VelkExchange).
int16_t VelkCommand(const QByteArray &command, uint8_t checksum, std::string_view replyForm);

// Resets CommandText and ReplyText to 80 blanks without sending (a model the routine has no
// command for).
void ResetVelkBuffers();

// A reply field read as a decimal number (optional sign and decimal point); nothing when the
// field is missing or is not a number.
std::optional<double> VelkReplyDecimal(int position, int length);

// Reads `digits` hexadecimal reply characters from character 4; nothing when they are missing or
// not hexadecimal. 0 digits read as 0.
std::optional<uint32_t> VelkReplyData(int digits);

// Runs the failure path of a routine: shows ShowErrorCode with `failureText` for any non-zero
// outcome. Returns the outcome.
int16_t ReportFailure(const QString &model, int16_t outcome, const QString &failureText);

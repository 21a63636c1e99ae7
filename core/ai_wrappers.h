// Module-API wrappers of the analog-input panel: digital input and outputs, event counter,
// analog output and its read-back, alarms and linear mapping of the analog-input models.
//
// Each wrapper starts from a cleared parameter block (core/module_api_call.h), fills it for the
// model's family - QL and DX the plain operation with WordParams, PV the _PVK operation with
// DwordParams - calls the library and hands back its result. Values are handed back only when
// their call succeeded; otherwise the outputs keep their values. Any other family gets
// kFamilyNotServed without a call (the reporting wrappers show it in their failure box).
// Result lists keep the low byte of each code.
//
// Common arguments: model name, address (two hexadecimal digits), checksum flag.
#pragma once

#include <QString>
#include <array>
#include <cstdint>

// DigitalIn / DigitalIn_PVK: the input word (QL, DX: the 16-bit word taken unsigned).
void ReadDigitalIn(const QString &model, const QString &address, uint8_t checksum, int32_t &value, int16_t &result);
// ReadEventCounter / _PVK: the count (QL, DX: the 16-bit count taken unsigned).
void ReadDIEventCount(const QString &model, const QString &address, uint8_t checksum, int32_t &count,
                      int16_t &result);
void ClearDIEventCount(const QString &model, const QString &address, uint8_t checksum, int16_t &result);
// AnalogOutReadBack / _PVK of output 0.
void ReadAOReadBack(const QString &model, const QString &address, uint8_t checksum, float &value, int16_t &result);
// QL23 and DX23 DigitalOut_QL23, PV023 DigitalOut_PV023 (the extra word, the output pair, in
// element 7); other models DigitalOut / DigitalOut_PVK.
void WriteDigitalOut(const QString &model, const QString &address, uint8_t checksum, int16_t value, int16_t extra,
                     int16_t &result);
// AnalogOut / _PVK of output 0.
void WriteAnalogOut(const QString &model, const QString &address, uint8_t checksum, float value, int16_t &result);
// ReadOutputAlarmState / _PVK: the output word (element 8) and, but for the thermistor model
// (QL79, DX79, PV079), the alarm state (element 7).
void ReadAlarmState(const QString &model, const QString &address, uint8_t checksum, uint8_t &alarmState,
                    int16_t &outputWord, int16_t &result);
// ReadAlarmLimitValue twice: the low limit (results[0]) then the high limit (results[1]).
void ReadAlarmLimits(const QString &model, const QString &address, uint8_t checksum, float &lowLimit,
                     float &highLimit, std::array<uint8_t, 2> &results);
// ReadSourceValueOfLM (results[0]) then ReadTargetValueOfLM (results[1]).
void ReadLinearMapValues(const QString &model, const QString &address, uint8_t checksum, float &sourceLow,
                         float &sourceHigh, float &targetLow, float &targetHigh, std::array<uint8_t, 2> &results);
// SetupLinearMapping with element 7 = `channel`. OK box "AI Linear Mapping"; failure box "Set AI
// Linear Mapping failed!".
void SetLinearMapValues(const QString &model, const QString &address, uint8_t checksum, uint8_t channel,
                        float sourceLow, float sourceHigh, float targetLow, float targetHigh, uint8_t &result);
// DisableAlarm: element 5 the limit selector (0 low, 1 high), element 7 the channel. OK box "Alarm
// Disabled" ("CH: n Alarm Disabled" for the thermistor model); failure box "Disable AIAlarm Setting
// failed!".
void DisableAIAlarm(const QString &model, const QString &address, uint8_t checksum, uint8_t selector,
                    uint8_t channel, int16_t &result);
// ClearLatchAlarm with the same elements; no box.
void ClearAIAlarmLatch(const QString &model, const QString &address, uint8_t checksum, uint8_t selector,
                       uint8_t channel, int16_t &result);
// Thermistor model: one limit of one channel (SetAlarmLimitValue, elements 5 selector, 7
// element7Value, 8 channel, 9 element9Value, 10 mode; the low limit for selector 0, else the high
// one) into results[0], boxes "Set Alarm failed!" / "CH : n Low|High Alarm". Other models, three
// steps that each report and never stop the next: EnableAlarm with element 5 = mode - 1
// (results[0], "Enabled Alarm failed!" / "Alarm Mode"), the low limit (results[1], "Set Low Alarm
// failed!" / "Low Alarm Limit Value") and the high limit (results[2], "Set High Alarm failed!" /
// "High Alarm Limit Value"), element 7 = element7Value. PV models take the _PVK operations.
void SetAIAlarm(const QString &model, const QString &address, uint8_t checksum, uint8_t selector, uint8_t channel,
                int16_t element9Value, int16_t mode, int16_t element7Value, float lowLimit, float highLimit,
                std::array<uint8_t, 3> &results);

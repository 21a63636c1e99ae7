/*
 * Wraps module library operations per family: CallModuleApi picks the plain routine or the _PVK
 * routine by ApiFormOf, and a callback fills block elements and the shared FloatParams array.
 * After a zero result, outputs are read back through ModuleApiElement or FloatParams. FloatParams
 * is one shared array, so each wrapper copies its values out before making another call. Codes
 * stored in uint8_t result slots are cut to their low byte. Only the setting wrappers show boxes,
 * through reportSetting or ShowErrorCode.
 */
#include "core/ai_wrappers.h"

#include "core/globals.h"
#include "core/module_api_call.h"
#include "core/reporting.h"
#include "platform/riz00_analog.h"
#include "platform/riz00_digital.h"

namespace {

// Word marks the plain form, whose 16-bit elements unsignedElement reads unsigned; Dword marks the
// _PVK form; None covers any other form.
enum class Family { None, Word, Dword };

Family familyOf(const QString &model)
{
    switch (ApiFormOf(model)) {
    case ApiForm::Plain: return Family::Word;
    case ApiForm::Pvk: return Family::Dword;
    // Any other ApiForm maps to None, which SetAIAlarm rejects before sending anything.
    default: return Family::None;
    }
}

// The thermistor model keeps one alarm pair per channel.
bool isThermistorModel(const QString &model)
{
    // Compared after trimming and case-sensitively: " QL79 " matches, "ql79" does not.
    const QString name = model.trimmed();
    return name == QLatin1String("QL79") || name == QLatin1String("DX79") || name == QLatin1String("PV079");
}

// One library call of the model's family (QL and DX plain, PV _PVK) from a cleared block: `own`
// sets the wrapper's elements.
template <typename Own>
int16_t callLibrary(const QString &model, const QString &address, uint8_t checksum, WordOperation plain,
                    DwordOperation pvk, Own own)
{
    // The form argument is ignored. own receives the block whatever its element type, which is why
    // the callbacks take auto &.
    return CallModuleApi(model, address, checksum, plain, pvk, nullptr, [&](auto &block, ApiForm) { own(block); });
}

int16_t callLibrary(const QString &model, const QString &address, uint8_t checksum, WordOperation plain,
                    DwordOperation pvk)
{
    return callLibrary(model, address, checksum, plain, pvk, [](auto &) {});
}

// Element `index` of the block the model's family uses; a 16-bit element taken unsigned.
int32_t unsignedElement(const QString &model, int index)
{
    const int32_t value = ModuleApiElement(model, index);
    // For the plain form an element of -1 reads as 65535; other families return the element
    // unchanged.
    return familyOf(model) == Family::Word ? static_cast<uint16_t>(value) : value;
}

uint8_t lowByte(int16_t code)
{
    // Low 8 bits for the uint8_t result slots: 17 stays 17, and -1 becomes 255.
    return static_cast<uint8_t>(code & 0xFF);
}

// The setting boxes: the failure box with the code, or the OK box of `kind`.
void reportSetting(const QString &model, int16_t code, const QString &failureText, int16_t kind,
                   const QString &subject)
{
    if (code != 0)
        ShowErrorCode(model, code, failureText);
    else
        ShowSettingOK(model, kind, subject);
}

} // namespace

void ReadDigitalIn(const QString &model, const QString &address, uint8_t checksum, int32_t &value, int16_t &result)
{
    result = callLibrary(model, address, checksum, DigitalIn, DigitalIn_PVK);
    if (result == 0)
        value = unsignedElement(model, 5);
}

void ReadDIEventCount(const QString &model, const QString &address, uint8_t checksum, int32_t &count,
                      int16_t &result)
{
    result = callLibrary(model, address, checksum, ReadEventCounter, ReadEventCounter_PVK);
    if (result == 0)
        count = unsignedElement(model, 7);
}

void ClearDIEventCount(const QString &model, const QString &address, uint8_t checksum, int16_t &result)
{
    result = callLibrary(model, address, checksum, ClearEventCounter, ClearEventCounter_PVK);
}

void ReadAOReadBack(const QString &model, const QString &address, uint8_t checksum, float &value, int16_t &result)
{
    result = callLibrary(model, address, checksum, AnalogOutReadBack, AnalogOutReadBack_PVK);
    // The value is copied right after this call, before another call can refill FloatParams.
    if (result == 0)
        value = FloatParams[0];
}

void WriteDigitalOut(const QString &model, const QString &address, uint8_t checksum, int16_t value, int16_t extra,
                     int16_t &result)
{
    const QString name = model.trimmed();
    // Pair models use their own routines and also put extra into element 7; for any other model
    // extra is ignored.
    const bool pairs = name == QLatin1String("QL23") || name == QLatin1String("DX23") || name == QLatin1String("PV023");
    result = callLibrary(model, address, checksum, pairs ? DigitalOut_QL23 : DigitalOut,
                         pairs ? DigitalOut_PV023 : DigitalOut_PVK, [&](auto &block) {
                             block[5] = value;
                             if (pairs)
                                 block[7] = extra;
                         });
}

void WriteAnalogOut(const QString &model, const QString &address, uint8_t checksum, float value, int16_t &result)
{
    result = callLibrary(model, address, checksum, AnalogOut, AnalogOut_PVK, [&](auto &) { FloatParams[0] = value; });
}

void ReadAlarmState(const QString &model, const QString &address, uint8_t checksum, uint8_t &alarmState,
                    int16_t &outputWord, int16_t &result)
{
    result = callLibrary(model, address, checksum, ReadOutputAlarmState, ReadOutputAlarmState_PVK);
    if (result != 0)
        return;
    // Element 8 is read for every model; for thermistor models alarmState keeps the caller's
    // value.
    outputWord = static_cast<int16_t>(unsignedElement(model, 8) & 0xFFFF);
    if (!isThermistorModel(model))
        alarmState = static_cast<uint8_t>(unsignedElement(model, 7) & 0xFF);
}

void ReadAlarmLimits(const QString &model, const QString &address, uint8_t checksum, float &lowLimit,
                     float &highLimit, std::array<uint8_t, 2> &results)
{
    float *limits[2] = {&lowLimit, &highLimit};
    // Element 5 selects the side, 0 for low and 1 for high. Each side is a separate call, so one
    // failing still lets the other be read, and results holds both codes.
    for (int side = 0; side < 2; ++side) {
        const int16_t r = callLibrary(model, address, checksum, ReadAlarmLimitValue, ReadAlarmLimitValue_PVK,
                                      [&](auto &block) { block[5] = static_cast<int16_t>(side); });
        results[static_cast<std::size_t>(side)] = lowByte(r);
        if (r == 0)
            *limits[side] = FloatParams[0];
    }
}

void ReadLinearMapValues(const QString &model, const QString &address, uint8_t checksum, float &sourceLow,
                         float &sourceHigh, float &targetLow, float &targetHigh, std::array<uint8_t, 2> &results)
{
    // Both calls return through FloatParams[0] and [1], so the source pair is copied before the
    // target call. The target is read even when the source failed.
    const int16_t source = callLibrary(model, address, checksum, ReadSourceValueOfLM, ReadSourceValueOfLM_PVK);
    results[0] = lowByte(source);
    if (source == 0) {
        sourceLow = FloatParams[0];
        sourceHigh = FloatParams[1];
    }
    const int16_t target = callLibrary(model, address, checksum, ReadTargetValueOfLM, ReadTargetValueOfLM_PVK);
    results[1] = lowByte(target);
    if (target == 0) {
        targetLow = FloatParams[0];
        targetHigh = FloatParams[1];
    }
}

void SetLinearMapValues(const QString &model, const QString &address, uint8_t checksum, uint8_t channel,
                        float sourceLow, float sourceHigh, float targetLow, float targetHigh, uint8_t &result)
{
    const int16_t r = callLibrary(model, address, checksum, SetupLinearMapping, SetupLinearMapping_PVK,
                                  [&](auto &block) {
                                      block[7] = channel;
                                      FloatParams[0] = sourceLow;
                                      FloatParams[1] = sourceHigh;
                                      FloatParams[2] = targetLow;
                                      FloatParams[3] = targetHigh;
                                  });
    result = lowByte(r);
    // result keeps only the low byte, while the box is given the full 16-bit code.
    reportSetting(model, r, QStringLiteral("Set AI Linear Mapping failed!"), 3, QStringLiteral("AI Linear Mapping"));
}

void DisableAIAlarm(const QString &model, const QString &address, uint8_t checksum, uint8_t selector,
                    uint8_t channel, int16_t &result)
{
    result = callLibrary(model, address, checksum, DisableAlarm, DisableAlarm_PVK, [&](auto &block) {
        block[5] = selector;
        block[7] = channel;
    });
    // Thermistor models name the channel in the OK box; other models show the fixed subject.
    const QString subject = isThermistorModel(model)
                                ? QStringLiteral("CH:") + ResultNumberText(channel) + QStringLiteral(" Alarm Disabled")
                                : QStringLiteral("Alarm Disabled");
    reportSetting(model, result, QStringLiteral("Disable AIAlarm Setting failed!"), 3, subject);
}

void ClearAIAlarmLatch(const QString &model, const QString &address, uint8_t checksum, uint8_t selector,
                       uint8_t channel, int16_t &result)
{
    // Same element layout as DisableAIAlarm, but no box is shown.
    result = callLibrary(model, address, checksum, ClearLatchAlarm, ClearLatchAlarm_PVK, [&](auto &block) {
        block[5] = selector;
        block[7] = channel;
    });
}

void SetAIAlarm(const QString &model, const QString &address, uint8_t checksum, uint8_t selector, uint8_t channel,
                int16_t element9Value, int16_t mode, int16_t element7Value, float lowLimit, float highLimit,
                std::array<uint8_t, 3> &results)
{
    // A model with no library form sends nothing: all three slots get the low byte of
    // kFamilyNotServed, and a single failure box is shown.
    if (familyOf(model) == Family::None) {
        results.fill(lowByte(kFamilyNotServed));
        ShowErrorCode(model, kFamilyNotServed, QStringLiteral("Set Alarm failed!"));
        return;
    }
    // Thermistor models set one side of one channel in one call, so only results[0] is written.
    if (isThermistorModel(model)) {
        const int16_t r = callLibrary(model, address, checksum, SetAlarmLimitValue, SetAlarmLimitValue_PVK,
                                      [&](auto &block) {
                                          block[5] = selector;
                                          block[7] = element7Value;
                                          block[8] = channel;
                                          block[9] = element9Value;
                                          block[10] = mode;
                                          // Selector 0 picks lowLimit; any other value picks
                                          // highLimit.
                                          FloatParams[0] = selector == 0 ? lowLimit : highLimit;
                                      });
        results[0] = lowByte(r);
        // This box uses kind 0, whereas the other setting boxes here use 3.
        reportSetting(model, r, QStringLiteral("Set Alarm failed!"), 0,
                      QStringLiteral("CH :") + ResultNumberText(channel) +
                          (selector == 0 ? QStringLiteral(" Low Alarm") : QStringLiteral(" High Alarm")));
        return;
    }
    // Element 5 gets mode - 1, so mode 1 sends 0. selector, channel and element9Value are not used
    // on this path.
    const int16_t enabled = callLibrary(model, address, checksum, EnableAlarm, EnableAlarm_PVK,
                                        [&](auto &block) { block[5] = static_cast<int16_t>(mode - 1); });
    results[0] = lowByte(enabled);
    reportSetting(model, enabled, QStringLiteral("Enabled Alarm failed!"), 3, QStringLiteral("Alarm Mode"));

    struct LimitStep {
        float limit;
        const char *failure;
        const char *subject;
    };
    const std::array<LimitStep, 2> steps{{{lowLimit, "Set Low Alarm failed!", "Low Alarm Limit Value"},
                                          {highLimit, "Set High Alarm failed!", "High Alarm Limit Value"}}};
    // The limit steps run even when enabling failed, so up to three boxes can appear; results[1]
    // holds the low side's code and results[2] the high side's.
    for (std::size_t side = 0; side < steps.size(); ++side) {
        const int16_t r = callLibrary(model, address, checksum, SetAlarmLimitValue, SetAlarmLimitValue_PVK,
                                      [&](auto &block) {
                                          block[7] = element7Value;
                                          block[5] = static_cast<int16_t>(side);
                                          FloatParams[0] = steps[side].limit;
                                      });
        results[side + 1] = lowByte(r);
        reportSetting(model, r, QLatin1String(steps[side].failure), 3, QLatin1String(steps[side].subject));
    }
}

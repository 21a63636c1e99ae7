/*
 * Picks a model's module-API form from its family and prepares the shared global parameter blocks
 * before each library call. StartWordCall and StartDwordCall reset a block, FloatParams and both
 * text buffers, then fill in the common elements. ModuleApiElement reads results back from the
 * block that matches the model's form. Two helpers turn values into display text.
 */
#include "core/module_api_call.h"

#include "core/exchange.h"
#include "core/globals.h"
#include "platform/riz00.h"

#include <cmath>

ApiForm ApiFormOf(const QString &model)
{
    const QString family = ModelFamily(model);
    if (family == QLatin1String("QL") || family == QLatin1String("DX"))
        return ApiForm::Plain;
    if (family == QLatin1String("PV"))
        return ApiForm::Pvk;
    if (IsSlotFamily(model))
        return ApiForm::Pk;
    return ApiForm::None;
}

namespace {

template <typename Block>
void startCall(Block &block, const QString &model, const QString &address, uint8_t checksum)
{
    using Element = typename Block::value_type;
    block.fill(0);
    FloatParams.fill(0.0f);
    SendText = blankBuffer();
    ReceiveText = blankBuffer();
    block[0] = static_cast<Element>(ComPort);
    block[1] = static_cast<Element>(AddressValue(address));
    block[2] = static_cast<Element>(ModuleId(model));
    block[3] = static_cast<Element>(checksum);
    block[4] = static_cast<Element>(TimeoutMs);
    block[6] = 1;
}

} // namespace

void StartWordCall(const QString &model, const QString &address, uint8_t checksum)
{
    startCall(WordParams, model, address, checksum);
}

void StartDwordCall(const QString &model, const QString &address, uint8_t checksum)
{
    startCall(DwordParams, model, address, checksum);
}

int32_t ModuleApiElement(const QString &model, int index)
{
    const auto i = static_cast<std::size_t>(index);
    // Only the plain form reads WordParams; Pvk, Pk and even None read DwordParams, so a model
    // without a form still reads from the dword block.
    return ApiFormOf(model) == ApiForm::Plain ? WordParams[i] : DwordParams[i];
}

QString FixedPointText(double value, int decimals)
{
    QString digits = QString::number(std::fabs(value), 'f', decimals);
    const qsizetype point = digits.indexOf(QLatin1Char('.'));
    const qsizetype integerDigits = point < 0 ? digits.size() : point;
    if (integerDigits < 2)
        digits.prepend(QString(2 - integerDigits, QLatin1Char('0')));
    // A text made only of zeros and the point counts as zero. A negative value that rounds to
    // nothing therefore gets no sign: -0.00001 with two decimals gives "0.00", padded to "00.00",
    // with no minus in front.
    const bool zero = digits.count(QLatin1Char('0')) + (point < 0 ? 0 : 1) == digits.size();
    return (value < 0 && !zero ? QStringLiteral("-") : QString()) + digits;
}

QString HexWordText(int32_t value)
{
    return QString::number(static_cast<uint32_t>(value) & 0xFFFFu, 16).toUpper().rightJustified(4, QLatin1Char('0'));
}

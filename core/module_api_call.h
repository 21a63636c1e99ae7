// How the analog service routines reach the module-API library: the family of the model picks
// the parameter block and the form of the operation, and every call starts from a cleared block
// (nothing of an earlier call, for this or another module, can be read back as a value).
#pragma once

#include "core/globals.h"
#include "platform/riz00.h"

#include <QString>
#include <cstdint>

// The library form of a model's family: QL and DX the plain form (WordParams), PV the _PVK form,
// PW and FX the _PK form (DwordParams both); any other family has none.
enum class ApiForm { None, Plain, Pvk, Pk };
ApiForm ApiFormOf(const QString &model);

// The result of a routine asked for a model whose family it does not serve: nothing is sent and
// the outputs keep their values (the library's module-ID error).
constexpr int16_t kFamilyNotServed = 17;

// Clears WordParams (or DwordParams) and FloatParams, resets SendText and ReceiveText to 80
// blanks and fills the common elements: 0 ComPort, 1 the address, 2 the module ID of the model,
// 3 the checksum flag, 4 TimeoutMs, 6 = 1.
void StartWordCall(const QString &model, const QString &address, uint8_t checksum);
void StartDwordCall(const QString &model, const QString &address, uint8_t checksum);

using WordOperation = int16_t (*)(WordBlock &, FloatBlock &, QByteArray &, QByteArray &);
using DwordOperation = int16_t (*)(DwordBlock &, FloatBlock &, QByteArray &, QByteArray &);

// Calls the operation of the model's form (plain, _PVK or _PK) from a cleared block; `own(block,
// form)` sets the routine's own elements first. A form the routine has no operation for (nullptr)
// gives kFamilyNotServed without a call.
template <typename Own>
int16_t CallModuleApi(const QString &model, const QString &address, uint8_t checksum, WordOperation plain,
                      DwordOperation pvk, DwordOperation pk, Own own)
{
    const ApiForm form = ApiFormOf(model);
    if (form == ApiForm::Plain && plain != nullptr) {
        StartWordCall(model, address, checksum);
        own(WordParams, form);
        return plain(WordParams, FloatParams, SendText, ReceiveText);
    }
    const DwordOperation operation = form == ApiForm::Pvk ? pvk : form == ApiForm::Pk ? pk : nullptr;
    if (operation == nullptr)
        return kFamilyNotServed;
    StartDwordCall(model, address, checksum);
    own(DwordParams, form);
    return operation(DwordParams, FloatParams, SendText, ReceiveText);
}

// Element `index` of the block the model's form uses (WordParams for the plain form).
int32_t ModuleApiElement(const QString &model, int index);

// A value as a display text: at least two digits before the point, `decimals` after it, a minus
// sign in front of a negative value ("00.0000" gives 01.2500 and -03.2500).
QString FixedPointText(double value, int decimals);
// The low 16 bits of a value as four uppercase hexadecimal digits.
QString HexWordText(int32_t value);

// How the analog service routines reach the module-API library: the family of the model picks
// the parameter block and the form of the operation, and every call starts from a cleared block
// (nothing of an earlier call, for this or another module, can be read back as a value).
#pragma once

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

// A value as a display text: at least two digits before the point, `decimals` after it, a minus
// sign in front of a negative value ("00.0000" gives 01.2500 and -03.2500).
QString FixedPointText(double value, int decimals);
// The low 16 bits of a value as four uppercase hexadecimal digits.
QString HexWordText(int32_t value);

// The description of a module found with Modbus RTU: nothing is asked of the module; from its
// model name, version letters and checksum flag the Checksum and Description columns of the
// search window's current list row are filled and the description part of its map line is
// handed back. No record field is written.
#pragma once

#include <QString>
#include <cstdint>

// address: not used; recordIndex: the module's entry in FoundModules (its Model, Baud and
// Suffix are read); description: 56 blanks on entry, on return the checksum word behind an
// 8-character baud field, then the model's text (the search keeps the first 56 characters);
// checksumFlag: the checksum flag the search stored for the module.
void DescribeModbusModule(int16_t address, int16_t recordIndex, QString &description, int16_t checksumFlag);

// Module-API library: the linear-mapping status of the analog-input models.
//
// Block operations follow platform/riz00.h (plain form, WordParams or any block of its shape).
//
// Commands (AA the address):
//   "@AAA"        linear-mapping status: "!AA" and one or two hexadecimal digits
//   "$AAA"        the same for the model whose module ID is 0x78, which takes the "$" form
#pragma once

#include "platform/riz00.h"

#include <QByteArray>
#include <cstdint>

// The status into element 5. An answer without one or two hexadecimal digits after the address
// gives kLibraryReplyRefused and leaves the block.
int16_t ReadLinearMappingStatus(WordBlock &block, FloatBlock &floats, QByteArray &sendText, QByteArray &receiveText);

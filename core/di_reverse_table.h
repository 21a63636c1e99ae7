// The DI-reverse flag of each controller unit, kept by the unit's address. GetDIReverseFlag
// records every flag it reads here; a slot module shares its unit's address, so a panel of a slot
// module looks its unit's flag up by its own address. The table is emptied by resetGlobals and
// when a search starts.
#pragma once

#include <cstdint>

// Remembers `flag` for the unit at `address` (0 to 255; other addresses are ignored).
void RecordDIReverseFlag(int address, int16_t flag);
// The flag last read from the unit at `address`; 0 when none was read.
int16_t DIReverseFlagAt(int address);
// True once a flag has been read from the unit at `address`.
bool DIReverseFlagKnown(int address);
void ClearDIReverseFlags();

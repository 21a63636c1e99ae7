/*
 * Keeps one DI-reverse entry for each address 0-255 in a function-local static array, created on
 * first use. Each entry's read mark tells a recorded flag of 0 from one never read.
 */
#include "core/di_reverse_table.h"

#include <array>
#include <cstddef>

namespace {

struct Entry {
    bool read = false;
    int16_t flag = 0;
};

std::array<Entry, 256> &table()
{
    static std::array<Entry, 256> entries{};
    return entries;
}

} // namespace

void RecordDIReverseFlag(int address, int16_t flag)
{
    if (address < 0 || address > 255)
        return;
    table()[static_cast<std::size_t>(address)] = Entry{true, flag};
}

int16_t DIReverseFlagAt(int address)
{
    if (address < 0 || address > 255)
        return 0;
    const Entry &e = table()[static_cast<std::size_t>(address)];
    // Entries that were never read answer 0.
    return e.read ? e.flag : int16_t(0);
}

bool DIReverseFlagKnown(int address)
{
    return address >= 0 && address <= 255 && table()[static_cast<std::size_t>(address)].read;
}

void ClearDIReverseFlags() { table().fill(Entry{}); }

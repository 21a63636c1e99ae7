// The VB-style number texts of the panels (Val, Str, Format, the general number form). They
// live in the platform layer because the instrument displays use them too.
#pragma once

#include "platform/vb_text.h"

#include "platform/shared_state.h"

int16_t ComPort = 0;
int16_t SearchIdle = 1;

#include "search/describe_velk.h"

// Until the model branches are in place a module is listed without a description: the
// description stays as handed in and no column is written.
void DoOtherThing(int16_t /*address*/, int16_t /*recordIndex*/, QString & /*description*/) {}

#include "client/repair/FWXYW_DQDAXX.h"

TWXYW_DQDAXX* WXYW_DQDAXX = nullptr;

#include "client/masterdata/FYGJBZL_YGXXXX.h"

TYGJBZL_YGXXXX* YGJBZL_YGXXXX = nullptr;

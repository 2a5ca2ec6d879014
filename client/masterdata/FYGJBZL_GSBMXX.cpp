#include "client/masterdata/FYGJBZL_GSBMXX.h"

TYGJBZL_GSBMXX* YGJBZL_GSBMXX = nullptr;

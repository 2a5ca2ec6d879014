#include "client/masterdata/FYGJBZL_GSBMGL.h"

TYGJBZL_GSBMGL* YGJBZL_GSBMGL = nullptr;

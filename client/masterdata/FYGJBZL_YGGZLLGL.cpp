#include "client/masterdata/FYGJBZL_YGGZLLGL.h"

TYGJBZL_YGGZLLGL* YGJBZL_YGGZLLGL = nullptr;

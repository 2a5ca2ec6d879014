#include "client/masterdata/FYGJBZL_YGGZPZ.h"

TYGJBZL_YGGZPZ* YGJBZL_YGGZPZ = nullptr;

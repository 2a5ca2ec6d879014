#include "client/masterdata/FYGJBZL_YGZLXZ.h"

TYGJBZL_YGZLXZ* YGJBZL_YGZLXZ = nullptr;

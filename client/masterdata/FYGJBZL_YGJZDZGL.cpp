#include "client/masterdata/FYGJBZL_YGJZDZGL.h"

TYGJBZL_YGJZDZGL* YGJBZL_YGJZDZGL = nullptr;

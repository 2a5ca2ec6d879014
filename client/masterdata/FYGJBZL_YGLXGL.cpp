#include "client/masterdata/FYGJBZL_YGLXGL.h"

TYGJBZL_YGLXGL* YGJBZL_YGLXGL = nullptr;

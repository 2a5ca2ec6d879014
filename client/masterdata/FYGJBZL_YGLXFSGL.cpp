#include "client/masterdata/FYGJBZL_YGLXFSGL.h"

TYGJBZL_YGLXFSGL* YGJBZL_YGLXFSGL = nullptr;

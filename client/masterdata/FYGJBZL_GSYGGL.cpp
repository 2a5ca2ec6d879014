#include "client/masterdata/FYGJBZL_GSYGGL.h"

TYGJBZL_GSYGGL* YGJBZL_GSYGGL = nullptr;

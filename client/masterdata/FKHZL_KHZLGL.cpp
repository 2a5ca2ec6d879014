#include "client/masterdata/FKHZL_KHZLGL.h"

TKHZL_KHZLGL* KHZL_KHZLGL = nullptr;

#include "client/masterdata/FKHZL_KHZLXZ.h"

TKHZL_KHZLXZ* KHZL_KHZLXZ = nullptr;

#include "client/sales/FXSYW_CPJBZLGL.h"

TXSYW_CPJBZLGL* XSYW_CPJBZLGL = nullptr;

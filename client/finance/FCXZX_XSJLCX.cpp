#include "client/finance/FCXZX_XSJLCX.h"

TCXZX_XSJLCX* CXZX_XSJLCX = nullptr;

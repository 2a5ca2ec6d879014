#include "client/finance/FCXZX_SZJLCX.h"

TCXZX_SZJLCX* CXZX_SZJLCX = nullptr;

#include "client/finance/FCXZX_RKJLCX.h"

TCXZX_RKJLCX* CXZX_RKJLCX = nullptr;

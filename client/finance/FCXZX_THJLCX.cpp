#include "client/finance/FCXZX_THJLCX.h"

TCXZX_THJLCX* CXZX_THJLCX = nullptr;

#include "client/finance/FCXZX_YGQJCX.h"

TCXZX_YGQJCX* CXZX_YGQJCX = nullptr;

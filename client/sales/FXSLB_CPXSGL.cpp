#include "client/sales/FXSLB_CPXSGL.h"

TXSLB_CPXSGL* XSLB_CPXSGL = nullptr;

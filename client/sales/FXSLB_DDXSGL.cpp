#include "client/sales/FXSLB_DDXSGL.h"

TXSLB_DDXSGL* XSLB_DDXSGL = nullptr;

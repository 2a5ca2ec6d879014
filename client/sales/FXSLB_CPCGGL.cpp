#include "client/sales/FXSLB_CPCGGL.h"

TXSLB_CPCGGL* XSLB_CPCGGL = nullptr;

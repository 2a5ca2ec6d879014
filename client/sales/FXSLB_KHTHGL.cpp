#include "client/sales/FXSLB_KHTHGL.h"

TXSLB_KHTHGL* XSLB_KHTHGL = nullptr;

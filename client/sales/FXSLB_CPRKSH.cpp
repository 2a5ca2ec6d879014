#include "client/sales/FXSLB_CPRKSH.h"

TXSLB_CPRKSH* XSLB_CPRKSH = nullptr;

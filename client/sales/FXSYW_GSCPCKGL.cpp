#include "client/sales/FXSYW_GSCPCKGL.h"

TXSYW_GSCPCKGL* XSYW_GSCPCKGL = nullptr;

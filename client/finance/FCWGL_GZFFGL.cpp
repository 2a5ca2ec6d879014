#include "client/finance/FCWGL_GZFFGL.h"

TCWGL_GZFFGL* CWGL_GZFFGL = nullptr;

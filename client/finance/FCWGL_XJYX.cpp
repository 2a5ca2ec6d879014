#include "client/finance/FCWGL_XJYX.h"

TCWGL_XJYX* CWGL_XJYX = nullptr;

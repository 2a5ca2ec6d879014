#include "client/finance/FCWGL_YGZWGL.h"

TCWGL_YGZWGL* CWGL_YGZWGL = nullptr;

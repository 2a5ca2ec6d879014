#include "client/finance/FCWGL_GSZHGL.h"

TCWGL_GSZHGL* CWGL_GSZHGL = nullptr;

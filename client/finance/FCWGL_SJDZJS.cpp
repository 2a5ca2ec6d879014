#include "client/finance/FCWGL_SJDZJS.h"

TCWGL_SJDZJS* CWGL_SJDZJS = nullptr;

#include "client/finance/FCWGL_SJYWDZ.h"

TCWGL_SJYWDZ* CWGL_SJYWDZ = nullptr;

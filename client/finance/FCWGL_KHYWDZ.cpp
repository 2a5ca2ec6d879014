#include "client/finance/FCWGL_KHYWDZ.h"

TCWGL_KHYWDZ* CWGL_KHYWDZ = nullptr;
